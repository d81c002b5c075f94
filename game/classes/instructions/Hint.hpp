#pragma once
// The hint tutorial: shown once, the first time the hint control appears, it explains what hints
// do and has the player use one on the real board. The menu stores that it was shown before it
// asks the scene for it, so leaving the level halfway never brings it back.
//   auto hint = instructions::Hint::create({.parent = view, .level = &level, .menu = menu});
//
// Ownership: the tutorial owns its step groups, callouts, timers and tweens; destroy cancels them.
// Their callbacks hold it weakly.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/instructions/Instructions.hpp"
#include "game/classes/level/Callout.hpp"

namespace game {
class Level;
class LevelMenu;
}  // namespace game

namespace game::instructions {

class Hint : public Instructions {
  public:
    struct Properties {
        display::GroupPtr parent{};
        Level* level = nullptr;
        LevelMenu* menu = nullptr;
    };

    // Raises the shield and starts the first step.
    static std::shared_ptr<Hint> create(Properties properties);
    ~Hint() override;
    void destroy() override;

    void step1();
    void step2();
    void step3();
    void step3a();
    void step4();
    void complete();
    void close(const display::GroupPtr& group);

    // Removes a finished step's group, cancels what the tutorial runs and comes to the front.
    void prepareStep(const display::GroupPtr& finished);
    void registerCallout(const CalloutPtr& callout) { callouts_.push_back(callout); }
    void clearCalloutRegistration();
    void showOverlay();
    void hideOverlay();
    Level* getLevel() const { return props_.level; }
    LevelMenu* getMenu() const { return props_.menu; }

    // For tests and shots.
    const std::vector<CalloutPtr>& getCallouts() const { return callouts_; }
    const CalloutPtr& getHintsLabel() const { return hintsLabel_; }
    const display::RectPtr& getTargetArea() const { return target_; }
    const display::RectPtr& getShield() const { return shield_; }
    bool isBusy() const { return !timers_.empty() || !tweens_.empty(); }

  private:
    Hint() = default;
    void cancelTimersAndTweens();
    void buildStep2();
    void buildStep3();
    void buildStep4();
    void buildEnding();
    void closeEnding();
    // Fades the finished group and builds the next step once it has gone.
    void changeStep(const display::GroupPtr& finished, void (Hint::*next)());
    CalloutPtr centreCallout(const display::GroupPtr& group, std::vector<std::string> lines,
                             void (Hint::*next)(), bool bold = false, std::optional<double> delay = {});

    Properties props_;
    display::GroupPtr step1_, step2_, step3_, step4_, ending_;
    display::RectPtr shield_, target_;
    bool passing_ = false;
    CalloutPtr hintsLabel_;
    std::vector<CalloutPtr> callouts_;
    // Every callout made, with the step group that holds it, so that each goes with its group.
    std::vector<std::pair<display::GroupPtr, CalloutPtr>> owned_;
    std::vector<timer::TimerHandle> timers_;
    std::vector<transition::TweenHandle> tweens_;
};

}  // namespace game::instructions
