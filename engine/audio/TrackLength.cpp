/*
 * Works out a sound file's playing time from its content, whatever its name ends in. The first
 * four bytes choose the path: "RIFF" goes on to a chunk walk over the already open stream, "OggS"
 * has libvorbisfile open the path afresh. Whatever cannot be read or measured comes back as
 * nullopt, never as a length of 0.
 */
#include "engine/audio/TrackLength.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace audio {
namespace {

// The casts come before the shifts so that a top byte of 128 or more does not shift into an int's
// sign bit. Bytes 44 AC 00 00 (hex) give 44100.
uint32_t readLittle32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Walks the RIFF chunks for the byte rate (in "fmt ") and the size of "data".
std::optional<double> wavLength(std::ifstream& in, uintmax_t fileSize) {
    unsigned char header[8];  // the RIFF size, then "WAVE"
    if (!in.read(reinterpret_cast<char*>(header), 8) ||
        std::string(reinterpret_cast<char*>(header + 4), 4) != "WAVE")
        return std::nullopt;
    uint32_t byteRate = 0;
    // Tracks the stream's position by hand: 4 bytes of magic read by the caller plus the 8 above.
    uintmax_t offset = 12;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        uintmax_t size = readLittle32(chunk + 4);
        offset += 8;
        if (id == "fmt ") {
            unsigned char format[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(format), 16)) return std::nullopt;
            byteRate = readLittle32(format + 8);
            // Skips what is left of a longer "fmt ", plus the pad byte that follows an odd-sized
            // chunk; a size of 18 skips 2.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            // A writer that could not seek back leaves the size open; the file's end bounds it.
            size = std::min(size, fileSize - offset);
            // 88200 bytes at 176400 bytes a second give 500 ms.
            return static_cast<double>(size) * 1000.0 / byteRate;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        offset += size + (size & 1);
    }
    return std::nullopt;
}

std::optional<double> vorbisLength(const std::filesystem::path& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return std::nullopt;
    // -1 asks for the whole file, chained streams included; a failure comes back negative.
    double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    if (seconds < 0) return std::nullopt;
    return seconds * 1000.0;
}

}  // namespace

std::optional<double> trackLengthMs(const std::filesystem::path& path) {
    std::error_code ec;
    uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    char magic[4];
    if (!in.read(magic, 4)) return std::nullopt;
    std::string kind(magic, 4);
    if (kind == "RIFF") return wavLength(in, fileSize);
    if (kind == "OggS") return vorbisLength(path);
    return std::nullopt;
}

}  // namespace audio
