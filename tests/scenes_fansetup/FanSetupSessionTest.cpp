// The fan setup's walk without its widgets, over a daemon in memory: where it starts, the run's
// progress and end, and the user's placements, purposes and names as they reach the daemon.
#include <gtest/gtest.h>

#include "ScriptedFanDaemon.h"
#include "scenes/shared/fansetup/FanSetupSession.h"

namespace {

using fansetup::ControlSetup;
using fansetup::FanPurpose;
using fansetup::SetupFinished;
using fansetup::SetupProgress;
using fansetup::SetupState;
using Stage = FanSetupSession::Stage;

// Places below are indices into this list, 0 for CPU_FAN to 3 for PUMP.
const std::vector<BoardHeader> kHeaders = {{"CPU_FAN", HeaderKind::Cpu, {300, 104}},
                                           {"CHA1", HeaderKind::Chassis, {40, 346}},
                                           {"CHA2", HeaderKind::Chassis, {150, 346}},
                                           {"PUMP", HeaderKind::Pump, {418, 212}}};

ControlSetup Output(const char* control, FanPurpose purpose,
                    SetupState state = SetupState::Unknown) {
  ControlSetup setup;
  setup.control = control;
  setup.purpose = purpose;
  setup.state = state;
  return setup;
}

class FanSetupSessionTest : public ::testing::Test {
 protected:
  // Output 1's saved display name, Front, differs from its control name, so Outputs()[1].name
  // shows which of the two the session reads.
  void SetUp() override {
    daemon.setups = {Output("sim/pwm1", FanPurpose::Cpu), Output("sim/pwm2", FanPurpose::Chassis),
                     Output("sim/pwm3", FanPurpose::Chassis),
                     Output("sim/pwm4", FanPurpose::Other)};
    daemon.controls = {{"sim/pwm1", "CPU Fan", "CPU Fan", true},
                       {"sim/pwm2", "Chassis Fan 1", "Front", false},
                       {"sim/pwm3", "Chassis Fan 2", "Chassis Fan 2", false},
                       {"sim/pwm4", "Assistant Fan 1", "Assistant Fan 1", false}};
  }
  std::vector<std::optional<std::size_t>> Headers() const {
    std::vector<std::optional<std::size_t>> headers;
    for (const HeaderPlace& place : session.Places()) headers.push_back(place.header);
    return headers;
  }

  fansetup::testing::ScriptedFanDaemon daemon;
  // Declared after daemon, so the daemon is built before the session that is given it, and it
  // outlives that session.
  FanSetupSession session{daemon, kHeaders};
};

// Open picks the stage from what it finds. No daemon service, an unreachable daemon, or a refused
// ListFanSetup each give Unavailable with its own reason; a refusal keeps the daemon's words.
// Otherwise the stage is Running if a setup runs, Results if any output has a known state, else
// Ready.
TEST_F(FanSetupSessionTest, OpensWhereTheMachineStands) {
  session.Open(false);
  EXPECT_EQ(session.CurrentStage(), Stage::Unavailable);
  EXPECT_EQ(session.WhyUnavailable(), FanSetupSession::Unavailability::NoDaemonService);

  daemon.reachable = false;
  session.Open(true);
  EXPECT_EQ(session.WhyUnavailable(), FanSetupSession::Unavailability::NotRunning);

  daemon.reachable = true;
  daemon.refusals["ListFanSetup"] = "The fan control service does not offer this";
  session.Open(true);
  EXPECT_EQ(session.WhyUnavailable(), FanSetupSession::Unavailability::Refused);
  EXPECT_EQ(session.Why(), "The fan control service does not offer this");

  daemon.refusals.clear();
  session.Open(true);
  EXPECT_EQ(session.CurrentStage(), Stage::Ready) << "never set up";
  ASSERT_EQ(session.Outputs().size(), 4u);
  EXPECT_EQ(session.Outputs()[1].name, "Front");

  daemon.running = true;
  session.Open(true);
  EXPECT_EQ(session.CurrentStage(), Stage::Running) << "a setup another client started";

  daemon.running = false;
  daemon.setups[1].state = SetupState::NotConnected;
  session.Open(true);
  EXPECT_EQ(session.CurrentStage(), Stage::Results) << "set up before";
}

TEST_F(FanSetupSessionTest, FollowsTheRunOneOutputAtATimeToItsEnd) {
  session.Open(true);
  ASSERT_TRUE(session.Start());
  EXPECT_EQ(daemon.calls, std::vector<std::string>{"StartSetup"});
  EXPECT_EQ(session.CurrentStage(), Stage::Running);
  EXPECT_FALSE(session.Poll()) << "nothing happened yet";

  daemon.pending = {SetupProgress{"sim/pwm1", 5, "pairing"},
                    SetupProgress{"sim/pwm1", 12, "finding the stop duty"}};
  // Both events are taken in one Poll and the later one wins: output 0 under test at 12 percent,
  // with its step text.
  EXPECT_TRUE(session.Poll());
  EXPECT_EQ(session.Testing(), 0u);
  EXPECT_EQ(session.Percent(), 12u);
  EXPECT_EQ(session.Step(), "finding the stop duty");

  // What the daemon found for the first output shows as soon as it is done.
  daemon.setups[0].state = SetupState::NotConnected;
  // Progress naming the next output marks the previous one Tested and reads its state again. The
  // output now under test keeps its old state, and those after it wait.
  daemon.pending = {SetupProgress{"sim/pwm2", 30, "pairing"}};
  session.Poll();
  EXPECT_EQ(session.Outputs()[0].progress, FanSetupSession::Progress::Tested);
  EXPECT_TRUE(session.Outputs()[0].NotConnected());
  EXPECT_EQ(session.Outputs()[1].setup.state, SetupState::Unknown) << "under test: as it was";
  EXPECT_EQ(session.Outputs()[1].progress, FanSetupSession::Progress::Testing);
  EXPECT_EQ(session.Outputs()[2].progress, FanSetupSession::Progress::Waiting);

  // At the end, the daemon found the second output empty and calibrated the first.
  daemon.setups[0].state = SetupState::Connected;
  daemon.setups[0].maxRpm = 2100;
  daemon.setups[1].state = SetupState::NotConnected;
  // Events after SetupFinished in the same batch are dropped, so the late 99 is ignored. The
  // percent ends at 100, the states are read back, and Why stays empty after a successful run.
  daemon.pending = {SetupFinished{true, ""}, SetupProgress{"sim/pwm3", 99, "late"}};
  session.Poll();
  EXPECT_EQ(session.CurrentStage(), Stage::Results);
  EXPECT_TRUE(session.Why().empty());
  EXPECT_EQ(session.Percent(), 100u);
  EXPECT_TRUE(session.Outputs()[0].Connected());
  EXPECT_TRUE(session.Outputs()[1].NotConnected());
  EXPECT_FALSE(session.Poll()) << "what comes after the end is not this run's";
}

TEST_F(FanSetupSessionTest, ARunThatStopsSaysWhyAndShowsWhatIsKnown) {
  session.Open(true);
  ASSERT_TRUE(session.Start());
  // An unsuccessful finish still goes to Results, with the daemon's reason as Why and the percent
  // left at the last progress, 5.
  daemon.pending = {SetupProgress{"sim/pwm1", 5, "pairing"},
                    SetupFinished{false, "CPU temperature over 85 °C"}};
  session.Poll();
  EXPECT_EQ(session.CurrentStage(), Stage::Results);
  EXPECT_EQ(session.Why(), "CPU temperature over 85 °C");
  EXPECT_EQ(session.Percent(), 5u);

  daemon.refusals["StartSetup"] = "The fan control service refused: a setup runs";
  // A refused Start returns the daemon's text as its error and leaves the stage unchanged.
  const core::Status again = session.Start();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.Error(), "The fan control service refused: a setup runs");
  EXPECT_EQ(session.CurrentStage(), Stage::Results);
}

TEST_F(FanSetupSessionTest, TheRuleTableSeatsFansUntilTheUserPlacesThem) {
  session.Open(true);
  using Places = std::vector<std::optional<std::size_t>>;
  // By the rule, the CPU output sits on 0, the chassis outputs on 1 and 2, and the Other output
  // nowhere.
  EXPECT_EQ(Headers(), (Places{0, 1, 2, std::nullopt}));

  // The first chassis fan is really on CHA2, and the other fan is the pump.
  session.PlaceOn(1, "CHA2");
  session.PlaceOn(3, "PUMP");
  // Output 1 holds CHA2 by the user's hand, so output 2, seated by the rule, takes the free CHA1.
  // OutputOn maps header 3 back to output 3.
  EXPECT_EQ(Headers(), (Places{0, 2, 1, 3})) << "the other chassis fan moves to the free header";
  EXPECT_EQ(session.Outputs()[3].purpose, FanPurpose::Pump) << "the header says what it is";
  EXPECT_TRUE(session.Places()[1].byUser);
  EXPECT_FALSE(session.Places()[2].byUser);
  EXPECT_EQ(session.OutputOn(3), 3u);

  // Taking a header another fan was placed on leaves that one to the rule table.
  session.PlaceOn(2, "PUMP");
  // Output 2 takes PUMP from output 3, whose header is cleared. As an Other output it gets no rule
  // seat, so it drops off the picture.
  EXPECT_TRUE(session.Outputs()[3].header.empty());
  EXPECT_EQ(Headers(), (Places{0, 2, 3, std::nullopt}));

  // Off the picture: back to the rule's place.
  session.PlaceOn(1, "");
  // An empty header name clears the user's placement, and output 1 returns to CHA1, which is free
  // again.
  EXPECT_EQ(Headers(), (Places{0, 1, 3, std::nullopt}));
}

// SetPurpose needs a seat. Output 3 has none and is refused without any change. Output 2, seated
// on CHA2 by the rule, keeps that seat as its header until Revert drops both.
TEST_F(FanSetupSessionTest, APurposeIsKeptOnlyWithAPlace) {
  session.Open(true);
  EXPECT_FALSE(session.SetPurpose(3, FanPurpose::Pump)) << "no header for the other fan";
  EXPECT_FALSE(session.HasChanges());
  // A chassis fan seated by the rule gets its seat as its placement.
  ASSERT_TRUE(session.SetPurpose(2, FanPurpose::Other));
  EXPECT_EQ(session.Outputs()[2].header, "CHA2");
  EXPECT_TRUE(session.HasChanges());
  session.Revert();
  EXPECT_FALSE(session.HasChanges());
  EXPECT_TRUE(session.Outputs()[2].header.empty());
}

// Save walks the outputs in order, sending the placement before the name. CPU_FAN is sent although
// the rule already seated output 0 there, and output 3's empty rename sends nothing.
TEST_F(FanSetupSessionTest, SaveStoresEachChangeOnceAndReadsTheDaemonBack) {
  session.Open(true);
  session.PlaceOn(1, "CHA2");
  session.Rename(1, "Front intake");
  session.Rename(3, "");  // an empty name is no name
  session.PlaceOn(0, "CPU_FAN");
  ASSERT_TRUE(session.Save());
  EXPECT_EQ(daemon.calls, (std::vector<std::string>{"SetPlacement sim/pwm1 CPU_FAN cpu",
                                                    "SetPlacement sim/pwm2 CHA2 chassis",
                                                    "SetDisplayName sim/pwm2 Front intake"}));
  EXPECT_FALSE(session.HasChanges());
  EXPECT_EQ(session.Outputs()[1].savedName, "Front intake");
  EXPECT_EQ(session.Outputs()[1].setup.header, "CHA2");

  // A refusal stops the save there; the rest waits for the next one.
  session.PlaceOn(2, "CHA1");
  session.Rename(2, "Rear");
  daemon.refusals["SetPlacement"] = "You are not allowed to change fans on this machine";
  const core::Status refused = session.Save();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error(), "You are not allowed to change fans on this machine");
  // The refused placement of output 2 is not among the recorded calls, and the rename after it is
  // never sent.
  EXPECT_EQ(daemon.calls.size(), 3u) << "no name is stored past a refused placement";
  EXPECT_TRUE(session.HasChanges()) << "what was refused stays edited";
  EXPECT_EQ(session.Outputs()[2].header, "CHA1");
  EXPECT_EQ(session.Outputs()[2].name, "Rear");
  EXPECT_EQ(session.Outputs()[1].header, "CHA2") << "what was stored before stays";

  daemon.refusals.clear();
  // With the refusal lifted, the next Save sends what was left, ending with the rename of
  // sim/pwm3.
  ASSERT_TRUE(session.Save());
  EXPECT_EQ(daemon.calls.back(), "SetDisplayName sim/pwm3 Rear");
  EXPECT_FALSE(session.HasChanges());
}

}  // namespace
