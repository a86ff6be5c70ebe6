#include "SkinOutput.h"

#include <system_error>

namespace skin {

std::string toRelativePath(std::string_view name) {
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

SkinOutput::SkinOutput(std::filesystem::path root) : root_(std::move(root)) {}

void SkinOutput::write(std::string_view name, const Picture& picture) {
    const std::filesystem::path target = root_ / toRelativePath(name);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        failures_.push_back(std::string(name) + ": " + error.message());
        return;
    }
    cairo_surface_flush(picture.surface());
    // cairo stores premultiplied pixels and writes them un-premultiplied as 8-bit RGBA,
    // which is the straight-alpha form the program expects on disk.
    const cairo_status_t status = cairo_surface_write_to_png(picture.surface(), target.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        failures_.push_back(std::string(name) + ": " + cairo_status_to_string(status));
        return;
    }
    ++written_;
}

} // namespace skin
