#pragma once
// What the home menu and the chapter selector ask of the scene that holds them. The scene hands
// itself to both as it makes them; made without one (in tests) they have no host and the screen
// changes simply do not happen.
#include <string>

namespace game {

class HomeHost {
  public:
    virtual ~HomeHost() = default;
    // Reveals the chapter selector on the chapter last used.
    virtual void showPaths() = 0;
    // The chapter selector closed: the home menu goes back to its home state.
    virtual void hidePaths() = 0;
    // Discards the home menu before a level starts.
    virtual void destroyMenu() = 0;
    // Opens a level (10 ms, no effect).
    virtual void playLevel(int pathid, int levelid) = 0;
    // Opens the daily level of a date ("YYYY-MM-DD"; 10 ms, no effect).
    virtual void playDaily(const std::string& date) = 0;
    // Clears onboarding and opens level 1 of chapter 1 with the tutorial.
    virtual void replayTutorial() = 0;
};

}  // namespace game
