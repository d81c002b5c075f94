/*
 * Builds the font and text-style tables on first use and keeps them in one catalogue until reload
 * drops it. The build runs in one direction: families get their names for the platform, the themes
 * copy names out of the families, and the international records take a single Noto face. After
 * that only the international part changes, when INTERNATIONAL finds that the current language
 * needs another face. getThemes picks between the two sets at each call, so callers should ask
 * again after a change of language.
 */
#include "game/libs/fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "engine/system/System.hpp"
#include "game/libs/globals.hpp"

namespace fonts {

namespace {

// One style of a family under both of its names. They can differ by more than the extension
// (Tangerine-Bold against Tangerine_Bold.ttf), so neither can be derived from the other.
struct Face {
    const char* style;
    const char* postscript;
    const char* file;
};

// Keeps just one of the two names for each style, so the finished family no longer shows which
// platform it was built for. A style listed twice would keep its last face.
Family family(bool android, std::initializer_list<Face> faces) {
    Family result;
    for (const Face& face : faces) result[face.style] = android ? face.file : face.postscript;
    return result;
}

// The style keys are a contract with the code below: buildThemes looks up "regular" with at(), and
// internationalFontFor does the same with "ja", "ko", "zh" and "italic" of noto. Removing or
// renaming one of these makes the build throw std::out_of_range.
Families buildFamilies(bool android) {
    Families f;
    f.raleway = family(android, {{"thin", "Raleway-Thin", "Raleway-Thin.otf"},
                                 {"xlight", "Raleway-ExtraLight", "Raleway-ExtraLight.otf"},
                                 {"light", "Raleway-Light", "Raleway-Light.otf"},
                                 {"regular", "Raleway-Regular", "Raleway-Regular.otf"},
                                 {"medium", "Raleway-Medium", "Raleway-Medium.otf"},
                                 {"bold", "Raleway-Bold", "Raleway-Bold.otf"}});
    f.sanfrancisco =
        family(android, {{"light", "SanFranciscoText-Light", "SanFranciscoText-Light.otf"},
                         {"regular", "SanFranciscoText-Regular", "SanFranciscoText-Regular.otf"},
                         {"medium", "SanFranciscoText-Medium", "SanFranciscoText-Medium.otf"},
                         {"semibold", "SanFranciscoText-Semibold", "SanFranciscoText-Semibold.otf"}});
    f.jellyka_western =
        family(android, {{"regular", "Jellyka-Western-Princess", "Jellyka-Western-Princess.ttf"}});
    f.jellyka_delicious =
        family(android, {{"regular", "JellykaDeliciousCake", "Jellyka-Delicious-Cake.ttf"}});
    f.jellyka_saintandrew =
        family(android, {{"regular", "Jellyka,-Saint-Andrew's-Queen", "Saint-Andrew-Queen.ttf"}});
    f.miama = family(android, {{"regular", "Miama", "Miama.otf"}});
    f.tangerine = family(android, {{"regular", "Tangerine", "Tangerine_Regular.ttf"},
                                   {"bold", "Tangerine-Bold", "Tangerine_Bold.ttf"}});
    f.windsong = family(android, {{"regular", "Windsong", "Windsong.ttf"}});
    f.youreinvited = family(android, {{"regular", "YoureInvited", "YoureInvited.otf"}});
    f.christmaseve = family(android, {{"regular", "ChristmasEve", "christmaseve.ttf"}});
    f.yummycupcakes = family(android, {{"regular", "YummyCupcakes", "YummyCupcakes.ttf"}});
    f.noto = family(android, {{"regular", "NotoSans", "NotoSans-Regular.ttf"},
                              {"italic", "NotoSans-Italic", "NotoSans-Italic.ttf"},
                              {"ja", "NotoSansCJKjp-DemiLight", "NotoSansCJKjp-DemiLight.otf"},
                              {"ko", "NotoSansCJKkr-DemiLight", "NotoSansCJKkr-DemiLight.otf"},
                              {"zh", "NotoSansCJKsc-DemiLight", "NotoSansCJKsc-DemiLight.otf"}});
    return f;
}

// A text style: size and offsets, then optionally its own font and the gap to its icon.
TextStyle style(double size, double x, double y, std::optional<std::string> font = std::nullopt,
                std::optional<double> iconOffset = std::nullopt) {
    // The font is taken by value and moved on, so each style owns its name and does not depend on
    // the Families it was read from.
    return TextStyle{size, x, y, std::move(font), iconOffset};
}

// In each theme the first braced list fills texts and the second fills menu. The same key may
// stand in both with different values: the enlighten title is 86 in texts and 42 in menu. A style
// without a font of its own is drawn in the theme's font, through Theme::fontOf.
Themes buildThemes(const Families& f) {
    const std::string& youreinvited = f.youreinvited.at("regular");
    const std::string& tangerine = f.tangerine.at("regular");
    const std::string& windsong = f.windsong.at("regular");
    const std::string& christmaseve = f.christmaseve.at("regular");
    Themes t;
    t["about"] = {youreinvited,
                  {{"handcrafted_by", style(20, -2, -34)},
                   {"music_by", style(16, -62, -1)},
                   {"music_captions", style(20, 0, 16)}},
                  {}};
    // The nullopt only holds the font's place so that the icon gap of 16 can follow it; the
    // captions stay in the theme's font.
    t["settings"] = {youreinvited, {{"captions", style(22, 0, 0, std::nullopt, 16)}}, {}};
    t["enlighten"] = {youreinvited,
                      {{"title", style(86, -1, -2)},
                       {"series", style(20, 0, 22)},
                       {"selector", style(82, 0, -3, tangerine)}},
                      {{"title", style(42, 3, 20, youreinvited)},
                       {"level", style(132, -2, 44, tangerine)},
                       {"captions_lower", style(26, 0, 0, youreinvited, 5)},
                       {"captions_progress", style(23, 2, 4, youreinvited)},
                       {"progress", style(76, 0, -20, tangerine)},
                       {"arrangement", style(24, 0, 0)}}};
    t["embrace"] = {
        f.miama.at("regular"),
        {{"title", style(118, -4, 30)}, {"series", style(28, 0, 30)}, {"selector", style(64, -2, 10)}},
        {{"title", style(64, 3, 20)},
         // The stand-in face reaches higher than the original: the number and the percentages sit
         // lower to clear the title and their captions.
         {"level", style(132, -2, 52)},
         {"captions_lower", style(36, 0, 0, std::nullopt, 9)},
         {"captions_progress", style(30, 2, 10)},
         {"progress", style(76, 0, -20)},
         {"arrangement", style(36, 0, 10)}}};
    t["enrapture"] = {f.jellyka_saintandrew.at("regular"),
                      {{"title", style(90, 0, 8)},
                       {"series", style(28, 0, 37, windsong)},
                       {"selector", style(48, -1, 20, windsong)}},
                      {{"title", style(52, 0, 8)},
                       {"level", style(100, 0, 56, windsong)},
                       // A little lower than the original: the stand-in's tall capitals clear the icons.
                       {"captions_lower", style(32, 0, 3, std::nullopt, 6)},
                       {"captions_progress", style(28, 2, 1)},
                       {"progress", style(58, 0, -16, windsong)},
                       {"arrangement", style(36, 0, 10)}}};
    // Two faces share this chapter: the selector and the level number name jellyka_delicious,
    // while the styles without a font, progress among them, fall back to jellyka_western.
    t["endurance"] = {f.jellyka_western.at("regular"),
                      {{"title", style(74, 2, 1)},
                       {"series", style(22, 0, 23)},
                       {"selector", style(48, 0, 6, f.jellyka_delicious.at("regular"))}},
                      {{"title", style(52, 0, 20)},
                       {"level", style(100, 0, 56, f.jellyka_delicious.at("regular"))},
                       {"captions_lower", style(32, 0, 0, std::nullopt, 6)},
                       {"captions_progress", style(28, 2, 8)},
                       // Lower than the original, clear of its caption in the stand-in face.
                       {"progress", style(58, 0, -8)},
                       {"arrangement", style(36, 0, 10)}}};
    t["holiday"] = {f.yummycupcakes.at("regular"),
                    {{"title", style(90, 2, -5, christmaseve)},
                     {"series", style(18, 0, 18)},
                     {"selector", style(44, 0, 5)}},
                    {{"title", style(48, 0, 28, christmaseve)},
                     {"level", style(84, 0, 76)},
                     {"captions_lower", style(22, 0, 6, std::nullopt, 8)},
                     {"captions_progress", style(24, 2, 1)},
                     {"progress", style(48, 0, -4, christmaseve)},
                     {"arrangement", style(24, 0, 12)}}};
    return t;
}

// Puts the given font in every record and no font in any style, so one font covers all the text.
// The chapter record has no title, selector, level or progress entry; code that needs those must
// read them from THEMES().
International buildInternational(const std::string& font) {
    International i;
    i.SETTINGS["about"] = {font,
                           {{"handcrafted_by", style(14, 0, -34)},
                            {"music_by", style(12, -62, -1)},
                            {"music_captions", style(14, 0, 19)}},
                           {}};
    i.SETTINGS["settings"] = {font, {{"captions", style(13, 0, -3, std::nullopt, 16)}}, {}};
    i.SETTINGS["chapter"] = {font,
                             {{"series", style(14, 0, 24)}},
                             {{"captions_lower", style(16, 0, 4, std::nullopt, -2)},
                              {"captions_progress", style(15, 2, -4)},
                              {"arrangement", style(15, 0, 0)}}};
    // THEMES receives copies, not links: a later edit to SETTINGS alone would not show here. This
    // is why a change of font rebuilds the whole record.
    i.THEMES["about"] = i.SETTINGS["about"];
    i.THEMES["settings"] = i.SETTINGS["settings"];
    for (const char* chapter : globals::PATH_NAMES) i.THEMES[chapter] = i.SETTINGS["chapter"];
    return i;
}

// Android devices name fonts by file: every model that is neither iOS ("iP...") nor a Mac.
bool usesFileNames() {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: "iPad4,1" gives 0, while a model with "Mac" further in gives npos and counts as
    // Android.
    const std::string& model = sys::facts().model;
    return model.rfind("iP", 0) != 0 && model.rfind("Mac", 0) != 0;
}

// Null until catalogue() fills it and again after reload(). As a function-local static it is ready
// even when first reached during the start-up of another source file.
std::unique_ptr<Catalogue>& state() {
    static std::unique_ptr<Catalogue> records;
    return records;
}

// Built again for the device and language of the next use.
[[maybe_unused]] const bool registered = resets::add("fonts", [] { reload(); });

}  // namespace

// The table holds pointers to members, not families, so one static map serves every Families
// object. The result points into the object it was called on and lives no longer than that object.
const Family* Families::byName(const std::string& name) const {
    static const std::map<std::string, Family Families::*> members = {
        {"raleway", &Families::raleway},
        {"sanfrancisco", &Families::sanfrancisco},
        {"jellyka_western", &Families::jellyka_western},
        {"jellyka_delicious", &Families::jellyka_delicious},
        {"jellyka_saintandrew", &Families::jellyka_saintandrew},
        {"miama", &Families::miama},
        {"tangerine", &Families::tangerine},
        {"windsong", &Families::windsong},
        {"youreinvited", &Families::youreinvited},
        {"christmaseve", &Families::christmaseve},
        {"yummycupcakes", &Families::yummycupcakes},
        {"noto", &Families::noto}};
    auto it = members.find(name);
    return it == members.end() ? nullptr : &(this->*(it->second));
}

// The codes must match exactly: "zh" gives the Chinese face, but a longer form such as "zh-Hant"
// falls through to the italic one.
std::string internationalFontFor(const Family& noto, const std::string& language) {
    if (language == "ja" || language == "ko" || language == "zh") return noto.at(language);
    return noto.at("italic");
}

// The order matters: both later steps read names out of c.families, which must be filled by then.
Catalogue build(bool android, const std::string& storedLanguage) {
    Catalogue c;
    c.families = buildFamilies(android);
    c.THEMES = buildThemes(c.families);
    c.INTERNATIONAL = buildInternational(internationalFontFor(c.families.noto, storedLanguage));
    return c;
}

const Catalogue& catalogue() {
    auto& records = state();
    // The platform and the stored language are read here once, at the first use after start or
    // reload. Later calls return the same object.
    if (!records) records = std::make_unique<Catalogue>(build(usesFileNames(), globals::getLanguage()));
    return *records;
}

const Families& families() {
    return catalogue().families;
}
const Themes& THEMES() {
    return catalogue().THEMES;
}
// Calling catalogue() first guarantees that state() is not null; state() is then used directly
// because catalogue() gives only const access.
const International& INTERNATIONAL() {
    catalogue();
    // The text engine has no glyph fallback: records kept in the font of an earlier language would
    // draw Japanese, Korean or Chinese captions as empty boxes. They follow the language instead.
    International& records = state()->INTERNATIONAL;
    std::string font = getInternationalFont();
    // One record can stand for all, since buildInternational gives every one the same font. For
    // example, records built for "ja" and then asked for in French hold the Japanese face, differ
    // from Noto italic and are replaced. The replacement frees the old themes, so a Theme
    // reference kept from before the language change must be fetched again.
    if (records.SETTINGS.at("chapter").font != font) records = buildInternational(font);
    return records;
}

// Follows the cached language, whereas the first build uses globals::getLanguage(). If the two
// disagree, the comparison in INTERNATIONAL settles it in favour of this one. It reads families()
// and not INTERNATIONAL(), which calls it and would recurse.
std::string getInternationalFont() {
    return internationalFontFor(families().noto, globals::isAsian() ? globals::getLanguageCache() : "");
}

const Themes& getThemes() {
    return globals::isInternational() ? INTERNATIONAL().THEMES : THEMES();
}

// With the error code passed in, a fonts folder that cannot be opened gives an empty range, and
// nothing is logged. The names are sorted because directory order is unspecified.
void listFontNames() {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(files::directory(files::Directory::Resource) / "fonts", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) logging::print("font: " + name);
}

// Frees the catalogue, and with it everything that earlier references from catalogue(), families()
// or THEMES() point to; callers must fetch them again. Nothing is rebuilt here, so the next use
// picks up the device and language of that moment.
void reload() {
    state().reset();
}

}  // namespace fonts
