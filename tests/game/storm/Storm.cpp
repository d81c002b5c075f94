#include "tests/game/storm/Storm.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/display/Group.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SystemEvents.hpp"

namespace storm {
namespace {

using display::TouchPhase;

constexpr size_t kRecentKept = 24;
constexpr int kSingleFinger = 1;

// The boxes of everything on the stage that would answer a touch now.
void collectTargets(const display::ObjectPtr& object, double alpha, std::vector<display::Bounds>& out) {
    if (!object->isVisible) return;
    alpha *= object->alpha;
    if (object->hasTouchListener() && (alpha > 0 || object->isHitTestable))
        out.push_back(object->contentBounds());
    if (auto* group = dynamic_cast<display::Group*>(object.get()))
        for (const auto& child : group->children()) collectTargets(child, alpha, out);
}

const char* phaseName(int phase) {
    static const char* const kNames[] = {"press", "move", "release", "cancel"};
    return kNames[phase];
}

}  // namespace

Storm::Storm(GameWorld& game, uint64_t seed) : game_(game), launchesBefore_(game.launches()), random_(seed) {}

void Storm::run(int events) {
    for (int i = 0; i < events; ++i) {
        ++perScene_[composer::getSceneName()];
        event();
        relaunchIfEnded();
        wait(pick(0, 4) * runtime::kFrameMs);
    }
}

void Storm::event() {
    // Weights of each kind of event, in the order of the switch below. The back key is rare: each
    // one leaves the screen (at home it ends the game), and the screen is what the storm is for.
    static const std::vector<int> kWeights = {60, 20, 24, 10, 10, 16, 6, 2, 1, 3, 12, 8};
    std::discrete_distribution<int> kind(kWeights.begin(), kWeights.end());
    if (game_.world.native().alertUp() && pick(0, 1) == 0) answerAlert();
    switch (kind(random_)) {
        case 0:
        case 1:
            return tap();
        case 2:
            return drag();
        case 3:
            return swipe();
        case 4:
            return longPress();
        case 5:
            return fingers();
        case 6:
            return cancelled();
        case 7:
            return stray();
        case 8:
            return backKey();
        case 9:
            return suspend();
        case 10:
            return wait(uniform(50, 800));
        default:
            return flurry();
    }
}

void Storm::tap() {
    Point at = pick(0, 3) == 0 ? anywhere() : target();
    touch(0, at, kSingleFinger);
    touch(2, at, kSingleFinger);
}

void Storm::drag() {
    Point from = target(), to = pick(0, 1) ? target() : anywhere();
    const int steps = pick(1, 16);
    touch(0, from, kSingleFinger);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        touch(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, kSingleFinger);
    }
    touch(2, to, kSingleFinger);
}

void Storm::swipe() {
    // Quick and sideways, as a chapter is changed.
    Point from = target();
    const double dx = uniform(60, 260) * (pick(0, 1) ? 1 : -1), dy = uniform(-15, 15);
    const int steps = pick(2, 8);
    touch(0, from, kSingleFinger);
    for (int i = 1; i <= steps; ++i)
        touch(1, {from.x + dx * i / steps, from.y + dy * i / steps}, kSingleFinger);
    touch(2, {from.x + dx, from.y + dy}, kSingleFinger);
}

void Storm::longPress() {
    Point at = target();
    touch(0, at, kSingleFinger);
    wait(uniform(300, 900));
    touch(2, at, kSingleFinger);
}

void Storm::fingers() {
    // Two to four fingers down in one frame or in turn, each moving a little, lifted in any order.
    std::vector<int> ids;
    for (int id = 2; id <= 5 && ids.size() < static_cast<size_t>(pick(2, 4)); ++id)
        if (!reserved_.count(id)) ids.push_back(id);
    std::vector<Point> at;
    const bool together = pick(0, 1) == 0;
    for (int id : ids) {
        at.push_back(target());
        input::queueTouch(TouchPhase::Began, at.back().x, at.back().y, id);
        down_.insert(id);
        if (!together) game_.world.frame();
    }
    note(std::to_string(ids.size()) + " fingers");
    game_.world.frame();
    for (int step = pick(0, 4); step > 0; --step) {
        for (size_t i = 0; i < ids.size(); ++i) {
            at[i].x += uniform(-20, 20), at[i].y += uniform(-20, 20);
            input::queueTouch(TouchPhase::Moved, at[i].x, at[i].y, ids[i]);
        }
        game_.world.frame();
    }
    std::shuffle(ids.begin(), ids.end(), random_);
    for (size_t i = 0; i < ids.size(); ++i) {
        input::queueTouch(pick(0, 5) ? TouchPhase::Ended : TouchPhase::Cancelled, at[i].x, at[i].y, ids[i]);
        down_.erase(ids[i]);
        if (pick(0, 1)) game_.world.frame();
    }
    game_.world.frame();
}

void Storm::flurry() {
    // Taps faster than frames: every phase of two or three taps arrives in one frame.
    const int taps = pick(2, 3);
    for (int i = 0; i < taps; ++i) {
        const Point at = target();
        input::queueTouch(TouchPhase::Began, at.x, at.y, kSingleFinger);
        input::queueTouch(TouchPhase::Ended, at.x, at.y, kSingleFinger);
    }
    note(std::to_string(taps) + " taps in one frame");
    game_.world.frame();
}

void Storm::cancelled() {
    // The system takes a touch away halfway (a call, a gesture of the system's own).
    Point at = target();
    touch(0, at, kSingleFinger);
    if (pick(0, 1)) touch(1, {at.x + uniform(-40, 40), at.y + uniform(-40, 40)}, kSingleFinger);
    touch(3, at, kSingleFinger);
}

void Storm::stray() {
    // A phase of a touch that never began here (it began before the window had the focus).
    touch(pick(1, 3), target(), kSingleFinger);
}

void Storm::backKey() {
    // Now and then with a finger still down on something.
    const bool held = pick(0, 2) == 0;
    const Point at = target();
    if (held) touch(0, at, kSingleFinger);
    note("back");
    game_.world.key("back");
    if (held) touch(2, at, kSingleFinger);
}

void Storm::suspend() {
    const bool held = pick(0, 1) == 0;
    const Point at = target();
    if (held) touch(0, at, kSingleFinger);
    note("suspend");
    sys::sendSystemEvent("applicationSuspend");
    wait(uniform(0, 800));
    note("resume");
    sys::sendSystemEvent("applicationResume");
    if (held) touch(pick(2, 3), at, kSingleFinger);
}

void Storm::answerAlert() {
    const auto* alert = game_.world.native().alertUp();
    const int button = pick(1, static_cast<int>(alert->buttons.size()));
    note("answer " + std::to_string(button) + " to \"" + alert->title + "\"");
    game_.world.answer(button);
}

void Storm::wait(double ms) {
    if (ms <= 0) return;
    game_.world.advance(ms);
}

void Storm::calm(double ms) {
    for (int id : std::set<int>(down_)) touch(2, {display::contentWidth() / 2, 1}, id);
    for (int id : reserved_) input::queueTouch(TouchPhase::Ended, 0, 0, id);
    reserved_.clear();
    // A game that ended in the calm is launched again and given the whole calm too.
    for (double waited = 0; waited < ms; waited += 250) {
        while (game_.world.native().alertUp()) answerAlert();
        if (native::exitRequested()) waited = 0;
        relaunchIfEnded();
        wait(250);
    }
    game_.world.takeFaults();
}

Storm::Point Storm::target() {
    std::vector<display::Bounds> boxes;
    collectTargets(display::stage(), 1, boxes);
    if (boxes.empty() || pick(0, 4) == 0) return anywhere();
    const auto& box = boxes[static_cast<size_t>(pick(0, static_cast<int>(boxes.size()) - 1))];
    const auto screen = display::screenBounds();
    // Inside the box, on the screen: a shield as big as the stage is touched anywhere.
    const double x0 = std::max(box.xMin, screen.xMin), x1 = std::min(box.xMax, screen.xMax);
    const double y0 = std::max(box.yMin, screen.yMin), y1 = std::min(box.yMax, screen.yMax);
    if (x0 >= x1 || y0 >= y1) return anywhere();
    if (pick(0, 1)) return {(x0 + x1) / 2, (y0 + y1) / 2};
    return {uniform(x0, x1), uniform(y0, y1)};
}

Storm::Point Storm::anywhere() {
    const auto screen = display::screenBounds();
    return {uniform(screen.xMin - 10, screen.xMax + 10), uniform(screen.yMin - 10, screen.yMax + 10)};
}

void Storm::touch(int phase, Point at, int id) {
    note(std::string(phaseName(phase)) + " " + std::to_string(id) + " at " + std::to_string(at.x) + "," +
         std::to_string(at.y));
    if (phase == 0) down_.insert(id);
    if (phase >= 2) down_.erase(id);
    game_.world.touch(static_cast<TouchPhase>(phase), at.x, at.y, id);
}

void Storm::note(std::string what) {
    recent_.push_back(composer::getSceneName() + ": " + std::move(what));
    if (recent_.size() > kRecentKept) recent_.pop_front();
}

void Storm::relaunchIfEnded() {
    if (!native::exitRequested()) return;
    if (native::exitCode() != 0) ++failedEnds_;
    note("the game ended with code " + std::to_string(native::exitCode()) + "; launched again");
    down_.clear();
    game_.launch();
}

std::string Storm::scenesStormed() const {
    std::string text;
    for (const auto& [scene, count] : perScene_)
        text += (text.empty() ? "" : ", ") + scene + " " + std::to_string(count);
    return text;
}

std::string Storm::recent() const {
    std::string text;
    for (const auto& line : recent_) text += "  " + line + "\n";
    return text;
}

}  // namespace storm
