/*
 * Keeps the interface language in a setting and in a cached copy, and translates texts with it.
 * updateLanguage writes both, while setLanguage alone leaves a filled cache as it was until
 * setLanguageCache or clearLanguageCache runs. isInternational, isAsian and translate read through
 * getLanguageCache, so its override and its fallback reach all three.
 */
#include "game/libs/language.hpp"

#include <algorithm>
#include <cctype>

#include "engine/system/System.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/switches.hpp"
#include "game/libs/translations.hpp"

namespace globals {
namespace {

std::string& languageCache() {
    static std::string cache;
    return cache;
}

}  // namespace

void updateLanguage() {
    // Only the first two characters count: "pt-BR" becomes "pt", while "nl-NL" becomes "nl", which
    // LOCALIZATIONS lacks, and so ends as "en".
    std::string code = sys::preferredLanguage().substr(0, 2);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!isLanguageValid(code)) code = DEFAULT_LANGUAGE;
    setLanguage(code);
    setLanguageCache();
}

void setLanguage(const std::string& code) {
    settings::set(settings::keys::language, code);
}

std::string getLanguage() {
    return settings::read(settings::keys::language);
}

bool isLanguageValid(const std::string& code) {
    return std::find(LOCALIZATIONS.begin(), LOCALIZATIONS.end(), code) != LOCALIZATIONS.end();
}

void setLanguageCache() {
    languageCache() = getLanguage();
}

std::string getLanguageCache() {
    std::string& cache = languageCache();
    // If the setting also reads as empty, the cache stays empty and the next call asks the setting
    // again.
    if (cache.empty()) cache = getLanguage();
    Switches s = switches();
    if (!s.TEST_LANGUGAGE.empty()) return s.TEST_LANGUGAGE;
    // A setting that holds no supported code (false after a reset) reads as the default.
    return isLanguageValid(cache) ? cache : DEFAULT_LANGUAGE;
}

void clearLanguageCache() {
    languageCache().clear();
}

bool isInternational() {
    return getLanguageCache() != "en";
}

bool isAsian() {
    std::string code = getLanguageCache();
    return isInternational() && (code == "ko" || code == "ja" || code == "zh");
}

std::string translate(const std::string& text, bool pad) {
    std::string language = getLanguageCache();
    // Padding is for English only; a text missing from the table returns below without it, even in
    // English.
    if (language != "en") pad = false;
    if (!translations::hasEntry(text)) return text;
    // An entry that lacks this language falls back to the text passed in.
    std::string result = translations::lookup(text, language).value_or(text);
    return pad ? " " + result + " " : result;
}

}  // namespace globals
