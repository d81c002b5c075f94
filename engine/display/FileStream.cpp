/*
 * Turns a checked descriptor into an SDL stream, passing ownership from descriptor to FILE to
 * stream.
 */
#include "engine/display/FileStream.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "engine/files/Files.hpp"

namespace display {

SDL_RWops* openFileStream(const std::filesystem::path& path) {
    files::OpenedFile opened = files::openForReading(path);
    if (opened.fd < 0) {
        SDL_SetError("cannot read %s: %s", path.c_str(), opened.error.c_str());
        return nullptr;
    }
    std::FILE* file = ::fdopen(opened.fd, "rb");
    if (!file) {
        ::close(opened.fd);
        SDL_SetError("cannot read %s", path.c_str());
        return nullptr;
    }
    // SDL_TRUE makes closing the stream close the file too; when no stream is made, the file is
    // still ours to close.
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream) std::fclose(file);
    return stream;
}

}  // namespace display
