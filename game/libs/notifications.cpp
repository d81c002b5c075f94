/*
 * Counts arrivals at the home screen and, once there are enough, asks the player or registers the
 * device after a short delay. The count and the prompted flag live in the settings; the one timer
 * handle is shared by init, which fills it, and reset, which cancels it.
 */
#include "game/libs/notifications.hpp"

#include "engine/native/Native.hpp"
#include "engine/system/Resets.hpp"
#include "engine/timer/Timer.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "services/push.hpp"

namespace notifications {
namespace {

constexpr const settings::WholeKey& kOpenings = settings::keys::notificationsAppOpenings;
constexpr settings::FlagKey kPrompted = settings::keys::notificationsPrompted;

timer::TimerHandle& pending() {
    static timer::TimerHandle handle;
    return handle;
}

// The prompt's pending step cancelled.
[[maybe_unused]] const bool registered = resets::add("notifications", [] { reset(); });

// Runs from the timer, after init has already set the prompted flag, so a "No" is final: init does
// not ask again.
void prompt() {
    if (!device::get().isiOS) return registerDevice();
    using globals::translate;
    collaborators::showAlert(translate("New Levels Coming"),
                             translate("Would you like to know when new levels are available?"),
                             {translate("No"), translate("Yes!")}, [](int button) {
                                 // Buttons count from 1 in the order of the labels, so 2 is
                                 // "Yes!"; any other value registers nothing.
                                 if (button == 2) registerDevice();
                             });
}

}  // namespace

void init() {
    // Where nothing can be pushed, the player is never asked.
    if (!native::canReceivePush()) return;
    if (!settings::get(kOpenings)) {
        settings::set(kOpenings, kOpenings.fallback);
        return;
    }
    // check runs first, so the count goes on rising after the prompt has been decided.
    if (!check() || settings::read(kPrompted)) return;
    // Set before the delay, so an arrival within those 500 ms cannot schedule a second prompt.
    settings::set(kPrompted, true);
    timer::cancel(pending());
    pending() = timer::performWithDelay(PROMPT_DELAY, prompt);
}

bool check() {
    // A count that is no small whole number (edited by hand) starts again from the first arrival.
    const int openings = settings::read(kOpenings) + 1;
    settings::set(kOpenings, openings);
    return openings >= MIN_OPENINGS;
}

void registerDevice() {
    push::client().registerForNotifications();
}

void reset() {
    timer::cancel(pending());
    pending() = {};
}

}  // namespace notifications
