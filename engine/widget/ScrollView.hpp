#pragma once
// A horizontal strip that the player drags sideways: a fixed viewport over a wider content group.
//
// The view's origin is the viewport's top-left corner. Children go into content(); a child at
// content x stands at leftPadding + scroll position + x within the viewport, so scroll position 0
// shows the start and more negative positions show content further right. Drags follow the finger
// and coast on a little after release, within the content's extent (leftPadding + scrollWidth +
// rightPadding). Items that handle touches themselves can hand a horizontal drag over with
// takeFocus.
#include <functional>
#include <memory>

#include "engine/display/Group.hpp"
#include "engine/display/Rect.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/tween/Transition.hpp"

namespace widget {

struct ScrollViewOptions {
    double left = 0, top = 0;  // the viewport's top-left corner in the parent
    double width = 0, height = 0;
    double scrollWidth = 0;  // width of what the content holds
    double leftPadding = 0, rightPadding = 0;
    bool locked = false;
    // Told whenever a touch begins on the view, or is handed over to it.
    std::function<void(const display::TouchEvent&)> onBegan{};
};

class ScrollView : public display::Group {
    struct Token {};

  public:
    ScrollView(Token, ScrollViewOptions options);

    // Makes a scroll view in the parent (null: unattached).
    static std::shared_ptr<ScrollView> create(const display::GroupPtr& parent, ScrollViewOptions options);

    // The group that scrolls; put the items here.
    const display::GroupPtr& content() const { return content_; }
    // Sets the width of what the content holds (its extent adds the paddings).
    void setScrollWidth(double contentWidth);
    // The scroll position: 0 at the start, negative further right.
    double getContentPosition() const;
    // Moves to a scroll position over time ms (0: at once), then calls onComplete on the next
    // frame. Not bounded by the extent: callers aim where they mean to. Stops any drag or coast.
    void scrollToPosition(double position, double time, std::function<void()> onComplete = {});
    // A locked view does not scroll by touch (scrollToPosition still works).
    void setIsLocked(bool locked);
    // Takes over a touch in progress from a child: the view follows the finger from where it is
    // now, and the child hears no more of it.
    void takeFocus(const display::TouchEvent& event);
    // The smallest scroll position a drag can reach.
    double minPosition() const;

  private:
    bool onTouch(const display::TouchEvent& event);
    void startDrag(const display::TouchEvent& event);
    void setPosition(double position);
    void follow(double touchX);
    void stopMotion();
    void coast(double time);

    ScrollViewOptions options_;
    display::GroupPtr content_;
    display::RectPtr surface_;  // invisible, touchable, behind the content: takes drags
    transition::TweenHandle scroll_;
    runtime::ListenerHandle coasting_ = 0;
    bool dragging_ = false;
    double dragX_ = 0, dragPosition_ = 0;
    double lastX_ = 0, lastTime_ = 0, velocity_ = 0, coastTime_ = 0;  // units per ms
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace widget
