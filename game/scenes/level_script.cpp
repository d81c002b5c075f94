#include "game/scenes/level_script.hpp"

#include <charconv>
#include <sstream>

#include "engine/scene/Composer.hpp"
#include "game/scenes/level.hpp"

namespace game {
namespace {

struct Cell {
    int row = 0, column = 0;
};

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

Level* levelOnShow() {
    if (composer::getSceneName() != "level") return nullptr;
    auto* scene = dynamic_cast<LevelScene*>(composer::getScene("level"));
    return scene ? scene->getLevel().get() : nullptr;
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
        const int size = level->getHueCount();
        if (cell.row > size || cell.column > size)
            return "row " + std::to_string(cell.row) + ", column " + std::to_string(cell.column) +
                   " is off the board (" + std::to_string(size) + " rows)";
        auto [x, y] = level->getStagePositionAtCoordinate(cell.row, cell.column);
        headless::tap(session, x, y);
        return "";
    };
    return command;
}

}  // namespace game
