// Taking outputs, the record, and giving them back with the driver's refusals.
#include "OutputKeeper.h"
#include "RecordRestore.h"

#include "core/support/AtomicFile.h"

#include <gtest/gtest.h>

#include <set>

namespace kelvaned {
namespace {

// An output whose driver accepts only some modes.
class FakeOutput final : public PwmOutput {
 public:
  // The default set admits modes 0 through 5. A test passes a smaller set to model a driver that
  // refuses modes, and WriteMode then fails for any mode outside it.
  FakeOutput(std::string identity, int duty, int mode, std::set<int> accepted = {0, 1, 2, 3, 4, 5})
      : identity_(std::move(identity)), duty_(duty), mode_(mode), accepted_(std::move(accepted)) {}
  const std::string& Identity() const override { return identity_; }
  // Every FakeOutput reports this same path, so the expected records below can take it from any
  // output, e.g. first.RecordPath() for the second entry.
  std::string RecordPath() const override { return "/sys/class/hwmon/hwmon9/pwm1"; }
  core::Expected<int> ReadDuty() override { return duty_; }
  core::Expected<int> ReadMode() override { return mode_; }
  // Only dead_ makes a duty write fail, and reads succeed even when dead_ is set.
  core::Status WriteDuty(int duty) override {
    if (dead_) return core::Failure{"gone"};
    duty_ = duty;
    return core::Done{};
  }
  core::Status WriteMode(int mode) override {
    if (dead_ || !accepted_.count(mode)) return core::Failure{"refused"};
    mode_ = mode;
    return core::Done{};
  }
  // The fields are public so a test can change the hardware behind the keeper's back, as another
  // program or a vanished chip would.
  std::string identity_;
  int duty_;
  int mode_;
  std::set<int> accepted_;
  bool dead_ = false;
};

// The record holds duty 90 and mode 5, and each output starts at duty 40 in mode 1. The recorded
// mode is tried first, then mode 2, then mode 0, and the duty goes back to 90 whichever mode is
// accepted. When none is accepted, the output stays in mode 1 at duty 255.
TEST(GiveOutputBackTest, FallsBackModeByModeThenLeavesFullDuty) {
  struct Case {
    std::set<int> accepted;
    GiveBack result;
    int mode;
    int duty;
  };
  const RecordedOutput recorded{"chip/pwm1", "", 90, 5};
  const Case cases[] = {
      {{1, 2, 5}, GiveBack::AsRecorded, 5, 90},
      {{1, 2}, GiveBack::FirmwareAutomatic, 2, 90},
      {{0, 1}, GiveBack::FullSpeedMode, 0, 90},
      {{1}, GiveBack::LeftAtFullDuty, 1, 255},
  };
  for (const Case& c : cases) {
    FakeOutput output("chip/pwm1", 40, 1, c.accepted);
    EXPECT_EQ(GiveOutputBack(output, recorded), c.result);
    EXPECT_EQ(output.mode_, c.mode);
    EXPECT_EQ(output.duty_, c.duty);
  }
  // With every write failing, not even full duty can be set, and of these cases only this one is
  // reported as Failed.
  FakeOutput dead("chip/pwm1", 40, 1);
  dead.dead_ = true;
  EXPECT_EQ(GiveOutputBack(dead, recorded), GiveBack::Failed);
}

// Each test uses a folder named by the process id, which SetUp removes without creating it.
class OutputKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("kelvaned-keeper-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Reads the record file back with a 1 MiB cap. A missing file gives an empty list, and only
  // intact entries are returned, so damage shows up as missing entries.
  std::vector<RecordedOutput> Record() {
    auto text = core::ReadWholeFile(folder_ / "outputs.record", 1 << 20);
    if (!text) return {};
    return ReadOwnershipRecord(text.Value()).intact;
  }
  std::filesystem::path folder_;
};

TEST_F(OutputKeeperTest, RecordsBeforeManualModeAndRemovesTheRecordOnlyWhenAllAreBack) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput first("chip/pwm1", 100, 5);
  FakeOutput second("chip/pwm2", 80, 2);
  // Take stores each output's duty and mode as it found them (100/5 and 80/2), and only then
  // switches to manual mode.
  ASSERT_TRUE(keeper.Take(first));
  ASSERT_TRUE(keeper.Take(second));
  EXPECT_EQ(first.mode_, kManualMode);
  EXPECT_EQ(Record(), (std::vector<RecordedOutput>{{"chip/pwm1", first.RecordPath(), 100, 5},
                                                   {"chip/pwm2", first.RecordPath(), 80, 2}}));

  second.dead_ = true;  // its chip went away
  // One failed output makes GiveAllBack return false, yet the others are still given back, and
  // only the failed one's entry stays.
  EXPECT_FALSE(keeper.GiveAllBack({{"chip/pwm1", &first}, {"chip/pwm2", &second}}));
  EXPECT_EQ(first.mode_, 5);
  EXPECT_EQ(Record().size(), 1u) << "the output not back stays in the record";
  second.dead_ = false;
  EXPECT_TRUE(keeper.GiveAllBack({{"chip/pwm1", &first}, {"chip/pwm2", &second}}));
  EXPECT_EQ(second.mode_, 2);
  // The record file is removed once no entry is left in it.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "outputs.record"));
}

TEST_F(OutputKeeperTest, GivesOneOutputBackAndKeepsTheOthersInTheRecord) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput first("chip/pwm1", 100, 5);
  FakeOutput second("chip/pwm2", 80, 2, {1});  // its driver takes manual mode only
  ASSERT_TRUE(keeper.Take(first));
  ASSERT_TRUE(keeper.Take(second));
  // This changes the duty after Take, as driving would, and giving back then restores the recorded
  // 100, not this value.
  first.duty_ = 30;

  EXPECT_EQ(keeper.GiveOneBack("chip/pwm1", &first), GiveBack::AsRecorded);
  EXPECT_EQ(first.mode_, 5);
  EXPECT_EQ(first.duty_, 100);
  EXPECT_FALSE(keeper.Owns("chip/pwm1"));
  EXPECT_EQ(Record(), (std::vector<RecordedOutput>{{"chip/pwm2", second.RecordPath(), 80, 2}}));
  EXPECT_EQ(keeper.GiveOneBack("chip/pwm1", &first), GiveBack::AsRecorded) << "not taken";

  // Safe at full duty is not back: it stays taken and recorded.
  EXPECT_EQ(keeper.GiveOneBack("chip/pwm2", &second), GiveBack::LeftAtFullDuty);
  EXPECT_TRUE(keeper.Owns("chip/pwm2"));
  EXPECT_EQ(Record().size(), 1u);
  // A null output is reported as Failed.
  EXPECT_EQ(keeper.GiveOneBack("chip/pwm2", nullptr), GiveBack::Failed);
  // Once mode 2, the recorded mode, is admitted, the next call restores the output as recorded.
  second.accepted_ = {1, 2};
  EXPECT_EQ(keeper.GiveOneBack("chip/pwm2", &second), GiveBack::AsRecorded);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "outputs.record"));
}

TEST_F(OutputKeeperTest, PutsManualModeBackWhenSomeoneElseChangesIt) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput output("chip/pwm1", 100, 2);
  ASSERT_TRUE(keeper.Take(output));
  // KeepManual returns false when the mode is still manual, and true when it had to write manual
  // mode again.
  EXPECT_FALSE(keeper.KeepManual(output));
  output.mode_ = 2;
  EXPECT_TRUE(keeper.KeepManual(output));
  EXPECT_EQ(output.mode_, kManualMode);
}

TEST_F(OutputKeeperTest, AnOutputRefusingManualModeIsNotTaken) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput output("chip/pwm1", 100, 2, {0, 2});
  // Mode 1 is missing from the accepted set, so the switch to manual fails, and Take leaves
  // neither ownership nor a record entry.
  EXPECT_FALSE(keeper.Take(output));
  EXPECT_FALSE(keeper.Owns("chip/pwm1"));
  EXPECT_TRUE(Record().empty());
}

TEST_F(OutputKeeperTest, AManualModeFoundAfterAnUntrustedRecordIsGivenBackToAutomatic) {
  OutputKeeper keeper(folder_ / "outputs.record");
  // The inherited contents carry pwm3's entry from an earlier run along with one damage note.
  keeper.Inherit({{{"chip/pwm3", "", 60, 5}}, "a damaged ownership record"});
  FakeOutput crashedRuns("chip/pwm1", 200, kManualMode);  // the dead run's duty, or the firmware's?
  FakeOutput automatic("chip/pwm2", 90, 5);               // clearly the firmware's
  FakeOutput notBackBefore("chip/pwm3", 255, kManualMode);  // the earlier run recorded it
  for (FakeOutput* output : {&crashedRuns, &automatic, &notBackBefore})
    ASSERT_TRUE(keeper.Take(*output));
  // pwm1 was found manual at 200 with no inherited entry, so it is recorded with mode 2 and goes
  // back to automatic. pwm2 is recorded as found. pwm3 keeps the inherited duty 60 and mode 5
  // rather than its current 255 in manual mode, and its path comes from the output instead of the
  // inherited empty one.
  EXPECT_EQ(Record(), (std::vector<RecordedOutput>{{"chip/pwm1", crashedRuns.RecordPath(), 200, 2},
                                                   {"chip/pwm2", automatic.RecordPath(), 90, 5},
                                                   {"chip/pwm3", automatic.RecordPath(), 60, 5}}));
  EXPECT_TRUE(keeper.GiveAllBack(
      {{"chip/pwm1", &crashedRuns}, {"chip/pwm2", &automatic}, {"chip/pwm3", &notBackBefore}}));
  EXPECT_EQ(crashedRuns.mode_, 2);
  EXPECT_EQ(automatic.mode_, 5);
  EXPECT_EQ(notBackBefore.mode_, 5);
  EXPECT_EQ(notBackBefore.duty_, 60);
}

TEST_F(OutputKeeperTest, AnOutputLeftAtFullDutyStaysInTheRecordForTheNextRun) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput stubborn("chip/pwm1", 100, 5, {1});  // the driver takes manual mode only
  ASSERT_TRUE(keeper.Take(stubborn));
  // Full duty counts as a success for GiveAllBack, but the output stays owned and its entry keeps
  // the original 100/5.
  EXPECT_TRUE(keeper.GiveAllBack({{"chip/pwm1", &stubborn}})) << "full duty is safe";
  EXPECT_EQ(stubborn.duty_, 255);
  EXPECT_TRUE(keeper.Owns("chip/pwm1"));
  EXPECT_EQ(Record(), (std::vector<RecordedOutput>{{"chip/pwm1", stubborn.RecordPath(), 100, 5}}));
}

TEST_F(OutputKeeperTest, TakingAnOutputBackFromSomeoneElseWritesTheRecordAgain) {
  OutputKeeper keeper(folder_ / "outputs.record");
  FakeOutput output("chip/pwm1", 100, 5);
  ASSERT_TRUE(keeper.Take(output));
  // The record file is gone while the output is still taken.
  std::filesystem::remove(folder_ / "outputs.record");  // a hand-run restore, say
  output.mode_ = 5;
  // On finding mode 5 instead of manual, KeepManual switches the output back and writes the record
  // again with the entry 100/5.
  EXPECT_TRUE(keeper.KeepManual(output));
  EXPECT_EQ(Record(), (std::vector<RecordedOutput>{{"chip/pwm1", output.RecordPath(), 100, 5}}));
}

TEST(OwnershipRecordTest, ReadsWhatItWritesAndKeepsEveryIntactEntryOfADamagedOne) {
  const std::vector<RecordedOutput> outputs{{"nct6798-isa-0290/pwm2", "/sys/x/pwm2", 128, 5},
                                            {"a \"quoted\" name", "/sys/y/pwm1", 0, 0},
                                            {"amdgpu-pci-0300/pwm1", "/sys/z/pwm1", 77, 2}};
  const std::string sound = FormatOwnershipRecord(outputs);
  RecordContents again = ReadOwnershipRecord(sound);
  EXPECT_FALSE(again.Damaged()) << again.damage.front();
  EXPECT_EQ(again.intact, outputs);

  // Each case damages the sound record; the entries it did not touch are still given back.
  const std::size_t second = sound.find("output \"a ");
  // These are the offsets of the second and third entries' lines, used below to cut and splice the
  // text.
  const std::size_t third = sound.find("output \"amdgpu");
  struct Case {
    const char* what;
    std::string text;
    std::vector<RecordedOutput> intact;
  };
  std::string altered = sound;
  altered[sound.find("128")] = '9';  // a digit changed: the line's check no longer holds
  // Cutting at third leaves two whole entries and no end line, and the record still counts as
  // damaged. A stray line or a broken header costs no entries, an empty text is damaged with none,
  // and in the version-1 case the duty of 300 drops only that entry.
  const Case cases[] = {
      {"torn in the last entry", sound.substr(0, third + 20), {outputs[0], outputs[1]}},
      {"torn after an entry", sound.substr(0, third), {outputs[0], outputs[1]}},
      {"an altered value", altered, {outputs[1], outputs[2]}},
      {"a line of garbage", sound.substr(0, second) + "\x01\x02 stray\n" + sound.substr(second),
       outputs},
      {"a damaged first line", "kelvaned-outp\n" + sound.substr(sound.find('\n') + 1), outputs},
      {"nothing at all", "", {}},
      {"a version-1 entry with a bad duty",
       "kelvaned-outputs 1\noutput \"a\" \"/sys/p\" 300 5\noutput \"b\" \"/sys/q\" 4 2\nend\n",
       {{"b", "/sys/q", 4, 2}}},
  };
  for (const Case& c : cases) {
    RecordContents contents = ReadOwnershipRecord(c.text);
    EXPECT_TRUE(contents.Damaged()) << c.what;
    EXPECT_EQ(contents.intact, c.intact) << c.what;
  }
  // A record of the first version, as a daemon before the checks wrote it, is read whole.
  RecordContents first =
      ReadOwnershipRecord("kelvaned-outputs 1\noutput \"a\" \"/sys/p\" 128 5\nend\n");
  // A version-1 record carries no checks and is read as undamaged.
  EXPECT_FALSE(first.Damaged());
  EXPECT_EQ(first.intact, (std::vector<RecordedOutput>{{"a", "/sys/p", 128, 5}}));
}

TEST(RestoreFromRecordTest, NoRecordIsHarmlessAndAPathOutsideSysIsRefused) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("kelvaned-restore-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(RestoreRecord(folder / "outputs.record").found);

  // A record pointing at an ordinary file: never written.
  const auto target = folder / "pwm1";
  ASSERT_TRUE(core::WriteFileAtomically(target, "77\n"));
  // The _enable sibling exists as well, so the record is refused only because its path lies
  // outside /sys. The target keeps 77 and the record file stays.
  ASSERT_TRUE(core::WriteFileAtomically(target.string() + "_enable", "1\n"));
  ASSERT_TRUE(core::WriteFileAtomically(
      folder / "outputs.record", FormatOwnershipRecord({{"chip/pwm1", target.string(), 5, 2}})));
  EXPECT_TRUE(RestoreRecord(folder / "outputs.record").failed);
  EXPECT_EQ(core::ReadWholeFile(target, 100).Value(), "77\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "outputs.record"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvaned
