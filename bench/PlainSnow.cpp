/*
 * Takes the visible flakes of the live snow layer as plain records, then moves and draws those
 * with SDL alone. Positions and speeds stay in content units and become pixels only while drawing.
 * Scaled pictures sit in a cache keyed by path and pixel size, filled by the constructor and read
 * by drawing, which makes a missing size on demand.
 */
#include "bench/PlainSnow.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bench/PlainPicture.hpp"
#include "game/classes/effects/Snowflake.hpp"
#include "game/libs/effects/snow.hpp"
#include "game/libs/images.hpp"

namespace bench {

// Copies values, not pointers, so the list does not depend on the layer afterwards; a missing or
// hidden layer gives an empty list.
std::vector<PlainFlake> readFlakes() {
    std::vector<PlainFlake> flakes;
    auto layer = snow::getLayer();
    if (!layer || !layer->isVisible) return flakes;
    for (const auto& child : layer->children()) {
        auto* flake = dynamic_cast<const game::Snowflake*>(child.get());
        if (!flake || !flake->isVisible) continue;
        PlainFlake plain;
        plain.path = std::string(images::SNOW_FOLDER) + flake->getImageName();
        flake->localToContent(0, 0, plain.x, plain.y);
        plain.size = game::Snowflake::SIZE * flake->getScale();
        plain.alpha = flake->alpha * layer->alpha;
        plain.drift = flake->getDrift();
        plain.fall = flake->getFall();
        flakes.push_back(plain);
    }
    return flakes;
}

PlainSnow::PlainSnow(std::vector<PlainFlake> flakes, SDL_Surface* surface, double scale, double offsetX,
                     const std::filesystem::path& resources)
    : flakes_(std::move(flakes)),
      surface_(surface),
      scale_(scale),
      offsetX_(offsetX),
      bottom_(surface->h / scale + snow::REMOVAL_MARGIN),
      resources_(resources) {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
    // Both sizes a flake's rounded edges can give it, made up front.
    for (const PlainFlake& flake : flakes_) {
        // A flake of 5.2 units at scale 2 is 10.4 pixels, so 10 and 11 are made in both
        // directions, four textures in all.
        const int small = static_cast<int>(std::floor(flake.size * scale_)),
                  large = static_cast<int>(std::ceil(flake.size * scale_));
        for (int w : {small, large})
            for (int h : {small, large}) texture(flake.path, w, h);
    }
}

PlainSnow::~PlainSnow() {
    // Textures belong to the renderer, so they go first; the surface is the caller's and is left
    // alone.
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

// The picture scaled once, smoothly, to a size on screen.
SDL_Texture* PlainSnow::texture(const std::string& path, int width, int height) {
    width = std::max(width, 1), height = std::max(height, 1);
    // A first request inserts a null slot, filled further down; if loading throws, it stays null
    // and the next request tries again.
    auto& slot = textures_[{path, width, height}];
    if (slot) return slot;
    auto file = densest(resources_ / path, scale_);
    SDL_Surface* image = IMG_Load(file.c_str());
    if (!image) throw std::runtime_error("plain snow: cannot load " + file.string());
    SDL_Surface* sized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* scaler = SDL_CreateSoftwareRenderer(sized);
    SDL_Texture* source = SDL_CreateTextureFromSurface(scaler, image);
    // Copies colour and alpha as they are; blending into the empty surface would multiply the soft
    // edges by their alpha here and again when the flake is drawn.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_RenderCopy(scaler, source, nullptr, nullptr);
    SDL_RenderPresent(scaler);
    SDL_DestroyTexture(source);
    SDL_DestroyRenderer(scaler);
    SDL_FreeSurface(image);
    slot = SDL_CreateTextureFromSurface(renderer_, sized);
    SDL_FreeSurface(sized);
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    return slot;
}

void PlainSnow::step() {
    for (PlainFlake& flake : flakes_) {
        if (flake.y > bottom_) flake.y = snow::START_Y;
        flake.x += flake.drift;
        flake.y += flake.fall;
    }
}

void PlainSnow::draw() {
    for (size_t i = 0; i < flakes_.size(); ++i) {
        const PlainFlake& flake = flakes_[i];
        const Uint8 alpha = static_cast<Uint8>(std::lround(std::clamp(flake.alpha, 0.0, 1.0) * 255));
        if (alpha == 0) continue;
        const double half = flake.size * scale_ / 2;
        const double px = flake.x * scale_ + offsetX_, py = flake.y * scale_;
        // Each edge is rounded by itself, so the width depends on the place: 10.4 pixels centred
        // at 20 span 15 to 25, and centred at 20.5 span 15 to 26.
        const int x0 = static_cast<int>(std::lround(px - half)),
                  x1 = static_cast<int>(std::lround(px + half));
        const int y0 = static_cast<int>(std::lround(py - half)),
                  y1 = static_cast<int>(std::lround(py + half));
        SDL_Texture* sprite = texture(flake.path, x1 - x0, y1 - y0);
        SDL_Rect where{x0, y0, x1 - x0, y1 - y0};
        // Flakes of the same picture and size share a texture, so the alpha is set again before
        // each copy.
        SDL_SetTextureAlphaMod(sprite, alpha);
        SDL_RenderCopy(renderer_, sprite, nullptr, &where);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace bench
