#include "app/MainForm.h"

#include "app/Director.h"
#include "platform/SuspendMonitor.h"
#include "core/support/TextConversion.h"

namespace {
TMainForm* theMainForm = nullptr;

bool Signed(std::uintptr_t wParam) { return (wParam & 0xFF) == kMessageSignature; }
}  // namespace

TMainForm* MainForm() { return theMainForm; }

TMainForm::TMainForm() {
  theMainForm = this;
  SetCaption(u"Kelvane");
  IdentifyBoard(boardModel);
  director = std::make_unique<Director>(*this);
}

TMainForm::~TMainForm() {
  // The director stops its refresh thread before the scenes and widgets go.
  director.reset();
  if (theMainForm == this) theMainForm = nullptr;
}

bool TMainForm::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == platform::WM_POWERBROADCAST) {
    // Never passed on, whatever it says; only a suspend notice changes anything.
    if (wParam == platform::PBT_APMSUSPEND) director->SkipTicks();
    return true;
  }
  if (!Signed(wParam)) return TForm::HandleMessage(message, wParam, lParam);
  switch (message) {
    case kMessageClose:
      Close();
      return true;
    case kMessageMinimize:
      Minimize();
      return true;
    case kMessageRestore:
    case kMessageActivate:
    case kMessageForeground:
      BringToFront();
      return true;
    default:
      return TForm::HandleMessage(message, wParam, lParam);
  }
}
