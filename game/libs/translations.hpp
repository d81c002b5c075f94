#pragma once
// The translation table: for each English interface text (the key, exactly as the code passes it)
// its text in each of the game's ten languages. It is UTF-8 data in "translations.json" in the
// resource tree, read once on first use. Lookups go through globals::translate.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace translations {

// Whether the table has an entry for this English text.
bool hasEntry(const std::string& key);
// The entry's text in a language; nullopt when there is no entry or it lacks the language.
std::optional<std::string> lookup(const std::string& key, const std::string& language);
// The whole table, key to a record of language code to text.
const nlohmann::json& table();
// Reads the table again (tests point the resource directory elsewhere first).
void reload();

}  // namespace translations
