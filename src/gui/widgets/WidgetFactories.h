// Skinned controls built from skin picture names relative to ResourceFolder() ("x\small_n.png").
// An empty name skips that picture. A picture that cannot be loaded is reported once (LoadImage)
// and stays empty, so the control falls back to its other looks.
//
// The widgets come back detached: attach them with SetParent (the parent then owns them) or
// delete them.
#pragma once

#include <array>
#include <memory>

#include "gui/widgets/GsButtonAppearance.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgRadioButton.h"
#include "platform/Types.h"

namespace gs {

// Raised ("_n"), sunken ("_d"), hovered ("_o"), disabled ("_un").
using ButtonPictures = std::array<UnicodeString, 4>;

WdgButton* CreateButton(const ButtonPictures& names);
// Unchecked raised, unchecked hovered, checked raised, checked hovered.
WdgRadioButton* CreateRadioButton(const std::array<UnicodeString, 4>& names, int group);
// Unchecked raised, hovered, sunken; checked raised, hovered, sunken; unchecked disabled. Each
// picture is premultiplied once more after loading, as these skins expect.
WdgCheckBox* CreateCheckBox(const std::array<UnicodeString, 7>& names);
// Unchecked raised, unchecked hovered, checked raised; grayed shows the unchecked hovered
// picture. The box allows the grayed state.
WdgCheckBox* CreateSimpleCheckBox(const std::array<UnicodeString, 3>& names, int left, int top);
// The four looks of CreateButton, for swapping a button's skin (Appearance().Assign).
std::unique_ptr<GsButtonAppearance> CreateButtonAppearance(const ButtonPictures& names);
// A hot-spot: transparent until hovered, then shows the picture (also when disabled).
WdgButton* CreateHoverButton(const UnicodeString& name, int left, int top);

}  // namespace gs
