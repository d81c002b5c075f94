#include "game/libs/data/settings.hpp"

#include <cmath>
#include <cstdio>

#include "game/libs/data/loadsavetable.hpp"

namespace settings {
namespace {

struct Store {
    bool loaded = false;
    nlohmann::json map = nlohmann::json::object();
};

Store& raw() {
    static Store store;
    return store;
}

// The map, loaded on first use.
Store& store() {
    Store& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        load();
    }
    return s;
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

void load() {
    Store& s = raw();
    s.loaded = true;
    auto record = loadsavetable::loadTable(kDataFile);
    if (record && record->is_object()) s.map = std::move(*record);
}

bool save() {
    return loadsavetable::saveTable(store().map, kDataFile);
}

bool set(const Key& key, const nlohmann::json& value) {
    auto& map = store().map;
    if (value.is_null()) {
        map.erase(key.text());
    } else {
        map[key.text()] = value;
    }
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
