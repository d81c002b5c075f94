#pragma once
// How long a sound file plays, read from the file itself: WAV from its header, Ogg Vorbis from
// its stream. Used where time is virtual and nothing is actually heard.
#include <filesystem>
#include <optional>

namespace audio {

// Length of one play-through in ms; nothing when the file is missing or not WAV or Ogg Vorbis.
std::optional<double> trackLengthMs(const std::filesystem::path& path);

}  // namespace audio
