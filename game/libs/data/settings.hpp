#pragma once
// The player's preferences and flags: one flat key/value map in memory, written through to
// "settings.json" in the documents directory on every change.
//   settings::set("musicVolume", 0);            // the file holds 0 when this returns
//   if (settings::isTrue("introShown")) ...
//   settings::setAll({{"onboarded", false}, {"introShown", false}});  // one write for both
// Numbers are read through settings::read (settings_keys.hpp).
#include <nlohmann/json.hpp>

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settings {

inline constexpr const char* kDataFile = "settings.json";

// A settings key. Numbers are turned into their text form, so 1 and "1" name the same setting.
class Key {
  public:
    Key(const char* text) : text_(text) {}
    Key(std::string text) : text_(std::move(text)) {}
    Key(std::string_view text) : text_(text) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Key(T number) : text_(std::to_string(number)) {}
    Key(double number);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The settings in a file's text: a JSON object within the size and nesting bounds, or nullopt
// with the reason in `problem`. Touches no file.
std::optional<nlohmann::json> parse(std::string_view text, std::string* problem = nullptr);

// Replaces the map with the file's content when it exists and decodes; otherwise keeps the map.
// A broken file is moved aside as "settings.json.broken-DATE" (the next save starts afresh); a
// file that exists but cannot be read is never written over: the run keeps its map in memory.
void load();
// Writes the whole map to the file. False when it cannot be written (the map keeps the change).
bool save();
// Whether saving is off for this run because the file could not be read.
bool isReadOnly();
// Stores a value (boolean, number or text) and saves before returning; null removes the key.
bool set(const Key& key, const nlohmann::json& value);
// Settings that change together: stored together and saved once, so the file never holds some of
// them without the others. Nothing is written when every value is already stored.
using Change = std::pair<Key, nlohmann::json>;
bool setAll(const std::vector<Change>& changes);
// The stored value, or nullopt when the key was never written.
std::optional<nlohmann::json> get(const Key& key);
// True when nothing is stored.
bool isEmpty();

// Whether the value is the boolean true (absent counts as false).
bool isTrue(const Key& key);
// The value when it is a number, else the fallback. For checks of what is stored: the game reads
// its numbers through settings::read (settings_keys.hpp), which checks their range.
double getNumber(const Key& key, double fallback = 0);
// The value when it is a text, else the fallback.
std::string getString(const Key& key, const std::string& fallback = "");

// The whole map, for diagnostics and scripted checks.
const nlohmann::json& data();
// Forgets the map so that the next use loads the file again (the documents folder changed).
void unload();

}  // namespace settings
