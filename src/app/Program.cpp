#include "app/Program.h"

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "platform/SuspendMonitor.h"
#include "platform/WindowBackend.h"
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
  // Checked before the instance lock is taken: a start without a window must not hold it, or
  // every later start would hand over to a program nobody sees.
  if (std::string problem = platform::WindowBackend::DisplayProblem(); !problem.empty()) {
    std::cerr << "kelvane: " << problem << "\n";
    return 1;
  }
  platform::SingleInstance instance(kInstanceLockName);
  switch (instance.Acquire()) {
    case platform::SingleInstance::Outcome::AlreadyRunning: {
      // Bring the running window to the front and leave quietly.
      std::string why;
      if (instance.SendToRunning({kMessageActivate, kMessageSignature, 0}, why)) return 0;
      std::cerr << "kelvane: another start holds " << instance.LockPath().string()
                << " but cannot be reached (" << why << "); not starting a second window\n";
      return 1;
    }
    case platform::SingleInstance::Outcome::Failed:
      // A lock someone else can hold or plant would let them keep every start from showing.
      std::cerr << "kelvane: cannot guard against a second instance: " << instance.Error()
                << "; not starting\n";
      return 1;
    case platform::SingleInstance::Outcome::Acquired:
      break;
  }

  try {
    Application->Initialize();
    // A registry store that is there but cannot be read (or has damaged lines) is not replaced;
    // the user is told which file and why, once, before its values are missed.
    if (std::string problem = platform::TRegistry().StoreProblem(); !problem.empty())
      platform::ShowMessageBox(std::string_view("Kelvane"), problem);
    CreateKelvaneForms();
    // Suspends are noticed on the platform's side and arrive as the power-broadcast message.
    platform::SuspendMonitor suspendMonitor;
    Application->Run();
  } catch (const std::exception& error) {
    // The program cannot go on (a model store that cannot be read, ...): told, and not a success.
    Application->ShowException(error);
    return 1;
  } catch (...) {
    Application->ShowException(std::runtime_error(""));
    return 1;
  }
  return 0;
}
