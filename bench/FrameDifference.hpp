#pragma once
// How far two drawn frames are apart, channel by channel: the check that a plain program drew
// the same picture as the game before their times are compared.
#include <SDL.h>

#include <string>

namespace bench {

struct FrameDifference {
    bool sameSize = false;
    double meanDifference = 0;  // mean absolute difference per colour channel, 0 to 255
    double offShare = 0;        // share of pixels with a channel off by more than the threshold
};

// Compares two surfaces of any pixel format, in RGB.
FrameDifference compareFrames(SDL_Surface* a, SDL_Surface* b, int threshold);

// The tolerance the benchmarks hold the plain program to.
struct FrameTolerance {
    int threshold = 24;
    double meanDifference = 0.5;
    double offShare = 0.004;
};

// Empty when within the tolerance, else what is off, naming the two frames written as PNGs.
std::string divergence(SDL_Surface* game, SDL_Surface* plain, const FrameTolerance& tolerance = {});

}  // namespace bench
