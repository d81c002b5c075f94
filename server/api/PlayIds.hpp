#pragma once
// Play ids bind a submission to its token and date without the server keeping any state:
// hex(HMAC-SHA256(key, DATE + ":" + sha256hex(token))). The key is 32 random bytes the server
// makes once and keeps in its data folder, readable by its owner only.
#include <filesystem>
#include <string>
#include <string_view>

namespace scoreapi {

class PlayIds {
  public:
    static constexpr size_t kKeyBytes = 32;

    explicit PlayIds(std::string_view key);
    // Reads the key file in the folder, or makes it (mode 0600) when absent; throws
    // std::runtime_error when it cannot be read or made or is not a key.
    static PlayIds fromFolder(const std::filesystem::path& folder);

    // The play id of a token's hash for that date.
    std::string play(std::string_view date, std::string_view tokenHash) const;
    // Whether `candidate` is that play id (compared in constant time).
    bool matches(std::string_view candidate, std::string_view date, std::string_view tokenHash) const;

  private:
    std::string key_;
};

}  // namespace scoreapi
