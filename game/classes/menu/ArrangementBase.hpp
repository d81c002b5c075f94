#pragma once
// What stands behind an arrangement's blocks: the base, a rectangle one and a half times the
// content size in the colour of a reference block (row 2, column 1 unless another is set), which
// also keeps touches from what lies behind; and on a screen taller than the content, the floor,
// which carries the footer hue from the content's bottom on to the screen's.
//   arrangement.base().updateBase();        // in the reference block's drifted colour
//   arrangement.base().fadeFloor(1, 250, 0);
//
// A part of its arrangement, made with it: it owns both rectangles, the floor's tween and the
// base's fade-out, which is one of the arrangement's own tweens (cancelled with them).
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/libs/colors.hpp"

namespace game {

class Arrangement;
class Block;

class ArrangementBase {
  public:
    ArrangementBase(Arrangement& arrangement, transition::TweenList& tweens)
        : arrangement_(arrangement), tweens_(tweens) {}
    ArrangementBase(const ArrangementBase&) = delete;
    ArrangementBase& operator=(const ArrangementBase&) = delete;
    ~ArrangementBase();

    // Remembers the group the base stands in; adds the floor among the blocks where the screen
    // reaches past the content.
    void build(const display::GroupPtr& baseGroup);
    // Removes both rectangles.
    void destroy();
    // Stops the floor's fade where it is.
    void stop() { transition::cancel(floorTween_); }

    void setBaseReference(Block* block);
    // The block set as reference, else the one at row 2, column 1.
    Block* getBaseReference() const;
    // Creates the base if needed; colours it, from the reference block when no colour is given.
    void updateBase(std::optional<colors::RGB> colour = std::nullopt);
    void fadeOutBase();
    void removeBase();
    // The floor to that alpha over a time after a delay, at once when the time is 0.
    void fadeFloor(double toAlpha, double time, double delay);
    // The floor in the last colour and the base in the second (the hue drift of the rows).
    void recolour(const std::vector<colors::RGB>& colours);

    // The base rectangle, or null before the first updateBase and after removeBase.
    const display::RectPtr& getBase() const { return base_; }
    // The floor, or null on a screen no taller than the content.
    const display::RectPtr& getFloor() const { return floor_; }

  private:
    Arrangement& arrangement_;
    transition::TweenList& tweens_;
    display::GroupPtr group_;
    display::RectPtr base_, floor_;
    transition::TweenHandle floorTween_;
    std::weak_ptr<Block> reference_;
};

}  // namespace game
