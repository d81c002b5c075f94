/*
 * Builds two commands for headless scripts, each a check of the text and a run that acts on it.
 * Nothing is kept between the two, so run parses the same text again and looks at the game as it
 * is at that moment. An empty string means success and anything else is the message of failure.
 * Both take two numbers, read by one shared parser.
 */
#include "game/scenes/level_script.hpp"

#include <charconv>
#include <sstream>

#include "engine/scene/Composer.hpp"
#include "engine/system/System.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/switches.hpp"

namespace game {
namespace {

// Also carries a chapter and a level for open-level, as row and column.
struct Cell {
    int row = 0, column = 0;
};

// The whole word must be consumed, so "3x", "2.5" and "+3" fail, as do 0 and a number too large
// for an int.
bool parseWhole(const std::string& word, int& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= 1;
}

// "ROW COLUMN": two whole numbers from 1, nothing else.
bool parseCell(const std::string& rest, Cell& cell) {
    std::istringstream words(rest);
    std::string row, column, extra;
    if (!(words >> row >> column) || (words >> extra)) return false;
    return parseWhole(row, cell.row) && parseWhole(column, cell.column);
}

// Opening any level at will is for development; a player's game goes by its locks.
bool isDevelopmentRun() {
    return sys::facts().simulator || globals::switches().DEBUG;
}

// Why a chapter and level cannot be opened; empty when they can.
std::string levelProblem(const Cell& wanted) {
    const int path = wanted.row, level = wanted.column;
    // Only upper bounds are tested, since parseCell already refuses anything below 1; the chapter
    // comes first because its level count is asked for next.
    if (path > globals::PATH_COUNT)
        return "there is no chapter " + std::to_string(path) + " (there are " +
               std::to_string(globals::PATH_COUNT) + ")";
    const int levels = gamedata::getLevelCount(path);
    if (level > levels)
        return "chapter " + std::to_string(path) + " has no level " + std::to_string(level) + " (it has " +
               std::to_string(levels) + ")";
    return "";
}

// The board of the scene on show, when that scene hosts play.
Level* levelOnShow() {
    // The cast gives null when no scene is current or the scene is no LevelHost; a host can also
    // have no board yet, so callers test the result.
    auto* host = dynamic_cast<LevelHost*>(composer::getScene(composer::getSceneName()));
    return host ? host->getPlayedLevel() : nullptr;
}

}  // namespace

headless::Command tapBlockCommand() {
    headless::Command command;
    command.name = "tap-block";
    command.synopsis = "tap-block ROW COLUMN";
    command.check = [](const std::string& rest) -> std::string {
        Cell cell;
        return parseCell(rest, cell) ? "" : "tap-block needs a row and a column, each a whole number from 1";
    };
    command.run = [](headless::Session& session, const std::string& rest) -> std::string {
        Cell cell;
        parseCell(rest, cell);
        Level* level = levelOnShow();
        if (!level) return "no level is on show";
        // One count bounds rows and columns alike: with 5, row 6 or column 6 is refused.
        const int size = level->getBoard().getHueCount();
        if (cell.row > size || cell.column > size)
            return "row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                   " is off the board (" + std::to_string(size) + " rows)";
        auto [x, y] = level->getStagePositionAtCoordinate(cell.row, cell.column);
        headless::tap(session, x, y);
        return "";
    };
    return command;
}

headless::Command openLevelCommand() {
    headless::Command command;
    command.name = "open-level";
    command.synopsis = "open-level PATH LEVEL";
    command.check = [](const std::string& rest) -> std::string {
        Cell wanted;
        if (!parseCell(rest, wanted))
            return "open-level needs a chapter and a level, each a whole number from 1";
        if (!isDevelopmentRun()) return "only for development runs (--simulator or --switch DEBUG)";
        return "";
    };
    command.run = [](headless::Session&, const std::string& rest) -> std::string {
        Cell wanted;
        parseCell(rest, wanted);
        std::string problem = levelProblem(wanted);
        if (!problem.empty()) return problem;
        // This only starts the change: run returns before the level is on show, so a script has to
        // wait before tapping a block.
        composer::gotoScene(
            "restart",
            {.effect = "fade", .time = 100, .params = {{"pathid", wanted.row}, {"levelid", wanted.column}}});
        return "";
    };
    return command;
}

}  // namespace game
