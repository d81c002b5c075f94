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

// One quad as the walk found it: where it lands, how it is drawn, and whether it hides what lies
// wholly behind it.
struct Item {
    SDL_Vertex corners[4];
    SDL_Texture* texture;
    int clip;        // index into the frame's clip boxes
    SDL_Rect box;    // device pixels it may touch, within its clip
    bool opaque;     // drawn without blending: every pixel it touches ends up its own colour
    bool occludes;   // opaque and upright, so it covers its box exactly
    bool plainFill;  // an opaque upright rectangle the software renderer fills directly
    SDL_Rect exact;  // an upright quad's whole-pixel rectangle
    bool hidden = false;
};

// Everything kept for one renderer between frames, so a frame allocates nothing once warm.
struct RendererState {
    explicit RendererState(SDL_Renderer* renderer) : cache(handleOf(renderer)) {
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    TextureCache cache;
    // The software renderer blends every untextured quad of a geometry call, even an opaque one,
    // so opaque rectangles go to it as plain fills instead.
    bool software = false;
    std::vector<Item> items;
    std::vector<SDL_Rect> clips;
    std::vector<SDL_Rect> occluders;
    std::vector<SDL_Rect> pieces;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    RenderStats stats;
    // What lies under a group over a still picture, drawn once (Group::overStillPicture).
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastKey = 0;   // what lay under it in the frame before
        uint64_t drawnKey = 0;  // what the texture holds (0: nothing)
    } backdrop;
    ~RendererState() {
        if (backdrop.texture) SDL_DestroyTexture(backdrop.texture);
    }
};

// FNV-1a over plain values.
struct Digest64 {
    uint64_t value = 1469598103934665603ull;
    template <typename T>
    void add(const T& v) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof(T); ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

std::unordered_map<SDL_Renderer*, std::unique_ptr<RendererState>>& states() {
    static std::unordered_map<SDL_Renderer*, std::unique_ptr<RendererState>> all;
    return all;
}

RendererState& stateFor(SDL_Renderer* renderer) {
    auto& slot = states()[renderer];
    if (!slot) {
        slot = std::make_unique<RendererState>(renderer);
        slot->items.reserve(1024);
        slot->vertices.reserve(4096);
        slot->indices.reserve(6144);
    }
    return *slot;
}

bool skipHidden = true;
bool shortcuts = true;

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

bool isEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// Whether the union of the boxes covers the whole area. The area is cut into the pieces no box
// has covered yet; past a bound on pieces it answers no, which only costs a skipped skip.
bool covered(const SDL_Rect& area, const std::vector<SDL_Rect>& boxes, std::vector<SDL_Rect>& pieces) {
    constexpr size_t kMostPieces = 64;
    pieces.assign(1, area);
    for (const SDL_Rect& box : boxes) {
        for (size_t i = pieces.size(); i-- > 0;) {
            SDL_Rect piece = pieces[i];
            SDL_Rect common = intersect(piece, box);
            if (isEmpty(common)) continue;
            pieces[i] = pieces.back();
            pieces.pop_back();
            // What is left of the piece: bands above and below, then the sides beside the overlap.
            const SDL_Rect rest[4] = {
                {piece.x, piece.y, piece.w, common.y - piece.y},
                {piece.x, common.y + common.h, piece.w, piece.y + piece.h - common.y - common.h},
                {piece.x, common.y, common.x - piece.x, common.h},
                {common.x + common.w, common.y, piece.x + piece.w - common.x - common.w, common.h}};
            for (const SDL_Rect& r : rest)
                if (!isEmpty(r)) pieces.push_back(r);
            if (pieces.size() > kMostPieces) return false;
        }
        if (pieces.empty()) return true;
    }
    return pieces.empty();
}

// Walks a tree into a list of quads, skips those wholly hidden behind opaque upright quads in
// front of them, then sends the rest in batches: consecutive quads that share a texture, a clip
// and a blend mode go to the renderer in one call. Opaque quads are drawn without blending, which
// gives the same pixels for less work.
class Painter {
  public:
    Painter(SDL_Renderer* renderer, RendererState& state, double textScale)
        : renderer_(renderer), state_(state), textScale_(textScale) {
        state_.items.clear();
        state_.clips.clear();
        state_.vertices.clear();
        state_.indices.clear();
        state_.stats = {};
        state_.occluders.clear();
    }

    // Limits drawing to a device rectangle.
    void setBaseClip(const SDL_Rect& clip) {
        state_.clips.push_back(clip);
        clip_ = static_cast<int>(state_.clips.size()) - 1;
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
            if (const Texture* picture = state_.cache.image(*image)) {
                const LocalBox box = localBox(*image);
                quad(image->drawnUpright && shortcuts ? upright(map, box) : map, box,
                     colorOf(image->fillColor(), alpha), *picture, image->drawnAtOneSize);
            }
        } else if (auto* text = dynamic_cast<const Text*>(&object)) {
            if (const Texture* picture = state_.cache.text(*text, textScale_))
                quad(map, localBox(*text), colorOf(text->fillColor(), alpha), *picture);
        }
    }

    // Lets what lies under a group over a still picture be drawn from a picture of its own, on a
    // canvas cleared to this colour (only where the painter draws a whole output).
    void allowBackdrop(SDL_Color background) {
        backdropAllowed_ = true;
        background_ = background;
    }

    // Skips what is hidden and draws the rest; the clip is left at the base clip. With a
    // background, the output is first cleared to it unless opaque quads cover the base clip
    // anyway (a backdrop over the whole screen), which saves filling every pixel twice; the
    // picture of what lies under a still group covers it all too.
    void finish(const SDL_Color* background = nullptr) {
        if (skipHidden) markHidden();
        const bool underCopied = copyBackdrop();
        if (background && !underCopied &&
            !(shortcuts && skipHidden && !state_.clips.empty() &&
              covered(state_.clips.front(), state_.occluders, state_.pieces))) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawColor(renderer_, background->r, background->g, background->b, 255);
            SDL_RenderClear(renderer_);
            ++state_.stats.clears;
            if (!state_.clips.empty()) SDL_RenderSetClipRect(renderer_, &state_.clips.front());
        }
        drawItems(underCopied ? under_ : 0, state_.items.size());
        if (!state_.clips.empty()) SDL_RenderSetClipRect(renderer_, &state_.clips.front());
    }

  private:
    // What lies under the group over a still picture, as drawn: its quads, their clips and the
    // textures they are drawn with, and the output's size.
    uint64_t underKey() const {
        Digest64 d;
        d.add(state_.cache.texturesGivenBack());
        d.add(state_.clips.front());
        for (size_t i = 0; i < under_; ++i) {
            const Item& item = state_.items[i];
            for (const SDL_Vertex& v : item.corners) {
                d.add(v.position.x), d.add(v.position.y), d.add(v.tex_coord.x), d.add(v.tex_coord.y);
                d.add(v.color.r), d.add(v.color.g), d.add(v.color.b), d.add(v.color.a);
            }
            d.add(item.texture), d.add(item.hidden), d.add(item.opaque), d.add(item.plainFill);
            d.add(item.exact), d.add(state_.clips[item.clip]);
        }
        return d.value == 0 ? 1 : d.value;
    }

    // The pixel format drawn into: a window's frame buffer, or an offscreen surface, which the
    // engine always makes RGBA32. The picture under the group is drawn in the same format, since
    // the software renderer blends a step differently in another.
    Uint32 outputFormat() const {
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
            if (SDL_Surface* surface = SDL_GetWindowSurface(window)) return surface->format->format;
        return SDL_PIXELFORMAT_RGBA32;
    }

    // Copies what lies under the group over a still picture from its picture, drawing that first
    // when what lies there changed; true when it did. Only what stood the same in the frame before
    // is drawn into a picture, so that what changes every frame costs no more than it did.
    bool copyBackdrop() {
        if (!backdropAllowed_ || !state_.software || under_ == 0 || state_.clips.empty()) return false;
        auto& b = state_.backdrop;
        const uint64_t key = underKey();
        const bool steady = key == b.lastKey;
        b.lastKey = key;
        if (!steady) return false;
        const SDL_Rect& whole = state_.clips.front();
        if (b.texture && (b.width != whole.w || b.height != whole.h)) {
            SDL_DestroyTexture(b.texture);
            b.texture = nullptr;
        }
        if (!b.texture) {
            b.texture =
                SDL_CreateTexture(renderer_, outputFormat(), SDL_TEXTUREACCESS_TARGET, whole.w, whole.h);
            b.width = whole.w, b.height = whole.h, b.drawnKey = 0;
            if (!b.texture) return false;
            SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
        }
        if (b.drawnKey != key) {
            SDL_Texture* output = SDL_GetRenderTarget(renderer_);
            if (SDL_SetRenderTarget(renderer_, b.texture) != 0) return false;
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
            SDL_RenderClear(renderer_);
            drawItems(0, under_);
            SDL_SetRenderTarget(renderer_, output);
            b.drawnKey = key;
        }
        SDL_RenderSetClipRect(renderer_, &whole);
        SDL_RenderCopy(renderer_, b.texture, nullptr, &whole);
        state_.stats.underCopied = true;
        return true;
    }

    // Sends the items from first to last (not included), skipping the hidden ones.
    void drawItems(size_t first, size_t last) {
        int clip = -1;
        SDL_Texture* texture = nullptr;
        bool opaque = false;
        for (size_t i = first; i < last; ++i) {
            const Item& item = state_.items[i];
            if (item.hidden) continue;
            if (item.clip != clip) {
                send(texture, opaque);
                SDL_RenderSetClipRect(renderer_, &state_.clips[item.clip]);
                clip = item.clip;
            }
            if (item.plainFill) {
                send(texture, opaque);
                fill(item);
                continue;
            }
            if (item.texture != texture || item.opaque != opaque) {
                send(texture, opaque);
                texture = item.texture, opaque = item.opaque;
            }
            const int base = static_cast<int>(state_.vertices.size());
            state_.vertices.insert(state_.vertices.end(), item.corners, item.corners + 4);
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int corner : order) state_.indices.push_back(base + corner);
            ++state_.stats.quads;
        }
        send(texture, opaque);
    }

    void drawGroup(const Group& group, const Affine& map, double alpha) {
        if (group.overStillPicture && under_ == 0) under_ = state_.items.size();
        int outer = clip_;
        if (group.clip) {
            Bounds box = mappedBounds(map, boxOf(*group.clip));
            int x0 = static_cast<int>(std::lround(box.xMin)), y0 = static_cast<int>(std::lround(box.yMin));
            SDL_Rect own{x0, y0, static_cast<int>(std::lround(box.xMax)) - x0,
                         static_cast<int>(std::lround(box.yMax)) - y0};
            SDL_Rect next = intersect(state_.clips[clip_], own);
            if (isEmpty(next)) return;
            state_.clips.push_back(next);
            clip_ = static_cast<int>(state_.clips.size()) - 1;
        }
        for (const auto& child : group.children()) draw(*child, map, alpha);
        clip_ = outer;
    }

    void drawRect(const Rect& rect, const Affine& map, double alpha) {
        LocalBox box = localBox(rect);
        if (rect.fillColor().a > 0) quad(map, box, colorOf(rect.fillColor(), alpha), {});
        double w = rect.strokeWidth;
        if (!(w > 0) || !(rect.strokeColor().a > 0)) return;
        SDL_Color color = colorOf(rect.strokeColor(), alpha);
        const auto [x0, y0, x1, y1] = ordered(box);
        if (2 * w >= x1 - x0 || 2 * w >= y1 - y0) {
            quad(map, {x0, y0, x1, y1}, color, {});  // the outline covers it all
            return;
        }
        // Four bands inside the edge that never overlap, so a translucent outline stays even.
        quad(map, {x0, y0, x1, y0 + w}, color, {});
        quad(map, {x0, y1 - w, x1, y1}, color, {});
        quad(map, {x0, y0 + w, x0 + w, y1 - w}, color, {});
        quad(map, {x1 - w, y0 + w, x1, y1 - w}, color, {});
    }

    // The map turned back upright about the box's centre, keeping its scale on each axis.
    static Affine upright(const Affine& map, const LocalBox& box) {
        if (map.b == 0 && map.c == 0) return map;
        const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
        double px, py;
        map.apply(cx, cy, px, py);
        const double sx = std::hypot(map.a, map.b), sy = std::hypot(map.c, map.d);
        return {sx, 0, 0, sy, px - sx * cx, py - sy * cy};
    }

    void quad(const Affine& map, const LocalBox& box, SDL_Color color, const Texture& given,
              bool atOneSize = false) {
        const Texture* picture = &given;
        if (color.a == 0) return;
        const double xs[4] = {box.x0, box.x1, box.x1, box.x0};
        const double ys[4] = {box.y0, box.y0, box.y1, box.y1};
        const float us[4] = {0, 1, 1, 0};
        const float vs[4] = {0, 0, 1, 1};
        Item item;
        float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        for (int i = 0; i < 4; ++i) {
            double px, py;
            map.apply(xs[i], ys[i], px, py);
            item.corners[i] = {{static_cast<float>(px), static_cast<float>(py)}, color, {us[i], vs[i]}};
            if (i == 0 || item.corners[i].position.x < xMin) xMin = item.corners[i].position.x;
            if (i == 0 || item.corners[i].position.x > xMax) xMax = item.corners[i].position.x;
            if (i == 0 || item.corners[i].position.y < yMin) yMin = item.corners[i].position.y;
            if (i == 0 || item.corners[i].position.y > yMax) yMax = item.corners[i].position.y;
        }
        const bool upright = map.b == 0 && map.c == 0;
        if (upright) snap(item.corners, xMin, yMin, xMax, yMax);
        const SDL_Rect& clip = state_.clips[clip_];
        if (xMax <= clip.x || yMax <= clip.y || xMin >= clip.x + clip.w || yMin >= clip.y + clip.h) {
            ++state_.stats.outside;
            return;
        }
        // A slanted edge may touch a pixel beyond its box when rasterised; one pixel of margin.
        const int margin = upright ? 0 : 1;
        int x0 = static_cast<int>(std::floor(xMin)) - margin,
            y0 = static_cast<int>(std::floor(yMin)) - margin;
        int x1 = static_cast<int>(std::ceil(xMax)) + margin, y1 = static_cast<int>(std::ceil(yMax)) + margin;
        item.box = intersect({x0, y0, x1 - x0, y1 - y0}, clip);
        // The software renderer scales a picture again at every copy, through a surface of its
        // own each time; a copy scaled once to the size it lands at is copied as it is.
        if (shortcuts && upright && state_.software && picture->texture != TextureHandle{}) {
            const int w = static_cast<int>(xMax - xMin), h = static_cast<int>(yMax - yMin);
            const bool held = atOneSize && map.a > 0 && map.d > 0;
            if (w != picture->width || h != picture->height)
                // A mirrored one is scaled as any picture: its sizes are not held apart.
                if (const Texture* scaled = state_.cache.scaled(*picture, w, h, held)) {
                    picture = scaled;
                    if (held) ++state_.stats.copiedAtOneSize;
                }
        }
        item.texture = textureOf(*picture);
        item.clip = clip_;
        item.opaque = color.a == 255 && (!item.texture || picture->opaque);
        item.occludes = item.opaque && upright;
        item.plainFill = item.occludes && !item.texture && state_.software;
        item.exact = {static_cast<int>(xMin), static_cast<int>(yMin), static_cast<int>(xMax - xMin),
                      static_cast<int>(yMax - yMin)};
        state_.items.push_back(item);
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

    // From the top down: a quad whose every pixel lies under opaque upright quads drawn after it
    // can never show.
    void markHidden() {
        state_.occluders.clear();
        for (size_t i = state_.items.size(); i-- > 0;) {
            Item& item = state_.items[i];
            if (covered(item.box, state_.occluders, state_.pieces)) {
                item.hidden = true;
                ++state_.stats.hidden;
            } else if (item.occludes) {
                state_.occluders.push_back(item.box);
            }
        }
    }

    void fill(const Item& item) {
        const SDL_Color& c = item.corners[0].color;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &item.exact);
        ++state_.stats.quads;
        ++state_.stats.batches;
    }

    void send(SDL_Texture* texture, bool opaque) {
        if (state_.indices.empty()) return;
        SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (texture)
            SDL_SetTextureBlendMode(texture, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, texture, state_.vertices.data(),
                           static_cast<int>(state_.vertices.size()), state_.indices.data(),
                           static_cast<int>(state_.indices.size()));
        ++state_.stats.batches;
        state_.vertices.clear();
        state_.indices.clear();
    }

    SDL_Renderer* renderer_;
    RendererState& state_;
    double textScale_;
    int clip_ = 0;
    bool backdropAllowed_ = false;
    SDL_Color background_{0, 0, 0, 255};
    size_t under_ = 0;  // the items before the first group over a still picture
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

    const Color& color = defaultBackground();
    const SDL_Color background{toByte(color.r), toByte(color.g), toByte(color.b), 255};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    // The whole output, not just the content area: what reaches past the content fills the
    // letterbox's spare space, as on the phone.
    if (box.width > 0 && box.height > 0) {
        Painter painter(renderer, state, box.scale);
        SDL_Rect whole{0, 0, box.width, box.height};
        SDL_RenderSetClipRect(renderer, &whole);
        painter.setBaseClip(whole);
        painter.allowBackdrop({toByte(background.r), toByte(background.g), toByte(background.b), 255});
        painter.draw(*stage(), Affine{box.scale, 0, 0, box.scale, box.offsetX, box.offsetY}, 1.0);
        painter.finish(&background);
        state.stats.scaledCopies = static_cast<int>(state.cache.scaledCopies());
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer);
        ++state.stats.clears;
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

RenderStats lastRenderStats(RendererHandle renderer) {
    auto it = states().find(sdlRenderer(renderer));
    return it == states().end() ? RenderStats{} : it->second->stats;
}

void setSkipHidden(bool skip) {
    skipHidden = skip;
}

void setShortcuts(bool on) {
    shortcuts = on;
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
            SDL_Rect whole{0, 0, width, height};
            SDL_RenderSetClipRect(renderer, &whole);
            painter.setBaseClip(whole);
            painter.draw(*object, outer, 1.0);
            painter.finish();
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
