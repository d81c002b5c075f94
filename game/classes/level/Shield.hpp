#pragma once
// A touch shield: an invisible rectangle over the whole content area that swallows every touch
// while its owner changes what the player sees (the level menu's page opening or closing, a level's
// own sequence, a tutorial's step). It is made on its first raise and removed when lowered, so "is
// it up" is simply whether it exists. It stands in front of what its owner holds, or behind it (a
// tutorial's, under its own steps).
//   Shield shield(menu, "menu shield");  shield.show();  ...  shield.hide();
//
// Ownership: a member of the group it covers (the owner outlives it); the rectangle is a child of
// that group.
#include <string>

#include "engine/display/Display.hpp"

namespace game::level {

class Shield {
  public:
    enum class Place { Front, Back };
    Shield(display::Group& owner, std::string name, Place place = Place::Front)
        : owner_(owner), name_(std::move(name)), place_(place) {}

    // Raises the shield (making it when it is down) in front of, or behind, what the owner holds.
    void show();
    // Removes it; nothing happens when it is down.
    void hide();
    // The rectangle while the shield is up, else null.
    const display::RectPtr& get() const { return rect_; }

  private:
    display::Group& owner_;
    std::string name_;
    Place place_;
    display::RectPtr rect_;
};

}  // namespace game::level
