/*
 * Prepares a private resource tree, service recorders and the level scenes, then plays levels by
 * queueing touches and running frames on the virtual clock. The constructor resets the engine
 * before it configures anything, and the destructor resets it again and puts the resource
 * directory back. Opening, tapping and settling all rest on advancing time, with conditions polled
 * once per frame. The recording menu belongs to the scene and is only watched from here, while the
 * service log is owned by the world.
 */
#include "tests/support/LevelWorld.hpp"

#include <fstream>

#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"
#include "game/classes/level/LevelServices.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "services/analytics.hpp"
#include "tests/support/Levels.hpp"

namespace testing_levels {

// Keeps one shield however often it is called and only brings it back to the front. The shield is
// invisible yet hit-testable, and its listener returns true, so it takes the touches meant for the
// board. shared_from_this() requires the menu to be held by a shared_ptr, as the factory below
// does.
void RecordingMenu::showOverlay() {
    calls.push_back("showOverlay");
    if (!shield) {
        shield = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()),
                                  display::contentWidth() / 2, display::contentHeight() / 2,
                                  display::contentWidth(), display::contentHeight());
        shield->isVisible = false;
        shield->isHitTestable = true;
        shield->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    shield->toFront();
}

// The call is recorded even when no shield is up. Clearing the pointer lets settle() see that the
// shield is gone and makes the next showOverlay() build a new one.
void RecordingMenu::hideOverlay() {
    calls.push_back("hideOverlay");
    if (shield) shield->removeSelf();
    shield.reset();
}

// Leaves two entries in calls, "showHintsWarning" and then "hideOverlay", so a count of
// "hideOverlay" includes these too.
void RecordingMenu::showHintsWarning() {
    calls.push_back("showHintsWarning");
    hideOverlay();
}

void RecordingMenu::showUndoCallout() {
    calls.push_back("showUndoCallout");
    hideOverlay();
}

int RecordingMenu::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Hooks for the restart and close controls are dropped. Of a reveal hook and a hints hook, the one
// set last stays.
void RecordingMenu::setHook(Kind kind, std::function<void()> action) {
    if (kind == Kind::Pause)
        pauseHook = std::move(action);
    else if (kind == Kind::Undo)
        undoHook = std::move(action);
    else if (kind == Kind::Reveal || kind == Kind::Hints)
        footerHook = std::move(action);  // the reveal and hint controls share one
}

// The listeners hold a plain pointer to this menu, so they must not be called after it is gone.
// Close leaves the switch and uses the final return.
display::TouchListener RecordingMenu::getListener(Kind kind) {
    switch (kind) {
        case Kind::Pause:
            return recorder("pause");
        case Kind::Undo:
            return recorder("undo");
        case Kind::Restart:
            return recorder("restart");
        case Kind::Reveal:
            return recorder("reveal");
        case Kind::Hints:
            return recorder("hints");
        case Kind::Close:
            break;
    }
    return recorder("close");
}

namespace {

void writeJson(const std::filesystem::path& path, const nlohmann::json& value) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << value.dump(1);
}

}  // namespace

// The reset comes before the settings, wiring and scenes below because it returns the game's
// modules to their launch state and would undo them.
LevelWorld::LevelWorld(bool withMenu) : log_(std::make_shared<ServiceLog>()) {
    sys::setFacts({});
    globals::setSwitches({});
    engine::resetWorld();
    display::setContentSize(320, 480);
    globals::ONBOARDED = true;

    std::filesystem::create_directories(resources_.path() / "data/levels");
    std::filesystem::copy(
        fixtureDir(), resources_.path() / "data/levels",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Written after the fixtures are copied, so these chapter files replace fixtures of the same
    // name. Chapter ids start at 1 and the arrays at 0, hence pathid - 1.
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        writeJson(resources_.path() / "data/levels" / ("path-" + std::to_string(pathid) + ".json"),
                  {{"id", pathid},
                   {"name", globals::PATH_NAMES[pathid - 1]},
                   {"levels", globals::LEVEL_COUNT[pathid - 1]},
                   {"series", "chapter"}});
    }
    // Remembered before the switch so that the destructor can restore it.
    previousResources_ = files::directory(files::Directory::Resource);
    files::setDirectory(files::Directory::Resource, resources_.path());
    for (const char* name : globals::PATH_NAMES) userdata::initPath(name);

    auto& services = game::levelServices();
    // The service callbacks are global and can outlast this world, so they hold the log weakly and
    // do nothing once it has gone.
    std::weak_ptr<ServiceLog> log = log_;
    services.postScore = [log](int pathid, int score) {
        if (auto l = log.lock()) l->scores.emplace_back(pathid, score);
    };
    services.postPathAchievement = [log](const std::string& name) {
        if (auto l = log.lock()) l->pathAchievements.push_back(name);
    };
    services.postGridAchievement = [log](int h) {
        if (auto l = log.lock()) l->gridAchievements.push_back(h);
    };

    analytics::configure({.gameKey = std::string(32, 'a'),
                          .secretKey = std::string(40, 'b'),
                          .build = "test",
                          .device = "test",
                          .active = true});
    game::registerLevelScenes();
    composer::setRecycleOnSceneChange(true);
    if (withMenu) {
        game::LevelScene::setMenuFactory([this](const display::GroupPtr& parent, int, int,
                                                const game::Data::RecordPtr&, game::LevelHost*) {
            auto menu = std::make_shared<RecordingMenu>();
            parent->insert(menu);
            // Only a weak reference is kept, so menu() turns null when the scene lets go of its
            // menu instead of keeping it alive.
            menu_ = menu;
            return menu;
        });
    }
}

// Runs while the temporary folders still exist, since members are destroyed after the body. The
// resource directory is pointed away from this world's tree before that tree goes.
LevelWorld::~LevelWorld() {
    engine::resetWorld();
    globals::setSwitches({});
    files::setDirectory(files::Directory::Resource, previousResources_);
}

// The record's own ids choose the file: pathid 2 with id 7 goes to data/levels/2/level-7.json,
// replacing one already there. Both ids must be present as numbers.
void LevelWorld::addLevel(const nlohmann::json& record) {
    writeJson(resources_.path() / "data/levels" / std::to_string(record["pathid"].get<int>()) /
                  ("level-" + std::to_string(record["id"].get<int>()) + ".json"),
              record);
}

// One frame runs in either case. The wait then lasts until there are blocks and each is enabled
// and listens for touches; without the test for an empty list, a board not yet filled would pass
// at once.
void LevelWorld::open(int pathid, int levelid, bool untilPlayable) {
    composer::gotoScene("level",
                        {.effect = "", .time = 0, .params = {{"pathid", pathid}, {"levelid", levelid}}});
    runtime::advance(runtime::kFrameMs);
    if (!untilPlayable) return;
    advanceUntil([this] {
        auto* l = level();
        if (!l || l->getBlockRegistration().empty()) return false;
        for (const auto& block : l->getBlockRegistration())
            if (!block->isEnabled() || !block->getBase()->hasTouchListener()) return false;
        return true;
    });
}

void LevelWorld::advance(double ms) {
    runtime::advance(ms);
}

// The condition is tested before each frame, so no time passes when it already holds. The last
// test covers the final frame: with limitMs 0 it tests, runs one frame and tests again.
bool LevelWorld::advanceUntil(const std::function<bool()>& condition, double limitMs) {
    for (double t = 0; t <= limitMs; t += runtime::kFrameMs) {
        if (condition()) return true;
        runtime::advance(runtime::kFrameMs);
    }
    return condition();
}

// The frame after each phase lets the press be handled before the release is queued, so a tap
// takes two frames of virtual time.
void LevelWorld::tap(double x, double y) {
    input::queueTouch(display::TouchPhase::Began, x, y);
    runtime::advance(runtime::kFrameMs);
    input::queueTouch(display::TouchPhase::Ended, x, y);
    runtime::advance(runtime::kFrameMs);
}

void LevelWorld::tapCell(int row, int column) {
    auto [x, y] = level()->getStagePositionAtCoordinate(row, column);
    tap(x, y);
}

// Having no level counts as settled. Both the level's own shield and the recording menu's must be
// down; when there is no menu, that check is skipped. False means the default limit of
// advanceUntil() ran out.
bool LevelWorld::settle() {
    return advanceUntil([this] {
        auto* l = level();
        if (!l) return true;
        // A completing swap leaves its pair open and the shield up: the level is over.
        if (l->isCompleted()) return true;
        for (const auto& block : l->getBlockRegistration())
            if (block->motion().isMarkedForUpdate()) return false;
        if (l->getShield()) return false;
        if (auto* m = menu(); m && m->shield) return false;
        return true;
    });
}

// The solution runs backwards through the move list: at move 3 it looks for the two blocks that
// differ between moves 3 and 2. When no pair is found, nothing is tapped.
void LevelWorld::playNextSolutionSwap() {
    auto& board = level()->getBoard();
    auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
    if (!pair) return;
    // Copied before the first tap, so the second tap goes to the cell found now even if the
    // blocks' fields change in between.
    const int r1 = pair->first->row, c1 = pair->first->column, r2 = pair->second->row,
              c2 = pair->second->column;
    tapCell(r1, c1);
    advance(150);
    tapCell(r2, c2);
    settle();
}

game::LevelScene* LevelWorld::scene() const {
    return dynamic_cast<game::LevelScene*>(composer::getScene("level"));
}

// The pointer is borrowed from the scene and is null when no level scene exists, so fetch it again
// after a scene change.
game::Level* LevelWorld::level() const {
    auto* s = scene();
    return s ? s->getLevel().get() : nullptr;
}

// Both separators are always written, so id "a" with area "b" and no string value gives "a b "
// with a trailing space, which an expected line must include.
std::vector<std::string> LevelWorld::events() const {
    std::vector<std::string> lines;
    for (const auto& event : analytics::unsentEvents()) {
        if (!event.contains("event_id")) continue;
        lines.push_back(
            event["event_id"].get<std::string>() + " " + event.value("area", "") + " " +
            (event.contains("value") && event["value"].is_string() ? event["value"].get<std::string>() : ""));
    }
    return lines;
}

// Parsing does not throw; a missing or malformed file gives a discarded value, which
// is_discarded() reveals.
nlohmann::json LevelWorld::progress(const std::string& pathname) const {
    std::ifstream in(documents_.file(userdata::fileName(pathname)));
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace testing_levels
