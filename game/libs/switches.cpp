/*
 * Resolves the switches in force from three layers: the stored set, the command line laid over it,
 * then the forced-off rules. The stored set is one static object that setSwitches replaces whole
 * and setSwitch changes by name. Each call of switches() works the layers out again on a copy, so
 * neither the command line nor a forced-off value is written back to the store.
 */
#include "game/libs/switches.hpp"

#include <charconv>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"

namespace globals {
namespace {

Switches& asked() {
    static Switches s;
    return s;
}

// The boolean switches by name, for the command line and setSwitch.
struct NamedFlag {
    const char* name;
    bool Switches::*flag;
};
// setSwitch and the command line both look names up here, so a boolean switch missing from this
// table can be set only through setSwitches.
constexpr NamedFlag kFlags[] = {
    {"DEBUG", &Switches::DEBUG},
    {"DEBUG_PLAY_LEVEL", &Switches::DEBUG_PLAY_LEVEL},
    {"DEBUG_HIDE_EFFECTS", &Switches::DEBUG_HIDE_EFFECTS},
    {"DEBUG_HOLD_CUES", &Switches::DEBUG_HOLD_CUES},
    {"DEMO", &Switches::DEMO},
    {"USE_LEVEL_EDITOR", &Switches::USE_LEVEL_EDITOR},
    {"GENERATE_EASY_LEVELS", &Switches::GENERATE_EASY_LEVELS},
    {"ENABLE_ALL_LEVELS", &Switches::ENABLE_ALL_LEVELS},
    {"CLEAR_MARKS", &Switches::CLEAR_MARKS},
};

// The comparison is exact: "off" turns a switch off, but "OFF" or "7" counts as on.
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
        // from_chars stops at the first character that is no digit, so "7abc" parses as 7 with end
        // short of the text's end and is refused. A refused value leaves the field as it was.
        if (ec == std::errc() && end == value->data() + value->size() && !value->empty()) {
            s.*field = number;
        } else {
            logging::print(std::string("switch ") + name + " needs a whole number");
        }
    }
    if (auto value = sys::switchValue("TEST_LANGUGAGE")) s.TEST_LANGUGAGE = *value;
}

}  // namespace

Switches switches() {
    Switches s = asked();
    applyCommandLine(s);
    if (!sys::facts().simulator) {
        s.DEMO = s.DEBUG = s.DEBUG_HIDE_EFFECTS = s.DEBUG_HOLD_CUES = s.ENABLE_ALL_LEVELS =
            s.USE_LEVEL_EDITOR = false;
    }
    // Runs after the simulator check, so a DEBUG forced off there takes DEBUG_PLAY_LEVEL and
    // TEST_LANGUGAGE with it.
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

}  // namespace globals
