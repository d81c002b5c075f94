#pragma once
// The home menu, the title screen inside the home scene: a showcase arrangement (the solved
// palette of a shipped level) drawn edge to edge under the game's logo, the play control and a row
// of small controls (about, leaderboards, achievements on Android, settings). On every palette cue
// of the music the next showcase fades in behind the old one and every icon takes its accent; on
// every accent cue the play control pulses. About and settings open sections over the
// arrangement's menu layout; play hands over to the chapter selector.
//   auto menu = Menu::create({.parent = sceneView});
//   menu->hideLogo(true);
//   menu->reveal();                 // or, back from a level: menu->snap(); menu->play();
//
// Every control follows one press pattern: the press takes the touch focus, locks the menu and
// highlights the row of the arrangement under a home control (the header slice under close); a
// drag more than a header's height up or down abandons it; a release or a cancel runs the control.
// The menu stays locked (the showcase holds still) until it is shown again.
//
// Its parts live beside it in menu/: the icons (HomeIcons), the press pattern (HomePress), the
// showcases in turn (ShowcaseCycle), the intro marks' arrival (IntroMarks) and what the controls
// that need nothing of its state do (HomeActions); the menu keeps its states and sections.
//
// The menu reaches the scene through the HomeHost it is given (showPaths, replayTutorial); without
// one (tests) those steps are skipped. The leaderboards are reached through the collaborators' slots.
//
// Ownership: the menu owns its arrangements (the current one and those fading out), its
// controls, the open section, the touch shield and every timer and tween it starts; destroy
// cancels them all and their callbacks hold the menu weakly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/classes/menu/HomeIcons.hpp"
#include "game/classes/menu/HomePress.hpp"
#include "game/classes/menu/MenuSection.hpp"
#include "game/classes/menu/Showcase.hpp"
#include "game/classes/menu/ShowcaseCycle.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/music_cues.hpp"
#include "game/libs/utils.hpp"

namespace game {

class HomeHost;

class Menu : public display::Group, public ArrangementManager {
  public:
    struct Properties {
        display::GroupPtr parent{};  // the home scene's view
        HomeHost* host{};            // the scene that holds the menu (it outlives it), or null
    };

    // The showcases (menu/Showcase): the table in use and the first one shown.
    using Showcase = game::Showcase;
    static std::vector<Showcase> getShowcaseTable() { return Showcase::table(); }
    static int chooseFirstShowcase() { return Showcase::chooseFirst(); }

    enum class State { Entering, Home, Section, Paths, Exiting, Destroyed };

    // Builds the menu into the parent: the first showcase's arrangement, its blocks transparent,
    // and every control transparent and inert; the menu is unlocked.
    static std::shared_ptr<Menu> create(Properties properties);
    ~Menu() override;

    // Normal entry: the arrangement and the controls come in (the intro's entrance when the intro
    // marks are on the stage), then the menu follows the music's cues.
    void reveal();
    // Entry back from a level: the arrangement at once without the controls; the scene then plays.
    void snap();
    // Hands over to the chapter selector: the path layout, then the scene's showPaths.
    void play();
    // Back to the home state from a section or the chapter selector.
    void close();
    // Hides the logo over 250 ms, or at once.
    void hideLogo(bool immediate);
    // Releases everything.
    void destroy();
    // As the scene starts to leave: nothing of the menu answers or runs any more, and what it
    // draws stays for the scene's fade out; destroy() releases it afterwards.
    void stop();

    // Music cue: the next showcase, unless locked.
    void changeArrangement();

    // The lock keeps the showcase still while a press, a section or the chapter selector is on.
    void lock() { locked_ = true; }
    void unlock() { locked_ = false; }
    bool isLocked() const { return locked_; }

    // The current showcase (from 1) and the table in use.
    int getArrangement() const { return cycle_.index(); }
    void setArrangement(int index) { cycle_.setIndex(index); }
    const std::vector<Showcase>& getShowcases() const { return cycle_.showcases(); }
    const Showcase& getShowcase() const { return cycle_.showcase(); }
    // The arrangement on show (null when its level file could not be read).
    const ArrangementPtr& getCurrentArrangement() const { return cycle_.shown(); }
    // Arrangements still fading out after a change of showcase.
    const std::vector<ArrangementPtr>& getOutgoingArrangements() const { return cycle_.outgoing(); }
    State getState() const { return state_; }
    const MenuSectionPtr& getSection() const { return section_; }
    const display::RectPtr& getShield() const { return shield_; }
    const display::RectPtr& getWhiteout() const { return whiteout_; }

    // One icon control, or the logo (menu/HomeIcons).
    using Control = HomeIcons::Control;
    // Where the logo stands on the home screen, in content units; the intro's marks come to rest there.
    static std::pair<double, double> getLogoPlace() { return HomeIcons::logoPlace(); }

    // "about", "leaderboards", "achievements" (Android only), "daily", "settings", "play", "close", "logo".
    const Control* getControl(const std::string& controlName) const { return icons_.named(controlName); }
    // The colours of the showcase's blocks a control's icon stands on.
    std::vector<colors::RGB> coloursUnder(const Control& c) const;
    // The home controls in their row order, then play.
    std::vector<const Control*> getHomeControls() const { return icons_.home(); }
    // Whether a control answers touches.
    bool isEnabled(const std::string& controlName) const;
    // The rows of the arrangement that a press highlights now.
    const std::vector<int>& getHighlightedRows() const { return press_.rows(); }

  private:
    Menu() = default;
    void build();
    const ArrangementPtr& shown() const { return cycle_.shown(); }

    // Icons.
    // The showcase's accent as it reads over a section's body.
    colors::RGB getSectionAccent() const;
    void colorize() { icons_.colorize(getShowcase().accent(), shown().get()); }

    // Entrances and states.
    void introEntrance();
    void subscribeCues();
    void unsubscribeCues();
    void enableHomeControls();
    void disableHomeControls();
    void fadeInLogo();
    void showHome();
    void enable(Control& c) { HomeIcons::enable(c, listenerFor(c.name)); }

    // Sections and ways out.
    // Opens a section over the arrangement's menu layout.
    void open(MenuSection::Kind kind);
    // Raises the shield and fades everything out for the way out; returns how long that takes.
    double prepForExit();
    void viewTutorial();
    // Leaves for the daily level of that date (today or one of the section's days before it).
    void playDaily(const calendar::Date& date);
    void listenToSection();

    // Presses.
    display::TouchListener listenerFor(const std::string& controlName);
    bool handleTouch(const std::string& controlName, const display::TouchEvent& event);
    void highlight(const std::string& controlName);
    bool isHomeControl(const std::string& controlName) const;
    // Runs the control of that name (home_control::named); an unknown name does nothing.
    void act(const std::string& controlName);

    HomeHost* getHost() const { return host_; }

    HomeHost* host_ = nullptr;
    ShowcaseCycle cycle_;
    bool locked_ = false;
    State state_ = State::Entering;
    display::GroupPtr arrangementLayer_, homeLayer_, sectionLayer_, closeLayer_, logoLayer_;
    HomeIcons icons_;
    MenuSectionPtr section_;
    display::RectPtr shield_, whiteout_;
    HomePress press_;
    music::CueListener paletteCue_, accentCue_;
    bool subscribed_ = false;
    owned::Work<Menu> work_{*this};
    transition::TweenList rowGlides_;
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace game
