#include "Environment.h"

#include <cstdlib>
#include <string_view>

namespace fancontrol {
namespace {

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::filesystem::path StateFileFromEnvironment()
{
    std::filesystem::path folder;
    if (std::string_view dir = Variable("KELVANE_STATE_DIR"); !dir.empty())
        folder = dir;
    else if (std::string_view xdg = Variable("XDG_STATE_HOME"); !xdg.empty())
        folder = std::filesystem::path(xdg) / "kelvane";
    else
        folder = std::filesystem::path(Variable("HOME")) / ".local/state/kelvane";
    return folder / "fancontrol.state";
}

}  // namespace fancontrol
