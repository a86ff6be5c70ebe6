#include "app/Program.h"

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/SingleInstance.h"
#include "platform/SuspendMonitor.h"
#include "scenes/shared/FanNameDialogs.h"
#include "scenes/shared/PositionForm.h"
#include "scenes/shared/RenameForm.h"

void CreateKelvaneForms() {
  TMainForm* mainForm = Application->CreateForm<TMainForm>();
  // The fan-name dialogs exist from the start, hidden, owned by the application like the window.
  TRenameForm* rename = Application->CreateForm<TRenameForm>(*mainForm);
  TPositionForm* position = Application->CreateForm<TPositionForm>(*mainForm);
  RegisterFanNameDialogs(rename, position);
}

int RunKelvane() {
  platform::SingleInstance instance(kInstanceLockName);
  switch (instance.Acquire()) {
    case platform::SingleInstance::Outcome::AlreadyRunning:
      // Bring the running window to the front and leave quietly.
      instance.SendToRunning({kMessageActivate, kMessageSignature, 0});
      return 0;
    case platform::SingleInstance::Outcome::Failed:
      std::cerr << "kelvane: cannot guard against a second instance: " << instance.Error() << "\n";
      break;
    case platform::SingleInstance::Outcome::Acquired:
      break;
  }

  try {
    Application->Initialize();
    CreateKelvaneForms();
    // Suspends are noticed on the platform's side and arrive as the power-broadcast message.
    platform::SuspendMonitor suspendMonitor;
    Application->Run();
  } catch (const std::exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(std::runtime_error(""));
  }
  return 0;
}
