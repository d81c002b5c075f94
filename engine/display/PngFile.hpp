#pragma once
// Pictures written as PNG files with every step checked. The encoder is given a stream in memory,
// and the bytes then go to the file by plain writes: a full disk or a short write is a failure,
// never a truncated picture reported as saved.
#include <filesystem>
#include <string>

namespace display {

// A picture in memory: rows of 8-bit R, G, B, A bytes, pitch bytes apart.
struct RgbaPixels {
    int width = 0, height = 0, pitch = 0;
    const void* pixels = nullptr;
};

// Writes the picture to the file (created or truncated in place). An error message naming the
// file and the reason, empty when every byte was written and the file closed cleanly.
std::string writePng(const RgbaPixels& picture, const std::filesystem::path& file);

}  // namespace display
