// The skinned dialog controls as the dialogs create them: the program's caption font and colours
// on buttons and labels, pictures loaded from full paths (LoadImage reports a missing one and the
// control stays empty). Each control is added to `host`, which owns it.
#pragma once

#include <array>

#include "gui/vcl/GsButton.h"
#include "gui/vcl/GsImage.h"
#include "platform/TControlHost.h"
#include "platform/TLabel.h"

namespace gs {

// Raised, sunken, hovered, disabled; an empty path skips that look.
using GsButtonPaths = std::array<UnicodeString, 4>;

// A picture with its alpha channel, sized to the picture.
GsImage& CreateGsImage(TControlHost& host, const UnicodeString& path, int left, int top);
// A button sized to its raised picture over `background` (the form's picture, not owned). An
// empty caption or hint is left unset.
GsButton& CreateGsButton(TControlHost& host, TBitmap* background, int left, int top,
                         const GsButtonPaths& paths, const UnicodeString& caption,
                         const UnicodeString& hint);
// A transparent label in the caption font.
TLabel& CreateLabel(TControlHost& host, int left, int top, const UnicodeString& text);

}  // namespace gs
