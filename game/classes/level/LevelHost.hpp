#pragma once
// What the level, its menu and its tutorials ask of the scene that holds them. The scene hands
// itself to the level and the menu as they are made; a tutorial reaches it through its level. A
// level made without one (the editor's, tests) simply reports to nobody.
namespace game {

class Level;
class LevelMenu;

class LevelHost {
  public:
    virtual ~LevelHost() = default;
    // The scene's level menu, or null.
    virtual LevelMenu* getMenu() = 0;
    // The board on show, or null.
    virtual Level* getPlayedLevel() = 0;
    // The level is solved (after the check marks), once.
    virtual void complete(bool isLastLevel) = 0;
    // A block turned black on a wrong row, once until undo or restart.
    virtual void incomplete() = 0;
    // Whether a first-play tutorial can take over the board (before onboarding).
    virtual bool canShowLevelInstructions() = 0;
    // Starts the first-play tutorial.
    virtual void showLevelInstructions() = 0;
    // The scene destroys and removes what it holds: the tutorials, the board.
    virtual void destroyLevelInstructions() = 0;
    virtual void showHintInstructions() = 0;
    virtual void destroyHintInstructions() = 0;
    virtual void destroyLevel() = 0;
    // Ways out, taken by the menu.
    virtual void gotoHome() = 0;
    virtual void gotoPaths() = 0;
    virtual void nextLevel() = 0;
};

}  // namespace game
