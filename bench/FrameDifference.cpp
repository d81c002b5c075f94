/*
 * Measures how far two frames differ and turns too large a difference into a message. divergence
 * passes its threshold to compareFrames, holds the resulting mean and share against the tolerance,
 * and writes both frames to disk only when they fail.
 */
#include "bench/FrameDifference.hpp"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace bench {
namespace {

// Returns a new surface that the caller must free. RGBA32 fixes the byte order in memory as red,
// green, blue, alpha, which the channel loop relies on.
SDL_Surface* asRGBA(SDL_Surface* surface) {
    return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

}  // namespace

FrameDifference compareFrames(SDL_Surface* a, SDL_Surface* b, int threshold) {
    FrameDifference out;
    // The zero differences returned here do not mean equal frames, so callers must look at
    // sameSize first.
    if (!a || !b || a->w != b->w || a->h != b->h) return out;
    out.sameSize = true;
    SDL_Surface* x = asRGBA(a);
    SDL_Surface* y = asRGBA(b);
    double total = 0;
    long off = 0;
    for (int row = 0; row < x->h; ++row) {
        // Rows start at multiples of the pitch, which can exceed four bytes times the width.
        auto* p = static_cast<const Uint8*>(x->pixels) + static_cast<ptrdiff_t>(row) * x->pitch;
        auto* q = static_cast<const Uint8*>(y->pixels) + static_cast<ptrdiff_t>(row) * y->pitch;
        for (int column = 0; column < x->w; ++column, p += 4, q += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(p[c] - q[c]);
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel; alpha is left out. With a threshold of
            // 24, differences of 10, 0 and 30 add 40 to the total and one to the count, while
            // exactly 24 is not counted.
            if (worst > threshold) ++off;
        }
    }
    const double pixels = static_cast<double>(x->w) * x->h;
    // In a 10 x 10 frame, one channel off by 255 gives a mean of 255 / 300 = 0.85 and a share of
    // 0.01.
    out.meanDifference = total / (pixels * 3);
    out.offShare = off / pixels;
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return out;
}

std::string divergence(SDL_Surface* game, SDL_Surface* plain, const FrameTolerance& tolerance) {
    FrameDifference d = compareFrames(game, plain, tolerance.threshold);
    // Both limits must hold: the mean catches a faint shift over the whole frame, the share a
    // small area that is plainly wrong.
    if (d.sameSize && d.meanDifference <= tolerance.meanDifference && d.offShare <= tolerance.offShare)
        return "";
    auto folder = std::filesystem::temp_directory_path();
    // The names are fixed, so a later divergence overwrites the frames of an earlier one.
    IMG_SavePNG(game, (folder / "tessiva3-bench-game.png").c_str());
    IMG_SavePNG(plain, (folder / "tessiva3-bench-plain.png").c_str());
    std::ostringstream text;
    if (!d.sameSize) {
        text << "the plain frame is not the game's size";
    } else {
        text << "the plain program does not draw the game's picture: mean channel difference "
             << d.meanDifference << " (at most " << tolerance.meanDifference << "), " << d.offShare * 100
             << "% of pixels off by more than " << tolerance.threshold << " (at most "
             << tolerance.offShare * 100 << "%)";
    }
    text << "; frames in " << (folder / "tessiva3-bench-game.png").string() << " and "
         << (folder / "tessiva3-bench-plain.png").string();
    return text.str();
}

}  // namespace bench
