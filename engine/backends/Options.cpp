/*
 * Turns the command line into an Options value or one error text, and builds the usage text.
 * parseOptions looks each argument up in the built-in table and in the game's extra options,
 * settles its value, then lets a built-in's handler check and store it, while an extra is queued
 * with its value for the caller to apply. Parsing stops at the first error. Checks across options
 * wait until all arguments are read, so their order on the line does not matter there.
 */
#include "engine/backends/Options.hpp"

#include <charconv>
#include <cstdio>
#include <regex>
#include <sstream>

namespace app {
namespace {

// One row of the option table. The handler stores the value and returns an empty string, or
// returns the error text to show; a flag's handler is passed an empty value.
struct Builtin {
    const char* name;
    const char* valueName;  // empty for a flag
    const char* help;
    std::string (*apply)(Options&, const std::string&);
};

// Accepts plain digits that fill the whole text: "12x", "-1" and "+1" fail, as does a number too
// big for 64 bits. Twenty characters are enough for the largest, 18446744073709551615.
bool parseWhole(const std::string& text, uint64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string applyDocuments(Options& options, const std::string& value) {
    options.documents = value;
    return {};
}

std::string applyDevice(Options& options, const std::string& value) {
    // Printable ASCII from space to tilde, so control characters and accented letters are refused.
    static const std::regex model(R"([ -~]{1,64})");
    if (!std::regex_match(value, model))
        return "--device needs a model name such as iPhone or \"Kindle Fire\"";
    options.model = value;
    return {};
}

std::string applyPixels(Options& options, const std::string& value) {
    // At most five digits a side keeps stoi within int; the 16384 limit is checked after it.
    static const std::regex size(R"((\d{1,5})x(\d{1,5}))");
    std::smatch match;
    const char* error = "--pixels needs a size WxH in pixels, each from 1 to 16384, such as 750x1334";
    if (!std::regex_match(value, match, size)) return error;
    int width = std::stoi(match[1]), height = std::stoi(match[2]);
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return error;
    options.pixelWidth = width;
    options.pixelHeight = height;
    return {};
}

std::string applyLanguage(Options& options, const std::string& value) {
    // A language of two or three letters, then up to three subtags after a hyphen or underscore.
    // The text is stored as typed, so "pt_BR" keeps its underscore.
    static const std::regex tag(R"([A-Za-z]{2,3}([-_][A-Za-z0-9]{1,8}){0,3})");
    if (!std::regex_match(value, tag)) return "--language needs a language code such as en, fr or pt-BR";
    options.language = value;
    return {};
}

std::string dayText(const Day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    return text;
}

// A day the game cannot count would only be refused later, deep in play: it is refused here.
std::string applyDate(Options& options, const std::string& value) {
    // Needs options.dates, which parseOptions fills before it handles any argument. Both ends of
    // the range are allowed.
    options.date = parseDate(value);
    const DateRange& dates = options.dates;
    // tm counts years from 1900 and months from 0, so 124 and 11 become 2024 and 12.
    const Day day = options.date
                        ? Day{options.date->tm_year + 1900, options.date->tm_mon + 1, options.date->tm_mday}
                        : Day{};
    if (options.date && day >= dates.first && day <= dates.last) return {};
    // Clears a real day that lies outside the range, so a refused date is not left in the options.
    options.date.reset();
    return "--date needs a real calendar day from " + dayText(dates.first) + " to " + dayText(dates.last) +
           " as YYYY-MM-DD, such as 2024-12-01";
}

std::string applySeed(Options& options, const std::string& value) {
    uint64_t seed = 0;
    if (!parseWhole(value, seed)) return "--seed needs a whole number from 0 to 18446744073709551615";
    options.seed = seed;
    return {};
}

std::string applySimulator(Options& options, const std::string&) {
    options.simulator = true;
    return {};
}

std::string applySwitch(Options& options, const std::string& value) {
    static const std::regex form(R"(([A-Za-z_][A-Za-z0-9_]*)(=(.*))?)");
    std::smatch match;
    if (!std::regex_match(value, match, form)) return "--switch needs NAME or NAME=VALUE, such as DEMO";
    // The second group tells a missing value from an empty one: "DEMO" stores "true", "DEMO=" an
    // empty string and "DEMO=2" stores "2". Naming a switch again replaces its value.
    options.switches[match[1]] = match[2].matched ? match[3].str() : "true";
    return {};
}

std::string applyHeadless(Options& options, const std::string&) {
    options.headless = true;
    return {};
}

std::string applyScript(Options& options, const std::string& value) {
    options.script = value;
    return {};
}

std::string applyHelp(Options& options, const std::string&) {
    options.help = true;
    return {};
}

// Both the parser and the usage text read this table, so a new row is accepted and listed at once,
// in the order given here. An empty value name is what makes an option a flag.
const std::vector<Builtin>& builtins() {
    static const std::vector<Builtin> table{
        {"--documents", "DIR", "folder for the player's files (default: the per-user data folder)",
         applyDocuments},
        {"--device", "MODEL", "device model to emulate (default: iPhone)", applyDevice},
        {"--pixels", "WxH", "screen size in pixels, portrait (default: 750x1334)", applyPixels},
        {"--language", "xx", "interface language, such as fr or pt-BR (default: the system's)",
         applyLanguage},
        {"--date", "YYYY-MM-DD", "local date to run on (default: today)", applyDate},
        {"--seed", "N", "seed for random numbers (default: the clock)", applySeed},
        {"--simulator", "", "development mode: diagnostics printed, build switches honoured", applySimulator},
        {"--switch", "NAME[=VALUE]", "turn a build switch on (repeatable; only with --simulator)",
         applySwitch},
        {"--headless", "", "run without a window, on a virtual clock", applyHeadless},
        {"--script", "FILE", "with --headless: play the commands in FILE", applyScript},
        {"--help", "", "show this text", applyHelp},
    };
    return table;
}

// Splits "--name=value" into its two halves; a plain argument keeps an empty value.
std::pair<std::string, std::optional<std::string>> splitArgument(const std::string& argument) {
    // Splits at the first equals sign, so "--switch=DEMO=2" gives "--switch" and "DEMO=2".
    // "--seed=" gives an empty value rather than none, which lets the parser tell the two apart.
    auto equals = argument.find('=');
    if (argument.rfind("--", 0) != 0 || equals == std::string::npos) return {argument, std::nullopt};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// Checks what only makes sense across options.
std::string crossCheck(Options& options, const std::vector<ExtraOption>& extras) {
    if (!options.script.empty() && !options.headless) return "--script runs only with --headless";
    // A headless run needs something to do: a script, or an extra option that brings its own work.
    // The error names those extras.
    if (options.headless && options.script.empty() && !options.headlessWork) {
        std::string error = "--headless needs --script FILE";
        for (const auto& extra : extras)
            if (extra.givesHeadlessWork) error += " or " + extra.name;
        return error;
    }
    // Not an error: the switches are dropped and a note is left for the caller to print.
    if (!options.simulator && !options.switches.empty()) {
        options.notes.push_back("--switch is honoured only with --simulator; ignored");
        options.switches.clear();
    }
    return {};
}

// Pads to 30 characters so the help texts line up: "  --seed N" has 10 and gains 20 spaces. A
// column already 30 or longer gets two spaces instead.
std::string optionColumn(const std::string& name, const std::string& valueName) {
    std::string column = "  " + name + (valueName.empty() ? "" : " " + valueName);
    if (column.size() < 30)
        column.resize(30, ' ');
    else
        column += "  ";
    return column;
}

}  // namespace

// The result keeps pointers to the extra options that were used, so the caller's list must outlive
// it and stay unchanged.
ParseResult parseOptions(const std::vector<std::string>& args, const std::vector<ExtraOption>& extras,
                         const DateRange& dates) {
    ParseResult result;
    Options& options = result.options;
    options.dates = dates;
    for (size_t i = 0; i < args.size(); ++i) {
        auto [name, inlineValue] = splitArgument(args[i]);
        const Builtin* builtin = nullptr;
        const ExtraOption* extra = nullptr;
        for (const auto& candidate : builtins())
            if (name == candidate.name) builtin = &candidate;
        for (const auto& candidate : extras)
            if (name == candidate.name) extra = &candidate;
        if (!builtin && !extra) {
            result.error =
                name.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument '" + name + "'";
            return result;
        }
        std::string valueName = builtin ? builtin->valueName : extra->valueName;
        std::string value;
        if (valueName.empty()) {
            if (inlineValue) {
                result.error = name + " takes no value";
                return result;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Takes the next argument as it stands, even one that starts with dashes, and moves
            // the loop past it.
            value = args[++i];
        } else {
            result.error = name + " needs a value (" + valueName + ")";
            return result;
        }
        if (!valueName.empty() && value.empty()) {
            result.error = name + " needs a value (" + valueName + ")";
            return result;
        }
        // A built-in wins over an extra of the same name.
        if (builtin) {
            result.error = builtin->apply(options, value);
            if (!result.error.empty()) return result;
        } else {
            options.extras.emplace_back(extra, value);
            options.headlessWork = options.headlessWork || extra->givesHeadlessWork;
        }
    }
    // Skipped when help is asked for, so "--help --headless" still shows the text; an error in a
    // single argument has already returned by then.
    if (!options.help) result.error = crossCheck(options, extras);
    return result;
}

std::string usage(const std::string& program, const std::vector<ExtraOption>& extras,
                  const std::vector<std::string>& extraCommands) {
    std::ostringstream out;
    out << "usage: " << program << " [OPTIONS]\n"
        << "       " << program << " --headless --script FILE [OPTIONS]\n"
        << "Runs in a window unless --headless is given.\n\noptions:\n";
    for (const auto& option : builtins())
        out << optionColumn(option.name, option.valueName) << option.help << "\n";
    for (const auto& option : extras)
        out << optionColumn(option.name, option.valueName) << option.help << "\n";
    std::string work;
    for (const auto& option : extras)
        if (option.givesHeadlessWork) work += " or " + option.name;
    out << "\nA headless run needs --script FILE" << work << ".\n"
        << "The default device profile is an iPhone of 750x1334 pixels.\n"
        << "Script lines (one command a line, # starts a comment; content units, virtual ms):\n"
        << "  wait MS | tap X Y | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 MS | key back\n"
        << "  answer N | hold-alert | platform-fails open|share | shot FILE.png | expect-scene NAME\n"
        << "  expect-text TEXT | save-share FILE | log TEXT";
    // The first extra command opens a new line and the rest follow after bars; with none, the
    // built-in list simply ends.
    for (size_t i = 0; i < extraCommands.size(); ++i) out << (i == 0 ? "\n  " : " | ") << extraCommands[i];
    out << "\n";
    return out.str();
}

std::optional<std::tm> parseDate(const std::string& text) {
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    if (!std::regex_match(text, match, form)) return std::nullopt;
    int year = std::stoi(match[1]), month = std::stoi(match[2]), day = std::stoi(match[3]);
    // The pattern proves the digits, not the day: 2023-02-29 passes it and is refused below, while
    // 2024-02-29 is accepted because 2024 is a leap year.
    if (year < 1900 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int length = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > length) return std::nullopt;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // Noon leaves room on both sides for a clock change, so mktime cannot move the date to a
    // neighbouring day; -1 lets it work out daylight saving itself.
    date.tm_hour = 12;
    date.tm_isdst = -1;
    std::mktime(&date);  // fills in the weekday and day of the year
    return date;
}

}  // namespace app
