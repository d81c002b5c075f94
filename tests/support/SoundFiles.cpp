/*
 * Generates a 440 Hz tone and stores it either as PCM WAV or as Ogg Vorbis. The WAV path assembles
 * the whole file in memory, because its outer header needs the final size. The Ogg path streams
 * instead: samples go through the Vorbis encoder in chunks, become packets, and are written out as
 * Ogg pages.
 */
#include "tests/support/SoundFiles.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace testsupport {
namespace {

// Lowest byte first, as WAV requires: 44100 is 0xAC44, so two bytes give 0x44, 0xAC.
void putLittle(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Copies exactly four characters, the length of a RIFF tag, without the terminating zero.
void putText(std::vector<char>& out, const char* text) {
    out.insert(out.end(), text, text + 4);
}

// The peak is a quarter of full scale, and frame 0 is silent because the sine starts at zero.
double tone(long frame, int sampleRate) {
    return 0.25 * std::sin(2 * M_PI * 440.0 * static_cast<double>(frame) / sampleRate);
}

bool writeAll(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Without flush only pages that libogg considers full come out and the rest stays buffered; with
// flush partly filled pages are forced out too.
void writePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<char*>(page.header), page.header_len);
        out.write(reinterpret_cast<char*>(page.body), page.body_len);
    }
}

}  // namespace

bool writeWav(const std::filesystem::path& path, long frames, const WavFormat& format) {
    int bytesPerSample = format.bitsPerSample / 8;
    // A frame holds one sample per channel, so 1000 mono frames of 16 bits take 2000 bytes.
    uint32_t dataSize = static_cast<uint32_t>(frames * format.channels * bytesPerSample);
    std::vector<char> body;
    putText(body, "WAVE");
    putText(body, "fmt ");
    // The size of the format chunk: the six fields that follow add up to 16 bytes.
    putLittle(body, 16, 4);
    putLittle(body, 1, 2);  // PCM
    putLittle(body, format.channels, 2);
    putLittle(body, format.sampleRate, 4);
    // Bytes per second, then bytes per frame: 88200 and 2 for the default format.
    putLittle(body, format.sampleRate * format.channels * bytesPerSample, 4);
    putLittle(body, format.channels * bytesPerSample, 2);
    putLittle(body, format.bitsPerSample, 2);
    if (format.extraChunk) {
        putText(body, "LIST");
        putLittle(body, 5, 4);  // odd, so a pad byte follows
        // The stored size of 5 covers INFO and x; the final zero is the pad byte, which only the
        // outer RIFF size counts.
        body.insert(body.end(), {'I', 'N', 'F', 'O', 'x', 0});
    }
    putText(body, "data");
    putLittle(body, dataSize, 4);
    for (long frame = 0; frame < frames; ++frame) {
        double value = tone(frame, format.sampleRate);
        for (int c = 0; c < format.channels; ++c) {
            // 8-bit WAV samples are unsigned around 128, so the tone runs from about 96 to 159.
            // Wider samples are signed; the cast through int16_t keeps the two's complement bits,
            // of which the low two bytes are written.
            if (bytesPerSample == 1)
                putLittle(body, static_cast<uint32_t>(128 + value * 127), 1);
            else
                putLittle(body, static_cast<uint32_t>(static_cast<int16_t>(value * 32767)), 2);
        }
    }
    std::vector<char> file;
    putText(file, "RIFF");
    // Counts everything after this field. For 1000 default frames that is 36 bytes of tags and
    // headers plus 2000 of samples, 2036 in all.
    putLittle(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return writeAll(path, file);
}

bool writeOgg(const std::filesystem::path& path, long frames, int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    vorbis_info info;
    vorbis_info_init(&info);
    // One channel at variable bit rate, with a low quality setting that keeps the file small.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.1f) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Vorbis in Ogg requires audio to begin on a fresh page, so the three header packets are
    // flushed out first.
    writePages(stream, out, true);

    const long chunk = 1024;
    long done = 0;
    bool ended = false;
    while (!ended) {
        // The last chunk may be shorter: 2500 frames go in as 1024, 1024 and 452, and the next
        // pass gets 0 and ends the stream. With no frames the first pass already ends it.
        long count = std::min(chunk, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i) buffer[0][i] = static_cast<float>(tone(done + i, sampleRate));
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
            ended = true;
        }
        // The encoder buffers input, so one chunk may yield no block or several; all that are
        // ready are drained before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                writePages(stream, out, false);
            }
        }
    }
    writePages(stream, out, true);
    // Released in reverse order of setup, as the block depends on the encoder state and that state
    // on the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return static_cast<bool>(out);
}

}  // namespace testsupport
