/*
 * Serves settings from one JSON object that is loaded on first use and kept until reload. get and
 * getNumber go through find, which logs a missing key once; has asks the store directly and logs
 * no missing key.
 */
#include "game/libs/build_settings.hpp"

#include <set>

#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "game/libs/data/loadsavetable.hpp"

namespace build_settings {
namespace {

constexpr const char* kFile = "build-settings.json";

struct Store {
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
    std::set<std::string> reported;  // missing keys already logged
};

Store& raw() {
    static Store s;
    return s;
}

// Read again from the file on next use.
[[maybe_unused]] const bool registered = resets::add("build_settings", [] { reload(); });

// The settings, read on first use.
Store& store() {
    Store& s = raw();
    if (!s.loaded) {
        // Set before the load, so a failed read leaves the empty object in place and is not tried
        // again until reload.
        s.loaded = true;
        if (auto values = loadsavetable::loadResourceObject("build settings", kFile))
            s.values = std::move(*values);
    }
    return s;
}

const nlohmann::json* find(const std::string& key) {
    Store& s = store();
    auto it = s.values.find(key);
    if (it != s.values.end()) return &*it;
    if (s.reported.insert(key).second) logging::print("build settings: no value for " + key);
    return nullptr;
}

}  // namespace

std::string get(const std::string& key, const std::string& fallback) {
    const auto* value = find(key);
    // A value of another kind also gives the fallback, without a log line, since the key was
    // found.
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

double getNumber(const std::string& key, double fallback) {
    const auto* value = find(key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

bool has(const std::string& key) {
    return store().values.contains(key);
}

void reload() {
    // Clears reported too, so missing keys are logged afresh.
    raw() = Store{};
}

}  // namespace build_settings
