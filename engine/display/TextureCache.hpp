#pragma once
// The textures one renderer draws with: image files and rendered texts, made once and kept.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/display/Image.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/display/Text.hpp"

namespace display {

// A texture of the renderer the cache belongs to (an SDL_Texture's address).
enum class TextureHandle : std::uintptr_t {};

struct Texture {
    TextureHandle texture{};
    int width = 0, height = 0;  // pixels
    bool opaque = false;        // no pixel lets anything behind show: at full alpha it needs no blending
};

class TextureCache {
  public:
    explicit TextureCache(RendererHandle renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Called once per drawing: drops everything when the world was reset, and texts idle too long.
    void beginFrame(uint64_t generation);
    // The picture for an image at the current scale factor; null when no file can be loaded.
    const Texture* image(const Image& image);
    // The text set at `scale` device pixels per content unit; null when there is nothing to draw.
    const Texture* text(const Text& text, double scale);
    // How many times a text was set into a texture so far (each costs a font rendering).
    uint64_t textRenderings() const { return textRenderings_; }
    // An image's picture scaled once to the pixel size it is drawn at, so that a software renderer
    // copies it instead of stretching it through triangles every frame (a falling flake keeps its
    // size for its whole fall). Null until that picture was asked for at that size in the frame
    // before too: a size that changes every frame, as in a pulse, is never made. The picture
    // itself when the size is its own.
    const Texture* scaledImage(const Texture& picture, int width, int height);
    // How many textures were made so far: a texture made anew may come at the address of one
    // given back, so a picture known by its textures' addresses is only known until this moves.
    uint64_t texturesMade() const { return texturesMade_; }
    // How many scaled pictures are kept.
    size_t scaledImageCount() const { return scaled_.size(); }

  private:
    struct ImageEntry {
        Texture picture;
        int variant = -1;  // which of 1x, @2x, @4x the scale factor asked for
    };
    struct TextEntry {
        Texture picture;
        uint64_t revision = 0;
        int pixels = 0;
        uint64_t lastUsed = 0;
    };
    struct ScaledEntry {
        Texture picture;
        uint64_t lastUsed = 0;
    };
    using ScaledKey = std::tuple<std::uintptr_t, int, int>;  // the image's texture, width, height
    void clear();
    void clearScaled();
    void sweepScaled();
    Texture load(const std::string& path, int variant);
    Texture draw(const Text& text, int pixels);

    RendererHandle renderer_;
    uint64_t generation_ = 0;
    uint64_t frame_ = 0;
    uint64_t textRenderings_ = 0;
    uint64_t texturesMade_ = 0;
    std::unordered_map<std::string, ImageEntry> images_;
    std::unordered_map<uint64_t, TextEntry> texts_;
    std::map<ScaledKey, ScaledEntry> scaled_;
    std::set<ScaledKey> askedBefore_, askedNow_;  // sizes not made yet, asked last frame and this one
};

}  // namespace display
