// skingen draw RESOURCE_DIR          draws every skin picture into RESOURCE_DIR
// skingen sheet RESOURCE_DIR OUT.png  lays every picture of RESOURCE_DIR out on one sheet
#include "ContactSheet.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cstdio>
#include <string_view>

namespace {

int draw(const char* resourceDir) {
    skin::SkinOutput out(resourceDir);
    for (auto drawScreen : {skin::drawChromePictures}) drawScreen(out);
    for (const auto& failure : out.failures()) std::fprintf(stderr, "skingen: %s\n", failure.c_str());
    std::printf("skingen: %zu pictures in %s\n", out.writtenCount(), resourceDir);
    return out.failures().empty() ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: skingen draw RESOURCE_DIR | skingen sheet RESOURCE_DIR OUT.png\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "draw") return draw(argv[2]);
    if (argc == 4 && std::string_view(argv[1]) == "sheet") {
        const auto result = skin::writeContactSheet(argv[2], argv[3]);
        if (!result.empty()) {
            std::fprintf(stderr, "skingen: %s\n", result.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
