/*
 * Looks up settings in a JSON object that is parsed once, on the first lookup, and kept in a
 * function-local static. The getters reach it through store(), which loads on demand. reload()
 * swaps in a fresh Store through raw(), so the next lookup reads the file again and missing keys
 * are logged anew.
 */
#include "game/libs/build_settings.hpp"

#include <set>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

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

// The settings, read on first use.
Store& store() {
    Store& s = raw();
    if (!s.loaded) {
        // Set before the read, so a missing or malformed file is tried and logged once; later
        // lookups use the empty object.
        s.loaded = true;
        auto text = files::readFile(files::pathFor(kFile, files::Directory::Resource));
        auto parsed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (parsed.is_object()) {
            s.values = std::move(parsed);
        } else {
            logging::print(std::string("build settings: ") + kFile +
                           (text ? " is not a JSON object" : " is missing"));
        }
    }
    return s;
}

const nlohmann::json* find(const std::string& key) {
    Store& s = store();
    auto it = s.values.find(key);
    // The pointer goes into the store and dies with reload(), so callers copy the value out at
    // once.
    if (it != s.values.end()) return &*it;
    if (s.reported.insert(key).second) logging::print("build settings: no value for " + key);
    return nullptr;
}

}  // namespace

std::string get(const std::string& key, const std::string& fallback) {
    const auto* value = find(key);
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
    raw() = Store{};
}

}  // namespace build_settings
