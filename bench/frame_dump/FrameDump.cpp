// dump_frames <folder>: paints the frames the scene benchmarks time (sensor scene at rest, during
// the accordion roll and the panel slide; fan control scene at rest and during a curve-point
// drag) and writes each as raw pixel rows (<name>.raw, preceded by "width height bpp\n").
// Comparing two such folders byte for byte shows whether a paint-path change altered any pixel.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "demo/DemoWorld.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgCheckBox.h"

namespace {

namespace fs = std::filesystem;

// The point clicked to open the information panel in the slide case, in window coordinates.
constexpr int kCpuSpotX = 345, kCpuSpotY = 258;
// Virtual milliseconds advanced after the roll or slide starts, so the dumped frame is caught
// while it is still under way.
constexpr int kMidSlideMs = 80;

// One board's main window on its own demo world under the given folder; each case in main builds
// its own, so no state set by one dump carries into the next.
class Program {
 public:
  Program(const std::string& board, const fs::path& world) : world_(world) {
    const auto prepared = kelvane::demo::PrepareDemoWorld(board, world_ / "world");
    // The world's variables and the registry path are set before the form is created, and setenv's
    // overwrite flag of 1 replaces whatever an earlier Program left.
    for (const auto& setting : prepared.environment)
      setenv(setting.name.c_str(), setting.value.c_str(), 1);
    setenv("KELVANE_REGISTRY", (world_ / "registry").c_str(), 1);
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    platform::Clock::Settle();
  }
  ~Program() {
    // The form goes first, so it is gone before the folder it was started on is deleted.
    form_.reset();
    fs::remove_all(world_);
  }
  TMainForm& Form() { return *form_; }
  Director& GetDirector() { return form_->GetDirector(); }
  void Advance(int ms) {
    // Settle after moving the virtual clock, so the work that falls due in those milliseconds has
    // run before the next paint.
    platform::Clock::Advance(ms);
    platform::Clock::Settle();
  }
  // Paints twice (the second frame is the one a steady animation step repeats) and writes it.
  void Dump(const fs::path& file) {
    form_->OnPaint(form_.get());
    form_->OnPaint(form_.get());
    // A null frame means the form pushed nothing; the dump stops the whole run with status 1
    // rather than write an empty file.
    const TBitmap* frame = platform::HeadlessDesktop::Instance().LastFrame(*form_);
    if (frame == nullptr) {
      std::fprintf(stderr, "no frame for %s\n", file.c_str());
      std::exit(1);
    }
    std::ofstream out(file, std::ios::binary);
    // After the text header each row is written at its full Stride, so the file holds Height ×
    // Stride bytes; a stride of 3480 and 530 rows gives 1,844,400 bytes.
    out << frame->Width() << ' ' << frame->Height() << ' ' << frame->BytesPerPixel() << '\n';
    for (int row = 0; row < frame->Height(); ++row)
      out.write(reinterpret_cast<const char*>(frame->ScanLine(row)), frame->Stride());
  }

 private:
  fs::path world_;
  std::unique_ptr<TMainForm> form_;
};

void Click(TMainForm& form, int x, int y) {
  auto& desktop = platform::HeadlessDesktop::Instance();
  desktop.MouseMove(form, x, y);
  desktop.MouseDown(form, x, y);
  desktop.MouseUp(form, x, y);
  // Settled so the click's effects have run before the caller advances time or dumps.
  platform::Clock::Settle();
}

}  // namespace

int main(int argc, char** argv) {
  // Any other argument count prints the usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: dump_frames <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  // Headless mode and virtual time are set before Application->Initialize and before any form
  // exists.
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  Application->Initialize();
  // The scratch folder is named after the process id, so two runs at once use separate folders.
  const fs::path scratch =
      fs::temp_directory_path() / ("kelvane-frame-dump-" + std::to_string(getpid()));

  {
    // Each case sits in its own block, so its Program is destroyed and its world removed before
    // the next one starts.
    Program program("VANTARA VKA R2.0", scratch / "rest");
    program.Dump(out / "sensor_rest.raw");
  }
  {
    Program program("VANTARA VKA R2.0", scratch / "roll");
    // Selecting the voltage page starts the accordion roll.
    static_cast<SensorScene&>(program.GetDirector().SceneAt(Director::kSensorScene))
        .InfoPanel()
        ->SelectPage(WdgInfoPanel::kVoltagePage);
    program.Advance(kMidSlideMs);
    program.Dump(out / "sensor_roll.raw");
  }
  {
    Program program("VANTARA VKA R2.0", scratch / "slide");
    Click(program.Form(), kCpuSpotX, kCpuSpotY);
    program.Advance(kMidSlideMs);
    program.Dump(out / "sensor_slide.raw");
    // A further second lets the slide finish, so this frame shows the panel fully open.
    program.Advance(1000);
    program.Dump(out / "sensor_panel_open.raw");
  }
  {
    Program program("VANTARA VKB", scratch / "fan");
    Director& director = program.GetDirector();
    // The same setup as the fan scene benchmark: fan control preset, scene switched, user profile
    // chosen, then settled.
    director.PresetFanControl(1, 0);
    director.SwitchScene(Director::kFanControlScene);
    auto& scene = static_cast<FanControlScene&>(director.SceneAt(Director::kFanControlScene));
    scene.ProfileList().SetItemIndex(kUserProfile);
    platform::Clock::Settle();
    program.Dump(out / "fan_rest.raw");

    WdgCoordinate& chart = scene.Chart();
    const gs::WdgCheckBox& marker = chart.PointMarker(1);
    // The marker's centre in form coordinates is the chart's offset plus the marker's offset
    // inside it plus half its size; chart left 100, marker left 50 and width 10 give x = 155.
    const int x = chart.Left() + marker.Left() + marker.Width() / 2;
    const int y = chart.Top() + marker.Top() + marker.Height() / 2;
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(program.Form(), x, y);
    desktop.MouseDown(program.Form(), x, y, mbLeft);
    // The pointer moves 6 px up with the button held, so this frame shows the point being dragged.
    desktop.MouseMove(program.Form(), x, y - 6);
    program.Dump(out / "fan_drag.raw");
    // The release comes at the dragged position, and the second that follows lets anything set off
    // by the drop finish before the last dump.
    desktop.MouseUp(program.Form(), x, y - 6, mbLeft);
    program.Advance(1000);
    program.Dump(out / "fan_after_drag.raw");
  }
  // Each Program has already removed its own subfolder; this removes the parent.
  fs::remove_all(scratch);
  return 0;
}
