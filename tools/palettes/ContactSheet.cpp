/*
 * Paints rows of solved palettes into an SDL surface in memory and saves it as PNG. The size is
 * worked out first from the stored rows, then the canvas is made, drawn on and handed to the
 * writer, which also frees it. Sizing and drawing repeat the same line arithmetic, so a change to
 * one must be made in the other or tiles fall outside the picture. A simulated vision applies to
 * the tiles and accents, not to the background or the dividing rule.
 */
#include "tools/palettes/ContactSheet.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

namespace palettes {
namespace {

constexpr int TILE = 72, GAP = 10, MARGIN = 16, BAR = 6;
constexpr size_t PER_LINE = 10;

// Channels run from 0 to 1 and are clamped first, because a value outside the range would not fit
// in a byte. Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.
Uint32 mapped(SDL_Surface* surface, double r, double g, double b) {
    auto channel = [](double c) { return static_cast<Uint8>(std::clamp(c, 0.0, 1.0) * 255 + 0.5); };
    return SDL_MapRGBA(surface->format, channel(r), channel(g), channel(b), 255);
}

void fill(SDL_Surface* surface, int x, int y, int w, int h, Uint32 color) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(surface, &rect, color);
}

// A solved board: each row its hue, cut into blocks by thin gaps.
void drawTile(SDL_Surface* surface, const SheetTile& tile, int x, int y,
              std::optional<palettecheck::Vision> vision) {
    auto seen = [&](double r, double g, double b) {
        colors::RGB c{r, g, b};
        if (vision) c = palettecheck::simulate(c, *vision);
        return mapped(surface, c.r, c.g, c.b);
    };
    int rows = static_cast<int>(tile.hues.size());
    if (rows == 0) return;
    for (int r = 0; r < rows; ++r) {
        const auto& rgb = tile.hues[r]["rgb"];
        Uint32 color = seen(rgb["r"], rgb["g"], rgb["b"]);
        // Edges are computed from the row number rather than by adding up a rounded height, so the
        // blocks end exactly at 72 pixels. Five rows have edges at 0, 14, 28, 43, 57 and 72.
        int top = y + r * TILE / rows, bottom = y + (r + 1) * TILE / rows;
        for (int c = 0; c < rows; ++c) {
            int left = x + c * TILE / rows, right = x + (c + 1) * TILE / rows;
            // The one pixel taken off the width and height is the gap between blocks.
            fill(surface, left, top, right - left - 1, bottom - top - 1, color);
        }
    }
    if (tile.accent) {
        const auto& a = *tile.accent;
        fill(surface, x, y + TILE + 2, TILE, BAR, seen(a[0] / 255.0, a[1] / 255.0, a[2] / 255.0));
    }
}

}  // namespace

// One line is 72 + 6 + 2 + 10 = 90 pixels. Room for the accent bar is kept even under tiles
// without one, so the lines stay evenly spaced.
constexpr int LINE = TILE + BAR + 2 + GAP, CHAPTER_GAP = 2 * GAP;

int ContactSheet::width() const {
    // The last tile needs no gap after it, hence the final subtraction: 32 + 10 * 82 - 10 = 842.
    return 2 * MARGIN + static_cast<int>(PER_LINE) * (TILE + GAP) - GAP;
}

int ContactSheet::height() const {
    int lines = 0;
    // Rounds up to whole lines: 23 tiles take 3. A chapter without tiles takes no line but still
    // adds its gap, here and in the drawing.
    for (const auto& row : rows_) lines += static_cast<int>((row.size() + PER_LINE - 1) / PER_LINE);
    return 2 * MARGIN + lines * LINE + static_cast<int>(rows_.size()) * CHAPTER_GAP;
}

// Ten tiles a line, each chapter starting a new block of lines a little apart from the last.
void ContactSheet::draw(SDL_Surface* surface, int left, std::optional<palettecheck::Vision> vision) const {
    int y = MARGIN;
    for (const auto& row : rows_) {
        // Tile 13 lands in column 3 of the chapter's second line, 246 pixels right of the margin
        // and 90 down.
        for (size_t c = 0; c < row.size(); ++c)
            drawTile(surface, row[c], left + MARGIN + static_cast<int>(c % PER_LINE) * (TILE + GAP),
                     y + static_cast<int>(c / PER_LINE) * LINE, vision);
        y += static_cast<int>((row.size() + PER_LINE - 1) / PER_LINE) * LINE + CHAPTER_GAP;
    }
}

namespace {

// Takes ownership of the surface and frees it whether or not the save worked, so callers must not
// touch it afterwards. The error is printed before the free.
bool written(SDL_Surface* surface, const std::string& file) {
    bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "palettes: cannot write %s: %s\n", file.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

// Null when SDL cannot make the surface, which both save methods turn into false. Otherwise the
// caller owns it until it goes to the writer.
SDL_Surface* canvas(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (surface) fill(surface, 0, 0, surface->w, surface->h, mapped(surface, 0.16, 0.16, 0.17));
    return surface;
}

}  // namespace

bool ContactSheet::save(const std::string& file, std::optional<palettecheck::Vision> vision) const {
    SDL_Surface* surface = canvas(width(), height());
    if (!surface) return false;
    draw(surface, 0, vision);
    return written(surface, file);
}

bool ContactSheet::saveBeside(const ContactSheet& right, const std::string& file,
                              std::optional<palettecheck::Vision> vision) const {
    // The gap of 20 pixels between the sheets holds the rule, and the taller sheet sets the
    // height. The shorter one leaves background below it.
    SDL_Surface* surface = canvas(width() + right.width() + 2 * GAP, std::max(height(), right.height()));
    if (!surface) return false;
    draw(surface, 0, vision);
    // A light rule between the two sets.
    fill(surface, width() + GAP - 1, MARGIN, 2, surface->h - 2 * MARGIN, mapped(surface, 0.6, 0.6, 0.6));
    right.draw(surface, width() + 2 * GAP, vision);
    return written(surface, file);
}

}  // namespace palettes
