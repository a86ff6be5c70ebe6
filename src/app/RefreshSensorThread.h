// Wakes every three seconds and runs the director's refresh tick on the main thread.
#pragma once

#include "platform/TThread.h"

class Director;

class TRefreshSensorThread : public TThread {
 public:
  static constexpr int kIntervalMs = 3000;

  explicit TRefreshSensorThread(Director* director)
      : TThread(StartMode::Suspended), director(director) {}
  ~TRefreshSensorThread() override;

 protected:
  void Execute() override;

 private:
  Director* director;
};
