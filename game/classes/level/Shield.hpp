#pragma once
// The level menu's touch shield: an invisible rectangle over the whole content area that swallows
// every touch while the menu changes what the player sees (a page opening or closing, a callout,
// the way out). It is made on its first raise and removed when lowered, so "is it up" is simply
// whether it exists.
//   Shield shield(menu);  shield.show();  ...  shield.hide();
//
// Ownership: a member of the group it covers (the owner outlives it); the rectangle is a child of
// that group.
#include "engine/display/Display.hpp"

namespace game::level {

class Shield {
  public:
    explicit Shield(display::Group& owner) : owner_(owner) {}

    // Raises the shield over everything the owner holds (making it when it is down).
    void show();
    // Removes it; nothing happens when it is down.
    void hide();
    // The rectangle while the shield is up, else null.
    const display::RectPtr& get() const { return rect_; }

  private:
    display::Group& owner_;
    display::RectPtr rect_;
};

}  // namespace game::level
