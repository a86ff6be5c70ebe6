// These tests run headless on virtual time against the skin pictures, language files and data of
// the build's program folder.
#pragma once

#include <cstdlib>

#include "gui/widgets/GsWidget.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace sensor_panel_test {

// A left click at (x, y) in the root's coordinates, with the pointer moved there first.
inline void Click(gs::GsWidget& root, int x, int y) {
  root.MouseMove({}, x, y);
  root.MouseDown(mbLeft, TShiftState{ssLeft}, x, y);
  root.MouseUp(mbLeft, {}, x, y);
}

}  // namespace sensor_panel_test
