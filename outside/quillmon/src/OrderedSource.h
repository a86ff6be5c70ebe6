#pragma once
// A source whose sensors come in the order they were first seen on this machine, kept by key in
// a file beside the library's state file, so chips found in another order keep their places.
// A sensor seen before that is not there now is listed in its place as failed.

#include "core/support/SensorOrder.h"
#include "SensorSource.h"

#include <filesystem>
#include <memory>

namespace quillmon {

class OrderedSource : public SensorSource {
 public:
  // An empty `orderFile` keeps the order for this run only.
  OrderedSource(std::unique_ptr<SensorSource> inner, std::filesystem::path orderFile);

  std::vector<SensorReading> Read(SensorKind kind) override;
  bool Simulated() override { return inner_->Simulated(); }

 private:
  std::unique_ptr<SensorSource> inner_;
  core::SensorOrder order_;
};

}  // namespace quillmon
