#include "game/libs/globals.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/translations.hpp"

namespace globals {
namespace {

Switches& asked() {
    static Switches s;
    return s;
}

std::string& languageCache() {
    static std::string cache;
    return cache;
}

bool isPathID(int pathid) {
    return pathid >= 1 && pathid <= PATH_COUNT;
}

// The boolean switches by name, for the command line and setSwitch.
struct NamedFlag {
    const char* name;
    bool Switches::*flag;
};
constexpr NamedFlag kFlags[] = {
    {"DEBUG", &Switches::DEBUG},
    {"DEBUG_PLAY_LEVEL", &Switches::DEBUG_PLAY_LEVEL},
    {"DEBUG_HIDE_EFFECTS", &Switches::DEBUG_HIDE_EFFECTS},
    {"DEMO", &Switches::DEMO},
    {"USE_LEVEL_EDITOR", &Switches::USE_LEVEL_EDITOR},
    {"GENERATE_EASY_LEVELS", &Switches::GENERATE_EASY_LEVELS},
    {"ENABLE_ALL_LEVELS", &Switches::ENABLE_ALL_LEVELS},
};

bool isOff(const std::string& value) {
    return value == "0" || value == "false" || value == "off" || value == "no";
}

// Switches given on the command line (--switch NAME[=VALUE], kept only in the simulator).
void applyCommandLine(Switches& s) {
    for (const auto& [name, flag] : kFlags) {
        if (auto value = sys::switchValue(name)) s.*flag = !isOff(*value);
    }
    const std::pair<const char*, int Switches::*> numbers[] = {{"DEBUG_PATH", &Switches::DEBUG_PATH},
                                                               {"DEBUG_LEVEL", &Switches::DEBUG_LEVEL}};
    for (const auto& [name, field] : numbers) {
        auto value = sys::switchValue(name);
        if (!value) continue;
        // The whole text must be the number: "7abc" is no 7.
        int number = 0;
        auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
        if (ec == std::errc() && end == value->data() + value->size() && !value->empty()) {
            s.*field = number;
        } else {
            logging::print(std::string("switch ") + name + " needs a whole number");
        }
    }
    if (auto value = sys::switchValue("TEST_LANGUGAGE")) s.TEST_LANGUGAGE = *value;
}

}  // namespace

int levelCount(int pathid) {
    return isPathID(pathid) ? LEVEL_COUNT[pathid - 1] : 0;
}

std::string pathName(int pathid) {
    return isPathID(pathid) ? PATH_NAMES[pathid - 1] : "";
}

Switches switches() {
    Switches s = asked();
    applyCommandLine(s);
    if (!sys::facts().simulator) {
        s.DEMO = s.DEBUG = s.DEBUG_HIDE_EFFECTS = s.ENABLE_ALL_LEVELS = s.USE_LEVEL_EDITOR = false;
    }
    if (!s.DEBUG) {
        s.DEBUG_PLAY_LEVEL = false;
        s.TEST_LANGUGAGE.clear();
    }
    return s;
}

void setSwitches(const Switches& wanted) {
    asked() = wanted;
}

bool setSwitch(const std::string& name, bool on) {
    for (const auto& [known, flag] : kFlags) {
        if (name == known) {
            asked().*flag = on;
            return true;
        }
    }
    return false;
}

files::Directory DATA_DIRECTORY() {
    return switches().USE_LEVEL_EDITOR ? files::Directory::Documents : files::Directory::Resource;
}

std::string APP_ID() {
    return build_settings::get("APP_ID");
}

std::string APP_URL() {
    return build_settings::get("APP_URL");
}

int getPathIDByName(const std::string& name) {
    for (int i = 0; i < PATH_COUNT; ++i) {
        if (name == PATH_NAMES[i]) return i + 1;
    }
    return 1;
}

int getCurrentPathID() {
    double stored = settings::getNumber("lastPathUsed", 1);
    // In range before the cast: a stored 1e300 does not fit an int.
    if (!(stored >= 1 && stored <= PATH_COUNT) || std::floor(stored) != stored) return 1;
    return static_cast<int>(stored);
}

std::string getCurrentPathName() {
    return pathName(getCurrentPathID());
}

int getInitialPathID() {
    std::tm today = sys::localTime();
    bool lateNovember = today.tm_mon == 10 && today.tm_mday >= 20;
    bool winter = today.tm_mon == 11 || today.tm_mon == 0;
    return (lateNovember || winter) ? 1 : FIRST_DEFAULT_PATH_ID;
}

void updateLanguage() {
    std::string code = sys::preferredLanguage().substr(0, 2);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!isLanguageValid(code)) code = DEFAULT_LANGUAGE;
    setLanguage(code);
    setLanguageCache();
}

void setLanguage(const std::string& code) {
    settings::set("language", code);
}

std::string getLanguage() {
    return settings::getString("language");
}

bool isLanguageValid(const std::string& code) {
    return std::find(LOCALIZATIONS.begin(), LOCALIZATIONS.end(), code) != LOCALIZATIONS.end();
}

void setLanguageCache() {
    languageCache() = getLanguage();
}

std::string getLanguageCache() {
    std::string& cache = languageCache();
    if (cache.empty()) cache = getLanguage();
    Switches s = switches();
    if (!s.TEST_LANGUGAGE.empty()) return s.TEST_LANGUGAGE;
    // A setting that holds no supported code (false after a reset) reads as the default.
    return isLanguageValid(cache) ? cache : DEFAULT_LANGUAGE;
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
    if (language != "en") pad = false;
    if (!translations::hasEntry(text)) return text;
    std::string result = translations::lookup(text, language).value_or(text);
    return pad ? " " + result + " " : result;
}

std::string localTimeStamp() {
    std::tm now = sys::localTime();
    char text[128];
    size_t length = std::strftime(text, sizeof text, "%c", &now);
    return std::string(text, length);
}

display::Color getBackgroundColor(int) {
    if (settings::isTrue("sleepMode")) return {0, 0, 0, 1};
    return {1, 1, 1, 1};
}

std::array<DotLayout, 6> getMoveCountPositions(int count, double size) {
    double s = size;
    if (count > 5) {
        s = size * 1.45;
    } else if (count > 4) {
        s = size * 1.25;
    }
    double h = std::sqrt(s * s - (s / 2) * (s / 2));
    return {{
        {{0, 0}},
        {{-s, 0}, {s, 0}},
        {{0, -h}, {-s, h}, {s, h}},
        {{s, -s}, {-s, -s}, {-s, s}, {s, s}},
        {{0, 0}, {s, -s}, {-s, -s}, {-s, s}, {s, s}},
        {{-s, 0}, {s, 0}, {s, -s}, {-s, -s}, {-s, s}, {s, s}},
    }};
}

DotLayout getMoveCountLayout(int count, double size) {
    if (count < 1 || count > 6) return {};
    return getMoveCountPositions(count, size)[count - 1];
}

bool isRatingEnabled(int levelid) {
    bool enabled = settings::isTrue("ratingEnabled") || levelid >= RATE_MIN_LEVEL_ID;
    if (enabled && !settings::isTrue("ratingEnabled")) settings::set("ratingEnabled", true);
    return enabled;
}

void resetSlots() {
    languageCache().clear();
    ONBOARDED = false;
    BACKGROUND.reset();
    RATING.reset();
    logo.reset();
    logo3.reset();
}

}  // namespace globals
