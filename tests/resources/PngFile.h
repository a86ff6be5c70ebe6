#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A PNG file as stored: its header fields and, decoded, its pixels. Reads with libpng
// directly, so the checks do not depend on the program's own loader.
struct PngFile {
  bool ok = false;
  std::string error;  // why it could not be read
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colourType = -1;
  int bitDepth = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, row after row; only for 8-bit RGBA files

  bool isRgba8() const;
  // Alpha of the pixel at (x, y); the file must be 8-bit RGBA.
  std::uint8_t alphaAt(std::uint32_t x, std::uint32_t y) const;
};

PngFile readPng(const std::filesystem::path& path);
