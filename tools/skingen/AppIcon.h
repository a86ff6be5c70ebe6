#pragma once

#include <filesystem>
#include <string>

// The application icon: the fan mark of the window's title on a graphite tile, for the desktop
// menu, the task bar and the window's own icon property.
namespace skin {

// The sizes of hicolor/<n>x<n>/apps/ the desktop looks in.
inline constexpr int appIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes <dir>/hicolor/<n>x<n>/apps/kelvane.png for every size above and
// <dir>/hicolor/scalable/apps/kelvane.svg. Returns an error text, empty on success.
std::string writeAppIcons(const std::filesystem::path& dir);

}  // namespace skin
