// What the daemon sees while driving, in the diagnosis: a driver that takes the manual mode write
// and keeps its own mode, duty writes that fail, another program writing the duty. A board in
// memory shows what a fake tree cannot: a file that opens and reads but refuses what is written.
#include "Diagnosis.h"
#include "MemoryBoard.h"
#include "OutputDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned::testing {
namespace {

using std::chrono::milliseconds;

constexpr const char* kRefusing = "board-isa-0290/pwm1";
constexpr const char* kFailing = "board-isa-0290/pwm2";
constexpr const char* kFoughtOver = "board-isa-0290/pwm3";
constexpr const char* kFine = "board-isa-0290/pwm4";

TEST(DiagnosisTest, WhatTheDaemonSawWhileDrivingIsNamedWithWhatToDo) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvaned-diagnosis-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  DaemonOptions options;
  options.stateDir = options.runDir = folder;
  auto owned = std::make_unique<MemoryBoard>(
      std::vector<std::string>{kRefusing, kFailing, kFoughtOver, kFine});
  MemoryBoard& board = *owned;
  board.Pwm(kRefusing)->refusesManual = true;
  board.Pwm(kFailing)->dutyWritesFail = true;
  ::testing::internal::CaptureStderr();
  OutputDriver driver(options, std::move(owned));
  // The user hands every output to the daemon.
  for (const char* control : {kRefusing, kFailing, kFoughtOver, kFine})
    ASSERT_TRUE(driver.Service().ApplyProfile(control, core::fan::kStandardProfile));

  driver.Tick(milliseconds(1000));
  for (int tick = 2; tick <= 5; ++tick) {
    board.Pwm(kFoughtOver)->duty = 10 + tick;  // another program's duty, put back every tick
    driver.Tick(milliseconds(1000 * tick));
  }
  const std::vector<Finding> findings =
      Diagnose(driver.Hardware(), driver.Options(), driver.Seen(), driver.Controlling());
  const std::vector<std::pair<std::string, std::string>> expected = {
      {kRefusing, "kelvaned cannot take it: the driver refuses manual mode"},
      {kFailing, "writing its duty fails: cannot write pwm: Input/output error"},
      {kFoughtOver, "another program keeps writing its duty (4 times)"},
  };
  ASSERT_EQ(findings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(findings[i].subject, expected[i].first);
    EXPECT_EQ(findings[i].problem, expected[i].second);
    EXPECT_FALSE(findings[i].remedy.empty());
  }

  // Once the take and the writes work again, nothing of them is left to report.
  board.Pwm(kRefusing)->refusesManual = false;
  board.Pwm(kFailing)->dutyWritesFail = false;
  driver.Tick(milliseconds(6000));
  driver.Tick(milliseconds(7000));
  const std::vector<Finding> after =
      Diagnose(driver.Hardware(), driver.Options(), driver.Seen(), driver.Controlling());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].subject, kFoughtOver);
  EXPECT_TRUE(driver.GiveBackForExit());
  ::testing::internal::GetCapturedStderr();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvaned::testing
