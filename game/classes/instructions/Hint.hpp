#pragma once
// The hint tutorial: shown once, the first time the hint control appears, it explains what hints
// do and has the player use one on the real board. The menu stores that it was shown before it
// asks the scene for it, so leaving the level halfway never brings it back.
//   auto hint = instructions::Hint::create({.parent = view, .level = &level, .menu = menu});
//
// Ownership: as every tutorial (Tutorial.hpp); the "hints" label goes with step 3's group.
#include <memory>

#include "game/classes/instructions/Tutorial.hpp"

namespace game::instructions {

class Hint : public Tutorial {
  public:
    // Raises the shield and starts the first step.
    static std::shared_ptr<Hint> create(Properties properties);
    void destroy() override;

    void step1();
    void step2();
    void step3();
    void step3a();
    void step4();
    void complete();
    void close(const display::GroupPtr& group);

    // For tests and shots.
    const CalloutPtr& getHintsLabel() const { return hintsLabel_; }

  private:
    Hint() : Tutorial("hint tutorial shield") {}
    void buildStep2();
    void buildStep3();
    void buildStep4();
    void buildEnding();
    void closeEnding();
    void finish();
    CalloutPtr centreButton(const display::GroupPtr& group, std::vector<std::string> lines,
                            void (Hint::*next)(), bool bold = false);

    CalloutPtr hintsLabel_;
};

}  // namespace game::instructions
