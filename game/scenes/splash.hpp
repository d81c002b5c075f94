#pragma once
// The headphones notice. The first time (until the home screen has been reached) it waits for a
// tap, then starts the music and the intro: it lays the word-mark and its companion mark on the
// stage above every scene and hands over to the definition. Later it moves on to home by itself.
// In the level editor it opens the editor instead, without music.
#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace game {

class SplashScene : public composer::Scene {
  public:
    // How long the notice stays on later launches, and the fades to where it leads.
    static constexpr double HOLD = 1000;
    static constexpr double FADE_TO_HOME = 1500;
    static constexpr double FADE_TO_DEFINITION = 2500;
    static constexpr double FADE_TO_EDITOR = 250;
    // The fade-in of "tap to continue".
    static constexpr double CONTINUE_FADE = 2000;

    ~SplashScene() override;
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;
    void destroy() override;

    // What the scene shows; the caption "tap to continue" and the touch area exist only while
    // it waits for a tap (null otherwise).
    const display::ImagePtr& getHeadphones() const { return headphones_; }
    const display::TextPtr& getCaption() const { return caption_; }
    const display::TextPtr& getCredit() const { return credit_; }
    const display::ImagePtr& getArtistLogo() const { return artist_; }
    const display::TextPtr& getContinue() const { return continue_; }
    const display::RectPtr& getTouchArea() const { return touchArea_; }
    // Whether the scene has moved on (it does so once).
    bool hasProceeded() const { return proceeded_; }

  private:
    void createNotice(bool english);
    void createCredit(bool english);
    void createContinue(bool english);
    bool touched(const display::TouchEvent& event);
    void proceed();
    void cancelTimers();

    bool introShown_ = false;
    bool proceeded_ = false;
    display::ImagePtr headphones_, artist_;
    display::TextPtr caption_, credit_, continue_;
    display::RectPtr touchArea_;
};

// Lays the word-mark (globals::logo) and its companion mark (globals::logo3) on the stage above
// every scene, transparent, and starts the word-mark's entrance. The word-mark's originalY is its
// home y, the companion mark's originalX its home x. A second intro in the same run (after a game
// reset) places the same two marks again.
void createIntroMarks();

}  // namespace game
