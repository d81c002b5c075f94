#include "game/libs/effects/snow.hpp"

#include <optional>

#include "engine/scene/Runtime.hpp"
#include "engine/system/Resets.hpp"
#include "engine/system/System.hpp"
#include "engine/timer/Timer.hpp"
#include "game/libs/device.hpp"
#include "game/libs/switches.hpp"

namespace snow {
namespace {

constexpr int kRetinaIPadPeriod = 65, kNewDevicePeriod = 85;
constexpr int kMinPeriod = 150, kMaxPeriod = 200;

struct State {
    display::GroupPtr layer;
    timer::TimerHandle timer;
    runtime::ListenerHandle updater = 0;  // 0: the per-frame update is not installed
    bool enabled = false;
    std::optional<int> period;
};

State& state() {
    static State s;
    return s;
}

// The world's reset forgets the layer, the timer and the flakes.
[[maybe_unused]] const bool registered = resets::add("snow", [] { reset(); });

int drawPeriod() {
    const auto& d = device::get();
    if (d.isiPadRetina) return kRetinaIPadPeriod;
    if (d.isNew) return kNewDevicePeriod;
    return sys::random(kMinPeriod, kMaxPeriod);
}

void installUpdate() {
    auto& s = state();
    // newFlake comes here for each flake, so without this check every flake would add a listener
    // and the snow would fall faster and faster.
    if (s.updater == 0) s.updater = runtime::addEnterFrame([](double) { update(); });
}

void removeUpdate() {
    auto& s = state();
    runtime::removeEnterFrame(s.updater);
    s.updater = 0;
}

void stopTimer() {
    auto& s = state();
    timer::cancel(s.timer);
    s.timer = {};
}

void startTimer() {
    // A second start must cancel the running timer before its handle is overwritten, or two timers
    // would make flakes and only one could be stopped.
    stopTimer();
    newFlake();
    state().timer = timer::performWithDelay(
        TIMER_ITERATION(), [] { newFlake(); }, 0);
    installUpdate();
}

}  // namespace

int TIMER_ITERATION() {
    auto& s = state();
    if (!s.period) s.period = drawPeriod();
    return *s.period;
}

void start() {
    if (globals::switches().DEBUG_HIDE_EFFECTS) return;
    create();
    state().layer->toFront();
    enable();
    show();
    startTimer();
}

void stop() {
    disable();
    stopTimer();
}

void show() {
    if (auto& layer = state().layer) layer->isVisible = true;
}

bool isEnabled() {
    return state().enabled;
}
void enable() {
    state().enabled = true;
}
void disable() {
    state().enabled = false;
}

bool isCreated() {
    return state().layer != nullptr;
}

void create() {
    auto& s = state();
    if (s.layer) return;
    s.layer = display::newGroup(display::overlayLayer());
    s.layer->name = "snow";
    // The flakes move every frame over screens that mostly stand still.
    s.layer->overStillPicture = true;
    s.layer->toFront();
}

void destroy() {
    // The timer has to end first: a later tick would make the layer again through newFlake.
    stop();
    removeUpdate();
    auto& s = state();
    if (s.layer) s.layer->removeSelf();
    s.layer = nullptr;
}

game::SnowflakePtr newFlake() {
    create();
    const double width = display::contentWidth();
    // Whole tenths become a scale: a draw of 2 gives 0.2 and 8 gives 0.8.
    game::Snowflake::Settings settings{.x = static_cast<double>(sys::random(0, static_cast<int>(width))),
                                       .y = START_Y,
                                       .scale = sys::random(MIN_SCALE, MAX_SCALE) / 10.0};
    auto flake =
        game::Snowflake::create({.parent = state().layer, .settings = settings, .fast = device::get().isNew});
    // A flake made on its own (not by the timer) must fall too.
    installUpdate();
    return flake;
}

void update() {
    auto& s = state();
    if (!s.layer) {
        removeUpdate();
        return;
    }
    // The screen's edge, not the content area's: on screens taller than the content the spare
    // space below shows the scene too, and a flake must not vanish in the middle of it.
    const double removalY = display::screenBounds().yMax + REMOVAL_MARGIN;
    // Backwards, so that a removal never shifts a flake still to be visited.
    const auto& flakes = s.layer->children();
    for (size_t i = flakes.size(); i-- > 0;) {
        // Other kinds of children are skipped here but still counted below, so one would keep the
        // update installed.
        auto* flake = dynamic_cast<game::Snowflake*>(flakes[i].get());
        if (!flake) continue;
        // With the bottom edge at 480 a flake goes once y passes 500; at exactly 500 it still
        // moves.
        if (flake->y > removalY) {
            flake->removeSelf();
        } else {
            flake->update();
        }
    }
    if (s.layer->numChildren() == 0) removeUpdate();
}

display::GroupPtr getLayer() {
    return state().layer;
}

bool isTimerRunning() {
    return timer::isActive(state().timer);
}

bool isUpdating() {
    return state().updater != 0;
}

void reset() {
    // Cancels nothing: with the timer still running, its handle would be lost and it could no
    // longer be stopped.
    state() = State{};
}

}  // namespace snow
