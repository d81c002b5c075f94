#pragma once
// Where the first-play tutorial points and what it lets through: callouts at a board cell or
// labelling a header control, a target area over one block that presses and taps it as a finger
// would (a drag off the block lets go of it), and bands over the header and footer controls that
// hand their touches to the menu's listeners. Also the shrink of the board back to its start.
//   Targets targets(tutorial);  targets.pointAt(1, 2, "tap this block", "up");
//
// Ownership: a member of the level tutorial (the owner outlives it). What it adds goes into the
// step group on show, so it goes with that step; the block's callback holds the tutorial weakly.
#include <functional>
#include <string>

#include "engine/display/Display.hpp"
#include "game/classes/level/Callout.hpp"
#include "game/libs/globals_rules.hpp"

namespace game {
class Block;
}

namespace game::instructions {

class Level;

class Targets {
  public:
    // The bands that lead to the header and footer controls, and the header labels' line.
    static constexpr double kBandHeight = 1.25 * globals::HEADER_SLICE_HEIGHT;
    static constexpr double kLabelY = kBandHeight / 2;
    // How long the board takes to shrink or grow.
    static constexpr double kBoardChangeMs = 500;

    explicit Targets(Level& tutorial) : tutorial_(tutorial) {}

    // The middle of the content.
    static Callout::Point centre();
    // The labels of the undo and restart controls stand further in where the words are longer.
    static double leftLabelX();
    static double rightLabelX();

    // Blocks shrink and lose their dots; 500 ms later they stand on the start board, growing back.
    void shrinkToStart();
    // Activates the block in that cell with a target area on it; its tap deactivates it and runs next.
    void awaitTap(int row, int column, std::function<void()> next);
    // The target area's handling of a block: a release on the block taps it, a drag off it lets go.
    static bool passToBlock(const display::RectPtr& area, game::Block& block,
                            const display::TouchEvent& event);
    // A callout pointing at a cell or at a header control.
    CalloutPtr pointAt(int row, int column, const std::string& text, const std::string& type, double dy = 0);
    CalloutPtr label(const std::string& text, double centreX);
    // A band over a header or footer control that passes touches to the control's listener.
    void passToControl(double centreX, double centreY, double areaWidth, display::TouchListener listener);
    Callout::Point cell(int row, int column) const;

  private:
    Level& tutorial_;
};

}  // namespace game::instructions
