#pragma once
// Small sound files written by a test: a WAV of an exact length, and an Ogg Vorbis stream
// encoded with libvorbisenc, so audio tests need no committed media.
#include <filesystem>
#include <string>

namespace testsupport {

struct WavFormat {
    int sampleRate = 44100;
    int channels = 1;
    int bitsPerSample = 16;
    bool extraChunk = false;  // a LIST chunk before the samples, as many editors write
};

// A tone of `frames` sample frames. False when the file cannot be written.
bool writeWav(const std::filesystem::path& path, long frames, const WavFormat& format = {});
// A tone of `frames` sample frames at 44100 Hz, mono, Ogg Vorbis.
bool writeOgg(const std::filesystem::path& path, long frames, int sampleRate = 44100);

}  // namespace testsupport
