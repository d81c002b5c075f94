#include "game/libs/data/settings.hpp"

#include <cmath>
#include <cstdio>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "game/libs/data/loadsavetable.hpp"

namespace settings {
namespace {

// A few dozen flags; far more than that is not a settings file.
constexpr files::JsonLimits kLimits{.maxBytes = 1 << 20};

struct Store {
    bool loaded = false;
    // The file exists but could not be read (or kept aside): it is never written over this run.
    bool readOnly = false;
    // The map is what the file holds, so setting a value it already has writes nothing (every
    // launch sets the language again, for one).
    bool matchesFile = false;
    nlohmann::json map = nlohmann::json::object();
};

Store& raw() {
    static Store store;
    return store;
}

// Read again from the file on next use.
[[maybe_unused]] const bool registered = resets::add("settings", [] { unload(); });

// The map, loaded on first use.
Store& store() {
    Store& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        load();
    }
    return s;
}

// A log line about the settings file.
std::string said(const std::string& what) {
    std::string line = "settings: ";
    line.append(kDataFile).append(" ").append(what);
    return line;
}

// The run goes on with the map in memory; said once, when it starts.
void keepReadOnly(Store& s, const std::string& why) {
    if (!s.readOnly) logging::print(said(why + "; running on the settings in memory, none is saved"));
    s.readOnly = true;
}

// A broken file is kept aside before the first save replaces it.
void setAside(Store& s, const files::StoredJson& stored, const std::string& why) {
    if (stored.blank) {
        logging::print(said("is empty; starting from defaults"));
        return;
    }
    auto aside = files::moveAside(files::pathFor(kDataFile, files::Directory::Documents));
    if (!aside) return keepReadOnly(s, "is broken (" + why + ") and could not be moved aside");
    logging::print(
        said("is broken (" + why + "); kept as " + aside->filename().string() + ", starting from defaults"));
}

}  // namespace

Key::Key(double number) {
    // Whole numbers read as integers ("3", not "3.000000"), others in their shortest form.
    char buffer[64];
    if (std::isfinite(number) && std::floor(number) == number && std::abs(number) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.14g", number);
    }
    text_ = buffer;
}

std::optional<nlohmann::json> parse(std::string_view text, std::string* problem) {
    std::string why;
    if (text.size() > kLimits.maxBytes) {
        why = "it is larger than " + std::to_string(kLimits.maxBytes) + " bytes";
    } else {
        files::StoredJson stored = files::parseJson(text, kLimits);
        if (stored.status == files::JsonStatus::Ok && stored.value.is_object())
            return std::move(stored.value);
        why = stored.status != files::JsonStatus::Ok ? stored.problem : "it is not a JSON object";
    }
    if (problem) *problem = why;
    return std::nullopt;
}

void load() {
    Store& s = raw();
    s.loaded = true;
    s.matchesFile = false;
    files::StoredJson stored =
        files::loadJson(files::pathFor(kDataFile, files::Directory::Documents), kLimits);
    switch (stored.status) {
        case files::JsonStatus::Missing:
            return;
        case files::JsonStatus::Unreadable:
            return keepReadOnly(s, "exists but " + stored.problem);
        case files::JsonStatus::Broken:
            return setAside(s, stored, stored.problem);
        case files::JsonStatus::Ok:
            break;
    }
    if (!stored.value.is_object()) return setAside(s, stored, "it is not a JSON object");
    s.map = std::move(stored.value);
    s.readOnly = false;
    s.matchesFile = true;
}

bool save() {
    Store& s = store();
    if (s.readOnly) return false;
    s.matchesFile = loadsavetable::saveTable(s.map, kDataFile);
    return s.matchesFile;
}

bool isReadOnly() {
    return store().readOnly;
}

bool set(const Key& key, const nlohmann::json& value) {
    return setAll({{key, value}});
}

bool setAll(const std::vector<Change>& changes) {
    Store& s = store();
    auto& map = s.map;
    bool changed = false;
    for (const auto& [key, value] : changes) {
        auto found = map.find(key.text());
        const bool unchanged = value.is_null() ? found == map.end() : found != map.end() && *found == value;
        if (unchanged) continue;
        changed = true;
        if (value.is_null()) {
            map.erase(key.text());
        } else {
            map[key.text()] = value;
        }
    }
    if (!changed && s.matchesFile && !s.readOnly) return true;
    return save();
}

std::optional<nlohmann::json> get(const Key& key) {
    const auto& map = store().map;
    auto found = map.find(key.text());
    if (found == map.end()) return std::nullopt;
    return *found;
}

bool isEmpty() {
    return store().map.empty();
}

bool isTrue(const Key& key) {
    auto value = get(key);
    return value && value->is_boolean() && value->get<bool>();
}

double getNumber(const Key& key, double fallback) {
    auto value = get(key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::string getString(const Key& key, const std::string& fallback) {
    auto value = get(key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

const nlohmann::json& data() {
    return store().map;
}

void unload() {
    raw() = Store{};
}

}  // namespace settings
