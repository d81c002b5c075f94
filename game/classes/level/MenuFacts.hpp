#pragma once
// What the level menu and each of its parts know of the level they serve: its chapter and number,
// the chapter's name, a daily level's date, the scene holding them, the accent colours over the
// palette's rows and the alphas the chapter draws the controls and the page at.
//   auto facts = MenuFacts::make(2, 7, record, &scene);
//   if (facts.onboarded()) ...;  facts.designEvent("Level:Pause");
//
// A plain value made once as the menu is built; the parts hold it by reference from the menu that
// owns it. The host, when there is one, outlives the menu.
#include <string>

#include "game/classes/level/Accents.hpp"
#include "game/classes/level/Data.hpp"
#include "game/libs/colors.hpp"

namespace game {
class Level;
class LevelHost;
}  // namespace game

namespace game::level {

struct MenuFacts {
    int pathid = 1;
    int levelid = 1;
    Data::RecordPtr leveldata{};
    LevelHost* host{};  // the scene that holds the menu, or null
    std::string pathname;
    std::string daily;  // the date of a daily level; empty in a chapter
    Accents accents;
    double restAlpha = 0.35;  // the controls' at rest
    double pageAlpha = 0.4;   // the page's texts and its close control

    static MenuFacts make(int pathid, int levelid, Data::RecordPtr leveldata, LevelHost* host);

    // Whether the menu serves a daily level: it leads home and keeps no chapter progress.
    bool isDaily() const { return !daily.empty(); }
    // Whether the controls answer: after the first-play tutorial, and always on a daily level,
    // which teaches nothing and so waits for no tutorial.
    bool onboarded() const;
    // The board on show, or null.
    Level* level() const;
    // The colour of icons and texts over that row of the palette (rows from 1).
    colors::RGB accent(int row) const { return accents.get(row); }
    // Number of colours of the level.
    int rowCount() const { return accents.rowCount(); }
    void designEvent(const std::string& id) const;
};

}  // namespace game::level
