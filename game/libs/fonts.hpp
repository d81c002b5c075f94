#pragma once
// Every typeface the game uses, and the typographic themes: for each chapter and for the about and
// settings screens, the font, size and small offsets of each kind of text.
//   const fonts::TextStyle& title = fonts::THEMES().at("holiday").menu.at("title");
//   auto text = display::newText(group, "holiday", x + title.xOffset, title.yOffset,
//                                fonts::THEMES().at("holiday").fontOf(title), title.size);
// Names are the fonts' PostScript names, or their file names on Android devices; the engine finds
// either in res/fonts by the name's stem.
#include <map>
#include <optional>
#include <string>

namespace fonts {

// One family: style ("regular", "bold", "ja"...) to font name.
using Family = std::map<std::string, std::string>;

struct Families {
    Family raleway, sanfrancisco, jellyka_western, jellyka_delicious, jellyka_saintandrew, miama, tangerine,
        windsong, youreinvited, christmaseve, yummycupcakes, noto;
    // The family of that name ("raleway", "noto"...), or null.
    const Family* byName(const std::string& name) const;
};

// How one kind of text is set. Offsets are added to the caller's position.
struct TextStyle {
    double size = 0;
    double xOffset = 0;
    double yOffset = 0;
    std::optional<std::string> font;   // replaces the theme's font when present
    std::optional<double> iconOffset;  // gap between a caption and the icon under it
};

struct Theme {
    std::string font;  // the default font of the theme's texts
    std::map<std::string, TextStyle> texts;
    std::map<std::string, TextStyle> menu;
    // The font a text of this theme is set in: its own, else the theme's.
    const std::string& fontOf(const TextStyle& style) const { return style.font ? *style.font : font; }
};

// Themes by key: a chapter name, "about" or "settings".
using Themes = std::map<std::string, Theme>;

// The themes used for translated captions in every language but English: one record per screen
// ("about", "settings", "chapter"), all in the international font, and the same records by key.
struct International {
    std::map<std::string, Theme> SETTINGS;
    Themes THEMES;
};

// Everything the module holds, built for one platform and one stored language.
struct Catalogue {
    Families families;
    Themes THEMES;
    International INTERNATIONAL;
};

// Builds the records: file names when `android`, else PostScript names; the international themes
// take the international font of `storedLanguage` (an empty or unknown code gives Noto italic).
Catalogue build(bool android, const std::string& storedLanguage);

// The international font for a language code: the Noto CJK face of "ja", "ko" or "zh", else Noto
// italic.
std::string internationalFontFor(const Family& noto, const std::string& language);

// The module's records, built on first use from the platform and the language the settings hold
// then. The international records follow later changes of language, so that their font can always
// draw the language's script.
const Catalogue& catalogue();
const Families& families();
const Themes& THEMES();
const International& INTERNATIONAL();

// The international font for the current language (follows changes of language).
std::string getInternationalFont();
// THEMES in English, the international themes otherwise.
const Themes& getThemes();
// Logs the name of every font the game can load (a diagnostic).
void listFontNames();

// Builds the records anew on next use (tests; a new run's start).
void reload();

}  // namespace fonts
