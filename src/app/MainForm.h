// The main form: a borderless window without controls of its own. It identifies the board,
// creates the director that draws and runs the whole window, and answers the window messages
// that another instance (or any program of the same user) sends.
#pragma once

#include <cstdint>
#include <memory>

#include "hw/BoardIdentification.h"
#include "platform/TForm.h"

class Director;

// Private window messages; each acts only when the low byte of wParam is kMessageSignature.
constexpr unsigned WM_USER = 1024;
constexpr unsigned kMessageClose = WM_USER;           // close the program
constexpr unsigned kMessageMinimize = WM_USER + 1;    // minimise
constexpr unsigned kMessageRestore = WM_USER + 2;     // bring to the front
constexpr unsigned kMessageActivate = WM_USER + 3;    // bring to the front (a second start sends it)
constexpr unsigned kMessageForeground = WM_USER + 6;  // make it the foreground window
constexpr std::uintptr_t kMessageSignature = 85;

// The name of the single-instance lock, shared by every version of the program.
inline constexpr const char* kInstanceLockName = "1664967b-660d-4d97-a84d-24bb6df5dd99";

class TMainForm : public TForm {
 public:
  TMainForm();
  ~TMainForm() override;

  bool HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

  Director& GetDirector() { return *director; }
  // The board's product name as the board query library reported it (code page 437, NUL-ended;
  // empty when the board could not be identified).
  const char* BoardModel() const { return boardModel; }

 private:
  char boardModel[kBoardModelSize] = {};
  std::unique_ptr<Director> director;
};

// The main form of the running program (null before it exists). Scenes reach the board name and
// the director through it.
TMainForm* MainForm();
