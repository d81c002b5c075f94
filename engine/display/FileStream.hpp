#pragma once
// A file handed to an SDL loader (pictures, faces, sounds) through the engine's checked open, so
// that those readers too take only regular files and never wait on a pipe.
#include <filesystem>

// Only named here, never defined: SDL stays with the loaders.
struct SDL_RWops;

namespace display {

// A stream over the regular file at `path`, closed by whoever is handed it (the loaders' freesrc);
// null with the reason in SDL_GetError() when it is missing or no regular file.
SDL_RWops* openFileStream(const std::filesystem::path& path);

}  // namespace display
