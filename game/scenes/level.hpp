#pragma once
// The scene that hosts play: it loads the level file, makes the level menu and the Level, and is
// the hub through which the level, the menu and the tutorials reach each other and leave.
// The menu and the tutorials are made by factories kept in the game's wiring (game/wiring.hpp);
// without them the board is played alone.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "game/classes/Level.hpp"
#include "game/classes/instructions/Instructions.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/LevelParts.hpp"
#include "game/scenes/scene_kind.hpp"

namespace game {

class LevelScene : public GameScene, public LevelHost {
  public:
    SceneKind kind() const override { return SceneKind::Level; }
    using MenuFactory = LevelMenuFactory;
    using InstructionsFactory = game::InstructionsFactory;
    // Set in the game's wiring by start-up (and by tests); the engine's reset empties them.
    static void setMenuFactory(MenuFactory factory);
    static void setLevelInstructionsFactory(InstructionsFactory factory);
    static void setHintInstructionsFactory(InstructionsFactory factory);

    ~LevelScene() override;
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;
    void destroy() override;

    // What the level, the menu and the tutorials ask (LevelHost).
    LevelMenu* getMenu() override { return menu_.get(); }
    Level* getPlayedLevel() override { return level_.get(); }
    void complete(bool isLastLevel) override;
    void incomplete() override;
    bool canShowLevelInstructions() override;
    void showLevelInstructions() override;
    void destroyLevelInstructions() override;
    void showHintInstructions() override;
    void destroyHintInstructions() override;
    void destroyLevel() override;
    void gotoHome() override;
    void gotoPaths() override;
    void nextLevel() override;

    void destroyMenu();

    // The board on show and the chapter, level and record it was made from.
    const LevelPtr& getLevel() const { return level_; }
    const std::shared_ptr<Instructions>& getLevelInstructions() const { return levelInstructions_; }
    const std::shared_ptr<Instructions>& getHintInstructions() const { return hintInstructions_; }
    int getPathID() const { return pathid_; }
    int getLevelID() const { return levelid_; }
    // Whether the scene plays a daily level (opened with the parameter "daily": "YYYY-MM-DD").
    bool isDaily() const { return !daily_.empty(); }
    const std::string& getDailyDate() const { return daily_; }
    const Data::RecordPtr& getLevelData() const { return leveldata_; }
    // Whether a rating prompt is waiting to be asked.
    bool isRatePending() const { return timer::isActive(rateTimer_); }

  private:
    void tearDown();
    // The daily level of that date, when it is a date that has come.
    static std::optional<nlohmann::json> dailyRecord(const std::string& text);

    int pathid_ = 1;
    int levelid_ = 0;
    std::string daily_;
    Data::RecordPtr leveldata_;
    std::shared_ptr<LevelMenu> menu_;
    LevelPtr level_;
    std::shared_ptr<Instructions> levelInstructions_, hintInstructions_;
    timer::TimerHandle rateTimer_;
};

// Registers the "level" and "restart" scenes.
void registerLevelScenes();

}  // namespace game
