// The main window's widget-input switch. The scenes turn input off while a movement animation
// runs; the director that owns the main window decides what "off" means and registers it here,
// so the toolkit does not depend on the application.
#pragma once

#include <functional>

namespace gs {

// Called with the new state by SetWidgetInputEnabled; an empty function unregisters.
void RegisterWidgetInputSwitch(std::function<void(bool enabled)> inputSwitch);

// Forwards to the registered switch; does nothing while none is registered.
void SetWidgetInputEnabled(bool enabled);

}  // namespace gs
