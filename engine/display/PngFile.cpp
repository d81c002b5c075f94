/*
 * Encodes a picture to PNG wholly in memory, then writes the bytes out, so a failed encoding
 * leaves an existing file untouched. writePng wraps the pixels in a surface, encode hands the PNG
 * encoder a stream whose callbacks append to a string, and a loop writes that string to the file.
 */
#include "engine/display/PngFile.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/display/ImageLibrary.hpp"

namespace display {
namespace {

// An SDL stream that appends whatever is written to a string and can tell where it stands.
size_t appendTo(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<std::string*>(stream->hidden.unknown.data1);
    bytes->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 endOf(SDL_RWops* stream, Sint64 offset, int whence) {
    auto* bytes = static_cast<std::string*>(stream->hidden.unknown.data1);
    // Answers position queries only: SDL_RWtell seeks by 0 from the current position, which is the
    // end because writes only append. Real moves fail with -1.
    if (offset != 0 || whence == RW_SEEK_SET) return -1;
    return static_cast<Sint64>(bytes->size());
}

bool encode(SDL_Surface* surface, std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return false;
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows the string; it is closed before encode returns, so the pointer never
    // outlives it.
    stream->hidden.unknown.data1 = &bytes;
    stream->write = appendTo;
    stream->seek = endOf;
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->size = [](SDL_RWops* s) { return endOf(s, 0, RW_SEEK_END); };
    stream->close = [](SDL_RWops* s) {
        SDL_FreeRW(s);
        return 0;
    };
    return image_library::savePng(surface, stream, 1) == 0;
}

std::string failed(const std::filesystem::path& file, const std::string& reason) {
    return "cannot write " + file.string() + ": " + reason;
}

}  // namespace

std::string writePng(const RgbaPixels& picture, const std::filesystem::path& file) {
    // The surface borrows the caller's pixels without copying, so freeing it leaves them alone.
    SDL_Surface* surface = picture.pixels ? SDL_CreateRGBSurfaceWithFormatFrom(
                                                const_cast<void*>(picture.pixels), picture.width,
                                                picture.height, 32, picture.pitch, SDL_PIXELFORMAT_RGBA32)
                                          : nullptr;
    std::string bytes;
    bool encoded = surface && encode(surface, bytes);
    if (surface) SDL_FreeSurface(surface);
    if (!encoded) return failed(file, std::string("PNG encoding: ") + SDL_GetError());
    // Non-blocking, so that a pipe nobody reads fails at once instead of holding the run for ever;
    // the writes then wait as usual.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return failed(file, std::strerror(errno));
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part: of 1000 bytes, a first write of 600 sets done to 600 and the
        // next asks for the other 400.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is read before close, which may change errno. The partial file stays;
            // save removes its temporary one itself.
            std::string reason = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return failed(file, reason + " after " + std::to_string(done) + " of " +
                                    std::to_string(bytes.size()) + " bytes");
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) return failed(file, std::strerror(errno));
    return {};
}

}  // namespace display
