/*
 * Reads stored settings defensively: each reader looks its key up in the settings map, tests what
 * it finds and falls back on a default, leaving the stored value as it is.
 */
#include "game/libs/data/settings_keys.hpp"

#include <cmath>

#include "game/libs/chapters.hpp"

namespace settings {

// The key's bound is a literal 5, so a new chapter stops the build here; otherwise its stored
// number would read as 1.
static_assert(keys::lastPathUsed.high == globals::PATH_COUNT, "every chapter can be the last one used");

std::optional<int> checked(const WholeKey& key, const nlohmann::json& value) {
    // Compared as a double first: a stored 1e300 or 2^70 never reaches an int.
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // A stored 3.0 passes as 3; 2.5 is refused, not rounded.
    if (!std::isfinite(number) || std::floor(number) != number) return std::nullopt;
    if (number < key.low || number > key.high) return std::nullopt;
    return static_cast<int>(number);
}

int read(const WholeKey& key) {
    return read(key, key.fallback);
}

// The fallback is returned without a range check.
int read(const WholeKey& key, int fallback) {
    auto stored = get(key.name);
    auto value = stored ? checked(key, *stored) : std::nullopt;
    return value ? *value : fallback;
}

bool read(const FlagKey& key) {
    return isTrue(key.name);
}

std::string read(const TextKey& key) {
    return getString(key.name, key.fallback);
}

namespace keys {

std::string completed(const std::string& chapter) {
    return chapter + "Completed";
}

// carryOutReset clears sizes 3 to 7 one by one; a flag for another size would outlive a reset.
std::string masterCompleted(int size) {
    return "master" + std::to_string(size) + "Completed";
}

}  // namespace keys

}  // namespace settings
