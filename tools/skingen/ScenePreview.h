#pragma once

#include <filesystem>
#include <string>

namespace skin {

// Lays the pictures out where the program places them, for the sensor scene and the fan
// control scene of one board, without the program's text and live values: a quick look at
// how the pictures work together. Writes OUT-sensor.png and OUT-fancontrol.png.
// Returns an error text, empty on success.
std::string writeScenePreviews(const std::filesystem::path& resourceDir,
                               const std::string& outPrefix, const std::string& modelName);

}  // namespace skin
