#pragma once
// The content configuration: the logical area all layout is written in (a 320 × 480 letterboxed
// base, taller on tall screens, wider on tablets) and how the engine shows it.
#include <array>

#include "game/libs/device.hpp"

namespace config {

inline constexpr double kBaseWidth = 320;
inline constexpr double kBaseHeight = 480;
inline constexpr int kFrameRate = 60;
inline constexpr bool kAntialias = false;
inline constexpr int kAudioPlayFrequency = 44100;
// Letterbox: the whole content area stays visible, centred horizontally, aligned to the top.
inline constexpr bool kLetterbox = true;

struct ImageSuffix {
    const char* suffix;
    double fromScale;  // the file is used from this scale factor up
};
inline constexpr std::array<ImageSuffix, 2> kImageSuffixes{{{"@2x", 1.3}, {"@4x", 2.3}}};

struct ContentSize {
    double width = kBaseWidth;
    double height = kBaseHeight;
};

// The content area for a classified device with a screen of the given pixels.
ContentSize contentSize(const device::Device& device, int pixelWidth, int pixelHeight);

// The content area of the running device.
ContentSize contentSize();

}  // namespace config
