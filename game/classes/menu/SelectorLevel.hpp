#pragma once
// One cell of the chapter selector's level strip: a level's number in the chapter's own type,
// which the player taps to play that level. Items keep their level number within the chapter and
// relabel themselves when the selector moves to another chapter, so the strip reuses them.
//   auto item = SelectorLevel::create({.manager = paths, .parent = strip->content(), .id = 7,
//                                      .height = 88});
//   item->setSelector(strip);
//
// A press dims the label; a release plays the level; a drag of more than 5 units sideways hands
// the touch to the strip, which scrolls with it from then on.
//
// Ownership: the item owns its label, its touch area and every tween it starts (cancelled by
// destroy); callbacks hold it weakly. It holds its manager and its strip weakly.
#include <memory>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/widget/ScrollView.hpp"

namespace game {

// What an item asks of the selector that owns it.
class SelectorLevelManager {
  public:
    virtual ~SelectorLevelManager() = default;
    // The chapter shown.
    virtual int getCurrentArrangementID() const = 0;
    // Starts that level of the chapter shown.
    virtual void playLevel(int levelid) = 0;
};

class SelectorLevel : public display::Group {
  public:
    // Every member has an initializer so that designated initializers may leave any out.
    struct Properties {
        std::weak_ptr<SelectorLevelManager> manager{};
        display::GroupPtr parent{};  // the strip's content group
        int id = 1;                  // the level number within the chapter
        double height = 0;           // the strip's height
    };

    // Label opacities outside a press.
    static constexpr double kEnabledAlpha = 1, kDimmedAlpha = 0.5, kDisabledAlpha = 0.1;
    // How far a touch may move sideways before the strip takes it.
    static constexpr double kHandOverDistance = 5;

    // Inserts the item into the parent and labels it for the manager's chapter; not enabled.
    static std::shared_ptr<SelectorLevel> create(Properties properties);
    ~SelectorLevel() override;

    // The number an item shows for a chapter: chapters after the first default one count on
    // from the default chapters before them.
    static int labelFor(int id, int pathid);
    // The cell's width for a level number: 54 up to 9, 72 up to 99, 92 from 100.
    static double widthFor(int id);

    // Relabels the item for the chapter shown, cross-fading the old and new number.
    void update();
    // Colours the current label (channels 0 to 1).
    void colorize(double r, double g, double b);
    void show() { isVisible = true; }
    void hide() { isVisible = false; }
    // Makes a disabled item touchable at full opacity; an enabled one is left as it is.
    void enable();
    void disable();
    // Half opacity; an enabled item stays touchable.
    void dim();
    // The label grows to 1.2 and springs back.
    void pulsate();
    void stopPulsate();
    // Disables the item, removes its label and touch area and cancels its tweens.
    void destroy();

    double getPosition() const { return x; }
    void setPosition(double position) { x = position; }
    double getWidth() const { return width_; }
    int getID() const { return props_.id; }
    int getLevelLabel() const;
    void setSelector(const widget::ScrollViewPtr& selector) { selector_ = selector; }
    widget::ScrollView* getSelector() const { return selector_.lock().get(); }
    SelectorLevelManager* getManager() const { return props_.manager.lock().get(); }
    double getHeight() const { return props_.height; }
    display::Group* getParent() const { return parent(); }
    bool isEnabled() const { return enabled_; }
    double getRestingAlpha() const { return restingAlpha_; }

    // Pieces, for the selector's tests.
    const display::GroupPtr& getLabelGroup() const { return labelGroup_; }
    const display::TextPtr& getLabel() const { return label_; }
    const display::RectPtr& getTouchArea() const { return touchArea_; }

  private:
    SelectorLevel() = default;
    void build(Properties properties);
    display::TextPtr createLabel();
    void setRestingAlpha(double resting);
    bool touch(const display::TouchEvent& event);
    void press();
    void release();
    void dropOutgoing();
    void cancelTransitions();

    Properties props_;
    double width_ = 0;
    bool enabled_ = false;
    double restingAlpha_ = kEnabledAlpha;
    std::weak_ptr<widget::ScrollView> selector_;

    display::RectPtr touchArea_;
    display::GroupPtr labelGroup_;
    display::TextPtr label_;
    std::vector<display::TextPtr> outgoing_;  // labels fading out after a relabel
    transition::TweenHandle pressTween_, pulseTween_;
    owned::Work<SelectorLevel> work_{*this};
};

using SelectorLevelPtr = std::shared_ptr<SelectorLevel>;

}  // namespace game
