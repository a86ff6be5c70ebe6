/*
 * Runs the application object. Forms are adopted, and the first one becomes the main form. Run
 * shows that form and turns the event loop until Terminate sets the flag and wakes the loop; then
 * it fires OnDestroy on the forms and frees them, newest first.
 */
#include "platform/Application.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/EventLoop.h"
#include "platform/MessageBox.h"
#include "core/support/TextConversion.h"
#include "platform/WindowBackend.h"

using platform::EventLoop;

namespace {
TApplication applicationInstance;
}  // namespace

TApplication* const Application = &applicationInstance;

TApplication::TApplication() {
  Title = core::Utf8ToUtf16(std::filesystem::path(ExeName()).stem().string());
}

TApplication::~TApplication() {
  // Fires OnDestroy for forms still owned at exit; after a completed Run this list is already
  // empty.
  for (auto& form : forms_) form->FireDestroy();
}

void TApplication::Initialize() { platform::WindowBackend::Instance(); }

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (!mainForm_) return;
  auto& loop = EventLoop::Main();
  if (!terminated_) {
    try {
      mainForm_->Show();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
  // An error in one event is shown and the loop goes on, as the desktop's message loop did.
  while (!terminated_) {
    try {
      loop.RunOnce(-1);
    } catch (const std::exception& error) {
      ShowException(error);
    } catch (...) {
      // An exception that is not a std::exception is shown with an empty message instead of ending
      // the loop.
      ShowException(std::runtime_error(""));
    }
  }
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) (*it)->FireDestroy();
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
  terminated_ = false;  // a later Run (tests) starts afresh
}

void TApplication::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  // Waking the main loop lets Run's while test see the flag.
  EventLoop::Main().Wake();
}

void TApplication::Minimize() {
  if (mainForm_) mainForm_->Minimize();
}

void TApplication::ShowException(const std::exception& error) {
  platform::ShowMessageBox(Title, core::Utf8ToUtf16(error.what()));
}

std::string TApplication::ExeName() const {
  std::error_code failed;
  // If /proc/self/exe cannot be read, the name is empty, and so is the default Title built from
  // it.
  auto path = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string() : path.string();
}
