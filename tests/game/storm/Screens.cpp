/*
 * Drives the game through its own controls and reads the screen back, so that a test can reach a
 * place and prove it still responds. Every wait goes through one loop that runs virtual frames
 * until a condition holds or its limit passes. The lookups fetch scenes, menus and boards afresh
 * from the composer and give null when the scene is absent. The readiness checks build on those
 * lookups, and the navigation steps wait on the checks before they tap. The final checks combine
 * all of this, relaunching the game if it ended on the way, and failures carry a description of
 * what was on show.
 */
#include "tests/game/storm/Screens.hpp"

#include "engine/display/Display.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"

namespace storm {
namespace {

// Shown: a fade cut short near its end (a cancelled outQuint stops within a hair of 1) counts, one
// stopped halfway does not.
constexpr double kShownAlpha = 0.99;

using Step = game::instructions::Level::Step;
using Tutorial = game::instructions::Level;

// How many times the settings control may miss at home (a services screen over it takes the first
// tap) before the home menu counts as not answering.
constexpr int kMissesAllowed = 3;
// Turns of the loop in answers(). The waits in a turn come to at most 1500 ms, so the 60 turns add
// up to no more than 90 seconds of virtual time.
constexpr int kWaysHomeTried = 60;
// Virtual time, counted in frames run, not in seconds of the test's own clock.
constexpr double kEditorWaitMs = 60000;
// Tries at opening the paused page. Each waits up to 2000 ms for the overlay to go and 3000 ms for
// the page, so three tries take about 15 seconds at worst.
constexpr int kCalloutsAllowed = 3;

// The names are indexed by the state's value, so they must stay in the order of the enum. A state
// added there needs its name at the same place here, or the index reads the wrong name or past the
// end.
const char* stateName(game::Menu::State state) {
    static const char* const kNames[] = {"entering", "home", "section", "paths", "exiting", "destroyed"};
    return kNames[static_cast<int>(state)];
}

}  // namespace

// Sets the state a launch reads, so it has to run before launch(). Each chapter file is written
// whole with ids from 1 up: openLevels of 5 gives levels 1 to 5 at progress 0, and openLevels of 0
// gives an empty list.
void writePlayer(const Player& player) {
    settings::set("initialized", true);
    settings::set("introShown", player.introShown);
    settings::set("onboarded", player.onboarded);
    settings::set("hintInstructionsShown", player.hintsShown);
    settings::set("musicVolume", 2);
    settings::set("effectsVolume", 1);
    settings::set("lastPathUsed", player.lastPath);
    settings::set("holidayInitiated", true);
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        nlohmann::json levels = nlohmann::json::array();
        for (int id = 1; id <= player.openLevels; ++id) levels.push_back({{"id", id}, {"progress", 0}});
        userdata::writeFile(globals::pathName(pathid), {{"levels", levels}});
    }
}

::testing::AssertionResult Screens::follow(const std::string& scene, double limitMs) {
    // Both halves must hold in the same frame: the name alone would let a scene pass while a
    // change is still under way.
    return until([&] { return composer::getSceneName() == scene && !composer::isChanging(); },
                 "the scene " + scene, limitMs);
}

::testing::AssertionResult Screens::until(const std::function<bool()>& condition, const std::string& what,
                                          double limitMs) {
    // The condition is asked before each frame, so one that already holds costs no time and leaves
    // the game untouched.
    for (double t = 0; t <= limitMs; t += runtime::kFrameMs) {
        if (condition()) return ::testing::AssertionSuccess();
        game_.world.frame();
    }
    // The last frame of the loop ran after the last question, so its effect is asked about once
    // more before failing.
    if (condition()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " never came; " << describe();
}

// The cast gives null for a missing scene as well as for one of another type. The pointers these
// lookups return are borrowed from the scene, so fetch them again after frames that may change it.
game::HomeScene* Screens::home() const {
    return dynamic_cast<game::HomeScene*>(composer::getScene("home"));
}
game::Menu* Screens::menu() const {
    auto* scene = home();
    return scene ? scene->getMenu().get() : nullptr;
}
game::Paths* Screens::paths() const {
    auto* scene = home();
    return scene ? scene->getPaths().get() : nullptr;
}
game::LevelScene* Screens::levelScene() const {
    return dynamic_cast<game::LevelScene*>(composer::getScene("level"));
}
game::Level* Screens::level() const {
    auto* scene = levelScene();
    return scene ? scene->getLevel().get() : nullptr;
}
// The scene hands out its menu as a base type; the cast reaches the level menu's own controls and
// page flow.
game::level::Menu* Screens::levelMenu() const {
    auto* scene = levelScene();
    return scene ? dynamic_cast<game::level::Menu*>(scene->getMenu()) : nullptr;
}
Tutorial* Screens::tutorial() const {
    auto* scene = levelScene();
    return scene ? dynamic_cast<Tutorial*>(scene->getLevelInstructions().get()) : nullptr;
}

// One control that is disabled, still fading or without a hit area makes the whole menu not ready,
// because a tap sent then could be lost.
bool Screens::homeReady() const {
    auto* m = menu();
    if (!m || m->getState() != game::Menu::State::Home) return false;
    // Enabled and faded in, so that a tap finds them.
    for (const auto* c : m->getHomeControls())
        if (!c->hitArea || !m->isEnabled(c->name) || c->group->alpha < kShownAlpha) return false;
    return true;
}

// The alpha alone is not enough: the control can be visible while its hit area has no listener,
// and a tap would then pass it by.
bool Screens::pauseReady() const {
    auto* m = levelMenu();
    if (!m) return false;
    const auto& pause = m->getControl(game::level::Menu::Kind::Pause);
    return pause.group->alpha >= kShownAlpha && pause.hitArea && pause.hitArea->hasTouchListener();
}

::testing::AssertionResult Screens::homeMenu() {
    if (auto reached = follow("home"); !reached) return reached;
    return until([this] { return homeReady(); }, "the home menu's controls");
}

// Looks for the name among the menu's own controls first, then in the open section. A name found
// in neither taps nothing and reports nothing, so the caller has to check what the tap was meant
// to bring about.
void Screens::tapHome(const std::string& control) {
    auto* m = menu();
    if (!m) return;
    double x = 0, y = 0;
    if (const auto* c = m->getControl(control)) {
        c->group->localToContent(0, 0, x, y);
    } else if (const auto& section = m->getSection()) {
        auto area = section->getControl(control);
        if (!area) return;
        // The area's position is relative to the section, while the touch queue takes content
        // coordinates.
        section->localToContent(area->x, area->y, x, y);
    } else {
        return;
    }
    game_.world.tap(x, y);
}

// Taps the middle of the bounds: a box from 100 to 140 across is touched at 120. A null object is
// skipped, which then shows as a wait that runs out.
void Screens::tapObject(const display::ObjectPtr& object) {
    if (!object) return;
    const auto box = object->contentBounds();
    game_.world.tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
}

::testing::AssertionResult Screens::playLevel(int pathid, int levelid) {
    if (auto reached = homeMenu(); !reached) return reached;
    // Opens the level by a direct call instead of a tap. home() cannot be null here, since
    // homeMenu() succeeds only with a menu that belongs to it.
    home()->playLevel(pathid, levelid);
    if (auto reached = follow("level"); !reached) return reached;
    return until(
        [this] {
            auto* l = level();
            // An empty registration is a board not yet built; without this test the loop below
            // would find nothing wrong and pass it as ready.
            if (!l || l->getBlockRegistration().empty()) return false;
            for (const auto& block : l->getBlockRegistration())
                if (!block->isEnabled() || !block->getBase()->hasTouchListener()) return false;
            return true;
        },
        "a board that takes touches");
}

// Needs a level on show, as playLevel() leaves it: level() is used without a null check.
void Screens::tapCell(int row, int column) {
    auto [x, y] = level()->getStagePositionAtCoordinate(row, column);
    game_.world.tap(x, y);
}

void Screens::playNextSwap() {
    auto& board = level()->getBoard();
    // Asks for the pair that leads from the current move to the one numbered below it: at move 4,
    // the pair between 4 and 3. With no such pair nothing is tapped.
    auto pair = board.findBlocksToMove(board.getCurrentMoveID(), board.getCurrentMoveID() - 1);
    if (!pair) return;
    // Copied before the first tap, since the pair refers to live blocks whose row and column can
    // change once the swap starts.
    const int r1 = pair->first->row, c1 = pair->first->column, r2 = pair->second->row,
              c2 = pair->second->column;
    tapCell(r1, c1);
    game_.world.advance(150);
    tapCell(r2, c2);
    // Waits until no block is marked for an update and the shield is down, so that the next swap's
    // taps are not swallowed. A level that completed or went away also ends the wait.
    until(
        [this] {
            auto* now = level();
            if (!now || now->isCompleted()) return true;
            for (const auto& block : now->getBlockRegistration())
                if (block->motion().isMarkedForUpdate()) return false;
            return !now->getShield();
        },
        "the end of the swap");
}

::testing::AssertionResult Screens::tutorialStep(Step step) {
    return until(
        [&] {
            auto* t = tutorial();
            // No callouts yet counts as not ready, for the same reason as an empty board does in
            // playLevel().
            if (!t || t->getCurrentStep() != step || t->getCallouts().empty()) return false;
            for (const auto& callout : t->getCallouts())
                if (!callout->isEnabled()) return false;
            return true;
        },
        "the tutorial's step " + std::to_string(step));
}

::testing::AssertionResult Screens::tapCallout(const std::string& firstLine) {
    // Callouts are told apart by their first line of text, so a changed wording in the tutorial
    // has to be changed here too. Call it only with a tutorial up.
    for (const auto& callout : tutorial()->getCallouts()) {
        if (callout->getText().front() != firstLine) continue;
        double x = 0, y = 0;
        callout->localToContent(0, 0, x, y);
        game_.world.tap(x, y);
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no callout \"" << firstLine << "\"";
}

// Does the one thing the given step asks for. It expects that step to be ready, as tutorialStep()
// confirms, and returns false when the callout is not found or the step has no action here.
bool Screens::actOnTutorial(Step step) {
    auto* m = levelMenu();
    switch (step) {
        case Tutorial::kAsk:
            return tapCallout("Show me how to play");
        case Tutorial::kStep1:
            return tapCallout("each level contains a palette of colors");
        case Tutorial::kStep2:
            return tapCallout("your objective:");
        case Tutorial::kStep3:
            return tapCallout("each block shows how many");
        case Tutorial::kStep4:
        // Steps 4 and 5 tap cells 1,2 and 2,2 as one swap. Steps 11 and 12 tap 3,2 and then 1,2,
        // the swap that comes just before the failure step.
        case Tutorial::kStep12:
            tapCell(1, 2);
            return true;
        case Tutorial::kStep5:
            tapCell(2, 2);
            return true;
        case Tutorial::kStep6:
            return tapCallout("notice how the blocks swap places");
        case Tutorial::kStep7: {
            // The eye, held for a moment.
            const auto box = m->getControl(game::level::Menu::Kind::Reveal).group->contentBounds();
            // Worked out once, so the finger lifts at the very point where it went down.
            const double x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
            game_.world.touch(display::TouchPhase::Began, x, y);
            game_.world.advance(500);
            game_.world.touch(display::TouchPhase::Ended, x, y);
            return true;
        }
        case Tutorial::kStep8:
            return tapCallout("view each palette as often as needed");
        case Tutorial::kStep9:
            return tapCallout("during gameplay you may");
        case Tutorial::kStep9a:
            tapObject(m->getControl(game::level::Menu::Kind::Pause).group);
            return true;
        case Tutorial::kStep10: {
            auto resume = m->getResumeButtonPosition();
            game_.world.tap(resume.x, resume.y + 40);
            return true;
        }
        case Tutorial::kStep11:
            tapCell(3, 2);
            return true;
        case Tutorial::kFailure:
            return tapCallout("blocks moved incorrectly turn black");
        case Tutorial::kUndo:
            tapObject(m->getControl(game::level::Menu::Kind::Undo).group);
            return true;
        case Tutorial::kEnding:
            return tapCallout("tutorial complete!");
        default:
            return false;
    }
}

::testing::AssertionResult Screens::walkTutorialTo(Step target) {
    // The steps in the order the full tutorial takes them.
    const Step order[] = {Tutorial::kAsk,    Tutorial::kStep1,  Tutorial::kStep2,   Tutorial::kStep3,
                          Tutorial::kStep4,  Tutorial::kStep5,  Tutorial::kStep6,   Tutorial::kStep7,
                          Tutorial::kStep8,  Tutorial::kStep9,  Tutorial::kStep9a,  Tutorial::kStep10,
                          Tutorial::kStep11, Tutorial::kStep12, Tutorial::kFailure, Tutorial::kUndo,
                          Tutorial::kEnding};
    for (Step step : order) {
        if (auto ready = tutorialStep(step); !ready) return ready;
        // Tested after the step is ready and before it is acted on, so the target is left on show
        // untouched. For kStep1 the walk taps only the callout of kAsk. The walk starts from kAsk,
        // so the tutorial must not have moved on already.
        if (step == target) return ::testing::AssertionSuccess();
        if (!actOnTutorial(step)) return ::testing::AssertionFailure() << "could not act on step " << step;
    }
    return ::testing::AssertionFailure() << "never reached step " << target;
}

::testing::AssertionResult Screens::levelAnswers() {
    auto* m = levelMenu();
    auto* scene = levelScene();
    // A tutorial holds the controls and asks for taps of its own; the way home asks the rest.
    if (!m || !level() || scene->getLevelInstructions() || scene->getHintInstructions())
        return ::testing::AssertionSuccess();
    if (m->getPageFlow().getContent()) {
        // A page is up: its close control takes it down.
        const bool complete = m->getPageFlow().getMode() == "complete";
        // The mode was read before this tap because the page may be gone afterwards.
        tapObject(m->getControl(game::level::Menu::Kind::Close).hitArea);
        auto closed = until(
            [this] {
                return composer::getSceneName() != "level" || !levelMenu() ||
                       !levelMenu()->getPageFlow().getContent();
            },
            "the page's closing", 3000);
        // Closing a complete page, or leaving the level, ends the check: there is no play left to
        // pause.
        if (!closed || complete || composer::getSceneName() != "level") return closed;
        // Frames have run since the menu was fetched, so it is looked up again.
        m = levelMenu();
    }
    if (level()->isCompleted()) return ::testing::AssertionSuccess();
    // In play: the pause control comes back and opens the paused page. A callout over the board
    // (the undo callout of a failed board) holds the menu's shield until a tap sends it away.
    // The level may still be on its way in: a tutorial that comes up meanwhile holds the controls.
    auto tutorialUp = [this] {
        auto* current = levelScene();
        return current && (current->getLevelInstructions() || current->getHintInstructions());
    };
    auto ready = until([&] { return pauseReady() || tutorialUp(); }, "the pause control", 5000);
    // A tutorial that came up during the wait counts as an answer, since it holds the controls.
    if (!ready || tutorialUp()) return ready;
    for (int tries = 0; tries < kCalloutsAllowed; ++tries) {
        if (m->getOverlay()) {
            game_.world.tap(display::contentWidth() / 2, display::contentHeight() / 2);
            until([m] { return !m->getOverlay(); }, "", 2000);
        }
        tapObject(m->getControl(game::level::Menu::Kind::Pause).hitArea);
        auto paused =
            until([m] { return m->getPageFlow().getContent() && m->getPageFlow().getMode() == "paused"; },
                  "the paused page", 3000);
        // Success ends the loop, and so does a failure with no overlay in the way. Only an overlay
        // that is up, and may have taken the tap, earns another try.
        if (paused || !m->getOverlay()) return paused;
    }
    return ::testing::AssertionFailure() << "the level menu's shield stays up; " << describe();
}

::testing::AssertionResult Screens::answers() {
    // The level is asked before the back key leaves it, as there is no returning to it afterwards.
    if (composer::getSceneName() == "level")
        if (auto level = levelAnswers(); !level) return level;
    int misses = 0;
    for (int tries = 0; tries < kWaysHomeTried; ++tries) {
        // An alert is answered before anything else in the turn. Scene and menu are then read
        // anew, because the turn before may have replaced them.
        if (game_.world.native().alertUp()) game_.world.answer(1);
        const std::string scene = composer::getSceneName();
        auto* m = menu();
        if (composer::isChanging()) {
            game_.world.advance(250);
        } else if (scene == "level" || scene == "restart") {
            // Leaves by the back key, then gives the change of scene time to run before the next
            // turn looks again.
            game_.world.key("back");
            game_.world.advance(1500);
        } else if (scene != "home") {
            // The opening scenes go on by themselves or at a tap.
            game_.world.tap(display::contentWidth() / 2, display::contentHeight() / 2);
            game_.world.advance(1000);
        } else if (!m) {
            game_.world.advance(500);
        } else if (homeReady()) {
            tapHome("settings");
            game_.world.advance(1000);
            // A tap proves nothing by itself; only the settings section being open counts as an
            // answer.
            const auto& section = m->getSection();
            if (section && section->getKind() == game::MenuSection::Kind::Settings)
                return ::testing::AssertionSuccess();
            // Misses add up over the whole search and are not reset. Three are forgiven and the
            // fourth fails.
            if (++misses > kMissesAllowed)
                return ::testing::AssertionFailure()
                       << "the settings control does not answer; " << describe();
        } else if (m->getState() == game::Menu::State::Section) {
            tapHome("close");
            game_.world.advance(1000);
        } else if (m->getState() == game::Menu::State::Paths && paths()) {
            tapObject(paths()->getCloseControl().hitArea);
            game_.world.advance(1500);
        } else {
            game_.world.advance(500);
        }
        // Any of the actions above may have ended the game. It is launched again and the search
        // goes on with the turns that remain.
        if (native::exitRequested()) game_.launch();
    }
    return ::testing::AssertionFailure() << "no way home; " << describe();
}

::testing::AssertionResult Screens::editorGoesOn() {
    int changes = 0;
    std::string last = composer::getSceneName();
    for (double t = 0; t < kEditorWaitMs && changes < 2 && !native::exitRequested(); t += runtime::kFrameMs) {
        game_.world.frame();
        // Counts changes, not different scenes: going from one scene to another and back makes
        // two, which is enough.
        if (composer::getSceneName() != last) ++changes, last = composer::getSceneName();
    }
    // Comes before the success test, so an editor that changed scenes twice and then ended with an
    // error still fails.
    if (native::exitRequested() && native::exitCode() != 0)
        return ::testing::AssertionFailure() << "the editor ended with code " << native::exitCode();
    if (changes >= 2 || native::exitRequested()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the editor stands still; " << describe();
}

// Each part is added only when its object exists, so it can be called at any moment of a launch,
// even amid a change of scene.
std::string Screens::describe() const {
    std::string text = "on show: " + composer::getSceneName();
    if (composer::isChanging()) text += " (changing)";
    if (auto* m = menu()) text += ", home menu " + std::string(stateName(m->getState()));
    if (auto* t = tutorial()) text += ", tutorial step " + std::to_string(t->getCurrentStep());
    if (auto* m = levelMenu()) {
        const auto& pause = m->getControl(game::level::Menu::Kind::Pause);
        text += ", pause control at alpha " + std::to_string(pause.group->alpha) +
                (pause.hitArea && pause.hitArea->hasTouchListener() ? ", listening" : ", not listening");
        if (m->getPageFlow().getContent()) text += ", a page up (" + m->getPageFlow().getMode() + ")";
        if (levelScene()->getHintInstructions()) text += ", hint tutorial up";
        if (auto* l = level())
            text += ", level " + std::to_string(l->getPathID()) + "-" + std::to_string(l->getID()) +
                    (globals::ONBOARDED ? "" : ", not onboarded");
    }
    if (game_.world.native().alertUp()) text += ", an alert up";
    return text;
}

}  // namespace storm
