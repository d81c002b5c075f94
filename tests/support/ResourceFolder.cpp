/*
 * Points the engine's global resource directory at a temporary folder and fills that folder on
 * request with font links and generated PNG files. The previous directory is remembered and
 * restored on destruction.
 */
#include "tests/support/ResourceFolder.hpp"

#include <SDL_image.h>

#include "engine/files/Files.hpp"

namespace testsupport {

ResourceFolder::ResourceFolder() {
    std::filesystem::create_directories(root() / "fonts");
    previous_ = files::directory(files::Directory::Resource);
    files::setDirectory(files::Directory::Resource, root());
}

ResourceFolder::~ResourceFolder() {
    // The temporary folder is a member, so it is removed only after this body has pointed the
    // engine elsewhere.
    files::setDirectory(files::Directory::Resource, previous_);
}

bool ResourceFolder::addFont(const std::string& fileName, const std::filesystem::path& face) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(face, ec)) return false;
    // A name that is already taken sets the error code, so adding the same file name twice returns
    // false.
    std::filesystem::create_symlink(face, root() / "fonts" / fileName, ec);
    return !ec;
}

bool ResourceFolder::addImage(const std::string& path, int width, int height,
                              const std::function<SDL_Color(int x, int y)>& paint) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are found through the pitch, which may be larger than four bytes times the width.
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            SDL_Color c = paint(x, y);
            *reinterpret_cast<Uint32*>(row + 4 * x) = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    SDL_UnlockSurface(surface);
    auto file = root() / path;
    std::error_code ec;
    // Lets the path name subfolders that do not exist yet.
    std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace testsupport
