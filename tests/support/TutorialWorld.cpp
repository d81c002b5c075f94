/*
 * Plays the tutorial as a player would, on the shipped levels, through taps and drags sent to a
 * level world. Walking repeats one cycle: wait until a step is on show with its callouts enabled,
 * then perform the action that step asks for. The tutorial and menu are looked up afresh through
 * the current scene on each use, so no pointer is kept across frames. Helpers report problems as
 * assertion results, so a failed walk names the step where it stopped.
 */
#include "tests/support/TutorialWorld.hpp"

#include <fstream>

#include "engine/input/Touch.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "game/startup.hpp"

namespace testing_levels {

namespace {

using game::instructions::Level;
namespace fs = std::filesystem;

nlohmann::json shippedLevel(int pathid, int levelid) {
    std::ifstream in(fs::path(TESSIVA_SOURCE_DIR) / "data" / "levels" / std::to_string(pathid) /
                     ("level-" + std::to_string(levelid) + ".json"));
    // With exceptions turned off, a missing or malformed file gives a discarded JSON value instead
    // of throwing.
    return nlohmann::json::parse(in, nullptr, false);
}

// The height at which the walk taps the header, in kStep9a and kUndo.
constexpr double kHeaderLine = 31.25;

}  // namespace

TutorialWorld::TutorialWorld() : world(false) {
    startup::wire();
    // The flag in memory and the stored setting are both cleared, so the two agree that the
    // tutorial has not been done.
    globals::ONBOARDED = false;
    settings::set("onboarded", false);
    settings::set("hintInstructionsShown", false);
    for (int pathid : {1, 2})
        for (int levelid : {1, 2}) world.addLevel(shippedLevel(pathid, levelid));
}

void TutorialWorld::open(int pathid, int levelid) {
    world.open(pathid, levelid, false);
    // Gives up quietly after 5000 ms; a caller learns of a missing tutorial from tutorial() or the
    // next wait.
    world.advanceUntil([this] { return tutorial() != nullptr; }, 5000);
}

Level* TutorialWorld::tutorial() const {
    auto* scene = world.scene();
    // Null without a scene, without instructions, or when the instructions are of another class.
    return scene ? dynamic_cast<Level*>(scene->getLevelInstructions().get()) : nullptr;
}

game::level::Menu* TutorialWorld::menu() const {
    auto* scene = world.scene();
    return scene ? dynamic_cast<game::level::Menu*>(scene->getMenu()) : nullptr;
}

::testing::AssertionResult TutorialWorld::waitForStep(Step step) {
    const bool ready = world.advanceUntil([&] {
        auto* t = tutorial();
        // The step number alone is not enough: its callouts must exist and each must be enabled
        // before a tap is worth sending. Empty callouts count as not ready, since the loop below
        // would otherwise pass at once.
        if (!t || t->getCurrentStep() != step || t->getCallouts().empty()) return false;
        for (const auto& callout : t->getCallouts())
            if (!callout->isEnabled()) return false;
        return true;
    });
    if (ready) return ::testing::AssertionSuccess();
    auto* t = tutorial();
    return ::testing::AssertionFailure()
           << "step " << step
           << " never came; on show: " << (t ? std::to_string(t->getCurrentStep()) : "no tutorial");
}

::testing::AssertionResult TutorialWorld::tapCallout(const std::string& firstLine) {
    auto* t = tutorial();
    if (!t) return ::testing::AssertionFailure() << "no tutorial to tap " << firstLine;
    for (const auto& callout : t->getCallouts()) {
        // The whole first line must match exactly, and the first callout that matches is the one
        // tapped.
        if (callout->getText().front() != firstLine) continue;
        double x = 0, y = 0;
        // Touches use content coordinates, so the callout's own origin is converted before the
        // tap.
        callout->localToContent(0, 0, x, y);
        world.tap(x, y);
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no callout \"" << firstLine << "\" on step " << t->getCurrentStep();
}

// Returns false when the expected callout is absent or the step has no action. Steps answered by
// position return true once the touch is sent, whether or not the game reacted; walkTo notices a
// lack of progress when it waits for the next step.
bool TutorialWorld::actOn(Step step) {
    const double width = display::contentWidth(), height = display::contentHeight();
    auto tapCell = [this](int row, int column) {
        auto [x, y] = cell(row, column);
        world.tap(x, y);
    };
    switch (step) {
        case Level::kAsk:
            return static_cast<bool>(tapCallout("Show me how to play"));
        case Level::kSkip:
            return static_cast<bool>(tapCallout("enjoy the game!"));
        case Level::kStep1:
            return static_cast<bool>(tapCallout("each level contains a palette of colors"));
        case Level::kStep2:
            return static_cast<bool>(tapCallout("your objective:"));
        case Level::kStep3:
            return static_cast<bool>(tapCallout("each block shows how many"));
        case Level::kStep4:
        case Level::kStep12:
            tapCell(1, 2);
            return true;
        case Level::kStep5:
            tapCell(2, 2);
            return true;
        case Level::kStep6:
            return static_cast<bool>(tapCallout("notice how the blocks swap places"));
        case Level::kStep7:
            // Held for a moment on the bottom band, where the eye is.
            press(width / 2, height - 20);
            world.advance(500);
            release(width / 2, height - 20);
            return true;
        case Level::kStep8:
            return static_cast<bool>(tapCallout("view each palette as often as needed"));
        case Level::kStep9:
            return static_cast<bool>(tapCallout("during gameplay you may"));
        case Level::kStep9a:
            world.tap(width / 2, kHeaderLine);
            return true;
        case Level::kStep10: {
            auto [x, y] = resumeArea();
            world.tap(x, y);
            return true;
        }
        case Level::kStep11:
            tapCell(3, 2);
            return true;
        case Level::kFailure:
            return static_cast<bool>(tapCallout("blocks moved incorrectly turn black"));
        case Level::kUndo:
            world.tap(30, kHeaderLine);
            return true;
        case Level::kEnding:
            return static_cast<bool>(tapCallout("tutorial complete!"));
        // Only a count, not a step on show, so it falls through to false.
        case Level::kStepCount:
            break;
    }
    return false;
}

::testing::AssertionResult TutorialWorld::walkTo(Step target) {
    // The steps in the order the full tutorial takes them.
    const Step order[] = {Level::kAsk,    Level::kStep1,  Level::kStep2,  Level::kStep3,  Level::kStep4,
                          Level::kStep5,  Level::kStep6,  Level::kStep7,  Level::kStep8,  Level::kStep9,
                          Level::kStep9a, Level::kStep10, Level::kStep11, Level::kStep12, Level::kFailure,
                          Level::kUndo,   Level::kEnding};
    // Steps before the one now on show are skipped, so a walk can resume midway. From kStep3 to
    // kStep5, for instance, it acts on kStep3 and kStep4 only.
    bool started = false;
    for (Step step : order) {
        auto* t = tutorial();
        if (!started && t && t->getCurrentStep() == step) started = true;
        if (!started) continue;
        if (auto ready = waitForStep(step); !ready) return ready;
        // Checked after the wait but before the action, which leaves the target step on show and
        // untouched for the test.
        if (step == target) return ::testing::AssertionSuccess();
        if (!actOn(step)) return ::testing::AssertionFailure() << "could not act on step " << step;
    }
    // The count never appears in the list, so as a target it lets the loop act on every remaining
    // step, kEnding included.
    if (target == Level::kStepCount) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never reached step " << target;
}

::testing::AssertionResult TutorialWorld::walkToTheEnd() {
    if (auto walked = walkTo(Level::kStepCount); !walked) return walked;
    // The tutorial may need more frames to go away after the last tap. The wait's own result is
    // not used, because the check below decides.
    world.advanceUntil([this] { return tutorial() == nullptr; });
    if (tutorial()) return ::testing::AssertionFailure() << "the tutorial is still on show";
    return ::testing::AssertionSuccess();
}

void TutorialWorld::press(double x, double y) {
    input::queueTouch(display::TouchPhase::Began, x, y);
    // A queued touch needs a frame to be handled, so press, move and release each run exactly one.
    runtime::advance(runtime::kFrameMs);
}

void TutorialWorld::move(double x, double y) {
    input::queueTouch(display::TouchPhase::Moved, x, y);
    runtime::advance(runtime::kFrameMs);
}

void TutorialWorld::release(double x, double y) {
    input::queueTouch(display::TouchPhase::Ended, x, y);
    runtime::advance(runtime::kFrameMs);
}

void TutorialWorld::drag(double x1, double y1, double x2, double y2) {
    press(x1, y1);
    constexpr int kSteps = 6;
    // Six equal moves, the last on the end point: a drag from x 0 to 60 passes 10, 20, 30, 40, 50
    // and 60. A whole drag takes eight frames with its press and release.
    for (int i = 1; i <= kSteps; ++i) move(x1 + (x2 - x1) * i / kSteps, y1 + (y2 - y1) * i / kSteps);
    release(x2, y2);
}

std::pair<double, double> TutorialWorld::cell(int row, int column) const {
    // Needs an open level; the result is in the coordinates that tap expects.
    return world.level()->getStagePositionAtCoordinate(row, column);
}

std::pair<double, double> TutorialWorld::resumeArea() const {
    // The menu must exist, as its pointer is used unchecked; the tap point lies 40 units below the
    // button's position.
    auto resume = menu()->getResumeButtonPosition();
    return {resume.x, resume.y + 40};
}

nlohmann::json TutorialWorld::storedSetting(const std::string& key) const {
    // Reads the file on disk and not the settings module, so a test sees what was really saved. An
    // unreadable file or an absent key gives JSON null.
    std::ifstream in(world.documents().file("settings.json"));
    auto stored = nlohmann::json::parse(in, nullptr, false);
    return stored.is_object() && stored.contains(key) ? stored[key] : nlohmann::json();
}

}  // namespace testing_levels
