#include "game/libs/translations.hpp"

#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "game/libs/data/loadsavetable.hpp"

namespace translations {
namespace {

constexpr const char* kFile = "translations.json";

struct Store {
    bool loaded = false;
    nlohmann::json entries = nlohmann::json::object();
};

Store& raw() {
    static Store s;
    return s;
}

// Read again from the table on next use.
[[maybe_unused]] const bool registered = resets::add("translations", [] { reload(); });

// Keeps only well-formed entries: a record of texts. Anything else is dropped with a log line.
nlohmann::json validated(nlohmann::json parsed) {
    nlohmann::json entries = nlohmann::json::object();
    for (auto& [key, record] : parsed.items()) {
        if (!record.is_object()) {
            logging::print("translations: entry is not a record: " + key);
            continue;
        }
        nlohmann::json texts = nlohmann::json::object();
        for (auto& [language, text] : record.items()) {
            if (text.is_string()) texts[language] = std::move(text);
        }
        entries[key] = std::move(texts);
    }
    return entries;
}

const Store& store() {
    Store& s = raw();
    if (!s.loaded) {
        s.loaded = true;
        if (auto parsed = loadsavetable::loadResourceObject("translations", kFile)) {
            s.entries = validated(std::move(*parsed));
        }
    }
    return s;
}

}  // namespace

bool hasEntry(const std::string& key) {
    return store().entries.contains(key);
}

std::optional<std::string> lookup(const std::string& key, const std::string& language) {
    const auto& entries = store().entries;
    auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    auto text = entry->find(language);
    if (text == entry->end()) return std::nullopt;
    return text->get<std::string>();
}

const nlohmann::json& table() {
    return store().entries;
}

void reload() {
    raw() = Store{};
}

}  // namespace translations
