#include "engine/display/Group.hpp"

#include <algorithm>

#include "engine/display/Geometry.hpp"
#include "engine/system/Log.hpp"

namespace display {
namespace {

void grow(Bounds& total, bool& any, const Bounds& more) {
    if (!any) {
        total = more;
        any = true;
        return;
    }
    total.xMin = std::min(total.xMin, more.xMin);
    total.yMin = std::min(total.yMin, more.yMin);
    total.xMax = std::max(total.xMax, more.xMax);
    total.yMax = std::max(total.yMax, more.yMax);
}

// A group that draws nothing at all: only empty groups below it and no clip box.
bool isEmptyGroup(const DisplayObject& object) {
    auto* group = dynamic_cast<const Group*>(&object);
    if (!group || group->clip) return false;
    return std::all_of(group->children().begin(), group->children().end(),
                       [](const ObjectPtr& child) { return isEmptyGroup(*child); });
}

}  // namespace

Group::~Group() {
    // Children may outlive their group through other owners; they must not point back at it.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& child) {
    insert(children_.size(), child);
}

void Group::insert(size_t index, const ObjectPtr& child) {
    if (!child) return;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (o == child.get()) {
            logging::print("display: refused to insert a group into itself or its own descendant");
            return;
        }
    }
    ObjectPtr keep = child;  // the old parent may hold the last reference
    if (keep->parent_) keep->parent_->remove(keep.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
}

void Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const ObjectPtr& o) { return o.get() == child; });
    if (it == children_.end()) return;
    ObjectPtr keep = *it;  // released only after the bookkeeping is done
    children_.erase(it);
    keep->parent_ = nullptr;
}

Bounds Group::contentBounds() const {
    if (clip) return mappedBounds(contentTransform(*this), boxOf(*clip));
    Bounds total;
    bool any = false;
    for (const auto& child : children_) {
        if (!isEmptyGroup(*child)) grow(total, any, child->contentBounds());
    }
    if (any) return total;
    double cx, cy;
    localToContent(0, 0, cx, cy);
    return {cx, cy, cx, cy};
}

}  // namespace display
