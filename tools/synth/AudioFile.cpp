/*
 * Writes interleaved stereo samples as Ogg Vorbis or 16-bit WAV, and reads files back to measure
 * their length, peak and RMS level. Both writers fill a ".part" file first and leave it to finish
 * to rename it, so a write that breaks off does not replace an existing target. Encoder must be
 * used in order: start, headers, feed with samples, then feed with zero frames. Failures come back
 * as false or an empty optional, with a message in error.
 */
#include "AudioFile.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace synth {
namespace {

// Quality 0.3 of libvorbis's -0.1 to 1 scale: about 100 kbit/s, transparent for soft material.
constexpr float kQuality = 0.3f;

// The temporary file lies beside its target, which keeps the rename within one folder.
std::filesystem::path partial(const std::filesystem::path& file) {
    return file.string() + ".part";
}

// Closes the stream on every path, so callers must not touch it afterwards. Both flush and close
// are checked, because buffered data may fail to reach the disk only at that point.
bool finish(std::FILE* out, const std::filesystem::path& file, std::string& error) {
    bool ok = std::fflush(out) == 0;
    // fclose stands first so that it runs even when the flush has failed.
    ok = (std::fclose(out) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(partial(file), file, ec);
    if (!ok || ec) {
        error = file.string() + ": cannot write";
        std::filesystem::remove(partial(file), ec);
        return false;
    }
    return true;
}

// Ogg keeps a page's header and body in separate buffers; a short write of either counts as
// failure.
bool writePage(std::FILE* out, const ogg_page& page) {
    return std::fwrite(page.header, 1, page.header_len, out) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, page.body_len, out) == static_cast<size_t>(page.body_len);
}

// The libvorbis encoder with its stream, cleaned up however encoding ends.
class Encoder {
  public:
    Encoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~Encoder() {
        // These three exist only after start has succeeded, while comment_ and info_ are set up in
        // the constructor and always cleared. info_ goes last because dsp_ refers to it.
        if (started_) {
            ogg_stream_clear(&stream_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The libvorbis structures point at one another and own memory, so a copy would refer to the
    // original and free the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool start(const Tags& tags, int serial) {
        // Two channels are fixed here, and feed relies on that. A refusal leaves started_ false,
        // so the destructor skips what was never set up.
        if (vorbis_encode_init_vbr(&info_, 2, kSampleRate, kQuality) != 0) return false;
        if (!tags.title.empty()) vorbis_comment_add_tag(&comment_, "TITLE", tags.title.c_str());
        if (!tags.album.empty()) vorbis_comment_add_tag(&comment_, "ALBUM", tags.album.c_str());
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, serial);
        started_ = true;
        return true;
    }

    bool headers(std::FILE* out) {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        ogg_page page;
        // Flushing forces out even a part-filled page, so the audio begins on a fresh page after
        // the three header packets, as Vorbis in Ogg requires.
        while (ogg_stream_flush(&stream_, &page) != 0)
            if (!writePage(out, page)) return false;
        return true;
    }

    // Hands `frames` frames (0 at the end) to the encoder and writes what it has ready.
    bool feed(std::FILE* out, const float* interleaved, long frames) {
        if (frames > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
            // The encoder wants one array per channel, so left, right, left, right is split into
            // two.
            for (long i = 0; i < frames; ++i) {
                buffer[0][i] = interleaved[2 * i];
                buffer[1][i] = interleaved[2 * i + 1];
            }
        }
        // A count of zero tells the encoder that the stream has ended, which makes it release its
        // remaining blocks.
        vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
        // The encoder collects samples until a block is full, so a call may write nothing and a
        // later one several packets.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet)) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) {
                    if (!writePage(out, page)) return false;
                    if (ogg_page_eos(&page)) return true;
                }
            }
        }
        return true;
    }

  private:
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    bool started_ = false;
};

// Low byte first, as WAV wants, whatever the machine's own order: 0x1234 is stored as 0x34, 0x12.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

std::optional<FileLevels> measureWav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 44 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
        error = file.string() + ": not a WAV file";
        return std::nullopt;
    }
    auto u16 = [&](size_t at) {
        // Going through uint8_t stops bytes of 0x80 and above from being extended as negative
        // numbers.
        return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                     (static_cast<uint8_t>(data[at + 1]) << 8));
    };
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16));
    };
    int channels = u16(22), rate = static_cast<int>(u32(24)), bits = u16(34);
    // Starts right after a 16-byte format chunk and hops over other chunks by their 8-byte head
    // and stated size: a 26-byte chunk at 36 moves the search to 70.
    size_t start = 36;
    while (start + 8 <= data.size() && data.compare(start, 4, "data") != 0) start += 8 + u32(start + 4);
    if (bits != 16 || channels < 1 || rate <= 0 || start + 8 > data.size()) {
        error = file.string() + ": not a 16-bit PCM WAV file";
        return std::nullopt;
    }
    // The stated size may exceed what the file holds, so the count is limited to the bytes really
    // there.
    size_t bytes = std::min<size_t>(u32(start + 4), data.size() - start - 8);
    size_t samples = bytes / 2;
    double peak = 0.0, power = 0.0;
    for (size_t i = 0; i < samples; ++i) {
        double v = static_cast<int16_t>(u16(start + 8 + 2 * i)) / 32768.0;
        peak = std::max(peak, std::fabs(v));
        power += v * v;
    }
    FileLevels out;
    // Samples count all channels together: 88200 samples in two channels at 44100 Hz last one
    // second.
    out.seconds = static_cast<double>(samples / channels) / rate;
    out.levels.peakDb = gainToDb(peak);
    // No samples means a fixed floor of -200 instead of a division by zero.
    out.levels.rmsDb = samples ? gainToDb(std::sqrt(power / samples)) : -200.0;
    return out;
}

}  // namespace

bool writeVorbis(const std::filesystem::path& file, const std::vector<float>& interleaved, const Tags& tags,
                 int serial, std::string& error) {
    Encoder encoder;
    // Settings are tried before the file is created, so a refusal leaves no partial file behind.
    if (!encoder.start(tags, serial)) {
        error = "the Vorbis encoder refused the settings";
        return false;
    }
    std::FILE* out = std::fopen(partial(file).c_str(), "wb");
    if (!out) {
        error = file.string() + ": cannot create";
        return false;
    }
    bool ok = encoder.headers(out);
    const long frames = static_cast<long>(interleaved.size() / 2);
    // Feeds the encoder in small portions: 10000 frames go in as 4096, 4096 and 1808.
    constexpr long kChunk = 4096;
    for (long at = 0; ok && at < frames; at += kChunk)
        ok = encoder.feed(out, interleaved.data() + 2 * at, std::min(kChunk, frames - at));
    // Without this closing call the encoder would keep its last samples and the stream would have
    // no end mark.
    ok = ok && encoder.feed(out, nullptr, 0);
    if (!ok) {
        std::fclose(out);
        std::error_code ec;
        std::filesystem::remove(partial(file), ec);
        error = file.string() + ": cannot write";
        return false;
    }
    return finish(out, file, error);
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved, std::string& error) {
    std::string out = "RIFF";
    uint32_t bytes = static_cast<uint32_t>(interleaved.size() * 2);
    // The size field leaves out the first 8 bytes of the 44-byte header: six samples are 12 bytes
    // of data, so it holds 48.
    put32(out, 36 + bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);
    put32(out, kSampleRate);
    // Bytes per second: two channels of two bytes each for every frame.
    put32(out, kSampleRate * 4);
    put16(out, 4);
    put16(out, 16);
    out += "data";
    put32(out, bytes);
    for (float v : interleaved) {
        // Clamping comes before the conversion, so a sample that is too loud stays at full scale
        // instead of wrapping to the opposite sign. 1.5 becomes 32767 and 0.5 becomes 16384.
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    std::FILE* f = std::fopen(partial(file).c_str(), "wb");
    if (!f) {
        error = file.string() + ": cannot create";
        return false;
    }
    if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
        std::fclose(f);
        error = file.string() + ": cannot write";
        return false;
    }
    return finish(f, file, error);
}

std::optional<DecodedAudio> decodeVorbis(const std::filesystem::path& file, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0) {
        error = file.string() + ": not an Ogg Vorbis file";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    DecodedAudio out;
    out.channels = info->channels;
    out.rate = static_cast<int>(info->rate);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns the frames decoded per channel, which may be fewer than asked for; zero is the
        // end of the stream and a negative value an error.
        long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == 0) break;
        if (got < 0) {
            ov_clear(&vf);
            error = file.string() + ": damaged stream";
            return std::nullopt;
        }
        // Frame by frame, then channel by channel, which restores the interleaved order.
        for (long i = 0; i < got; ++i)
            for (int ch = 0; ch < out.channels; ++ch) out.samples.push_back(pcm[ch][i]);
    }
    ov_clear(&vf);
    return out;
}

std::optional<FileLevels> measureFile(const std::filesystem::path& file, std::string& error) {
    // Only the exact extension .wav takes this path; anything else is decoded as Vorbis.
    if (file.extension() == ".wav") return measureWav(file, error);
    auto decoded = decodeVorbis(file, error);
    if (!decoded) return std::nullopt;
    double peak = 0.0, power = 0.0;
    for (float v : decoded->samples) {
        // Decoded samples are not clamped, so the peak can exceed 1.0, which 16-bit WAV data
        // cannot.
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
        power += static_cast<double>(v) * v;
    }
    const size_t count = decoded->samples.size();
    FileLevels out;
    out.seconds = static_cast<double>(count / static_cast<size_t>(decoded->channels)) / decoded->rate;
    out.levels.peakDb = gainToDb(peak);
    out.levels.rmsDb = count ? gainToDb(std::sqrt(power / static_cast<double>(count))) : -200.0;
    return out;
}

}  // namespace synth
