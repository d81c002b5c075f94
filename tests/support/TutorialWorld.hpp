#pragma once
// A new player in the level world with the game's own wiring (the real menu and both tutorials),
// on the shipped first levels of chapters 1 and 2, and the taps each step of the first-play
// tutorial asks for, sent through the touch queue on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "game/classes/instructions/Level.hpp"
#include "game/classes/level/Menu.hpp"
#include "tests/support/LevelWorld.hpp"

namespace testing_levels {

class TutorialWorld {
  public:
    using Step = game::instructions::Level::Step;

    TutorialWorld();
    // Opens the level and waits until the tutorial asks its question.
    void open(int pathid, int levelid);

    game::instructions::Level* tutorial() const;
    game::level::Menu* menu() const;
    // Runs until that step is on show with every callout of it ready for a tap.
    ::testing::AssertionResult waitForStep(Step step);
    // From the step on show, the taps the tutorial asks for, until the target step is on show.
    ::testing::AssertionResult walkTo(Step target);
    // Every step to the end, the ending's "»" included.
    ::testing::AssertionResult walkToTheEnd();
    // The taps that move each step on; false when the step waits for no tap of the player.
    bool actOn(Step step);

    // The registered callout whose first line that is, tapped at its centre.
    ::testing::AssertionResult tapCallout(const std::string& firstLine);
    void press(double x, double y);
    void move(double x, double y);
    void release(double x, double y);
    // Press, drag one frame at a time to the end point, release there.
    void drag(double x1, double y1, double x2, double y2);
    // The cell's centre on the screen, and the area over the paused page's resume control.
    std::pair<double, double> cell(int row, int column) const;
    std::pair<double, double> resumeArea() const;
    // The stored setting, as written in the documents folder.
    nlohmann::json storedSetting(const std::string& key) const;

    LevelWorld world;
};

}  // namespace testing_levels
