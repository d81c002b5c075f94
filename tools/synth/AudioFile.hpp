#pragma once
// Writing finished tracks to disk and reading them back for their levels.
// Tracks are Ogg Vorbis, encoded here with libvorbis (the game streams them); the tap sound
// is a plain 16-bit WAV. Files are written beside their target and renamed into place, so
// an interrupted render never leaves a half file that looks finished.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Mixer.hpp"

namespace synth {

struct Tags {
    std::string title;
    std::string album;
};

// Encodes interleaved stereo as Ogg Vorbis; `serial` fixes the stream id so renders are identical.
bool writeVorbis(const std::filesystem::path& file, const std::vector<float>& interleaved, const Tags& tags,
                 int serial, std::string& error);

// Writes interleaved stereo as 16-bit PCM WAV.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved, std::string& error);

struct FileLevels {
    double seconds = 0.0;
    Levels levels;
};

// Decoded samples of a file, interleaved.
struct DecodedAudio {
    std::vector<float> samples;
    int channels = 2;
    int rate = 44100;
};

// Decodes an Ogg Vorbis file written by this tool.
std::optional<DecodedAudio> decodeVorbis(const std::filesystem::path& file, std::string& error);

// Decodes an Ogg Vorbis or WAV file written by this tool and measures it.
std::optional<FileLevels> measureFile(const std::filesystem::path& file, std::string& error);

}  // namespace synth
