// The fan-name dialogs the fan control scene opens for Rename. The program builds them once at
// start and registers them here; where none are registered (a tool or test that builds the
// program's window alone) the scene builds its own.
#pragma once

class TPositionForm;
class TRenameForm;

void RegisterFanNameDialogs(TRenameForm* rename, TPositionForm* position);
// Null when none was registered.
TRenameForm* RegisteredRenameDialog();
TPositionForm* RegisteredPositionDialog();
