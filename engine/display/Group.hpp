#pragma once
// A container: children draw in order, the last on top. A group's origin is its own position.
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.hpp"

namespace display {

class Group : public DisplayObject {
  public:
    Group() = default;
    ~Group() override;
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // When set, children are drawn and touched only inside this box (local coordinates, kept
    // axis-aligned on screen: meant for unrotated viewports such as a scroll view).
    std::optional<Bounds> clip;

    // Drawn over a picture that mostly stands still while the group moves every frame (the
    // falling snow): the software renderer draws what lies under it once into a picture of its
    // own and copies that each frame for as long as it stays the same.
    bool overStillPicture = false;

    // Adds a child on top (moving it from any previous parent). A group never goes into itself
    // or one of its own descendants: such an insert is refused with a log line.
    void insert(const ObjectPtr& child);
    // Adds a child at an index (0 is the bottom).
    void insert(size_t index, const ObjectPtr& child);
    // Detaches a child; nothing happens when it is not a child of this group.
    void remove(DisplayObject* child);
    // How many children the group holds.
    size_t numChildren() const { return children_.size(); }
    // The child at an index (0 is the bottom); throws when out of range.
    const ObjectPtr& child(size_t index) const { return children_.at(index); }
    // All children, bottom to top.
    const std::vector<ObjectPtr>& children() const { return children_; }
    // The union of the children's boxes (the clip box when set); an empty group is a point at its
    // own position.
    Bounds contentBounds() const override;
    bool containsPoint(double, double) const override { return false; }

  private:
    friend class DisplayObject;
    std::vector<ObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace display
