/*
 * Runs one visit to a level: create turns the scene parameters into a checked record and a menu,
 * show builds the board from that record once the scene has arrived, and hide tears all of it down
 * and then removes the scene. The record pointer carries the outcome between these steps: when it
 * stays null, show leaves for the home scene. The board, the menu and the tutorials call back
 * through the host methods, which tolerate a missing menu, board or factory.
 */
#include "game/scenes/level.hpp"

#include "engine/input/Touch.hpp"
#include "engine/system/Log.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "game/scenes/restart.hpp"
#include "game/wiring.hpp"

namespace game {

namespace {

LevelScene::MenuFactory& menuFactory() {
    return wiring().menu;
}

LevelScene::InstructionsFactory& levelInstructionsFactory() {
    return wiring().levelInstructions;
}

LevelScene::InstructionsFactory& hintInstructionsFactory() {
    return wiring().hintInstructions;
}

// A value that is absent or not a number gives the fallback; a fraction such as 2.7 is cut to 2.
int intParam(const nlohmann::json& params, const char* key, int fallback) {
    return params.is_object() && params.contains(key) && params[key].is_number() ? params[key].get<int>()
                                                                                 : fallback;
}

// Skips null and resets the pointer last, so a repeated call does nothing; tearDown relies on this
// because hide, destroy and the destructor can each run it.
template <class T>
void destroyAndRemove(std::shared_ptr<T>& object) {
    if (!object) return;
    object->destroy();
    object->removeSelf();
    object.reset();
}

}  // namespace

void LevelScene::setMenuFactory(MenuFactory factory) {
    menuFactory() = std::move(factory);
}

void LevelScene::setLevelInstructionsFactory(InstructionsFactory factory) {
    levelInstructionsFactory() = std::move(factory);
}

void LevelScene::setHintInstructionsFactory(InstructionsFactory factory) {
    hintInstructionsFactory() = std::move(factory);
}

LevelScene::~LevelScene() {
    tearDown();
}

// Today's own date passes, since only a greater day number is refused; either refusal is logged
// and gives nullopt.
std::optional<nlohmann::json> LevelScene::dailyRecord(const std::string& text) {
    auto date = calendar::parseDate(text);
    if (!date) {
        logging::print("daily level \"" + text + "\" is not a date from " + calendar::rangeText());
        return std::nullopt;
    }
    // Only days that have come: a level of a date to come is never played.
    if (calendar::dayNumber(*date) > calendar::dayNumber(calendar::today())) {
        logging::print("daily level " + text + " is still to come");
        return std::nullopt;
    }
    return generation::dailyLevel(*date);
}

void LevelScene::create(const nlohmann::json& params) {
    const bool daily = params.is_object() && params.contains("daily") && params["daily"].is_string();
    std::optional<nlohmann::json> record;
    if (daily) {
        // Stored before the check, so a refused date such as tomorrow's still counts as daily and
        // show returns to the home menu.
        daily_ = params["daily"].get<std::string>();
        record = dailyRecord(daily_);
        // The chapter whose character it takes, and its day of the week.
        pathid_ = record ? jsonInt(*record, "pathid") : 0;
        levelid_ = record ? jsonInt(*record, "id") : 0;
    } else {
        pathid_ = intParam(params, "pathid", 1);
        levelid_ = intParam(params, "levelid", 0);
        record = gamedata::getLevelData(pathid_, levelid_);
    }
    if (!record) {
        logging::print("level " + std::to_string(pathid_) + "-" + std::to_string(levelid_) + " not found");
    } else if (auto problem = Data::problem(*record); !problem.empty()) {
        logging::print("level " + std::to_string(pathid_) + "-" + std::to_string(levelid_) +
                       " cannot be played: " + problem);
    } else {
        leveldata_ = std::make_shared<nlohmann::json>(std::move(*record));
    }
    // The menu shares this record with the board made later in show; in the level editor or
    // without a factory menu_ stays null, hence the checks on it elsewhere.
    if (leveldata_ && !globals::switches().USE_LEVEL_EDITOR && menuFactory())
        menu_ = menuFactory()(view, pathid_, levelid_, leveldata_, this);
}

void LevelScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase == composer::Phase::Will) music::enter(music::Place::Level);
    if (phase != composer::Phase::Did) return;
    if (!leveldata_) {
        // Nothing to play: back to where it was chosen rather than an empty screen.
        if (isDaily())
            gotoHome();
        else
            gotoPaths();
        return;
    }
    level_ = Level::create(view, leveldata_, this);
    // The menu was made first, in create, so the new board would otherwise cover it.
    if (menu_) menu_->toFront();
}

void LevelScene::hide(composer::Phase phase) {
    // The parts go before the scene leaves; the scene itself is removed only in the later phase,
    // so the next visit runs create again.
    if (phase == composer::Phase::Will) {
        music::leave(music::Place::Level);
        tearDown();
        return;
    }
    composer::removeScene(name());
}

void LevelScene::destroy() {
    tearDown();
}

void LevelScene::tearDown() {
    // Drops the touch focus so that none stays bound to an object destroyed below.
    input::setFocus(nullptr);
    timer::cancel(rateTimer_);
    rateTimer_ = {};
    destroyAndRemove(menu_);
    destroyAndRemove(level_);
    destroyAndRemove(levelInstructions_);
    destroyAndRemove(hintInstructions_);
}

void LevelScene::complete(bool isLastLevel) {
    if (menu_) menu_->complete(isLastLevel);
    // A daily level is excluded first because its levelid_ is a weekday, not a place in a chapter.
    if (!isDaily() && pathid_ <= globals::FIRST_DEFAULT_PATH_ID && globals::isRatingEnabled(levelid_)) {
        timer::cancel(rateTimer_);
        rateTimer_ = timer::performWithDelay(750, [] {
            if (globals::RATING) globals::RATING->askToRate();
        });
    }
}

// While onboarding is unfinished and a tutorial is up, the tutorial alone answers; otherwise the
// menu does, if there is one.
void LevelScene::incomplete() {
    if (globals::ONBOARDED || !levelInstructions_) {
        if (!menu_) return;
        menu_->incomplete();
        menu_->bounceRestartShortcut();
        menu_->bounceUndo();
        return;
    }
    levelInstructions_->incomplete();
}

bool LevelScene::canShowLevelInstructions() {
    // Asked by the level itself, so only the factory decides: a registered tutorial always runs,
    // but never over a daily level, whose board is not the one the tutorial is written for.
    return !isDaily() && static_cast<bool>(levelInstructionsFactory());
}

void LevelScene::showLevelInstructions() {
    if (!levelInstructionsFactory() || !level_) return;
    // An earlier tutorial is destroyed first, so two never overlap; the menu passed on may be
    // null.
    destroyAndRemove(levelInstructions_);
    levelInstructions_ = levelInstructionsFactory()(view, *level_, menu_.get());
}

void LevelScene::destroyLevelInstructions() {
    destroyAndRemove(levelInstructions_);
}

void LevelScene::showHintInstructions() {
    if (!hintInstructionsFactory() || !level_) return;
    destroyAndRemove(hintInstructions_);
    hintInstructions_ = hintInstructionsFactory()(view, *level_, menu_.get());
}

void LevelScene::destroyHintInstructions() {
    destroyAndRemove(hintInstructions_);
}

void LevelScene::destroyLevel() {
    destroyAndRemove(level_);
}

void LevelScene::destroyMenu() {
    destroyAndRemove(menu_);
}

void LevelScene::gotoHome() {
    composer::gotoScene("home", {.effect = "", .time = 0, .params = {{"mode", "home"}}});
}

void LevelScene::gotoPaths() {
    composer::gotoScene("home", {.effect = "", .time = 0, .params = {{"mode", "paths"}}});
}

void LevelScene::nextLevel() {
    // From chapter 3, level 7 this asks for chapter 3, level 8; the restart scene passes the
    // parameters on to a fresh level scene.
    composer::gotoScene(
        "restart",
        {.effect = "fade", .time = 100, .params = {{"pathid", pathid_}, {"levelid", levelid_ + 1}}});
}

void registerLevelScenes() {
    composer::registerScene("level", [] { return std::make_unique<LevelScene>(); });
    composer::registerScene("restart", [] { return std::make_unique<RestartScene>(); });
}

}  // namespace game
