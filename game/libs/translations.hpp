#pragma once
// The translation table: for each English interface text (the key, exactly as the code passes it)
// its text in each of the game's ten languages. It is UTF-8 data in "translations.json" in the
// resource tree, read once on first use. Lookups go through globals::translate.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace translations {

// Whether the table has an entry for this English text.
bool hasEntry(const std::string& key);
// The entry's text in a language; nullopt when there is no entry or it lacks the language.
std::optional<std::string> lookup(const std::string& key, const std::string& language);
// The whole table, key to a record of language code to text.
const nlohmann::json& table();
// Reads the table again (tests point the resource directory elsewhere first).
void reload();

// The table is read at every launch, for the first scene's captions, so the plain form the shipped
// file has (one record of texts per entry, simple escapes only, no name twice) is read directly,
// without building a JSON document; any other text goes to the full JSON reader, which keeps the
// well-formed entries. Where the direct reading takes a text, both give the same table.
// The table the direct reading gives; nullopt when the text is not in that plain form.
std::optional<nlohmann::json> readPlain(std::string_view text);
// The table the full JSON reader gives; nullopt when the text is not a JSON object.
std::optional<nlohmann::json> readFull(std::string_view text);

}  // namespace translations
