#include "engine/display/TextureCache.hpp"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "engine/display/Display.hpp"
#include "engine/display/EdgeBleed.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/ImageLibrary.hpp"
#include "engine/display/TtfLibrary.hpp"
#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

namespace display {
namespace {

// Texts not drawn for this many frames give their texture back (about three seconds at 60 fps).
constexpr uint64_t kIdleFrames = 180;
constexpr uint64_t kSweepEvery = 60;
// Scaled copies kept of one picture; an object whose scale is tweened asks for a new size each
// frame, so the least recently drawn size goes first.
constexpr size_t kMostScaledCopies = 8;
// Sizes kept of one picture drawn at one size: the falling snow holds one a flake.
constexpr size_t kMostHeldSizes = 128;
// Past this many pixels a side, a scaled copy is not worth its memory.
constexpr int kLargestScaledSide = 4096;

// Picks the index into the suffix list in load: a scale of 1.0 gives 0, 2.0 gives 1 and 3.0 gives
// 2.
int variantFor(double scale) {
    if (scale >= 2.3) return 2;
    if (scale >= 1.3) return 1;
    return 0;
}

// "a/b.png" with a suffix before the extension: "a/b@2x.png".
std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    auto out = file;
    out.replace_filename(file.stem().string() + suffix + file.extension().string());
    return out;
}

// Compares whole path components, so "a/../b" is caught while a file named "a..b.png" is not.
bool climbsOut(const std::filesystem::path& path) {
    for (const auto& part : path) {
        if (part == "..") return true;
    }
    return false;
}

SDL_Texture* sdlTexture(TextureHandle texture) {
    return reinterpret_cast<SDL_Texture*>(texture);
}

void destroy(Texture& picture) {
    if (SDL_Texture* texture = sdlTexture(picture.texture)) SDL_DestroyTexture(texture);
    // Resetting the handle makes a second destroy harmless and marks the entry as having no
    // texture.
    picture = {};
}

// Whether a picture has no pixel that lets anything behind it show.
bool isOpaque(SDL_Surface* surface) {
    // Without an alpha channel or a palette, only a colour key can make pixels transparent, so the
    // scan is skipped. Palette entries may carry alpha, so those pictures are converted and
    // scanned.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette)
        return SDL_HasColorKey(surface) == SDL_FALSE;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // Answering no when unsure is the harmless side: the picture is blended as usual and hides
    // nothing behind it.
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}

// A loaded picture as RGBA with its transparent rim coloured (EdgeBleed.hpp); the surface is
// handed over. Null when it cannot be converted.
SDL_Surface* withBledEdges(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    SDL_LockSurface(rgba);
    bleedIntoTransparent(static_cast<uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_UnlockSurface(rgba);
    return rgba;
}

// Takes over the surface and frees it whether or not the upload works; a null surface gives an
// empty Texture, so callers can pass on a failed load directly.
Texture upload(RendererHandle renderer, SDL_Surface* surface, bool checkOpaque) {
    Texture out;
    if (!surface) return out;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(reinterpret_cast<SDL_Renderer*>(renderer), surface);
    if (texture) {
        out.texture = TextureHandle(reinterpret_cast<std::uintptr_t>(texture));
        out.width = surface->w;
        out.height = surface->h;
        out.opaque = checkOpaque && isOpaque(surface);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(surface);
    return out;
}

}  // namespace

void TextureCache::giveBack(Texture& picture) {
    if (picture.texture != TextureHandle{}) ++texturesGivenBack_;
    destroy(picture);
}

// The textures belong to the renderer, so the cache has to go before the renderer is destroyed.
TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (auto& [source, copies] : scaled_)
        for (auto& copy : copies) giveBack(copy.picture);
    scaled_.clear();
    askedBefore_.clear();
    askedNow_.clear();
    for (auto& [path, entry] : images_) giveBack(entry.picture);
    for (auto& [serial, entry] : texts_) giveBack(entry.picture);
    images_.clear();
    texts_.clear();
}

void TextureCache::release(Texture& picture) {
    if (auto it = scaled_.find(static_cast<std::uintptr_t>(picture.texture)); it != scaled_.end()) {
        for (auto& copy : it->second) giveBack(copy.picture);
        scaled_.erase(it);
    }
    giveBack(picture);
}

size_t TextureCache::scaledCopies() const {
    size_t count = 0;
    for (const auto& [source, copies] : scaled_) count += copies.size();
    return count;
}

const Texture* TextureCache::scaled(const Texture& picture, int w, int h, bool atOneSize) {
    SDL_Texture* source = sdlTexture(picture.texture);
    if (!source || w <= 0 || h <= 0 || w > kLargestScaledSide || h > kLargestScaledSide) return nullptr;
    auto& copies = scaled_[static_cast<std::uintptr_t>(picture.texture)];
    for (auto& copy : copies) {
        if (copy.picture.width == w && copy.picture.height == h) {
            copy.lastUsed = frame_;
            return sdlTexture(copy.picture.texture) ? &copy.picture : nullptr;
        }
    }
    if (atOneSize) {
        const ScaledKey key{static_cast<std::uintptr_t>(picture.texture), w, h};
        if (!askedBefore_.contains(key)) {
            askedNow_.insert(key);
            return nullptr;
        }
    }
    // Sizes held and sizes that come and go are counted apart, so that the many flakes of one
    // picture never push out the few sizes of a tween, nor the other way round.
    const size_t kept = static_cast<size_t>(
        std::count_if(copies.begin(), copies.end(), [&](const auto& c) { return c.atOneSize == atOneSize; }));
    if (kept >= (atOneSize ? kMostHeldSizes : kMostScaledCopies)) {
        auto oldest = copies.end();
        for (auto it = copies.begin(); it != copies.end(); ++it)
            if (it->atOneSize == atOneSize && (oldest == copies.end() || it->lastUsed < oldest->lastUsed))
                oldest = it;
        // One drawn in this frame may still be waiting to go out: then the picture is scaled as
        // it is copied, as without a copy.
        if (oldest->lastUsed == frame_) return nullptr;
        giveBack(oldest->picture);
        copies.erase(oldest);
    }
    // Drawn once through the renderer itself, unblended and untinted, so the copy holds exactly
    // the pixels a scaled copy of the picture would put on the screen.
    auto* renderer = reinterpret_cast<SDL_Renderer*>(renderer_);
    Uint32 format = 0;
    SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    ScaledEntry entry;
    entry.lastUsed = frame_;
    entry.atOneSize = atOneSize;
    entry.picture = {{}, w, h, picture.opaque};
    SDL_Texture* target = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (target) {
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(source, &mode);
        SDL_GetTextureColorMod(source, &r, &g, &b);
        SDL_GetTextureAlphaMod(source, &a);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        const bool drawn = SDL_SetRenderTarget(renderer, target) == 0 &&
                           SDL_RenderCopy(renderer, source, nullptr, nullptr) == 0;
        SDL_SetRenderTarget(renderer, previous);
        SDL_SetTextureBlendMode(source, mode);
        SDL_SetTextureColorMod(source, r, g, b);
        SDL_SetTextureAlphaMod(source, a);
        if (drawn) {
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
            entry.picture.texture = TextureHandle(reinterpret_cast<std::uintptr_t>(target));
        } else {
            SDL_DestroyTexture(target);
        }
    }
    // A copy that could not be made is remembered too, so it is not tried again every frame.
    copies.push_back(entry);
    return sdlTexture(copies.back().picture.texture) ? &copies.back().picture : nullptr;
}

void TextureCache::beginFrame(uint64_t generation) {
    if (generation != generation_) {
        clear();
        generation_ = generation;
    }
    ++frame_;
    askedBefore_.swap(askedNow_);
    askedNow_.clear();
    if (frame_ % kSweepEvery != 0) return;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        auto& copies = it->second;
        std::erase_if(copies, [this](ScaledEntry& copy) {
            if (frame_ - copy.lastUsed <= kIdleFrames) return false;
            giveBack(copy.picture);
            return true;
        });
        it = copies.empty() ? scaled_.erase(it) : std::next(it);
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            release(it->second.picture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

const Texture* TextureCache::image(const Image& image) {
    int variant = variantFor(scaleFactor());
    auto it = images_.find(image.path());
    if (it == images_.end()) {
        it = images_.emplace(image.path(), ImageEntry{}).first;
    } else if (it->second.variant != variant) {
        release(it->second.picture);
    } else {
        return sdlTexture(it->second.picture.texture) ? &it->second.picture : nullptr;
    }
    it->second.variant = variant;
    it->second.picture = load(image.path(), variant);
    return sdlTexture(it->second.picture.texture) ? &it->second.picture : nullptr;
}

Texture TextureCache::load(const std::string& path, int variant) {
    std::filesystem::path file(path);
    if (path.empty() || climbsOut(file)) {
        logging::print("display: refused image path \"" + path + "\"");
        return {};
    }
    if (file.is_relative()) file = files::directory(files::Directory::Resource) / file;
    static const char* const suffixes[] = {"", "@2x", "@4x"};
    std::error_code ec;
    for (int v = variant; v >= 0; --v) {
        auto candidate = v == 0 ? file : withSuffix(file, suffixes[v]);
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        Texture picture = upload(renderer_, withBledEdges(image_library::load(candidate.c_str())), true);
        if (sdlTexture(picture.texture)) return picture;
        logging::print("display: cannot load image " + candidate.string() + ": " + SDL_GetError());
        return {};
    }
    logging::print("display: image not found: " + path);
    return {};
}

const Texture* TextureCache::text(const Text& text, double scale) {
    int pixels = fonts::pixelSize(text.size(), scale);
    auto [it, added] = texts_.try_emplace(text.serial());
    TextEntry& entry = it->second;
    entry.lastUsed = frame_;
    if (added || entry.revision != text.revision() || entry.pixels != pixels) {
        release(entry.picture);
        entry.picture = draw(text, pixels);
        entry.revision = text.revision();
        entry.pixels = pixels;
    }
    return sdlTexture(entry.picture.texture) ? &entry.picture : nullptr;
}

Texture TextureCache::draw(const Text& text, int pixels) {
    // An empty text gets an entry without a texture, so it is skipped quietly instead of being
    // logged as a failure.
    if (text.text().empty()) return {};
    auto* face = reinterpret_cast<TTF_Font*>(fonts::open(text.font(), pixels));
    if (!face) return {};
    ++textRenderings_;
    // White, so the fill colour can tint it like any picture.
    SDL_Surface* surface =
        ttf_library::renderUtf8Blended(face, text.text().c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) logging::print(std::string("display: cannot draw text: ") + SDL_GetError());
    return upload(renderer_, surface, false);  // antialiased edges
}

}  // namespace display
