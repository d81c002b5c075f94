#pragma once
// One puzzle on screen. The level builds the board and its slices, replays the file into the
// start board, reveals it, and turns the decisions of its Board (the rules) into animation: glides,
// lifts, veils and check marks. It reports to its scene through LevelHost and to the level menu
// through LevelMenu; either may be absent (the editor, tests), and play goes on without them.
//
// Ownership: the level owns its Data, its Board, its blocks, its slices and every timer and tween
// it starts. Registered timers and tweens are cancelled by cancelTimers/cancelTransitions (hint,
// undo, the menu opening, restart); the few sequence timers that must survive those (the end of a
// reveal, opening the slices) are cancelled on restart and destroy. Callbacks hold the level weakly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/level/Block.hpp"
#include "game/classes/level/Board.hpp"
#include "game/classes/level/Data.hpp"

namespace composer {
class Scene;
}

namespace game {

class LevelHost;
class LevelMenu;

class Level : public display::Group, public BlockManager, public Board::Listener {
  public:
    // Makes a level of the record in the parent group and starts its opening sequence.
    static std::shared_ptr<Level> create(const display::GroupPtr& parent, Data::RecordPtr record);
    ~Level() override;

    // Construction and teardown.
    void destroy();
    void cancelTimers();
    void cancelTransitions();

    // Board and blocks.
    void build();
    Block* getBlockByID(int id) const;
    const std::vector<BlockPtr>& getBlockRegistration() const { return blocks_; }
    // Cell centre in board coordinates, and in stage coordinates.
    std::pair<double, double> getPositionAtCoordinate(int row, int column) const;
    std::pair<double, double> getStagePositionAtCoordinate(int row, int column) const;
    void repositionToMove(int moveID);
    void repositionToStart() { repositionToMove(1); }
    void enableBlocks() { board_->enableBlocks(); }
    void disableBlocks() { board_->disableBlocks(); }
    void enableValidBlocks(int row, int column) { board_->enableValidBlocks(row, column); }
    void resetAllBlocks();
    void showAllMoveCounts();
    void hideAllMoveCounts();
    void scaleOutForInstructions();
    void scaleInForInstructions();
    void showMenuOverlay();
    void hideMenuOverlay();

    // Sequences.
    void prep();
    // Reveals the blocks one after another; returns the time after which the board counts as revealed.
    double reveal();
    void restart();
    // Slides the slices in (or sets them at once); returns the time it takes.
    double prepareSlices(bool immediate = false);
    void revealSlices(bool force = false) override;
    void hideAndDisableBlocks();
    void startAnimations();
    void stopAnimations();
    // One frame of the hue drift and of the dot rotation and pulse.
    void changeHue();
    void adjustAllMoves();
    bool isHueDriftRunning() const { return drift_; }
    bool isMoveAdjustmentRunning() const { return adjust_; }
    // Which animations a level of that chapter and number runs.
    static bool hasHueDrift(int pathid, int levelid);
    static bool hasMoveAdjustment(int pathid, int levelid);

    // Moves and swaps.
    void reset() { board_->reset(); }
    void repositionThroughFromStart();
    // Plays a swap as the player would (hints and the demo): press both, then after 100 ms select them.
    void processMove(Block& first, Block& second);
    // The block in that cell, or null.
    Block* findBlockAtPosition(int row, int column) const;
    // The blocks that differ between two arrangements of the file (first of "from", then of "to").
    std::optional<std::pair<Block*, Block*>> findBlocksToMove(int from, int to) const;
    int getCurrentMoveID() const { return board_->getCurrentMoveID(); }
    int getMoveProgress() const { return board_->getMoveProgress(); }
    bool hasUserMoved() const { return board_->hasUserMoved(); }
    bool isCompleted() const { return board_->isCompleted(); }

    // Hints, undo, demo.
    void hint();
    bool isHintsAllowed() const { return board_->isHintsAllowed(); }
    int getMaxHintsAllowed() const { return board_->getMaxHintsAllowed(); }
    int getHintCountUsed() const;
    bool hasUsedHints() const { return getHintCountUsed() > 0; }
    int getHintCountApplied() const { return board_->getHintCountApplied(getHintCountUsed()); }
    void processHints(int n);
    bool undo();
    void demo();
    void processDemoMove(const Board::Pair& pair);

    // Accessors.
    Board& getBoard() { return *board_; }
    const Board& getBoard() const { return *board_; }
    const Data::RecordPtr& getData() const { return record_; }
    const std::shared_ptr<Data>& getLevelData() const { return data_; }
    int getPathID() const override;
    std::string getPathName() const override { return pathname_; }
    void setPathName(const std::string& name) { pathname_ = name; }
    int getID() const;
    double getSize() const { return size_; }
    void setSize(double size) { size_ = size; }
    int getHueCount() const { return huecount_; }
    void setHueCount(int count) { huecount_ = count; }
    std::string getMoveIndicatorType() const override;
    composer::Scene* getScene() const;
    LevelMenu* getMenu() const;
    const display::GroupPtr& getBoardGroup() const { return boardGroup_; }
    const display::RectPtr& getHeaderSlice() const { return headerSlice_; }
    const display::RectPtr& getFooterSlice() const { return footerSlice_; }
    const display::RectPtr& getBackdropSlice() const { return backdropSlice_; }
    // The touch shield the level raises itself when it has no menu.
    const display::RectPtr& getShield() const { return shield_; }

    // What the blocks ask (BlockManager).
    void activateBlock(Block& block, bool replay, bool user) override;
    bool isFirstSwapBlock(const Block& block) const override;
    void cancelSelection() override { board_->cancelSelection(); }
    void setUserMoved(bool moved) override { board_->setUserMoved(moved); }
    void updateBlock(Block& block) override { board_->update(block.state()); }
    void complete() override;
    void incomplete() override;

    // What the board tells (Board::Listener).
    void hintsButtonEnabled() override;
    void hintsButtonDisabled() override;
    void pairReported() override { hideMenuOverlay(); }
    void blockInvalidated(BlockState& state) override;
    void completionShown() override;

  private:
    Level() = default;
    void setup(const display::GroupPtr& parent, Data::RecordPtr record);
    void createLevel();
    Block* blockFor(const BlockState* state) const;
    void animateSwap(const Board::Swap& swap);
    // Every block at its cell, dots redrawn at once (after an instant replay).
    void placeBlocks();
    void validateAllBlocks();
    void recordCompletion(bool isLastLevel);
    void play(int hints);
    void showProcessingHints(int hints);
    void designEvent(const std::string& id) const;
    LevelHost* host() const;
    bool playsOnboarded() const;
    void addTimer(double ms, std::function<void()> fn, int iterations = 1);
    void addSequenceTimer(double ms, std::function<void()> fn);
    void addTween(const display::ObjectPtr& object, transition::Params params);
    void cancelSequence();
    // Wraps a callback so that it runs only while the level lives.
    std::function<void()> guarded(std::function<void(Level&)> fn);

    Data::RecordPtr record_;
    std::shared_ptr<Data> data_;
    std::unique_ptr<Board> board_;
    std::string pathname_;
    int huecount_ = 0;
    double size_ = 0;
    bool editor_ = false;
    bool tutorial_ = false;  // the first-play tutorial has the board
    display::GroupPtr boardGroup_;
    std::vector<BlockPtr> blocks_;
    std::vector<Block*> rowLeaders_;  // the first block of each row of the solved board
    display::RectPtr headerSlice_, footerSlice_, backdropSlice_, shield_;
    std::vector<timer::TimerHandle> timers_, sequence_;
    std::vector<transition::TweenHandle> transitions_;
    std::optional<runtime::ListenerHandle> frame_;
    bool drift_ = false, adjust_ = false;
    std::vector<colors::RGB> rowColors_;
    size_t demoStep_ = 0;
};

using LevelPtr = std::shared_ptr<Level>;

}  // namespace game
