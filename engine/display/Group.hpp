#pragma once
// A container: children draw in order, the last on top. A group's origin is its own position.
#include <vector>

#include "engine/display/DisplayObject.hpp"

namespace display {

class Group : public DisplayObject {
  public:
    // Adds a child on top (moving it from any previous parent).
    void insert(const ObjectPtr& child);
    // Adds a child at an index (0 is the bottom).
    void insert(size_t index, const ObjectPtr& child);
    void remove(DisplayObject* child);
    size_t numChildren() const { return children_.size(); }
    const ObjectPtr& child(size_t index) const { return children_.at(index); }
    const std::vector<ObjectPtr>& children() const { return children_; }
    Bounds contentBounds() const override;
    bool containsPoint(double, double) const override { return false; }

  private:
    friend class DisplayObject;
    std::vector<ObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace display
