/*
 * Composes the messages a player can share after a solve and hands them to the platform's sharing.
 * For a daily level, dailyResult collects the figures, dailyText turns them into translated lines
 * with one emoji square per row, and sendText shares the result; text and send serve a plain
 * sentence and a picture. Both sending functions record the share in the settings only when the
 * native side reports it as sent, so any other outcome leaves the setting as it was.
 */
#include "game/classes/level/Share.hpp"

#include <array>
#include <filesystem>
#include <limits>

#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "game/classes/Level.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/colors_difference.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace game::share {
namespace {

struct Square {
    const char* glyph;
    colors::RGB colour;  // about as the common emoji faces draw it
};

const std::array<Square, 9> kSquares{{
    {"🟥", {0.87, 0.18, 0.20}},
    {"🟧", {0.96, 0.56, 0.05}},
    {"🟨", {0.99, 0.80, 0.22}},
    {"🟩", {0.46, 0.70, 0.33}},
    {"🟦", {0.27, 0.56, 0.91}},
    {"🟪", {0.62, 0.45, 0.82}},
    {"🟫", {0.64, 0.40, 0.27}},
    {"⬛", {0.16, 0.17, 0.18}},
    {"⬜", {0.92, 0.92, 0.93}},
}};

// Every "{name}" in a translated text becomes the value.
std::string filled(std::string text, const std::string& name, const std::string& value) {
    const std::string mark = "{" + name + "}";
    // The search resumes behind the inserted value, so a value that contains the mark itself
    // cannot make the loop run for ever.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// A channel that is missing or not a number counts as 0, so a damaged colour becomes darker
// instead of failing.
double channel(const nlohmann::json& rgb, const char* name) {
    const auto found = rgb.find(name);
    return found != rgb.end() && found->is_number() ? found->get<double>() : 0.0;
}

}  // namespace

// A non-empty `daily` decides the wording on its own; the chapter name and number are then
// ignored.
std::string text(const std::string& pathname, int displayedNumber, const std::string& daily) {
    if (!daily.empty())
        return "I solved the daily level of " + daily + " in " + build_settings::get("SOCIAL_HANDLE") + "! " +
               globals::APP_URL();
    return "I solved " + pathname + " level " + std::to_string(displayedNumber) + " in " +
           build_settings::get("SOCIAL_HANDLE") + "! " + globals::APP_URL();
}

// More than a question: when sharing is not available it also puts up an alert, so call it only
// when the player has asked to share.
bool canShow() {
    if (native::canShare()) return true;
    native::showAlert("Twitter Installed?", "Twitter must be installed on your device to continue.",
                      {"Ok, thanks!"}, nullptr);
    return false;
}

bool send(const std::string& fileName, files::Directory directory, const std::string& text) {
    // A bare file name only: nothing handed back may lead out of the folder.
    const std::filesystem::path name(fileName);
    // A path with folders differs from its own last part: "a/b.png" against "b.png" is refused,
    // while "shot.png" passes. The empty name, "." and ".." equal their own last part and so need
    // tests of their own.
    const bool bare = !fileName.empty() && name == name.filename() && fileName != "." && fileName != "..";
    if (!bare) {
        logging::print("share: refused the picture name " + fileName);
        return false;
    }
    if (native::share(files::directory(directory) / name, text) != native::ShareResult::Sent) return false;
    settings::set(settings::keys::tweeted, true);
    return true;
}

DailyResult dailyResult(const Level& level) {
    DailyResult result;
    result.date = level.getDailyDate();
    result.swapsUsed = level.getSwapsUsed();
    result.hints = level.getHintsTaken();
    // Counted as of today, not as of the level's date, which may be an earlier day.
    result.streak = dailydata::currentStreak(calendar::today());
    if (const auto& data = level.getLevelData()) {
        // The move count is one more than the swaps: 13 gives 12, and a count of 0 stays at 0.
        // Without level data the swaps and rows keep their defaults.
        result.swaps = std::max(0, data->getMoveCount() - 1);
        for (const auto& hue : data->getHues()) {
            const auto rgb = hue.is_object() ? hue.find("rgb") : hue.end();
            // A hue without an rgb object is passed over, so the message can show fewer squares
            // than the level has rows.
            if (rgb == hue.end() || !rgb->is_object()) continue;
            result.rows.push_back({channel(*rgb, "r"), channel(*rgb, "g"), channel(*rgb, "b")});
        }
    }
    return result;
}

std::string square(const colors::RGB& colour) {
    // Starts at the first square so that there is a result whatever the comparisons give. The
    // strict comparison below lets the earlier entry win a tie.
    const Square* nearest = &kSquares.front();
    double best = std::numeric_limits<double>::infinity();
    for (const auto& each : kSquares) {
        const double difference = colordifference::rgbDifference(colour.r, colour.g, colour.b, each.colour.r,
                                                                 each.colour.g, each.colour.b);
        if (difference < best) {
            best = difference;
            nearest = &each;
        }
    }
    return nearest->glyph;
}

// With 14 swaps used of 12, one hint and a streak of 3, the second line reads "14 of 12 swaps · 1
// hint · streak 3" in English. Only a count of exactly 1 takes the singular text, so 0 gives "0
// hints".
std::string dailyText(const DailyResult& result) {
    const std::string dot = " · ";
    std::string out = filled(globals::translate("Tessiva 3 · daily {date}"), "date", result.date) + "\n";
    out += filled(
        filled(globals::translate("{used} of {swaps} swaps"), "used", std::to_string(result.swapsUsed)),
        "swaps", std::to_string(result.swaps));
    out += dot + filled(globals::translate(result.hints == 1 ? "{n} hint" : "{n} hints"), "n",
                        std::to_string(result.hints));
    out += dot + filled(globals::translate("streak {n}"), "n", std::to_string(result.streak)) + "\n";
    for (const auto& row : result.rows) out += square(row);
    const std::string link = globals::APP_URL();
    // The line break belongs to the link, so without one the message ends on the squares.
    if (!link.empty()) out += "\n" + link;
    return out;
}

bool sendText(const std::string& text) {
    if (native::shareText(text) != native::ShareResult::Sent) return false;
    settings::set(settings::keys::tweeted, true);
    return true;
}

}  // namespace game::share
