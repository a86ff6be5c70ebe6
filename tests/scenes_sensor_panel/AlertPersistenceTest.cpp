// An alert switch clicked on the panel reaches the real hardware monitor library, which keeps it
// across a restart. Each "run" of the program is a child process that loads the library afresh.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "FakeSensors.h"
#include "PanelTestSetup.h"
#include "gui/widgets/WdgCheckBox.h"
#include "hw/HardwareMonitorLibrary.h"
#include "platform/MessageBox.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/sensor/WdgSensorPage.h"
#include "gui/scroll/WdgScrollArea.h"

namespace {

namespace fs = std::filesystem;
using sensor_panel_test::SensorSet;

// Runs `run` in a child process and returns its exit code (-1 when it did not exit normally).
int RunAsProgram(const std::function<int()>& run) {
  const pid_t child = fork();
  if (child == 0) _exit(run());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The alert switch of temperature sensor 0 as the library reports it: 0, 1, or 2 without sensors.
int ReportedAlert() {
  SensorSet sensors(dali::BindHardwareMonitor);
  return sensors.temperatures.Count() > 0 ? sensors.temperatures.AlertEnabled(0) : 2;
}

// Clicks temperature sensor 0's alert switch on a fresh panel over the real library. Returns the
// switch's state after the click (1 on, 0 off), plus 2 when exactly one message said the switch
// could not be saved.
int ClickFirstTemperatureAlert() {
  SensorSet sensors(dali::BindHardwareMonitor);
  gs::GsWidget root;
  root.SetBounds(0, 0, 400, 900);
  auto* panel = new WdgInfoPanel(sensors.Handles());
  panel->SetParent(&root);
  const WdgSensor& row = *panel->Page(WdgInfoPanel::kTemperaturePage).Rows().at(0);
  const gs::WdgCheckBox& box = row.AlertBox();
  platform::ClearShownMessageBoxes();
  // The open page's top is the top of the panel's view; the rows lie in the page's row area.
  const int rowTop = panel->Page(WdgInfoPanel::kTemperaturePage).RowArea().Top() + row.Top();
  sensor_panel_test::Click(root, box.Left() + box.Width() / 2,
                           rowTop + box.Top() + box.Height() / 2);
  const auto messages = platform::ShownMessageBoxes();
  const bool saidUnsaved =
      messages.size() == 1 && messages[0].Text.find(u"could not be saved") != std::u16string::npos;
  return (box.IsChecked() ? 1 : 0) + (saidUnsaved ? 2 : 0);
}

TEST(AlertPersistence, SwitchClickedOnThePanelIsKeptAcrossARestart) {
  const fs::path state =
      fs::temp_directory_path() / ("kelvane-panel-alert-" + std::to_string(getpid()));
  fs::create_directories(state);
  setenv("KELVANE_STATE_DIR", state.c_str(), 1);
  setenv("KELVANE_REGISTRY", (state / "registry").c_str(), 1);
  setenv("QUILLMON_SOURCE", "sim", 1);

  ASSERT_EQ(RunAsProgram(ReportedAlert), 1) << "a fresh monitor has every alert on";
  const int clicked = RunAsProgram(ClickFirstTemperatureAlert);
  EXPECT_EQ(clicked, 0) << "the click switched the alert off, without a message";
  EXPECT_EQ(RunAsProgram(ReportedAlert), 0) << "the next run finds it off";
  fs::remove_all(state);
}

TEST(AlertPersistence, ASwitchThatCannotBeSavedShowsTheStoredSettingAndSaysSo) {
  const fs::path folder =
      fs::temp_directory_path() / ("kelvane-panel-alert-unsaved-" + std::to_string(getpid()));
  fs::create_directories(folder);
  // A state folder below a regular file can never be written.
  { std::ofstream(folder / "blocker") << "not a folder"; }
  setenv("KELVANE_STATE_DIR", (folder / "blocker" / "state").c_str(), 1);
  setenv("KELVANE_REGISTRY", (folder / "registry").c_str(), 1);
  setenv("QUILLMON_SOURCE", "sim", 1);

  const int shown = RunAsProgram(ClickFirstTemperatureAlert);
  EXPECT_EQ(shown, 3) << "the switch stays on as stored (1) and one message says why (2)";
  fs::remove_all(folder);
}

}  // namespace
