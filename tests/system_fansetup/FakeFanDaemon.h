#pragma once
// A stand-in for kelvaned's fan setup API on a private bus, served from a thread of its own: the
// Manager's setup calls, list answers and signals, and the Control calls the window makes.
// Every call is recorded as "Method arguments" lines; the answers are whatever the test set.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/bus/BusHandles.h"

namespace fansetup::testing {

class FakeFanDaemon {
 public:
  // How the lists are answered: as the API says, or with another shape.
  enum class Answers { Proper, WrongShape };

  FakeFanDaemon();
  ~FakeFanDaemon();
  FakeFanDaemon(const FakeFanDaemon&) = delete;
  FakeFanDaemon& operator=(const FakeFanDaemon&) = delete;

  // Connects to the bus DBUS_SYSTEM_BUS_ADDRESS names and takes the daemon's name.
  bool Start();
  // Leaves the bus (the name goes with it).
  void Stop();

  void SetAnswers(Answers answers) { answers_ = answers; }
  // Calls of these names fail with this error name and message.
  void Refuse(const std::string& method, const std::string& errorName, const std::string& text);
  void EmitProgress(const std::string& control, unsigned percent, const std::string& step);
  void EmitFinished(bool completed, const std::string& reason);

  std::vector<std::string> Calls() const;

 private:
  static int OnManagerCall(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnControlCall(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int GetSetupRunning(sd_bus* bus, const char* path, const char* interface,
                             const char* property, sd_bus_message* reply, void* userdata,
                             sd_bus_error* error);
  int Answer(sd_bus_message* message, const std::string& target, sd_bus_error* error);
  int Reply(sd_bus_message* call, const std::string& method);
  void Run();
  void Post(std::function<void()> work);

  core::bus::BusConnection bus_;
  std::vector<core::bus::BusSlot> slots_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<Answers> answers_{Answers::Proper};
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::vector<std::function<void()>> posted_;
  struct Refusal {
    std::string method, errorName, text;
  };
  std::vector<Refusal> refusals_;
  bool setupRunning_ = false;
};

}  // namespace fansetup::testing
