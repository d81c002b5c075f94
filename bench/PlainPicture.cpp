/*
 * Redraws a scene reading with bare SDL calls on a software renderer and moves it on with its own
 * arithmetic. The constructor does the costly work once: it turns clips into pixels, makes a
 * texture for each picture or text at its landing size and marks sprites that can never be seen.
 * After that, step advances the scroll, hues, turns and pulses by one frame, and draw paints the
 * sprites in list order without changing that motion. A draw before the first step shows the scene
 * as it was read. The sprite list must keep its order and length, since the textures, sizes and
 * hidden flags are matched to it by index.
 */
#include "bench/PlainPicture.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/display/Fonts.hpp"
#include "game/libs/colors.hpp"

namespace bench {
namespace {

// The plain loop's own drift band and pulse floor (a last-chapter level's).
constexpr double kHueBand = 32;
constexpr double kPulseFloor = 0.2;

// Out-of-range values are clamped before rounding to the nearest step: 0.5 gives 128 and 1.2 gives
// 255.
Uint8 byte(double value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The remainder is measured to the nearest full circle, so 0, 360 and -720 all count as upright
// while 180 does not. The small margin absorbs rounding from summed turns.
bool isUpright(double angle) {
    return std::abs(std::remainder(angle, 360.0)) < 1e-9;
}

}  // namespace

std::filesystem::path densest(const std::filesystem::path& file, double scale) {
    const char* suffixes[] = {"@4x", "@2x"};
    const double from[] = {2.3, 1.3};
    for (int i = 0; i < 2; ++i) {
        auto candidate = file;
        candidate.replace_filename(file.stem().string() + suffixes[i] + file.extension().string());
        if (scale >= from[i] && std::filesystem::is_regular_file(candidate)) return candidate;
    }
    return file;
}

PlainPicture::PlainPicture(ScenePicture picture, int width, int height,
                           const std::filesystem::path& resources)
    : picture_(std::move(picture)), resources_(resources) {
    // Letterbox: the whole content area fits, centred across, from the top.
    scale_ = std::min(width / picture_.contentWidth, height / picture_.contentHeight);
    // Rounded down to a whole pixel: 48.4 pixels of slack put the content 24 pixels from the left.
    offsetX_ = std::floor((width - picture_.contentWidth * scale_) / 2);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(std::string("plain program: no renderer: ") + SDL_GetError());
    // The edges are rounded and the size taken from their difference, as in pixelRect, so a clip
    // and a sprite sharing an edge end on the same pixel.
    for (const auto& box : picture_.clips) {
        const int x0 = static_cast<int>(std::lround(box.xMin * scale_ + offsetX_));
        const int y0 = static_cast<int>(std::lround(box.yMin * scale_));
        clips_.push_back({x0, y0, static_cast<int>(std::lround(box.xMax * scale_ + offsetX_)) - x0,
                          static_cast<int>(std::lround(box.yMax * scale_)) - y0});
    }
    for (const auto& sprite : picture_.sprites) {
        if (!sprite.isPicture && !isUpright(sprite.angle))
            throw UnreadableScene("a turned rectangle, which the plain program does not draw");
        // Plain rectangles keep a null texture and a zero size, which hold their place in the
        // index-matched lists; draw sends them to fill, which uses neither.
        SDL_Texture* texture = nullptr;
        SDL_Point size{0, 0};
        if (sprite.isPicture || sprite.isText) {
            // The size it lands at where it was read; a turning dot keeps it wherever it goes.
            const SDL_Rect where = pixelRect(sprite.x, sprite.y, sprite.width, sprite.height);
            size = {where.w, where.h};
            // A turned sprite has no whole-pixel edges to snap to, so its size is rounded from its
            // own width and height.
            if (!sprite.looksSameTurned && !isUpright(sprite.angle))
                size = {std::max(1, static_cast<int>(std::lround(sprite.width * scale_))),
                        std::max(1, static_cast<int>(std::lround(sprite.height * scale_)))};
            texture = scaledTexture(sprite, size.x, size.y);
        }
        spriteTextures_.push_back(texture);
        spriteSizes_.push_back(size);
    }
    // The textures hold their own copy of the pixels, so the source surfaces are needed only while
    // the loop above runs.
    for (auto& [key, loaded] : sources_) SDL_FreeSurface(loaded);
    sources_.clear();
    turned_.assign(picture_.turners.size(), 0);
    screen_ = {0, 0, width, height};
    // Must come last: it reads the clips, the scale and the offset set above.
    findHidden(width, height);
}

// Textures go before the renderer, which would otherwise free them itself and leave these pointers
// dangling. The surface goes last because the renderer draws into it.
PlainPicture::~PlainPicture() {
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Takes a centre and a size in content units. With scale 1.5 and no offset, two boxes 5 wide
// centred at 2.5 and 7.5 become 8 and 7 pixels wide and share the edge at 8. A box too thin for a
// pixel still gets one.
SDL_Rect PlainPicture::pixelRect(double x, double y, double width, double height) const {
    // Whole-pixel edges, so neighbouring faces meet without seams.
    const int x0 = static_cast<int>(std::lround((x - width / 2) * scale_ + offsetX_));
    const int x1 = static_cast<int>(std::lround((x + width / 2) * scale_ + offsetX_));
    const int y0 = static_cast<int>(std::lround((y - height / 2) * scale_));
    const int y1 = static_cast<int>(std::lround((y + height / 2) * scale_));
    return {x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
}

// The picture from its densest file, or the text set white at the pixel size the scale asks for,
// as 32-bit ARGB; loaded once however many sprites show it.
SDL_Surface* PlainPicture::source(const Sprite& sprite) {
    // The key holds the pixel size rather than the text size, so text sizes that round to the same
    // pixels share one surface.
    const std::string key = sprite.isText
                                ? "text:" + sprite.font + ":" +
                                      std::to_string(display::fonts::pixelSize(sprite.textSize, scale_)) +
                                      ":" + sprite.text
                                : "picture:" + sprite.path;
    // The returned surface stays owned by sources_; callers must not free it.
    auto& slot = sources_[key];
    if (slot) return slot;
    SDL_Surface* loaded = nullptr;
    if (sprite.isText) {
        if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error("plain program: no fonts");
        const int pixels = display::fonts::pixelSize(sprite.textSize, scale_);
        auto& face = faces_[{sprite.font, pixels}];
        if (!face) face = TTF_OpenFont(display::fonts::resolve(sprite.font).c_str(), pixels);
        if (!face) throw std::runtime_error("plain program: cannot open the font " + sprite.font);
        // Set in white so that the colour modulation in copy gives exactly the wanted tint.
        loaded = TTF_RenderUTF8_Blended(face, sprite.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!loaded) throw std::runtime_error("plain program: cannot set " + sprite.text);
    } else {
        auto file = densest(resources_ / sprite.path, scale_);
        loaded = IMG_Load(file.c_str());
        if (!loaded) throw std::runtime_error("plain program: cannot load " + file.string());
    }
    // One common format, since the linear stretch needs matching 32-bit surfaces and the opacity
    // test in scaledTexture expects alpha in the top byte.
    slot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!slot) throw std::runtime_error("plain program: cannot convert " + key);
    return slot;
}

// Sprites with the same content and landing size share one texture. Tint, alpha and blend mode are
// state of that texture, so copy has to set what it needs before each use.
SDL_Texture* PlainPicture::scaledTexture(const Sprite& sprite, int w, int h) {
    SDL_Surface* from = source(sprite);
    const std::string name = sprite.isText ? sprite.font + ":" + sprite.text : sprite.path;
    auto& slot = textures_[{name + ":" + std::to_string(sprite.textSize), w, h}];
    if (slot) return slot;
    SDL_Surface* scaled = from;
    if (from->w != w || from->h != h) {
        scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
        if (!scaled || SDL_SoftStretchLinear(from, nullptr, scaled, nullptr) != 0)
            throw std::runtime_error("plain program: cannot scale " + name);
    }
    // Text skips the scan and counts as not opaque. For pictures the loops stop at the first pixel
    // whose alpha is below 255.
    bool opaque = !sprite.isText;
    SDL_LockSurface(scaled);
    for (int y = 0; y < scaled->h && opaque; ++y) {
        // Rows are found through the pitch in bytes, which may be larger than four times the
        // width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(scaled->pixels) +
                                                          static_cast<ptrdiff_t>(y) * scaled->pitch);
        for (int x = 0; x < scaled->w && opaque; ++x) opaque = (row[x] >> 24) == 0xff;
    }
    SDL_UnlockSurface(scaled);
    slot = SDL_CreateTextureFromSurface(renderer_, scaled);
    // When no scaling was needed, scaled is the cached source itself and must survive.
    if (scaled != from) SDL_FreeSurface(scaled);
    if (!slot) throw std::runtime_error("plain program: no texture for " + name);
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    if (opaque) opaqueTextures_.insert(slot);
    return slot;
}

namespace {

// Boxes that do not overlap give a zero rectangle, so callers can test the width and height alone.
SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// Whether the union of the boxes covers the area: what is left of it is cut into pieces box by
// box; past a bound on pieces it answers no, which only costs a sprite drawn needlessly.
bool coveredBy(const SDL_Rect& area, const std::vector<SDL_Rect>& boxes) {
    std::vector<SDL_Rect> pieces{area};
    for (const SDL_Rect& box : boxes) {
        std::vector<SDL_Rect> left;
        for (const SDL_Rect& piece : pieces) {
            const SDL_Rect common = intersection(piece, box);
            if (common.w <= 0 || common.h <= 0) {
                left.push_back(piece);
                continue;
            }
            // The parts above and below take the full width, and the sides only the common height,
            // so the pieces never overlap. A 4 x 4 box at (3, 3) in a 10 x 10 area leaves 10 x 3,
            // 10 x 3, 3 x 4 and 3 x 4: 84 of the 100 pixels.
            const SDL_Rect rest[4] = {
                {piece.x, piece.y, piece.w, common.y - piece.y},
                {piece.x, common.y + common.h, piece.w, piece.y + piece.h - common.y - common.h},
                {piece.x, common.y, common.x - piece.x, common.h},
                {common.x + common.w, common.y, piece.x + piece.w - common.x - common.w, common.h}};
            for (const SDL_Rect& r : rest)
                if (r.w > 0 && r.h > 0) left.push_back(r);
        }
        pieces = std::move(left);
        if (pieces.empty()) return true;
        if (pieces.size() > 256) return false;
    }
    return pieces.empty();
}

}  // namespace

// Walks from the topmost sprite down, so above holds just what is painted later than the current
// one. The result is used for every later frame, which is why a moving sprite is tested over all
// the ground it can reach.
void PlainPicture::findHidden(int width, int height) {
    const SDL_Rect screen{0, 0, width, height};
    hidden_.assign(picture_.sprites.size(), false);
    std::vector<SDL_Rect> above;  // opaque still rectangles drawn later, within their clips
    for (size_t i = picture_.sprites.size(); i-- > 0;) {
        const Sprite& sprite = picture_.sprites[i];
        const SDL_Rect clip = sprite.clip < 0 ? screen : clips_[static_cast<size_t>(sprite.clip)];
        SDL_Rect where = pixelRect(sprite.x, sprite.y, sprite.width, sprite.height);
        const bool moves = sprite.scrolls || sprite.turner >= 0;
        if (sprite.turner >= 0) {
            // Wherever it turns to about its pivot: the square around the circle it sweeps.
            const Turner& turner = picture_.turners[static_cast<size_t>(sprite.turner)];
            // Distance from pivot to centre, plus half the diagonal, plus one pixel for rounding.
            // A 4 x 4 dot 10 away from its pivot at scale 2 reaches 10 + 2.83 + 0.5 = 13.33 units.
            const double reach = std::hypot(sprite.x - turner.x, sprite.y - turner.y) +
                                 std::hypot(sprite.width, sprite.height) / 2 + 1 / scale_;
            where = pixelRect(turner.x, turner.y, 2 * reach, 2 * reach);
        } else if (sprite.scrolls) {
            // From where it was read to where the strip turns back.
            const Scroller& scroller = picture_.scroller;
            // A strip that moves but never turns back has no bounded reach, so it is kept visible.
            if (scroller.period <= 0 && scroller.step != 0) continue;
            SDL_Rect far =
                pixelRect(sprite.x + scroller.step * scroller.period, sprite.y, sprite.width, sprite.height);
            SDL_UnionRect(&where, &far, &where);
        } else if (sprite.isPicture && !isUpright(sprite.angle)) {
            // The upright box does not bound a turned picture, so it is drawn without testing.
            continue;
        }
        where = intersection(intersection(where, clip), screen);
        if (where.w <= 0 || where.h <= 0 || coveredBy(where, above)) {
            hidden_[i] = true;
            continue;
        }
        // Only what stands still hides anything.
        const bool opaqueFill = !sprite.isPicture && !sprite.isText && byte(sprite.alpha) == 255;
        if (opaqueFill && !moves) above.push_back(where);
    }
    // When still opaque rectangles cover the whole screen, nothing of the last frame can show
    // through and draw skips the clear.
    clears_ = !coveredBy(screen, above);
}

int PlainPicture::hiddenSprites() const {
    return static_cast<int>(std::count(hidden_.begin(), hidden_.end(), true));
}

void PlainPicture::step() {
    Scroller& scroller = picture_.scroller;
    scrolled_ += scroller.step;
    // With step 2 and period 3 the offset runs 2, 4, 6, then 4, 2, 0, and turns again. This keeps
    // the strip within the range findHidden assumed.
    if (scroller.period > 0 && ++scrollFrames_ == scroller.period) {
        scroller.step = -scroller.step;
        scrollFrames_ = 0;
    }
    // Empty until the first step, which makes draw fall back to the colours the sprites were read
    // with.
    rowColors_.resize(picture_.rows.size());
    for (size_t i = 0; i < picture_.rows.size(); ++i) {
        RowHue& row = picture_.rows[i];
        double next = row.hue + row.step * row.polarity;
        // The value past the edge is kept and only the direction flips. With base 100, hue 131.5
        // and a step of 1, the hue goes to 132.5, then back to 131.5.
        if (next < row.baseHue - kHueBand || next > row.baseHue + kHueBand) row.polarity = -row.polarity;
        row.hue = next;
        // Only the converted value is clamped; row.hue stays as it is, so the band test against
        // baseHue sees no jump.
        auto rgb = colors::hslToRGB(colors::clampHue(row.hue), row.saturation, row.lightness, row.pastel);
        rowColors_[i] = {byte(rgb.r), byte(rgb.g), byte(rgb.b)};
    }
    for (size_t i = 0; i < picture_.turners.size(); ++i) {
        Turner& turner = picture_.turners[i];
        turned_[i] += turner.step;
        // Unlike the hue, a pulse that would leave its range is dropped: at 0.9 with step 0.2 it
        // stays at 0.9 for this frame and goes to 0.7 in the next.
        double next = turner.pulse + turner.pulseStep;
        if (next < kPulseFloor || next > 1)
            turner.pulseStep = -turner.pulseStep;
        else
            turner.pulse = next;
    }
}

void PlainPicture::draw() {
    clipTo(-1);
    if (clears_) {
        SDL_SetRenderDrawColor(renderer_, byte(picture_.background[0]), byte(picture_.background[1]),
                               byte(picture_.background[2]), 255);
        SDL_RenderClear(renderer_);
    }
    for (size_t i = 0; i < picture_.sprites.size(); ++i) {
        if (hidden_[i]) continue;
        const Sprite& sprite = picture_.sprites[i];
        const double dx = sprite.scrolls ? scrolled_ : 0;
        clipTo(sprite.clip);
        Color color{byte(sprite.r), byte(sprite.g), byte(sprite.b)};
        // Rows count from 1, so row 1 reads entry 0, and a row of 0 or less keeps the sprite's own
        // colour.
        if (sprite.row > 0 && static_cast<size_t>(sprite.row) <= rowColors_.size())
            color = rowColors_[sprite.row - 1];
        // The pulse scales the sprite's alpha: 0.5 at a pulse of 0.4 gives 0.2, or 51 as a byte.
        double alpha = sprite.alpha * (sprite.turner >= 0 ? picture_.turners[sprite.turner].pulse : 1);
        if (sprite.isPicture || sprite.isText)
            copy(sprite, dx, i, color, byte(alpha));
        else
            fill(sprite, dx, color, byte(alpha));
    }
    // Carries out any queued drawing, so the surface is complete for comparison and the work falls
    // inside the timed frame.
    SDL_RenderPresent(renderer_);
}

// Tests the place in this frame, whereas hidden_ covers only sprites out of sight for the whole of
// their motion.
bool PlainPicture::showsIn(const SDL_Rect& where, int clip) const {
    if (clip < 0) return SDL_HasIntersection(&where, &screen_) == SDL_TRUE;
    return SDL_HasIntersection(&where, &clips_[static_cast<size_t>(clip)]) == SDL_TRUE;
}

// Remembers the clip in force to spare repeated calls. Setting the renderer's clip anywhere else
// would make clip_ stale.
void PlainPicture::clipTo(int clip) {
    if (clip == clip_) return;
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, clip < 0 ? nullptr : &clips_[static_cast<size_t>(clip)]);
}

void PlainPicture::fill(const Sprite& sprite, double dx, Color color, Uint8 alpha) {
    if (alpha == 0) return;
    const SDL_Rect where = pixelRect(sprite.x + dx, sprite.y, sprite.width, sprite.height);
    if (!showsIn(where, sprite.clip)) return;
    // At full alpha, blending would give the same pixels at a higher cost.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRect(renderer_, &where);
}

void PlainPicture::copy(const Sprite& sprite, double dx, size_t index, Color color, Uint8 alpha) {
    if (alpha == 0) return;
    double x = sprite.x + dx, y = sprite.y, angle = sprite.angle;
    if (sprite.turner >= 0) {
        const Turner& turner = picture_.turners[sprite.turner];
        // Turns the centre about the pivot. As y grows downwards, an offset of (10, 0) turned by
        // 90 degrees becomes (0, 10), which is clockwise, the same sense SDL gives the angle
        // below.
        const double turn = turned_[sprite.turner] * M_PI / 180, offsetX = x - turner.x,
                     offsetY = y - turner.y;
        x = turner.x + offsetX * std::cos(turn) - offsetY * std::sin(turn);
        y = turner.y + offsetX * std::sin(turn) + offsetY * std::cos(turn);
        angle += turned_[sprite.turner];
    }
    SDL_Texture* picture = spriteTextures_[index];
    SDL_SetTextureColorMod(picture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(picture, alpha);
    // A picture without a transparent pixel needs no blending at full alpha.
    if (opaqueTextures_.count(picture))
        SDL_SetTextureBlendMode(picture, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The texture is already the size it lands at: a plain copy, no scaling.
    const SDL_Point size = spriteSizes_[index];
    const double px = x * scale_ + offsetX_, py = y * scale_;
    const double halfW = sprite.width * scale_ / 2, halfH = sprite.height * scale_ / 2;
    if (sprite.looksSameTurned || isUpright(angle)) {
        // Only the corner is rounded and the size stays fixed, so a moving sprite does not flicker
        // between, say, 23 and 24 pixels wide and the texture is never rescaled.
        const SDL_Rect where{static_cast<int>(std::lround(px - halfW)),
                             static_cast<int>(std::lround(py - halfH)), size.x, size.y};
        if (!showsIn(where, sprite.clip)) return;
        SDL_RenderCopy(renderer_, picture, nullptr, &where);
        return;
    }
    // Keeps fractional positions and turns about the rectangle's centre. There is no showsIn test
    // here because turned corners can reach beyond this upright box.
    SDL_FRect where{static_cast<float>(px - size.x / 2.0), static_cast<float>(py - size.y / 2.0),
                    static_cast<float>(size.x), static_cast<float>(size.y)};
    SDL_RenderCopyExF(renderer_, picture, nullptr, &where, angle, nullptr, SDL_FLIP_NONE);
}

}  // namespace bench
