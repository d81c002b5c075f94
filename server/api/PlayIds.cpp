/*
 * Makes and checks ids that are a keyed hash of a date and a token hash, with the key loaded from
 * a folder. fromFolder() reads the key file, first creating it if it is missing, and hands the
 * bytes to the constructor. play() computes an id from that key, and matches() computes it again
 * to compare, so an id holds only as long as the key file stays the same.
 */
#include "server/api/PlayIds.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace scoreapi {

namespace {

constexpr const char* kKeyFile = "server.key";

// A read error ends the loop like end of file; the caller's length check then turns down a short
// result.
std::string readAll(int fd) {
    std::string bytes;
    std::array<char, 256> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer.data(), static_cast<size_t>(n));
        // One byte too many already settles that this is no key, so a huge file is not read
        // through.
        if (bytes.size() > PlayIds::kKeyBytes) break;
    }
    return bytes;
}

// write() may take only part of the data, so the loop goes on from where it stopped.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

PlayIds::PlayIds(std::string_view key) : key_(key) {
    if (key_.size() != kKeyBytes) throw std::runtime_error("the server key is not 32 bytes");
}

PlayIds PlayIds::fromFolder(const std::filesystem::path& folder) {
    const auto path = folder / kKeyFile;
    // Made whole under another name and moved in place, so a server stopped half way never
    // leaves a short key behind.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file leads to a new key. Other failures, such as denied permission or a
    // symbolic link at the path, end in the throw below, because a replaced key would invalidate
    // every id already given out.
    if (fd < 0 && errno == ENOENT) {
        std::array<unsigned char, kKeyBytes> key{};
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
            throw std::runtime_error("no random bytes for the server key");
        const auto partial = folder / (std::string(kKeyFile) + ".new");
        ::unlink(partial.c_str());
        const int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0) throw std::runtime_error("cannot make the server key in " + folder.string());
        // Flushed before the rename, so the final name is not given to contents still waiting to
        // be written.
        const bool written = writeAll(out, key.data(), key.size()) && ::fsync(out) == 0;
        ::close(out);
        // Wiped ahead of the check, so the failure path leaves no copy in this array either.
        OPENSSL_cleanse(key.data(), key.size());
        if (!written || ::rename(partial.c_str(), path.c_str()) != 0) {
            ::unlink(partial.c_str());
            throw std::runtime_error("cannot write the server key in " + folder.string());
        }
        // Read back from disk, so a new key passes the same length check as an old one.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) throw std::runtime_error("cannot read the server key in " + folder.string());
    std::string key = readAll(fd);
    ::close(fd);
    if (key.size() != kKeyBytes)
        throw std::runtime_error("the server key in " + folder.string() + " is damaged");
    PlayIds ids(key);
    OPENSSL_cleanse(key.data(), key.size());
    return ids;
}

std::string PlayIds::play(std::string_view date, std::string_view tokenHash) const {
    std::string message;
    message.append(date).append(":").append(tokenHash);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &length);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xA7 becomes "a7", and the 32-byte hash becomes 64 lower-case
        // characters.
        out.push_back(hex[mac[i] >> 4]);
        out.push_back(hex[mac[i] & 15]);
    }
    return out;
}

bool PlayIds::matches(std::string_view candidate, std::string_view date, std::string_view tokenHash) const {
    const std::string expected = play(date, tokenHash);
    // CRYPTO_memcmp reads the full length from both sides, so a shorter candidate would be read
    // past its end.
    if (candidate.size() != expected.size()) return false;
    return CRYPTO_memcmp(candidate.data(), expected.data(), expected.size()) == 0;
}

}  // namespace scoreapi
