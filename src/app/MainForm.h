// The main form: a borderless window without controls of its own. It identifies the board,
// creates the director that draws and runs the whole window, and answers the window messages
// that another instance (or any program of the same user) sends.
#pragma once

#include <cstdint>
#include <memory>

#include "app/WindowMessages.h"
#include "hw/BoardIdentification.h"
#include "platform/TForm.h"

class Director;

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
