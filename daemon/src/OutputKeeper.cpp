#include "OutputKeeper.h"

#include "AtomicFile.h"
#include "Log.h"
#include "SysfsPwm.h"

#include <system_error>

namespace kelvaned {
namespace {

constexpr int kFirmwareAutomatic = 2;
constexpr int kFullSpeedMode = 0;
constexpr std::size_t kLargestRecord = 1 << 20;

bool ModeHolds(PwmOutput& output, int mode) {
  if (!output.WriteMode(mode)) return false;
  auto readBack = output.ReadMode();
  return readBack && readBack.Value() == mode;
}

}  // namespace

const char* Describe(GiveBack result) {
  switch (result) {
    case GiveBack::AsRecorded:
      return "as recorded";
    case GiveBack::FirmwareAutomatic:
      return "to automatic mode 2 (the recorded mode was refused)";
    case GiveBack::FullSpeedMode:
      return "to mode 0 (modes recorded and 2 were refused)";
    case GiveBack::LeftAtFullDuty:
      return "at full duty (the driver refused every mode)";
    case GiveBack::Failed:
      return "FAILED: the output cannot be written";
  }
  return "";
}

GiveBack GiveOutputBack(PwmOutput& output, const RecordedOutput& recorded) {
  output.ForgetHandles();
  bool dutyWritten = static_cast<bool>(output.WriteDuty(recorded.duty));
  if (ModeHolds(output, recorded.mode)) {
    // In an automatic mode the firmware moves the duty itself; only manual keeps ours.
    auto duty = output.ReadDuty();
    if (recorded.mode != kManualMode || (dutyWritten && duty && duty.Value() == recorded.duty))
      return GiveBack::AsRecorded;
  }
  if (recorded.mode != kFirmwareAutomatic && ModeHolds(output, kFirmwareAutomatic))
    return GiveBack::FirmwareAutomatic;
  if (recorded.mode != kFullSpeedMode && ModeHolds(output, kFullSpeedMode))
    return GiveBack::FullSpeedMode;
  if (output.WriteDuty(255)) {
    auto duty = output.ReadDuty();
    if (duty && duty.Value() == 255) return GiveBack::LeftAtFullDuty;
  }
  return GiveBack::Failed;
}

OutputKeeper::OutputKeeper(std::filesystem::path recordFile) : recordFile_(std::move(recordFile)) {}

outside::Status OutputKeeper::WriteRecord() const {
  std::vector<RecordedOutput> outputs;
  for (const auto& [identity, recorded] : taken_) outputs.push_back(recorded);
  return outside::WriteFileAtomically(recordFile_, FormatOwnershipRecord(outputs));
}

outside::Status OutputKeeper::Take(PwmOutput& output) {
  if (Owns(output.Identity())) return outside::Done{};
  auto duty = output.ReadDuty();
  auto mode = output.ReadMode();
  if (!duty) return outside::Failure{"cannot read its duty: " + duty.Error()};
  if (!mode) return outside::Failure{"cannot read its mode: " + mode.Error()};
  RecordedOutput recorded{output.Identity(), output.RecordPath(), duty.Value(), mode.Value()};
  taken_[recorded.identity] = recorded;
  if (outside::Status written = WriteRecord(); !written) {
    taken_.erase(recorded.identity);
    return outside::Failure{"cannot write the ownership record: " + written.Error()};
  }
  if (!ModeHolds(output, kManualMode)) {
    GiveOutputBack(output, recorded);
    taken_.erase(recorded.identity);
    WriteRecord();
    return outside::Failure{"the driver refuses manual mode"};
  }
  Log("took " + recorded.identity + " (was duty " + std::to_string(recorded.duty) + ", mode " +
      std::to_string(recorded.mode) + ")");
  return outside::Done{};
}

bool OutputKeeper::KeepManual(PwmOutput& output) {
  if (!Owns(output.Identity())) return false;
  auto mode = output.ReadMode();
  if (!mode || mode.Value() == kManualMode) {
    if (mode) foreignModeSeen_.erase(output.Identity());
    return false;
  }
  auto seen = foreignModeSeen_.find(output.Identity());
  if (seen == foreignModeSeen_.end() || seen->second != mode.Value()) {
    Log(output.Identity() + ": mode was changed to " + std::to_string(mode.Value()) +
        " by someone else; setting manual mode again");
    foreignModeSeen_[output.Identity()] = mode.Value();
  }
  output.WriteMode(kManualMode);
  return true;
}

bool OutputKeeper::GiveAllBack(const std::map<std::string, PwmOutput*>& outputs) {
  bool allBack = true;
  for (auto it = taken_.begin(); it != taken_.end();) {
    auto found = outputs.find(it->first);
    GiveBack result = found != outputs.end() && found->second
                          ? GiveOutputBack(*found->second, it->second)
                          : GiveBack::Failed;
    Log("gave back " + it->first + " " + Describe(result));
    if (result == GiveBack::Failed) {
      allBack = false;
      ++it;
    } else {
      it = taken_.erase(it);
    }
  }
  foreignModeSeen_.clear();
  if (!allBack) {
    WriteRecord();
    return false;
  }
  std::error_code ignored;
  std::filesystem::remove(recordFile_, ignored);
  return true;
}

int RestoreFromRecord(const std::filesystem::path& recordFile) {
  std::error_code error;
  if (!std::filesystem::exists(recordFile, error)) return 0;
  auto text = outside::ReadWholeFile(recordFile, kLargestRecord);
  if (!text) {
    Log("cannot read " + recordFile.string() + ": " + text.Error());
    return 1;
  }
  auto record = ParseOwnershipRecord(text.Value());
  if (!record) {
    Log(recordFile.string() + ": " + record.Error() + "; nothing given back");
    return 1;
  }
  std::vector<RecordedOutput> left;
  for (const RecordedOutput& recorded : record.Value()) {
    // Outputs without a file (the simulated board's) ended with the daemon that drove them.
    if (recorded.path.empty()) continue;
    auto output = SysfsPwm::FromRecordedPath(recorded.identity, recorded.path);
    GiveBack result = output ? GiveOutputBack(*output.Value(), recorded) : GiveBack::Failed;
    if (!output) Log(recorded.identity + ": " + output.Error());
    Log("gave back " + recorded.identity + " " + Describe(result));
    if (result == GiveBack::Failed) left.push_back(recorded);
  }
  if (!left.empty()) {
    outside::WriteFileAtomically(recordFile, FormatOwnershipRecord(left));
    return 1;
  }
  std::filesystem::remove(recordFile, error);
  return 0;
}

}  // namespace kelvaned
