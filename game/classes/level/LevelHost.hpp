#pragma once
// What a level asks of the scene that holds it. The level finds it through its view's scene link;
// a level in any other scene (the editor's) simply has no host and reports to nobody.
namespace game {

class LevelMenu;

class LevelHost {
  public:
    virtual ~LevelHost() = default;
    // The scene's level menu, or null.
    virtual LevelMenu* getMenu() = 0;
    // The level is solved (after the check marks), once.
    virtual void complete(bool isLastLevel) = 0;
    // A block turned black on a wrong row, once until undo or restart.
    virtual void incomplete() = 0;
    // Whether a first-play tutorial can take over the board (before onboarding).
    virtual bool canShowLevelInstructions() = 0;
    // Starts the first-play tutorial.
    virtual void showLevelInstructions() = 0;
};

}  // namespace game
