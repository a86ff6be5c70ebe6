/*
 * Scripts a FanDaemon entirely in memory: a test fills the public fields, and the read methods
 * hand them back as they stand. Each change method goes through Change. Change looks up a refusal
 * by the first word of the call line. If there is none, it appends the whole line to calls and
 * only then applies the edit. TakeSetupEvents drains pending, so the next call returns nothing
 * until the test queues more events.
 */
#pragma once
// A FanDaemon in memory for the flow's logic: the outputs, names and events a test sets, every
// change recorded as a line, and refusals on request.

#include <map>
#include <string>
#include <vector>

#include "system/fansetup/FanDaemon.h"

namespace fansetup::testing {

class ScriptedFanDaemon : public FanDaemon {
 public:
  bool reachable = true;
  bool running = false;
  std::vector<ControlSetup> setups;
  std::vector<DaemonControl> controls;
  std::vector<DoctorFinding> findings;
  std::vector<SetupEvent> pending;              // handed out by the next TakeSetupEvents
  // Keyed by method name alone, so refusing "SetPlacement" refuses it for every control. Among the
  // reads, only ListFanSetup consults this map.
  std::map<std::string, std::string> refusals;  // method -> message
  // Holds only changes that went through; refused calls and reads never appear here.
  std::vector<std::string> calls;

  bool Reachable() override { return reachable; }
  core::Expected<std::vector<ControlSetup>> ListFanSetup() override {
    if (auto refused = Refused("ListFanSetup")) return core::Failure{*refused};
    return setups;
  }
  core::Expected<std::vector<DaemonControl>> ListControls() override { return controls; }
  core::Expected<std::vector<DoctorFinding>> Diagnose() override { return findings; }
  core::Expected<bool> SetupRunning() override { return running; }
  std::map<std::string, std::vector<CalibrationPoint>> calibrations;
  core::Expected<std::vector<CalibrationPoint>> Calibration(const std::string& control) override {
    // operator[] inserts an empty list for an unscripted control, so the result is an empty
    // calibration rather than a failure.
    return calibrations[control];
  }
  core::Status StartSetup(const std::vector<std::string>&) override {
    // The control list is ignored. Afterwards SetupRunning reports true, and CancelSetup leaves it
    // that way.
    return Change("StartSetup", [&] { running = true; });
  }
  core::Status CancelSetup() override {
    return Change("CancelSetup", [] {});
  }
  std::vector<SetupEvent> TakeSetupEvents() override {
    std::vector<SetupEvent> taken;
    // Swapping leaves pending empty, so each event is handed out once.
    taken.swap(pending);
    return taken;
  }
  core::Status SetPlacement(const std::string& control, const std::string& header,
                            FanPurpose purpose) override {
    return Change("SetPlacement " + control + " " + header + " " + PurposeWord(purpose), [&] {
      for (ControlSetup& setup : setups) {
        if (setup.control != control) continue;
        setup.header = header;
        setup.purpose = purpose;
        // Every setup of the control is updated. An empty header marks the purpose as not from the
        // user. An unknown control changes nothing but is still recorded and reported done.
        setup.purposeFromUser = !header.empty();
      }
    });
  }
  core::Status SetDisplayName(const std::string& control, const std::string& name) override {
    return Change("SetDisplayName " + control + " " + name, [&] {
      for (DaemonControl& c : controls)
        if (c.control == control) c.displayName = name;
    });
  }
  core::Status Identify(const std::string& control) override {
    return Change("Identify " + control, [] {});
  }
  core::Status Release(const std::string& control) override {
    return Change("Release " + control, [&] {
      for (DaemonControl& c : controls)
        if (c.control == control) c.owned = false;
    });
  }

 private:
  std::optional<std::string> Refused(const std::string& call) const {
    // For "SetPlacement cpu h1 ..." this gives "SetPlacement"; a call with no space (npos) keeps
    // the whole string.
    const std::string method = call.substr(0, call.find(' '));
    auto refusal = refusals.find(method);
    if (refusal == refusals.end()) return std::nullopt;
    return refusal->second;
  }
  template <class Apply>
  core::Status Change(const std::string& call, Apply apply) {
    // The refusal is checked before recording, so a refused change leaves both calls and the
    // scripted state untouched.
    if (auto refused = Refused(call)) return core::Failure{*refused};
    calls.push_back(call);
    apply();
    return core::Done{};
  }
};

}  // namespace fansetup::testing
