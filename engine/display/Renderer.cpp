#include "engine/display/Renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/PngFile.hpp"
#include "engine/display/TextureCache.hpp"
#include "engine/system/Log.hpp"

namespace display {
namespace {

SDL_Renderer* sdlRenderer(RendererHandle renderer) {
    return reinterpret_cast<SDL_Renderer*>(renderer);
}

RendererHandle handleOf(SDL_Renderer* renderer) {
    return RendererHandle(reinterpret_cast<std::uintptr_t>(renderer));
}

// Everything kept for one renderer between frames, so a frame allocates nothing once warm.
struct RendererState {
    explicit RendererState(SDL_Renderer* renderer) : cache(handleOf(renderer)) {}
    TextureCache cache;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Rect> clips;
};

std::unordered_map<SDL_Renderer*, std::unique_ptr<RendererState>>& states() {
    static std::unordered_map<SDL_Renderer*, std::unique_ptr<RendererState>> all;
    return all;
}

RendererState& stateFor(SDL_Renderer* renderer) {
    auto& slot = states()[renderer];
    if (!slot) {
        slot = std::make_unique<RendererState>(renderer);
        slot->vertices.reserve(4096);
        slot->indices.reserve(6144);
    }
    return *slot;
}

Uint8 toByte(double value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

SDL_Color colorOf(const Color& color, double alpha) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a * alpha)};
}

SDL_Texture* textureOf(const Texture& picture) {
    return reinterpret_cast<SDL_Texture*>(picture.texture);
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Walks a tree and turns it into batches of triangles: consecutive quads that share a texture
// and a clip go to the renderer in one call.
class Painter {
  public:
    Painter(SDL_Renderer* renderer, RendererState& state, double textScale)
        : renderer_(renderer), state_(state), textScale_(textScale) {
        state_.vertices.clear();
        state_.indices.clear();
        state_.clips.clear();
    }

    // Limits drawing to a device rectangle until the painter is done.
    void setBaseClip(const SDL_Rect& clip) {
        state_.clips.push_back(clip);
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    void draw(const DisplayObject& object, const Affine& outer, double outerAlpha) {
        if (!object.isVisible) return;
        double alpha = outerAlpha * object.alpha;
        if (!(alpha > 0)) return;
        Affine map = outer * placementOf(object);
        if (auto* group = dynamic_cast<const Group*>(&object)) {
            drawGroup(*group, map, alpha);
        } else if (auto* rect = dynamic_cast<const Rect*>(&object)) {
            drawRect(*rect, map, alpha);
        } else if (auto* image = dynamic_cast<const Image*>(&object)) {
            if (const Texture* picture = state_.cache.image(*image))
                quad(map, localBox(*image), colorOf(image->fillColor(), alpha), textureOf(*picture));
        } else if (auto* text = dynamic_cast<const Text*>(&object)) {
            if (const Texture* picture = state_.cache.text(*text, textScale_))
                quad(map, localBox(*text), colorOf(text->fillColor(), alpha), textureOf(*picture));
        }
    }

    // Sends what is batched to the renderer.
    void flush() {
        if (state_.indices.empty()) return;
        SDL_RenderGeometry(renderer_, texture_, state_.vertices.data(),
                           static_cast<int>(state_.vertices.size()), state_.indices.data(),
                           static_cast<int>(state_.indices.size()));
        state_.vertices.clear();
        state_.indices.clear();
    }

  private:
    void drawGroup(const Group& group, const Affine& map, double alpha) {
        bool clipped = false;
        if (group.clip) {
            Bounds box = mappedBounds(map, boxOf(*group.clip));
            int x0 = static_cast<int>(std::lround(box.xMin)), y0 = static_cast<int>(std::lround(box.yMin));
            SDL_Rect own{x0, y0, static_cast<int>(std::lround(box.xMax)) - x0,
                         static_cast<int>(std::lround(box.yMax)) - y0};
            SDL_Rect next = intersect(state_.clips.back(), own);
            if (next.w <= 0 || next.h <= 0) return;
            flush();
            state_.clips.push_back(next);
            SDL_RenderSetClipRect(renderer_, &next);
            clipped = true;
        }
        for (const auto& child : group.children()) draw(*child, map, alpha);
        if (clipped) {
            flush();
            state_.clips.pop_back();
            SDL_RenderSetClipRect(renderer_, &state_.clips.back());
        }
    }

    void drawRect(const Rect& rect, const Affine& map, double alpha) {
        LocalBox box = localBox(rect);
        if (rect.fillColor().a > 0) quad(map, box, colorOf(rect.fillColor(), alpha), nullptr);
        double w = rect.strokeWidth;
        if (!(w > 0) || !(rect.strokeColor().a > 0)) return;
        SDL_Color color = colorOf(rect.strokeColor(), alpha);
        const auto [x0, y0, x1, y1] = ordered(box);
        if (2 * w >= x1 - x0 || 2 * w >= y1 - y0) {
            quad(map, {x0, y0, x1, y1}, color, nullptr);  // the outline covers it all
            return;
        }
        // Four bands inside the edge that never overlap, so a translucent outline stays even.
        quad(map, {x0, y0, x1, y0 + w}, color, nullptr);
        quad(map, {x0, y1 - w, x1, y1}, color, nullptr);
        quad(map, {x0, y0 + w, x0 + w, y1 - w}, color, nullptr);
        quad(map, {x1 - w, y0 + w, x1, y1 - w}, color, nullptr);
    }

    void quad(const Affine& map, const LocalBox& box, SDL_Color color, SDL_Texture* texture) {
        if (color.a == 0) return;
        const double xs[4] = {box.x0, box.x1, box.x1, box.x0};
        const double ys[4] = {box.y0, box.y0, box.y1, box.y1};
        const float us[4] = {0, 1, 1, 0};
        const float vs[4] = {0, 0, 1, 1};
        SDL_Vertex corners[4];
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        for (int i = 0; i < 4; ++i) {
            double px, py;
            map.apply(xs[i], ys[i], px, py);
            corners[i] = {{static_cast<float>(px), static_cast<float>(py)}, color, {us[i], vs[i]}};
            if (i == 0 || corners[i].position.x < xMin) xMin = corners[i].position.x;
            if (i == 0 || corners[i].position.x > xMax) xMax = corners[i].position.x;
            if (i == 0 || corners[i].position.y < yMin) yMin = corners[i].position.y;
            if (i == 0 || corners[i].position.y > yMax) yMax = corners[i].position.y;
        }
        if (map.b == 0 && map.c == 0) snap(corners, xMin, yMin, xMax, yMax);
        const SDL_Rect& clip = state_.clips.back();
        if (xMax <= clip.x || yMax <= clip.y || xMin >= clip.x + clip.w || yMin >= clip.y + clip.h) return;
        if (texture != texture_) {
            flush();
            texture_ = texture;
        }
        int first = static_cast<int>(state_.vertices.size());
        state_.vertices.insert(state_.vertices.end(), corners, corners + 4);
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) state_.indices.push_back(first + i);
    }

    // Upright quads get whole-pixel edges: neighbours then meet without seams or overlaps, and
    // the software renderer (which draws them as plain rectangles) fills exactly that area.
    // Anything thinner than a pixel keeps one pixel rather than vanishing.
    static void snap(SDL_Vertex (&corners)[4], float& xMin, float& yMin, float& xMax, float& yMax) {
        float x0 = std::round(xMin), y0 = std::round(yMin), x1 = std::round(xMax), y1 = std::round(yMax);
        if (x1 == x0 && xMax > xMin) x1 = x0 + 1;
        if (y1 == y0 && yMax > yMin) y1 = y0 + 1;
        for (auto& corner : corners) {
            corner.position.x = corner.position.x == xMin ? x0 : x1;
            corner.position.y = corner.position.y == yMin ? y0 : y1;
        }
        xMin = x0, yMin = y0, xMax = x1, yMax = y1;
    }

    SDL_Renderer* renderer_;
    RendererState& state_;
    double textScale_;
    SDL_Texture* texture_ = nullptr;
};

// Colours in a surface drawn from transparent black are premultiplied by alpha; a PNG wants them
// straight, or every soft edge and translucent fill would come out too dark.
void unpremultiply(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint8* p = row + 4 * x;  // RGBA bytes
            unsigned a = p[3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<Uint8>(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

Letterbox letterbox(RendererHandle renderer, const Viewport& viewport) {
    Viewport size = viewport;
    if (size.width <= 0 || size.height <= 0)
        SDL_GetRendererOutputSize(sdlRenderer(renderer), &size.width, &size.height);
    return letterbox(size);
}

void render(RendererHandle handle, const Viewport& viewport) {
    SDL_Renderer* renderer = sdlRenderer(handle);
    if (!renderer) return;
    Letterbox box = letterbox(handle, viewport);
    RendererState& state = stateFor(renderer);
    state.cache.beginFrame(stageGeneration());

    const Color& background = defaultBackground();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, toByte(background.r), toByte(background.g), toByte(background.b), 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    // The whole output, not just the content area: what reaches past the content fills the
    // letterbox's spare space, as on the phone.
    if (box.width > 0 && box.height > 0) {
        Painter painter(renderer, state, box.scale);
        painter.setBaseClip({0, 0, box.width, box.height});
        painter.draw(*stage(), Affine{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY}, 1.0);
        painter.flush();
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void releaseRenderer(RendererHandle renderer) {
    states().erase(sdlRenderer(renderer));
}

bool save(const ObjectPtr& object, const std::filesystem::path& file) {
    if (!object) return false;
    Bounds bounds = object->contentBounds();
    double scale = scaleFactor();
    int width = static_cast<int>(std::ceil(bounds.width() * scale - 1e-6));
    int height = static_cast<int>(std::ceil(bounds.height() * scale - 1e-6));
    constexpr int kLargest = 16384;
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) {
        logging::print("display: nothing to save into " + file.string());
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, 0);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    bool ok = false;
    if (renderer) {
        {
            RendererState& state = stateFor(renderer);
            state.cache.beginFrame(stageGeneration());
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            // The object where it stands, moved so its box starts at the image's corner; what its
            // ancestors hide or fade does not apply, it is drawn alone.
            Affine device{scale, 0, 0, scale, -bounds.xMin * scale, -bounds.yMin * scale};
            Affine outer = object->parent() ? device * contentTransform(*object->parent()) : device;
            Painter painter(renderer, state, scale);
            painter.setBaseClip({0, 0, width, height});
            painter.draw(*object, outer, 1.0);
            painter.flush();
            SDL_RenderFlush(renderer);
        }
        states().erase(renderer);
        SDL_DestroyRenderer(renderer);
        unpremultiply(surface);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        auto temporary = file;
        temporary += ".tmp";
        std::string problem = writePng({surface->w, surface->h, surface->pitch, surface->pixels}, temporary);
        if (problem.empty()) {
            std::filesystem::rename(temporary, file, ec);
            if (ec) problem = "cannot save " + file.string() + ": " + ec.message();
        }
        ok = problem.empty();
        if (!ok) {
            std::filesystem::remove(temporary, ec);
            logging::print("display: " + problem);
        }
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace display
