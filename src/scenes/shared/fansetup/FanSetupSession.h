// The fan setup as the window walks it, without its widgets: whether it can run here, the run
// and its progress, then what it found per output, and the user's placements, purposes and names
// until they are saved in the daemon.
//
//   stage        | how it is reached                          | leaves by
//   -------------+--------------------------------------------+------------------------------
//   Unavailable  | opened without the daemon (or it refused   | -
//                | to list its outputs)                       |
//   Ready        | opened on outputs never set up             | Start -> Running
//   Running      | Start; opened while a setup runs           | the daemon's end -> Results
//   Results      | opened on outputs set up before; the end   | Start again -> Running
//                | of a run (completed or not)                |
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/support/Expected.h"
#include "scenes/shared/fansetup/BoardHeaders.h"
#include "scenes/shared/fansetup/FanPlacement.h"
#include "system/fansetup/FanDaemon.h"

class FanSetupSession {
 public:
  enum class Stage { Unavailable, Ready, Running, Results };
  enum class Unavailability {
    None,
    NoDaemonService,  // the window's fan service is the in-process one: there is no daemon
    NotRunning,       // the daemon does not answer
    Refused,          // the daemon answered with a failure (Why says which)
  };
  enum class Progress { Waiting, Testing, Tested };

  // One output of the daemon, as the flow shows and edits it.
  struct Output {
    fansetup::ControlSetup setup;                                // what the daemon holds
    std::string savedName;                                       // the daemon's display name
    std::string name;                                            // as edited
    fansetup::FanPurpose purpose = fansetup::FanPurpose::Other;  // as edited
    std::string header;  // the user's header as edited; empty: none
    Progress progress = Progress::Waiting;
    std::vector<fansetup::CalibrationPoint> calibration;  // empty: not calibrated

    const std::string& Control() const { return setup.control; }
    bool Connected() const { return setup.state == fansetup::SetupState::Connected; }
    bool NotConnected() const { return setup.state == fansetup::SetupState::NotConnected; }
  };

  FanSetupSession(fansetup::FanDaemon& daemon, std::vector<BoardHeader> headers);

  // Finds the stage to start in; `serviceIsDaemon` says whether the window's fan service is the
  // daemon at all.
  void Open(bool serviceIsDaemon);
  // Asks the daemon to set up every output.
  core::Status Start();
  core::Status Cancel();
  // Takes the daemon's progress; true when anything the flow shows changed.
  bool Poll();

  // --- editing the results
  // Puts output `index` on header `header` (empty: off the picture). A fan that had that header
  // from the user loses it; a header of a kind gives the fan that purpose.
  void PlaceOn(std::size_t index, const std::string& header);
  // False (and nothing changes) when the fan has no header: the daemon keeps a purpose only
  // with a placement.
  bool SetPurpose(std::size_t index, fansetup::FanPurpose purpose);
  void Rename(std::size_t index, const std::string& name);
  bool HasChanges() const;
  // Stores every change in the daemon, placements first; stops at the first refusal, whose
  // words it returns. What was stored stays stored; the outputs are read again either way.
  core::Status Save();
  // Drops the edits.
  void Revert();

  // --- what the flow shows
  Stage CurrentStage() const { return stage_; }
  Unavailability WhyUnavailable() const { return unavailability_; }
  // The daemon's words: why it is unavailable, or why the last run stopped (empty when it ran to
  // its end).
  const std::string& Why() const { return why_; }
  const std::vector<BoardHeader>& Headers() const { return headers_; }
  const std::vector<Output>& Outputs() const { return outputs_; }
  // Each output's place on the board as edited: the user's header, else the rule's.
  std::vector<HeaderPlace> Places() const;
  // The output whose place is `header`, when one is.
  std::optional<std::size_t> OutputOn(std::size_t header) const;
  unsigned Percent() const { return percent_; }
  const std::string& Step() const { return step_; }
  // The output under test, when the daemon said which.
  std::optional<std::size_t> Testing() const;

 private:
  // Reads the outputs and their names again; false (and the stage Unavailable) on a failure.
  bool Reload();
  std::optional<std::size_t> IndexOf(const std::string& control) const;
  // What the daemon found so far for the outputs already tested (the rest keep theirs).
  void ReadFindings();
  void Finish(const fansetup::SetupFinished& finished);

  fansetup::FanDaemon& daemon_;
  std::vector<BoardHeader> headers_;
  std::vector<Output> outputs_;
  Stage stage_ = Stage::Unavailable;
  Unavailability unavailability_ = Unavailability::NoDaemonService;
  std::string why_;
  unsigned percent_ = 0;
  std::string step_;
};
