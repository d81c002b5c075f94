#pragma once
// What the two tutorials share: a group over the level and the menu with a touch shield at its back,
// one group per step, the callouts each step shows, one target area at a time that lets a chosen
// touch through the shield, and the step change (the finished step fades out and is removed, then
// the next one is built). The tutorials say which steps there are and what each shows.
//
// Ownership: the tutorial owns its step groups, their callouts and target area, and every timer
// and tween it starts; a step change and destroy cancel them. Their callbacks hold it weakly.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/instructions/Instructions.hpp"
#include "game/classes/level/Callout.hpp"
#include "game/classes/level/Shield.hpp"

namespace game {
class Level;
class LevelMenu;
}  // namespace game

namespace game::instructions {

class Tutorial : public Instructions {
  public:
    struct Properties {
        display::GroupPtr parent{};
        game::Level* level = nullptr;
        LevelMenu* menu = nullptr;
    };

    ~Tutorial() override;
    void destroy() override;

    // Removes a finished step's group with its callouts and target area, cancels what the
    // tutorial runs and comes to the front.
    void prepareStep(const display::GroupPtr& finished);
    // The registered callouts lose their arrows at the next step change.
    void registerCallout(const CalloutPtr& callout) { callouts_.push_back(callout); }
    void clearCalloutRegistration();
    void showOverlay();
    void hideOverlay();
    game::Level* getLevel() const { return props_.level; }
    LevelMenu* getMenu() const { return props_.menu; }

    // For tests and shots.
    const std::vector<CalloutPtr>& getCallouts() const { return callouts_; }
    const display::RectPtr& getTargetArea() const { return target_; }
    bool isPassing() const { return passing_; }
    const display::RectPtr& getShield() const { return shield_.get(); }

  protected:
    explicit Tutorial(std::string shieldName)
        : shieldName_(std::move(shieldName)), shield_(*this, shieldName_, level::Shield::Place::Back) {}
    // Goes into the parent with its shield raised and the given number of empty step groups.
    void attach(Properties properties, size_t steps);
    const display::GroupPtr& stepGroup(size_t index) const { return steps_.at(index); }

    // A member step as an action that runs only while the tutorial lives.
    template <class T>
    std::function<void()> action(void (T::*step)()) {
        return [weak = display::weakOf(this), step] {
            if (auto self = weak.lock()) (static_cast<T*>(self.get())->*step)();
        };
    }
    // Fades the finished group out, then removes it and runs next.
    void changeStep(const display::GroupPtr& finished, std::function<void()> next);
    // A callout in a step group, going with it; registered unless told otherwise.
    CalloutPtr addCallout(const display::GroupPtr& group, Callout::Options options, bool registered = true);
    // A "»" callout: the button line is added and a tap runs next.
    CalloutPtr addButton(const display::GroupPtr& group, std::vector<std::string> lines, Callout::Point at,
                         std::function<void()> next, bool bold = false);
    // An invisible area in a step group that passes touches to pass until stopPassing; it
    // swallows them afterwards. It goes with its group.
    void setTargetArea(const display::GroupPtr& group, double centreX, double centreY, double areaWidth,
                       double areaHeight, display::TouchListener pass);
    void stopPassing() { passing_ = false; }
    void addTimer(double ms, std::function<void()> fn);
    // The face of the bold callouts.
    static const std::string& boldFace();

    Properties props_;

  private:
    void cancelTimersAndTweens();

    std::string shieldName_;
    std::vector<display::GroupPtr> steps_;
    level::Shield shield_;
    display::RectPtr target_;
    bool passing_ = false;
    std::vector<CalloutPtr> callouts_;
    // Every callout made, with the step group that holds it, so that each goes with its group.
    std::vector<std::pair<display::GroupPtr, CalloutPtr>> owned_;
    owned::Work<Tutorial> work_{*this};
};

}  // namespace game::instructions
