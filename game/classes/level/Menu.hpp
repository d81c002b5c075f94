#pragma once
// The level menu: the header (undo, pause, restart shortcut) and footer (reveal, hints) controls
// over the board, the touch shield, the short callouts, and the page with the ways out of a level.
//   auto menu = Menu::create(sceneView, {.pathid = 2, .levelid = 7, .leveldata = record});
//
// The menu is put together from parts of its own and answers for them: the facts of the level it
// serves (MenuFacts), the control table (Controls), the controls' presses and visibility while
// the level is played (PlayControls), the page's opening, closing and ways out (PageFlow, with
// the page's content, Page), the touch shield (Shield) and the callouts (Callouts). It holds its
// own copy of the solved palette, which the eye shows and the page lays out.
//
// Ownership: the menu owns its parts and every timer and tween they start; destroy cancels them
// all and their callbacks hold the menu weakly.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "game/classes/level/Callouts.hpp"
#include "game/classes/level/Controls.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/MenuFacts.hpp"
#include "game/classes/level/PageFlow.hpp"
#include "game/classes/level/PlayControls.hpp"
#include "game/classes/level/Shield.hpp"
#include "game/classes/menu/Arrangement.hpp"

namespace game {
class LevelHost;
}  // namespace game

namespace game::level {

class Menu : public LevelMenu {
  public:
    struct Properties {
        display::GroupPtr parent{};  // the scene's view
        int pathid = 1;
        int levelid = 1;
        Data::RecordPtr leveldata{};
        LevelHost* host{};  // the scene that holds the menu (it outlives it), or null
    };
    using Action = std::function<void()>;
    using Control = Controls::Control;

    // Builds the menu into the parent, every control hidden and inert.
    static std::shared_ptr<Menu> create(Properties properties);
    ~Menu() override;

    // What the level, its scene and the tutorials ask of it (LevelMenu).
    void destroy() override;
    void show() override;
    void hide() override;
    void enableNav() override;
    void disableNav() override;
    void bounceUndo() override;
    void bounceRestartShortcut() override;
    void revealHints() override;
    bool canHintsBeShown() override;
    void fadeHints() override;
    void setHook(Kind kind, Action action) override { play_.setHook(kind, std::move(action)); }
    display::TouchListener getListener(Kind kind) override { return play_.listener(kind); }
    void incomplete() override;
    void complete(bool isLastLevel) override;
    void showOverlay() override;
    void hideOverlay() override;
    void showUndoCallout() override;
    void showHintsWarning() override;
    void showHintsProcessing(const std::string& text) override;
    void changeHue(const std::vector<colors::RGB>& rows) override;
    void close() override;
    Point getResumeButtonPosition() const override { return page_.getResumeButtonPosition(); }

    // Its parts and pieces, for the tests.
    PageFlow& getPageFlow() { return page_; }
    const PageFlow& getPageFlow() const { return page_; }
    const Control& getControl(Kind kind) const { return controls_.get(kind); }
    const display::RectPtr& getOverlay() const { return shield_.get(); }
    const CalloutPtr& getUndoCallout() const { return callouts_.getUndo(); }
    const CalloutPtr& getHintsWarning() const { return callouts_.getWarning(); }
    // The menu's own copy of the solved palette (null when the level file cannot be read again).
    const ArrangementPtr& getArrangement() const { return arrangement_; }
    // Number of colours of the level.
    int getRowCount() const { return facts_.rowCount(); }

  private:
    Menu() = default;
    void build(Properties properties);
    void buildArrangement();

    MenuFacts facts_;
    ArrangementPtr arrangement_;
    display::GroupPtr arrangementLayer_, headerLayer_, footerLayer_, closeLayer_;
    Shield shield_{*this, "menu shield"};
    Callouts callouts_{*this, shield_};
    owned::Work<Menu> work_{*this};
    Controls controls_{*this, work_.tweens()};
    PageFlow page_{*this, facts_, controls_, work_, arrangement_, shield_, callouts_};
    PlayControls play_{*this, facts_, controls_, work_.tweens(), arrangement_, page_};
};

using MenuPtr = std::shared_ptr<Menu>;

}  // namespace game::level
