#pragma once
// The press pattern every control of the home screens follows: the press takes the touch focus;
// a drag more than a header's height up or down abandons it and lets the focus go; a release or a
// cancel on the control runs it. While a control is pressed one row of the showcase is dimmed:
// the row under a home control, the header slice under close.
//   return HomePress::follow(event, {.began = ..., .abandoned = ..., .released = ...});
//   press_.light(shown.get(), HomePress::rowUnder(*control.group, *shown));
//   press_.clear(shown.get(), false);
#include <functional>
#include <optional>
#include <vector>

#include "engine/display/Display.hpp"

namespace game {

class Arrangement;

class HomePress {
  public:
    struct Steps {
        std::function<void()> began;      // the press took the focus
        std::function<void()> abandoned;  // dragged away: nothing runs
        std::function<void()> released;   // released or cancelled on the control: it runs
    };
    // Follows one touch on a control's area through the pattern; takes every touch.
    static bool follow(const display::TouchEvent& event, const Steps& steps);

    // The row of the arrangement under an object's centre (from 1), or none on an empty board.
    static std::optional<int> rowUnder(const display::DisplayObject& object, const Arrangement& shown);
    // Dims that row of the arrangement; the rows lit before are forgotten, not restored.
    void light(Arrangement* shown, std::optional<int> row);
    // Restores the rows lit (all but the header slice when asked to keep it) and forgets them.
    void clear(Arrangement* shown, bool keepHeader);
    const std::vector<int>& rows() const { return rows_; }

  private:
    std::vector<int> rows_;
};

}  // namespace game
