#pragma once
// The last way out. A fatal signal (a crash, an abort, SIGQUIT) gives every taken output back
// from the signal handler itself, then lets the signal end the process as it would have, so a
// daemon that dies this way never leaves a fan in manual mode, whether systemd runs
// `kelvaned --restore` after it or not. A handler may only write to descriptors, so each output
// is armed when it is taken: its pwmN and pwmN_enable opened, its recorded values formatted.
//
// Signals that mean nothing to the daemon (the user signals, alarms, real-time signals) would
// end it without giving back; they are ignored instead.

#include "OwnershipRecord.h"

#include <string>

namespace kelvaned::emergency {

// Installs the handlers (on their own stack, so a stack overflow is handled too).
void InstallHandlers();

// Arms one taken output; outputs without a file (the simulated board's) need nothing.
void Arm(const RecordedOutput& recorded);
// Disarms it once it is back, closing its descriptors.
void Disarm(const std::string& identity);

}  // namespace kelvaned::emergency
