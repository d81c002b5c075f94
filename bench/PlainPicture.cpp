/*
 * Replays a scene read from the game with a bare SDL loop on a software renderer. The constructor
 * does the costly work once: it loads pictures, sets texts and converts clip boxes to pixels.
 * After that, step moves the animation state by one frame and draw paints the sprites in list
 * order from that state, so a draw without a step shows the scene as it was read. Scroll, turn and
 * row colours are kept apart from the sprites, which stay as read.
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

// Clamps before scaling, so values outside 0 to 1 cannot wrap around in the cast; 0.5 becomes 128.
Uint8 byte(double value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// "a/b.png" as "a/b@4x.png" and so on; the densest file the scale asks for that exists.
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

bool isUpright(double angle) {
    // The remainder is signed and nearest to zero, so 720 and an angle a hair below 360 both count
    // as upright despite rounding noise.
    return std::abs(std::remainder(angle, 360.0)) < 1e-9;
}

}  // namespace

PlainPicture::PlainPicture(ScenePicture picture, int width, int height,
                           const std::filesystem::path& resources)
    : picture_(std::move(picture)), resources_(resources) {
    // Letterbox: the whole content area fits, centred across, from the top.
    scale_ = std::min(width / picture_.contentWidth, height / picture_.contentHeight);
    // The offset is a whole pixel. Content of 320 x 568 in 800 x 1334 gets scale 2.3486 and a
    // spare width of 48.45, hence an offset of 24.
    offsetX_ = std::floor((width - picture_.contentWidth * scale_) / 2);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(std::string("plain program: no renderer: ") + SDL_GetError());
    for (const auto& sprite : picture_.sprites) {
        // fill draws axis-aligned rectangles only, so such a scene is refused before any frame is
        // timed.
        if (!sprite.isPicture && !isUpright(sprite.angle))
            throw UnreadableScene("a turned rectangle, which the plain program does not draw");
        // Rectangles get a null entry to keep this list parallel to the sprites; draw passes one
        // index for both.
        spriteTextures_.push_back(sprite.isPicture ? texture(sprite.path)
                                  : sprite.isText  ? textTexture(sprite)
                                                   : nullptr);
    }
    // Holds the turn since the reading, not the full angle, because the sprites' positions and
    // angles already include what came before.
    turned_.assign(picture_.turners.size(), 0);
    for (const auto& box : picture_.clips) {
        // Each edge is rounded by itself and the size follows from the edges. At scale 2.34375
        // without offset, 10 to 20 becomes 23 to 47, a width of 24, where rounding the width alone
        // would give 23.
        const int x0 = static_cast<int>(std::lround(box.xMin * scale_ + offsetX_));
        const int y0 = static_cast<int>(std::lround(box.yMin * scale_));
        clips_.push_back({x0, y0, static_cast<int>(std::lround(box.xMax * scale_ + offsetX_)) - x0,
                          static_cast<int>(std::lround(box.yMax * scale_)) - y0});
    }
}

PlainPicture::~PlainPicture() {
    // Textures go before the renderer that owns them, and the surface last because the renderer
    // draws into it. spriteTextures_ only borrows from the two lists freed here.
    for (auto& [path, texture] : textures_) SDL_DestroyTexture(texture);
    for (auto* texture : textTextures_) SDL_DestroyTexture(texture);
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* PlainPicture::texture(const std::string& path) {
    // Sprites with the same path share one texture, so tint and alpha must be set anew before
    // every copy.
    auto& slot = textures_[path];
    if (slot) return slot;
    auto file = densest(resources_ / path, scale_);
    SDL_Surface* image = IMG_Load(file.c_str());
    if (!image) throw std::runtime_error("plain program: cannot load " + file.string());
    slot = SDL_CreateTextureFromSurface(renderer_, image);
    SDL_FreeSurface(image);
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
    return slot;
}

// A text set once, white, at the pixel size the scale asks for, as a hand-written loop would.
SDL_Texture* PlainPicture::textTexture(const Sprite& sprite) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error("plain program: no fonts");
    const int pixels = display::fonts::pixelSize(sprite.textSize, scale_);
    // An open face has one size, so the key holds both font and pixel size. The text textures
    // themselves are made per sprite.
    auto& face = faces_[{sprite.font, pixels}];
    if (!face) face = TTF_OpenFont(display::fonts::resolve(sprite.font).c_str(), pixels);
    if (!face) throw std::runtime_error("plain program: cannot open the font " + sprite.font);
    SDL_Surface* set = TTF_RenderUTF8_Blended(face, sprite.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!set) throw std::runtime_error("plain program: cannot set " + sprite.text);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, set);
    SDL_FreeSurface(set);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    textTextures_.push_back(texture);
    return texture;
}

void PlainPicture::step() {
    Scroller& scroller = picture_.scroller;
    scrolled_ += scroller.step;
    // With a period of 3 and a step of 2, the offset runs 2, 4, 6, then 4, 2, 0: the turn takes
    // effect on the frame after the count is reached.
    if (scroller.period > 0 && ++scrollFrames_ == scroller.period) {
        scroller.step = -scroller.step;
        scrollFrames_ = 0;
    }
    rowColors_.resize(picture_.rows.size());
    for (size_t i = 0; i < picture_.rows.size(); ++i) {
        RowHue& row = picture_.rows[i];
        double next = row.hue + row.step * row.polarity;
        // The hue still takes the value beyond the band and heads back on the next frame. From a
        // base of 100 with step 1 it reaches 133, then returns to 132.
        if (next < row.baseHue - kHueBand || next > row.baseHue + kHueBand) row.polarity = -row.polarity;
        row.hue = next;
        // Only the converted value goes through clampHue; row.hue stays raw so that the band test
        // keeps measuring from baseHue.
        auto rgb = colors::hslToRGB(colors::clampHue(row.hue), row.saturation, row.lightness, row.pastel);
        rowColors_[i] = {byte(rgb.r), byte(rgb.g), byte(rgb.b)};
    }
    for (size_t i = 0; i < picture_.turners.size(); ++i) {
        Turner& turner = picture_.turners[i];
        turned_[i] += turner.step;
        double next = turner.pulse + turner.pulseStep;
        // Unlike the hue, the pulse never takes a value out of range: at 0.21 with step -0.02 it
        // holds for one frame, then rises to 0.23.
        if (next < kPulseFloor || next > 1)
            turner.pulseStep = -turner.pulseStep;
        else
            turner.pulse = next;
    }
}

void PlainPicture::draw() {
    SDL_SetRenderDrawColor(renderer_, byte(picture_.background[0]), byte(picture_.background[1]),
                           byte(picture_.background[2]), 255);
    // The previous frame may have ended with a sprite's clip still set.
    clipTo(-1);
    SDL_RenderClear(renderer_);
    for (size_t i = 0; i < picture_.sprites.size(); ++i) {
        const Sprite& sprite = picture_.sprites[i];
        const double dx = sprite.scrolls ? scrolled_ : 0;
        clipTo(sprite.clip);
        Color color{byte(sprite.r), byte(sprite.g), byte(sprite.b)};
        // Rows count from 1, and 0 means none. Until the first step rowColors_ is empty, so the
        // colours as read are used, which is what the comparison with the game's frame needs.
        if (sprite.row > 0 && static_cast<size_t>(sprite.row) <= rowColors_.size())
            color = rowColors_[sprite.row - 1];
        double alpha = sprite.alpha * (sprite.turner >= 0 ? picture_.turners[sprite.turner].pulse : 1);
        if (sprite.isPicture || sprite.isText)
            copy(sprite, dx, i, color, byte(alpha));
        else
            fill(sprite, dx, color, byte(alpha));
    }
    // Presenting flushes SDL's queued commands, so the surface holds the finished frame when it is
    // compared or the clock stops.
    SDL_RenderPresent(renderer_);
}

void PlainPicture::clipTo(int clip) {
    // Skips the SDL call while neighbouring sprites share a clip; this works only as long as the
    // clip is changed through here. A negative index means no clip.
    if (clip == clip_) return;
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, clip < 0 ? nullptr : &clips_[static_cast<size_t>(clip)]);
}

void PlainPicture::fill(const Sprite& sprite, double dx, Color color, Uint8 alpha) {
    if (alpha == 0) return;
    // Whole-pixel edges, so neighbouring faces meet without seams.
    const double x = sprite.x + dx;
    int x0 = static_cast<int>(std::lround((x - sprite.width / 2) * scale_ + offsetX_));
    int x1 = static_cast<int>(std::lround((x + sprite.width / 2) * scale_ + offsetX_));
    int y0 = static_cast<int>(std::lround((sprite.y - sprite.height / 2) * scale_));
    int y1 = static_cast<int>(std::lround((sprite.y + sprite.height / 2) * scale_));
    // A line thinner than a pixel can round to nothing, so at least one pixel is kept.
    SDL_Rect where{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
    // An opaque fill needs no mixing with what lies beneath, which spares the renderer that work.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, alpha);
    SDL_RenderFillRect(renderer_, &where);
}

void PlainPicture::copy(const Sprite& sprite, double dx, size_t index, Color color, Uint8 alpha) {
    if (alpha == 0) return;
    double x = sprite.x + dx, y = sprite.y, angle = sprite.angle;
    if (sprite.turner >= 0) {
        const Turner& turner = picture_.turners[sprite.turner];
        const double turn = turned_[sprite.turner] * M_PI / 180, dx = x - turner.x, dy = y - turner.y;
        // Turns the sprite's centre about the turner's. With y pointing down, a positive turn is
        // clockwise, as in SDL: after 90 degrees a sprite 10 to the right of the centre sits 10
        // below it.
        x = turner.x + dx * std::cos(turn) - dy * std::sin(turn);
        y = turner.y + dx * std::sin(turn) + dy * std::cos(turn);
        angle += turned_[sprite.turner];
    }
    SDL_Texture* picture = spriteTextures_[index];
    SDL_SetTextureColorMod(picture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(picture, alpha);
    const double px = x * scale_ + offsetX_, py = y * scale_;
    const double halfW = sprite.width * scale_ / 2, halfH = sprite.height * scale_ / 2;
    // The cheaper unrotated copy serves here, on whole pixels like fill. For a sprite that looks
    // the same turned, the orbit above still moves its position and only the angle is dropped.
    if (sprite.looksSameTurned || isUpright(angle)) {
        int x0 = static_cast<int>(std::lround(px - halfW)), x1 = static_cast<int>(std::lround(px + halfW));
        int y0 = static_cast<int>(std::lround(py - halfH)), y1 = static_cast<int>(std::lround(py + halfH));
        SDL_Rect where{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
        SDL_RenderCopy(renderer_, picture, nullptr, &where);
        return;
    }
    SDL_FRect where{static_cast<float>(px - halfW), static_cast<float>(py - halfH),
                    static_cast<float>(2 * halfW), static_cast<float>(2 * halfH)};
    // The null centre makes SDL rotate about the middle of the rectangle, which matches px and py
    // being the sprite's centre.
    SDL_RenderCopyExF(renderer_, picture, nullptr, &where, angle, nullptr, SDL_FLIP_NONE);
}

}  // namespace bench
