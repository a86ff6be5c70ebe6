#include "app/RefreshSensorThread.h"

#include "app/Director.h"

TRefreshSensorThread::~TRefreshSensorThread() {
  // Stop here, while `director` is still valid for a tick that is already under way.
  Terminate();
  if (!Finished()) WaitFor();
}

void TRefreshSensorThread::Execute() {
  while (!Terminated()) {
    Sleep(kIntervalMs);
    // Terminate cuts the sleep short; no tick for a director that is going away.
    if (Terminated()) break;
    Synchronize([this] { director->Tick(); });
  }
}
