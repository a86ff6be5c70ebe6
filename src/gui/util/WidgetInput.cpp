/*
 * Keeps one process-wide switch in a function-local static, so each registration replaces the
 * previous one and calls made before any registration do nothing.
 */
#include "gui/util/WidgetInput.h"

#include <utility>

namespace gs {

namespace {

std::function<void(bool)>& RegisteredSwitch() {
  static std::function<void(bool)> inputSwitch;
  return inputSwitch;
}

}  // namespace

void RegisterWidgetInputSwitch(std::function<void(bool enabled)> inputSwitch) {
  RegisteredSwitch() = std::move(inputSwitch);
}

void SetWidgetInputEnabled(bool enabled) {
  if (auto& inputSwitch = RegisteredSwitch()) inputSwitch(enabled);
}

}  // namespace gs
