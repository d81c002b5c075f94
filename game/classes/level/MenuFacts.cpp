/*
 * Gathers what the menu's parts need to know of one level into a plain value. The onboarding state
 * and the board on show can change while the menu lives, so they are asked for at each call
 * instead of stored.
 */
#include "game/classes/level/MenuFacts.hpp"

#include "game/classes/level/LevelHost.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "services/analytics.hpp"

namespace game::level {

MenuFacts MenuFacts::make(int pathid, int levelid, Data::RecordPtr leveldata, LevelHost* host) {
    MenuFacts facts;
    facts.pathid = pathid;
    facts.levelid = levelid;
    facts.host = host;
    facts.pathname = gamedata::getPathName(pathid);
    // The game data's name comes first; the globals' one only fills in for an empty answer.
    if (facts.pathname.empty()) facts.pathname = globals::pathName(pathid);
    if (leveldata) facts.daily = Data(nullptr, leveldata).getDailyDate();
    facts.accents = Accents(leveldata, facts.pathname);
    // Moved last, since the daily date and the accents above still read the record.
    facts.leveldata = std::move(leveldata);
    if (facts.pathname == "holiday") facts.restAlpha = facts.pageAlpha = 1;
    return facts;
}

bool MenuFacts::onboarded() const {
    return globals::ONBOARDED || isDaily();
}

Level* MenuFacts::level() const {
    return host ? host->getPlayedLevel() : nullptr;
}

void MenuFacts::designEvent(const std::string& id) const {
    analytics::addDesignEvent(id, pathname, std::to_string(levelid));
}

}  // namespace game::level
