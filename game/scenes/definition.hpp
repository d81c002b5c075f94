#pragma once
// The intro's definition of the game's name under the word-mark: a tilde and two lines (with
// quote signs) rise and fade in, then the word-mark slides back, its companion mark joins it, and
// the scene hands over to home while those two marks finish their moves above every scene.
// It lays itself out from the intro marks the splash scene made (globals::logo, logo3).

#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/tween/Transition.hpp"

namespace game {

class DefinitionScene : public composer::Scene {
  public:
    // The fade into home, once the tilde has faded in.
    static constexpr double FADE_TO_HOME = 2000;

    ~DefinitionScene() override;
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;
    void destroy() override;

    // The texts, each placed 3 below its resting place (originalY) until it rises to it. The
    // closing quote exists only in English (null otherwise).
    const display::TextPtr& getTilde() const { return tilde_; }
    const display::TextPtr& getFirstLine() const { return first_; }
    const display::TextPtr& getSecondLine() const { return second_; }
    const display::TextPtr& getClosingQuote() const { return quote_; }

  private:
    void createLines(bool english);
    void handOver();
    void cancelTransitions();

    display::TextPtr tilde_, first_, second_, quote_;
};

}  // namespace game
