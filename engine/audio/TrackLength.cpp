/*
 * Works out how long a sound file plays from its bytes. The first four choose the path: RIFF goes
 * to wavLength, which divides the size of the samples by the byte rate, and OggS to vorbisLength,
 * which asks the decoder. Both use the one stream and depend on its position: the WAV walk carries
 * on after those four bytes, while the Ogg path goes back to the start.
 */
#include "engine/audio/TrackLength.hpp"

#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/Files.hpp"

namespace audio {
namespace {

uint32_t readLittle32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool readBytes(std::FILE* in, unsigned char* into, size_t count) {
    return std::fread(into, 1, count, in) == count;
}

// Refuses counts above INT32_MAX, so the cast holds even where long has 32 bits.
bool skip(std::FILE* in, uintmax_t count) {
    return count <= static_cast<uintmax_t>(INT32_MAX) &&
           std::fseek(in, static_cast<long>(count), SEEK_CUR) == 0;
}

// Walks the RIFF chunks for the byte rate (in "fmt ") and the size of "data".
std::optional<double> wavLength(std::FILE* in, uintmax_t fileSize) {
    unsigned char header[8];  // the RIFF size, then "WAVE"
    if (!readBytes(in, header, 8) || std::string(reinterpret_cast<char*>(header + 4), 4) != "WAVE")
        return std::nullopt;
    uint32_t byteRate = 0;
    // The file position so far: 4 magic bytes read by the caller, then the 8 above.
    uintmax_t offset = 12;
    unsigned char chunk[8];
    while (readBytes(in, chunk, 8)) {
        std::string id(reinterpret_cast<char*>(chunk), 4);
        uintmax_t size = readLittle32(chunk + 4);
        offset += 8;
        if (id == "fmt ") {
            unsigned char format[16];
            if (size < 16 || !readBytes(in, format, 16)) return std::nullopt;
            byteRate = readLittle32(format + 8);
            // Chunks are padded to an even length: a format chunk of 17 bytes leaves 1 to skip and
            // then a pad byte.
            if (!skip(in, size - 16 + (size & 1))) return std::nullopt;
        } else if (id == "data") {
            if (byteRate == 0) return std::nullopt;
            // A writer that could not seek back leaves the size open; the file's end bounds it.
            size = std::min(size, fileSize > offset ? fileSize - offset : 0);
            // 88200 bytes at 44100 bytes a second give 2000 ms.
            return static_cast<double>(size) * 1000.0 / byteRate;
        } else if (!skip(in, size + (size & 1))) {
            return std::nullopt;
        }
        offset += size + (size & 1);
    }
    return std::nullopt;
}

// Takes the stream: the decoder closes it.
std::optional<double> vorbisLength(std::FILE* in) {
    OggVorbis_File file;
    // When ov_open fails the stream still belongs to the caller, hence the fclose here.
    if (ov_open(in, &file, nullptr, 0) != 0) {
        std::fclose(in);
        return std::nullopt;
    }
    double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    if (seconds < 0) return std::nullopt;
    return seconds * 1000.0;
}

}  // namespace

std::optional<double> trackLengthMs(const std::filesystem::path& path) {
    files::OpenedFile opened = files::openForReading(path);
    if (opened.fd < 0) return std::nullopt;
    // From here the stream owns the descriptor, so fclose releases both.
    std::FILE* in = ::fdopen(opened.fd, "rb");
    if (!in) {
        ::close(opened.fd);
        return std::nullopt;
    }
    unsigned char magic[4];
    std::optional<double> length;
    if (!readBytes(in, magic, 4)) {
        std::fclose(in);
        return std::nullopt;
    }
    std::string kind(reinterpret_cast<char*>(magic), 4);
    if (kind == "OggS") {
        std::rewind(in);
        return vorbisLength(in);
    }
    if (kind == "RIFF") length = wavLength(in, opened.size);
    std::fclose(in);
    return length;
}

}  // namespace audio
