/*
 * Drives the program headlessly from a parsed script. Start initialises the application, creates
 * and shows the main form, and settles the clock. Run passes each script line to Execute, which
 * turns the command into mouse, key or window-message input on the headless desktop, saves frames,
 * or inspects the message boxes shown; every command ends with a clock settle. Stop, which the
 * destructor also calls, ends the application at most once per Start. Waits either only advance
 * virtual time or also let matching wall time pass, as chosen at construction.
 */
#include "ScenarioPlayer.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>
#include <type_traits>

#include "KeyNames.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Png.h"
#include "platform/TBitmap.h"
#include "core/support/TextConversion.h"
#include "platform/headless/HeadlessDesktop.h"

namespace play {
namespace {

platform::HeadlessDesktop& Desktop() { return platform::HeadlessDesktop::Instance(); }

// The form a dialog-directed command goes to: the active window when it is not the main form.
TForm* OpenDialog() {
  TForm* active = Desktop().ActiveForm();
  // Dialog-directed commands need an active form other than the main one; nullptr means there is
  // none.
  return active != nullptr && active != MainForm() ? active : nullptr;
}

std::string SaveFrame(const TForm& form, const std::filesystem::path& file) {
  const TBitmap* frame = Desktop().LastFrame(form);
  // The desktop holds no frame for a form until that form has painted.
  if (frame == nullptr) return "the window has shown nothing yet";
  const auto saved = platform::SavePng(file, *frame);
  // An empty string means success, which is what Execute and its callers expect.
  return saved ? std::string() : saved.error;
}

std::filesystem::path DialogShotName(const std::filesystem::path& file) {
  auto name = file;
  // A file named shot.png becomes shot-dialog.png in the same folder.
  name.replace_filename(file.stem().string() + "-dialog" + file.extension().string());
  return name;
}

}  // namespace

ScenarioPlayer::ScenarioPlayer(std::ostream& out, OutsideClock outside)
    : output_(out), outside_(outside) {}

ScenarioPlayer::~ScenarioPlayer() { Stop(); }

void ScenarioPlayer::Start() {
  Application->Initialize();
  CreateKelvaneForms();
  MainForm()->Show();
  platform::Clock::Settle();
  started_ = true;
}

bool ScenarioPlayer::ProgramClosed() const {
  // Before Start the program never counts as closed; after it, a missing or hidden main form means
  // it has closed.
  return started_ && (MainForm() == nullptr || !MainForm()->Visible());
}

void ScenarioPlayer::Stop() {
  // Clearing the flag first makes a second Stop, such as the one in the destructor, do nothing.
  if (!started_) return;
  started_ = false;
  // Run returns at once after Terminate and then frees every form, as at the end of a session.
  Application->Terminate();
  Application->Run();
}

void ScenarioPlayer::Wait(int milliseconds) {
  if (outside_ == OutsideClock::Virtual) {
    platform::Clock::Advance(milliseconds);
    return;
  }
  constexpr int kStep = 50;
  const auto start = std::chrono::steady_clock::now();
  // Virtual time advances in steps of at most 50 ms, so a 120 ms wait advances 50, 50, then 20.
  // After each step the thread sleeps until that much wall time has passed since start, so time
  // lost in a slow step is absorbed rather than added.
  for (int waited = 0; waited < milliseconds;) {
    const int step = std::min(kStep, milliseconds - waited);
    platform::Clock::Advance(step);
    waited += step;
    std::this_thread::sleep_until(start + std::chrono::milliseconds(waited));
  }
}

bool ScenarioPlayer::Run(const Script& script, const std::filesystem::path& scriptFolder) {
  for (const ScriptLine& line : script.lines) {
    // Checked before each line, so a script whose commands close the window stops there and still
    // returns true.
    if (ProgramClosed()) break;
    const std::string why = Execute(line.command, scriptFolder);
    if (!why.empty()) {
      output_ << "error: " << line.number << ": " << why << std::endl;
      return false;
    }
  }
  return true;
}

std::string ScenarioPlayer::Execute(const Command& command, const std::filesystem::path& folder) {
  // Mouse, send and shot commands always target the main form, which must exist, so Start has to
  // come first.
  TForm& main = *MainForm();
  std::string why;
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, MoveCommand>) {
          Desktop().MouseMove(main, c.x, c.y);
        } else if constexpr (std::is_same_v<T, PressCommand>) {
          Desktop().MouseDown(main, c.x, c.y, c.button);
        } else if constexpr (std::is_same_v<T, ReleaseCommand>) {
          Desktop().MouseUp(main, c.x, c.y, c.button);
        } else if constexpr (std::is_same_v<T, ClickCommand>) {
          Desktop().MouseMove(main, c.x, c.y);
          Desktop().MouseDown(main, c.x, c.y, mbLeft);
          // The clock settles between press and release, as it does again after the whole command.
          platform::Clock::Settle();
          Desktop().MouseUp(main, c.x, c.y, mbLeft);
        } else if constexpr (std::is_same_v<T, WheelCommand>) {
          Desktop().MouseWheel(main, c.x, c.y, c.notches);
        } else if constexpr (std::is_same_v<T, WaitCommand>) {
          Wait(c.milliseconds);
        } else if constexpr (std::is_same_v<T, TickCommand>) {
          MainForm()->GetDirector().Tick();
        } else if constexpr (std::is_same_v<T, TypeCommand>) {
          if (OpenDialog() == nullptr) {
            why = "no dialog is open to type into";
            return;
          }
          // Text is sent as UTF-16 code units with one KeyPress each, so a character outside the
          // basic plane arrives as two surrogate presses.
          for (char16_t ch : core::Utf8ToUtf16(c.text)) Desktop().KeyPress(ch);
        } else if constexpr (std::is_same_v<T, KeyCommand>) {
          if (OpenDialog() == nullptr) {
            why = "no dialog is open for the key";
            return;
          }
          const auto key = ParseKeyName(c.name);
          if (!key) {
            why = "unknown key '" + c.name + "'";
            return;
          }
          Desktop().KeyDown(key->code, key->shift);
        } else if constexpr (std::is_same_v<T, ShotCommand>) {
          // Settles once more before reading the main form's last frame.
          platform::Clock::Settle();
          const std::filesystem::path file = folder / c.file;
          why = SaveFrame(main, file);
          if (why.empty()) {
            // The dialog is shot only after the main frame has saved, and either failure becomes
            // this line's error.
            if (TForm* dialog = OpenDialog()) why = SaveFrame(*dialog, DialogShotName(file));
          }
        } else if constexpr (std::is_same_v<T, MessagesCommand>) {
          for (const auto& box : platform::ShownMessageBoxes()) {
            output_ << core::Utf16ToUtf8(box.Caption) << "|" << core::Utf16ToUtf8(box.Text) << "\n";
          }
          output_.flush();
        } else if constexpr (std::is_same_v<T, ExpectNoMessageCommand>) {
          const auto shown = platform::ShownMessageBoxes();
          if (!shown.empty()) {
            // Only the count and the first box are reported, however many were shown.
            why = "expected no message box, but " + std::to_string(shown.size()) +
                  " were shown; the first: " + core::Utf16ToUtf8(shown.front().Caption) + "|" +
                  core::Utf16ToUtf8(shown.front().Text);
          }
        } else if constexpr (std::is_same_v<T, SendCommand>) {
          main.HandleMessage(c.message, c.wParam, c.lParam);
        } else if constexpr (std::is_same_v<T, BoardCommand>) {
          // ParseScript stores board on the Script rather than as a line, so a board command only
          // reaches here from some other source.
          why = "board is only allowed as the first command";
        }
      },
      command);
  // Every command, including one that failed, ends with a clock settle before its result is
  // returned.
  platform::Clock::Settle();
  return why;
}

}  // namespace play
