#pragma once
// Pictures written as PNG files with every step checked. The encoder is given a stream in memory,
// and the bytes then go to the file by plain writes: a full disk or a short write is a failure,
// never a truncated picture reported as saved.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace display {

// Writes the surface to the file (created or truncated in place). An error message naming the
// file and the reason, empty when every byte was written and the file closed cleanly.
std::string writePng(SDL_Surface* surface, const std::filesystem::path& file);

}  // namespace display
