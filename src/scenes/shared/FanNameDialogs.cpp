/*
 * Keeps the two registered dialog pointers in file-level state; a second registration replaces
 * both of them.
 */
#include "scenes/shared/FanNameDialogs.h"

namespace {

TRenameForm* renameDialog = nullptr;
TPositionForm* positionDialog = nullptr;

}  // namespace

void RegisterFanNameDialogs(TRenameForm* rename, TPositionForm* position) {
  renameDialog = rename;
  positionDialog = position;
}

TRenameForm* RegisteredRenameDialog() { return renameDialog; }

TPositionForm* RegisteredPositionDialog() { return positionDialog; }
