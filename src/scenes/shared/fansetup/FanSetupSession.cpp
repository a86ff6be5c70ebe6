/*
 * Keeps the state of the fan setup flow between the window and the fan daemon. Open picks the
 * starting stage from the service kind, the daemon's reachability and whether a run is active.
 * Start and Poll follow a run. Poll turns daemon events into per-output progress and rereads
 * findings as each output finishes. The edit methods change only the copies in outputs_. Save
 * pushes changed placements and then changed names to the daemon, rereads everything and lays any
 * refused edits back on top. Reload is the single place outputs_ is rebuilt, and a failure there
 * makes the stage Unavailable.
 */
#include "scenes/shared/fansetup/FanSetupSession.h"

#include <algorithm>
#include <map>
#include <variant>

FanSetupSession::FanSetupSession(fansetup::FanDaemon& daemon, std::vector<BoardHeader> headers)
    : daemon_(daemon), headers_(std::move(headers)) {}

// The checks run in order of cost: service kind first, then a reachability probe, then the listing
// that Reload performs. The first that fails sets the stage and reason and stops.
void FanSetupSession::Open(bool serviceIsDaemon) {
  percent_ = 0;
  step_.clear();
  why_.clear();
  if (!serviceIsDaemon) {
    stage_ = Stage::Unavailable;
    unavailability_ = Unavailability::NoDaemonService;
    return;
  }
  if (!daemon_.Reachable()) {
    stage_ = Stage::Unavailable;
    unavailability_ = Unavailability::NotRunning;
    return;
  }
  if (!Reload()) return;
  unavailability_ = Unavailability::None;
  // Whatever ended while the flow was closed is of no interest now.
  daemon_.TakeSetupEvents();
  // A failed query counts as not running, so the flow falls through to Ready or Results.
  const core::Expected<bool> running = daemon_.SetupRunning();
  if (running && running.Value()) {
    stage_ = Stage::Running;
    return;
  }
  // An output counts as set up before when the daemon reports any state other than Unknown or
  // already holds a header for it.
  const bool setUpBefore = std::any_of(outputs_.begin(), outputs_.end(), [](const Output& o) {
    return o.setup.state != fansetup::SetupState::Unknown || !o.setup.header.empty();
  });
  stage_ = setUpBefore ? Stage::Results : Stage::Ready;
}

bool FanSetupSession::Reload() {
  const auto setups = daemon_.ListFanSetup();
  // When the setup list fails, its error is carried into controls, so one check reports either
  // failure with the daemon's words.
  const auto controls =
      setups ? daemon_.ListControls()
             : core::Expected<std::vector<fansetup::DaemonControl>>(core::Failure{setups.Error()});
  if (!controls) {
    stage_ = Stage::Unavailable;
    unavailability_ = Unavailability::Refused;
    why_ = controls.Error();
    return false;
  }
  std::vector<Output> read;
  for (const fansetup::ControlSetup& setup : setups.Value()) {
    Output output;
    output.setup = setup;
    const auto named = std::find_if(
        controls.Value().begin(), controls.Value().end(),
        [&](const fansetup::DaemonControl& control) { return control.control == setup.control; });
    // The daemon's display name is used when it has one for this control; otherwise the control
    // identifier doubles as the name.
    output.savedName = named != controls.Value().end() ? named->displayName : setup.control;
    output.name = output.savedName;
    output.purpose = setup.purpose;
    output.header = setup.header;
    if (setup.Calibrated()) {
      // A table the daemon cannot give leaves the speed range to the top speed alone.
      auto table = daemon_.Calibration(setup.control);
      if (table) output.calibration = std::move(table.Value());
    }
    read.push_back(std::move(output));
  }
  outputs_ = std::move(read);
  return true;
}

// Progress is reset only after the daemon accepts the start, so a refused start leaves the
// previous results on screen.
core::Status FanSetupSession::Start() {
  core::Status started = daemon_.StartSetup({});
  if (!started) return started;
  for (Output& output : outputs_) output.progress = Progress::Waiting;
  percent_ = 0;
  step_.clear();
  why_.clear();
  stage_ = Stage::Running;
  return started;
}

core::Status FanSetupSession::Cancel() { return daemon_.CancelSetup(); }

bool FanSetupSession::Poll() {
  bool changed = false;
  // All pending events are taken at once. Those left after the stage stops being Running, or after
  // a finish, are discarded.
  for (const fansetup::SetupEvent& event : daemon_.TakeSetupEvents()) {
    if (stage_ != Stage::Running) break;
    changed = true;
    if (const auto* finished = std::get_if<fansetup::SetupFinished>(&event)) {
      Finish(*finished);
      break;
    }
    const auto& progress = std::get<fansetup::SetupProgress>(event);
    percent_ = progress.percent;
    step_ = progress.step;
    const std::optional<std::size_t> testing = IndexOf(progress.control);
    bool oneDone = false;
    // For example, with outputs A, B and C and A under test, an event naming B marks A as Tested
    // and B as Testing, then rereads findings. An event naming an unknown control leaves no output
    // as Testing.
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      // Outputs are tested one at a time: the one under test before this one is done.
      if (outputs_[i].progress == Progress::Testing && testing != i) {
        outputs_[i].progress = Progress::Tested;
        oneDone = true;
      }
      if (testing == i) outputs_[i].progress = Progress::Testing;
    }
    if (oneDone) ReadFindings();
  }
  return changed;
}

// Only outputs already Tested take the new setup and calibration. Outputs still waiting or under
// test keep what Reload gave them.
void FanSetupSession::ReadFindings() {
  const auto setups = daemon_.ListFanSetup();
  if (!setups) return;  // the end of the run reads them all again
  for (Output& output : outputs_) {
    if (output.progress != Progress::Tested) continue;
    for (const fansetup::ControlSetup& setup : setups.Value()) {
      if (setup.control != output.Control()) continue;
      output.setup = setup;
      output.calibration.clear();
      if (setup.Calibrated())
        if (auto table = daemon_.Calibration(setup.control)) output.calibration = table.Value();
    }
  }
}

void FanSetupSession::Finish(const fansetup::SetupFinished& finished) {
  why_ = finished.completed ? std::string() : finished.reason;
  // A stopped run keeps the last percent reported. If the reread fails, Reload has already made
  // the stage Unavailable.
  percent_ = finished.completed ? 100 : percent_;
  if (Reload()) stage_ = Stage::Results;
}

std::optional<std::size_t> FanSetupSession::IndexOf(const std::string& control) const {
  for (std::size_t i = 0; i < outputs_.size(); ++i)
    if (outputs_[i].Control() == control) return i;
  return std::nullopt;
}

std::optional<std::size_t> FanSetupSession::Testing() const {
  for (std::size_t i = 0; i < outputs_.size(); ++i)
    if (outputs_[i].progress == Progress::Testing) return i;
  return std::nullopt;
}

// The result has one entry per output in the same order, which OutputOn and SetPurpose rely on
// when they treat a place's index as an output index.
std::vector<HeaderPlace> FanSetupSession::Places() const {
  std::vector<FanOnBoard> fans;
  for (const Output& output : outputs_) fans.push_back({output.purpose, output.header});
  return PlaceOnHeaders(fans, headers_);
}

// Returns the first output whose place is this header index, whether the user chose it or the rule
// did.
std::optional<std::size_t> FanSetupSession::OutputOn(std::size_t header) const {
  const std::vector<HeaderPlace> places = Places();
  for (std::size_t i = 0; i < places.size(); ++i)
    if (places[i].header == header) return i;
  return std::nullopt;
}

void FanSetupSession::PlaceOn(std::size_t index, const std::string& header) {
  if (index >= outputs_.size()) return;
  // A header holds at most one fan. An empty header frees nothing, because any number of fans may
  // be off the picture.
  for (Output& other : outputs_)
    if (!header.empty() && other.header == header) other.header.clear();
  outputs_[index].header = header;
  const auto placed = std::find_if(headers_.begin(), headers_.end(),
                                   [&](const BoardHeader& h) { return h.name == header; });
  // Headers of kind Other, and names not among the board's headers, leave the purpose as it was.
  if (placed != headers_.end() && placed->kind != HeaderKind::Other)
    outputs_[index].purpose = PurposeOfHeader(placed->kind);
}

// The rule's place is looked up only when the user has given none. When the rule places the fan
// nowhere, the call fails.
bool FanSetupSession::SetPurpose(std::size_t index, fansetup::FanPurpose purpose) {
  if (index >= outputs_.size()) return false;
  Output& output = outputs_[index];
  if (output.header.empty()) {
    // The rule's place becomes the user's, so the daemon keeps the purpose with it.
    const std::optional<std::size_t> place = Places()[index].header;
    if (!place) return false;
    output.header = headers_[*place].name;
  }
  output.purpose = purpose;
  return true;
}

void FanSetupSession::Rename(std::size_t index, const std::string& name) {
  if (index < outputs_.size() && !name.empty()) outputs_[index].name = name;
}

namespace {

// A purpose without a header is not compared, since the daemon stores a purpose only together with
// a placement.
bool PlacementChanged(const FanSetupSession::Output& output) {
  if (output.header != output.setup.header) return true;
  return !output.header.empty() && output.purpose != output.setup.purpose;
}

}  // namespace

bool FanSetupSession::HasChanges() const {
  return std::any_of(outputs_.begin(), outputs_.end(), [](const Output& output) {
    return PlacementChanged(output) || output.name != output.savedName;
  });
}

// Once one call fails, result stays failed, so no further calls are made. Every later changed
// output is still recorded as unstored, which keeps all of its edits after the reread.
core::Status FanSetupSession::Save() {
  // What is not stored stays edited, to be saved again once the refusal is dealt with.
  struct Unstored {
    std::optional<Output> placement;
    std::optional<std::string> name;
  };
  std::map<std::string, Unstored> unstored;
  core::Status result = core::Done{};
  for (const Output& output : outputs_) {
    if (!PlacementChanged(output)) continue;
    if (result) result = daemon_.SetPlacement(output.Control(), output.header, output.purpose);
    if (!result) unstored[output.Control()].placement = output;
  }
  for (const Output& output : outputs_) {
    if (output.name == output.savedName) continue;
    if (result) result = daemon_.SetDisplayName(output.Control(), output.name);
    if (!result) unstored[output.Control()].name = output.name;
  }
  // The stage and the last run's words are carried across the reread and restored once it
  // succeeds.
  const Stage stage = stage_;
  const std::string why = why_;
  // When the reread fails, the stage is Unavailable and the unstored edits are not laid back.
  if (!Reload()) return result;
  stage_ = stage;
  why_ = why;
  for (Output& output : outputs_) {
    auto kept = unstored.find(output.Control());
    if (kept == unstored.end()) continue;
    if (kept->second.placement) {
      output.header = kept->second.placement->header;
      output.purpose = kept->second.placement->purpose;
    }
    if (kept->second.name) output.name = *kept->second.name;
  }
  return result;
}

// Outputs return to what the daemon last reported. Progress and calibration are left untouched.
void FanSetupSession::Revert() {
  for (Output& output : outputs_) {
    output.name = output.savedName;
    output.header = output.setup.header;
    output.purpose = output.setup.purpose;
  }
}
