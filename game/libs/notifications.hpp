#pragma once
// When the app registers for push notifications: only once the player has come to the home screen
// a few times, and only once. On iOS the player is asked first; elsewhere the device registers
// without asking; where nothing can be pushed (a browser page), neither. The home scene calls init
// on each arrival in its home mode (never on Amazon).
//   notifications::init();
namespace notifications {

inline constexpr int PROMPT_DELAY = 500;  // ms between the decision and the alert or registration
inline constexpr int MIN_OPENINGS = 4;    // arrivals at the home screen before the decision

// Counts an arrival at the home screen and, on the fourth, asks or registers 500 ms later.
void init();
// Adds one to "notificationsAppOpenings"; whether the new count has reached MIN_OPENINGS.
bool check();
// Asks the push client to register the device for notifications. (`register` is a C++ keyword.)
void registerDevice();

// Cancels a decision still waiting for its delay (the world's reset).
void reset();

}  // namespace notifications
