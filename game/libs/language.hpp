#pragma once
// The interface language: the device's preference narrowed to one of the ten supported codes,
// kept in the setting "language" and in a cache, and the text lookup through the translation
// table (translations.hpp) in that language.
//   globals::updateLanguage();                          // at start, resume and after a reset
//   std::string title = globals::translate("Reset Game");
#include <array>
#include <string>

namespace globals {

inline constexpr const char* DEFAULT_LANGUAGE = "en";
inline constexpr std::array<const char*, 10> LOCALIZATIONS{"en", "fr", "de", "it", "ja",
                                                           "zh", "es", "ru", "ko", "pt"};

// Reads the device's language preference, keeps a supported two-letter code (else "en"),
// stores it in the setting "language" and refreshes the cache.
void updateLanguage();
void setLanguage(const std::string& code);
// The setting "language"; empty when it is not a text (false right after a reset).
std::string getLanguage();
bool isLanguageValid(const std::string& code);
// Copies the setting "language" into the cache.
void setLanguageCache();
// The cached code (filled from the setting when empty); TEST_LANGUGAGE overrides it in debug.
std::string getLanguageCache();
// Empties the cache, as at launch: the next read fills it from the setting.
void clearLanguageCache();
// The cached language is not English.
bool isInternational();
// International and Korean, Japanese or Chinese (callers pick fonts with it).
bool isAsian();
// The text in the player's language; English texts found in the table may be padded with a blank
// on each side. Texts missing from the table pass through unchanged.
std::string translate(const std::string& text, bool pad = false);

}  // namespace globals
