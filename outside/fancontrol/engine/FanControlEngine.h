#pragma once
// The fan control service without its automation face: the controls, their profiles, curves
// and weights, the duty they ask for, and the state file that keeps them.
//
// Several engines may share one state file (each manager object the program creates has its
// own, and a second window or a test may hold another), so every call first picks up a newer
// file, and every change is made to the newest state and written back whole, atomically.
// A state file that cannot be read is reported on stderr and left untouched until a change is
// saved; until then the defaults (or the last good state) are used.

#include "core/support/Expected.h"
#include "FanControlBackend.h"
#include "ServiceState.h"

#include <filesystem>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace fancontrol {

class FanControlEngine : public FanControlBackend {
 public:
  explicit FanControlEngine(std::filesystem::path stateFile);

  // Changes are always allowed: the state file is the user's own.
  Availability CurrentAvailability() override { return Availability::Changeable; }
  std::size_t ControlCount() override;
  core::Expected<ControlState> Control(std::size_t index) override;
  // The CPU fan first, then the chassis fans ("Chassis" in their names), then the rest.
  core::Expected<ControlRole> Role(std::size_t index) override;
  core::Expected<FanCurve> ProfileCurve(std::size_t index, std::size_t profile) override;
  core::Expected<int> CalculatedDuty(std::size_t index, int temperature) override;

  core::Status SetDisplayName(std::size_t index, std::string name) override;
  core::Status SaveUserCurve(std::size_t index, FanCurve curve) override;
  core::Status SaveWeights(std::size_t index, const ThermalWeights& weights) override;
  core::Status ApplyProfile(std::size_t index, std::size_t profile) override;
  core::Status SetEcMode(std::size_t index, int mode) override;
  core::Status SetEcFanStop(std::size_t index, bool stop) override;

 private:
  // Every atomic write makes a new file, so the inode tells writes apart even within one
  // clock tick of the file system.
  struct FileStamp {
    std::uintmax_t inode = 0;
    std::int64_t writtenSeconds = 0;
    std::int64_t writtenNanoseconds = 0;
    std::int64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };

  std::optional<FileStamp> StampOfFile() const;
  void PickUpNewerFile();
  core::Failure NoSuchControl(std::size_t index) const;
  core::Status Change(std::size_t index,
                      const std::function<std::optional<std::string>(ControlState&)>& change);

  const std::filesystem::path stateFile_;
  mutable std::mutex lock_;
  ServiceState state_;
  std::optional<FileStamp> seen_;  // the file as last read or written
};

}  // namespace fancontrol
