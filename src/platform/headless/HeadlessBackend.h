// The back-end without a display: windows are memory surfaces on the HeadlessDesktop.
#pragma once

#include <memory>

#include "platform/WindowBackend.h"

namespace platform {

std::unique_ptr<WindowBackend> MakeHeadlessBackend();

}  // namespace platform
