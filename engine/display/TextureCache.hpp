#pragma once
// The textures one renderer draws with: image files and rendered texts, made once and kept.
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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
    // A picture of this cache scaled once to w x h pixels, for a renderer that would otherwise
    // scale it again at every copy (the software one); kept while it is drawn. Null when it
    // cannot be made. Of a picture, only a few sizes are kept, the least recently drawn going
    // first; an image drawn at one size (Image::drawnAtOneSize) asks with atOneSize, and its
    // sizes are held apart, many of them, each made only once asked in the frame before too.
    const Texture* scaled(const Texture& picture, int w, int h, bool atOneSize = false);
    // How many scaled copies are kept now.
    size_t scaledCopies() const;
    // How many textures were given back so far: a texture made anew may come at the address of
    // one given back, so a picture known by its textures' addresses is only known until this moves.
    uint64_t texturesGivenBack() const { return texturesGivenBack_; }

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
        bool atOneSize = false;
    };
    using ScaledKey = std::tuple<std::uintptr_t, int, int>;  // the picture's texture, width, height
    void clear();
    // Destroys a texture of this cache, counted (texturesGivenBack).
    void giveBack(Texture& picture);
    // Destroys a picture with the scaled copies made of it.
    void release(Texture& picture);
    Texture load(const std::string& path, int variant);
    Texture draw(const Text& text, int pixels);

    RendererHandle renderer_;
    uint64_t generation_ = 0;
    uint64_t frame_ = 0;
    uint64_t textRenderings_ = 0;
    uint64_t texturesGivenBack_ = 0;
    std::unordered_map<std::string, ImageEntry> images_;
    std::unordered_map<uint64_t, TextEntry> texts_;
    std::unordered_map<std::uintptr_t, std::vector<ScaledEntry>> scaled_;  // by the picture scaled
    std::set<ScaledKey> askedBefore_, askedNow_;  // sizes at one size not made yet, by frame
};

}  // namespace display
