// The application object: owns the forms, runs the main loop until the main form closes, and
// shows exceptions the way the class library's exception dialog did.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/TForm.h"
#include "platform/Types.h"

class TApplication : public TObject {
 public:
  TApplication();
  ~TApplication() override;

  // Prepares the window back-end (X11, or headless when KELVANE_HEADLESS=1 or no display).
  void Initialize();
  // Constructs a form of type `F` and keeps it; the first form created becomes the main form.
  template <class F, class... Args>
  F* CreateForm(Args&&... args) {
    auto form = std::make_unique<F>(std::forward<Args>(args)...);
    F* created = form.get();
    Adopt(std::move(form));
    return created;
  }
  // Takes ownership of a form built elsewhere; the first adopted form becomes the main form.
  void Adopt(std::unique_ptr<TForm> form);
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and runs the loop until it closes (or Terminate); then fires OnDestroy
  // of every form and frees them, newest first. Returns at once without a main form.
  void Run();
  // Ends Run at the next turn.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Iconifies the main form.
  void Minimize();
  // Shows a message box with Title and the exception's message; the program goes on.
  void ShowException(const std::exception& error);
  // Runs `action`; an exception it raises is shown as ShowException shows it, and the program
  // goes on. For user actions whose failure must not end the program.
  template <class Action>
  void RunShowingExceptions(Action&& action) {
    try {
      std::forward<Action>(action)();
    } catch (const std::exception& error) {
      ShowException(error);
    }
  }
  // Absolute path of the running program.
  std::string ExeName() const;
  // Caption of the exception dialog; defaults to the program's file name without extension.
  UnicodeString Title;

 private:
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The one application object of the process.
extern TApplication* const Application;
