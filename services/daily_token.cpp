/*
 * Makes, checks and keeps the player's token. load returns the one its file holds; otherwise make
 * builds one from 16 random bytes, and load writes it before handing it out. A file that exists
 * but cannot be read ends the attempt without a replacement. Nothing is remembered between calls,
 * so each load reads the file again.
 */
#include "services/daily_token.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <random>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/random.h>
#endif

namespace daily_token {
namespace {

// Two hexadecimal digits for each of the 16 random bytes.
constexpr size_t kLength = 32;

bool randomBytes(std::array<uint8_t, 16>& bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    size_t filled = 0;
    // getrandom may give fewer bytes than asked for or be interrupted by a signal, so the loop
    // goes on from what is already filled.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
#else
    try {
        std::random_device device;
        // Each 32-bit word fills four bytes, lowest first; the array's size is a multiple of four,
        // so i + k stays in range.
        for (size_t i = 0; i < bytes.size(); i += 4) {
            const uint32_t word = device();
            for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
#endif
}

}  // namespace

bool isToken(std::string_view text) {
    return text.size() == kLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<std::string> parse(std::string_view text) {
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with("\n"))
        text.remove_suffix(1);
    // Only one line ending was removed, so a second one or a trailing space fails here.
    if (!isToken(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> make() {
    std::array<uint8_t, 16> bytes{};
    if (!randomBytes(bytes)) return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (uint8_t byte : bytes) {
        // High half first: 0x3a becomes "3" and then "a".
        token += kHex[byte >> 4];
        token += kHex[byte & 0xf];
    }
    return token;
}

std::optional<std::string> load(const std::filesystem::path& file) {
    // A token file is 33 bytes; anything much longer is not one, and is not read whole.
    const files::ReadResult read = files::read(file, 256);
    if (read.status == files::ReadStatus::Unreadable) {
        logging::print("daily scores: " + file.filename().string() + " cannot be read; no scores are sent");
        return std::nullopt;
    }
    if (read.status == files::ReadStatus::Ok) {
        if (auto token = parse(read.text)) return token;
    }
    if (read.status != files::ReadStatus::Missing)
        logging::print("daily scores: " + file.filename().string() +
                       " holds no token; a new one replaces it");
    auto token = make();
    if (!token) {
        logging::print("daily scores: no random source for a token; no scores are sent");
        return std::nullopt;
    }
    // Made readable by the player alone before the token goes in: the temporary takes the mask.
    const mode_t before = umask(077);
    const bool written = files::writeFileAtomically(file, *token + "\n");
    // Restored before the result is looked at, so a failed write leaves the process's mask as it
    // was too.
    umask(before);
    // A token that did not reach the file is not used, because the next load would make a
    // different one.
    if (!written) {
        logging::print("daily scores: " + file.filename().string() +
                       " cannot be written; no scores are sent");
        return std::nullopt;
    }
    ::chmod(file.c_str(), 0600);
    return token;
}

}  // namespace daily_token
