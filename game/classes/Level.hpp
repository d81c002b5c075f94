#pragma once
// One puzzle on screen. The level builds the board and its slices, replays the file into the
// start board, reveals it, and shows what its Board (the rules) decides: glides, lifts, veils and
// check marks. It reports to its scene through LevelHost and to the level menu through LevelMenu;
// either may be absent (the editor, tests), and play goes on without them.
//
// One swap, whoever makes it (a tap, a hint, the demo, undo): the board swaps the pair and judges
// it at once, and the level shows the outcome in three beats. As the swap starts: the hint button
// fades, the shield rises and the blocks glide. When both glides and scale-backs have ended
// (about 400 ms): the veils of invalidated blocks start to close, then either the check marks
// start or the shield comes down with the hint button re-armed. Later, from the blocks: the veil
// closed (750 ms) reports the failure, the last check mark (about 1500 ms) the completion.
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
#include "engine/timer/TimerList.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Block.hpp"
#include "game/classes/level/Board.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/LevelRecord.hpp"
#include "game/classes/level/Shield.hpp"
#include "game/libs/calendar.hpp"

namespace game {

class LevelHost;
class LevelMenu;

class Level : public display::Group, public BlockManager {
  public:
    // Makes a level of the record in the parent group and starts its opening sequence. The host is
    // the scene that holds it (it outlives the level), or null.
    static std::shared_ptr<Level> create(const display::GroupPtr& parent, Data::RecordPtr record,
                                         LevelHost* host = nullptr);
    ~Level() override;

    // Teardown; the menu cancels the level's timers when it opens.
    void destroy();
    void cancelTimers();
    void cancelTransitions();

    // Blocks and cells (the tutorials point at cells and drive blocks).
    Block* getBlockByID(int id) const;
    const std::vector<BlockPtr>& getBlockRegistration() const { return blocks_; }
    // The block in that cell, or null.
    Block* findBlockAtPosition(int row, int column) const;
    // Cell centre in board coordinates, and in stage coordinates.
    std::pair<double, double> getPositionAtCoordinate(int row, int column) const;
    std::pair<double, double> getStagePositionAtCoordinate(int row, int column) const;
    // Every block at once at its cell of the solved arrangement (the editor, the tutorial).
    void repositionToStart();
    // Rebuilds the start board from the solved one: cells and dots at once.
    void repositionThroughFromStart();
    void enableBlocks() { board_->enableBlocks(); }
    // Every block's dots shown at their rest alpha and redrawn, or hidden.
    void showAllMoveCounts();
    void hideAllMoveCounts();
    void scaleOutForInstructions();
    void scaleInForInstructions();

    // Reveals the blocks one after another; returns the time after which the board counts as revealed.
    double reveal();
    // Opens the slices to the board's edges (force: even before onboarding).
    void revealSlices(bool force = false) override;
    // Rebuilds the level from its file in place; used hints are applied again.
    void restart();
    // Which animations a level of that chapter and number runs, and whether they run now.
    static bool hasHueDrift(int pathid, int levelid);
    static bool hasMoveAdjustment(int pathid, int levelid);
    bool isHueDriftRunning() const { return drift_; }
    bool isMoveAdjustmentRunning() const { return adjust_; }

    // Moves.
    // Plays a swap as the player would (hints and the demo): press both, 100 ms later lift the
    // first and swap them.
    void processMove(Block& first, Block& second);
    // The blocks that differ between two arrangements of the file (first of "from", then of "to").
    std::optional<std::pair<Block*, Block*>> findBlocksToMove(int from, int to) const;
    int getCurrentMoveID() const { return board_->getCurrentMoveID(); }
    int getMoveProgress() const { return board_->getMoveProgress(); }
    // Writes the progress as the player leaves the board (its record skips a daily level).
    void storeMoveProgress() const;
    bool hasUserMoved() const { return board_->hasUserMoved(); }
    // The level is solved on screen: the completing move has ended and the check marks appear.
    bool isCompleted() const { return board_->isCompleted() && !(move_ && move_->complete); }

    // Hints and undo (the menu's controls).
    void hint();
    bool isHintsAllowed() const { return board_->isHintsAllowed(); }
    int getMaxHintsAllowed() const { return board_->getMaxHintsAllowed(); }
    // Hints stored for this level, and how many of them are re-applied at the start.
    int getHintCountUsed() const;
    bool hasUsedHints() const { return getHintCountUsed() > 0; }
    int getHintCountApplied() const { return board_->getHintCountApplied(getHintCountUsed()); }
    // Takes back the most recent own swap; false (and the undo callout) when there is none to take.
    bool undo();

    // What the blocks report (BlockManager). A tap activates a block: it becomes the first of a
    // pair or swaps with it; the editor activates blocks the same way, as replays.
    void activateBlock(Block& block, bool replay, bool user) override;
    bool isFirstSwapBlock(const Block& block) const override;
    // The last block's check mark has appeared: record and announce the completion, once.
    void complete() override;
    // An invalidated block's veil has closed: announce the failure, once until undo or restart.
    void incomplete() override;

    // Accessors.
    Board& getBoard() { return *board_; }
    const Board& getBoard() const { return *board_; }
    const Data::RecordPtr& getData() const { return record_; }
    const std::shared_ptr<Data>& getLevelData() const { return data_; }
    int getPathID() const override;
    std::string getPathName() const override { return pathname_; }
    int getID() const;
    // Whether this is a daily level rather than a chapter's, and its date ("YYYY-MM-DD").
    bool isDaily() const { return !daily_.empty(); }
    const std::string& getDailyDate() const { return daily_; }
    // A daily level's score as it stands: its swaps, less every swap spent beyond them in this
    // sitting (taken back, or lost to a restart), never below 0.
    int getMovesLeft() const;
    // The sitting's own figures for its shared result: swaps spent and hints played.
    int getSwapsUsed() const { return spentSwaps_; }
    int getHintsTaken() const { return hintsTaken_; }
    double getSize() const { return size_; }
    int getHueCount() const { return huecount_; }
    std::string getMoveIndicatorType() const override;
    // Clear marks, when the player turned them on (never in the editor).
    bool wantsClearMarks() const override;
    Pace getPace() const override { return Pace::Play; }
    LevelHost* getHost() const { return host_; }
    LevelMenu* getMenu() const;
    const display::GroupPtr& getBoardGroup() const { return boardGroup_; }
    const display::RectPtr& getHeaderSlice() const { return headerSlice_; }
    const display::RectPtr& getFooterSlice() const { return footerSlice_; }
    const display::RectPtr& getBackdropSlice() const { return backdropSlice_; }
    // The touch shield the level raises itself when it has no menu.
    const display::RectPtr& getShield() const { return shield_.get(); }

  private:
    Level() = default;
    void setup(const display::GroupPtr& parent, Data::RecordPtr record);
    void createLevel();
    void build();

    // Opening, restart and the per-frame animations.
    void prep();
    void play(int hints);
    double prepareSlices(bool immediate = false);
    void hideAndDisableBlocks();
    void resetAllBlocks();
    void showProcessingHints(int hints);
    bool playsOnboarded() const;
    void startAnimations();
    void stopAnimations();
    void changeHue();
    void adjustAllMoves();

    // Showing what the board decided. A swap is shown as it starts (showMove); each block of an
    // animated pair reports when its glide has ended (updateBlock), and the second report shows
    // the end of the move (endMove).
    void cancelSelection() override { board_->cancelSelection(); }
    void setUserMoved(bool moved) override { board_->setUserMoved(moved); }
    void updateBlock(Block& block) override;
    // Swaps the pair in the mode given, sends the second block behind and, unless it is a
    // replay, raises the shield; then shows it.
    void swapPair(const Board::Pair& pair, Board::SwapMode mode, Block& second, bool shield);
    void showMove(const Board::Outcome& outcome);
    void endMove(const Board::Outcome& outcome);
    // Forgets a move whose glides were cut short, so that its blocks never report it.
    void abandonMove();
    void processHints(int n);
    void demo();
    void processDemoMove(const Board::Pair& pair);
    void validateAllBlocks();
    // Writes the solve once, when the board is found complete; returns whether it was the
    // chapter's last level (always true for a daily level, which has no next one).
    void revealHintsButton();
    void fadeHintsButton();
    void showMenuOverlay();
    void hideMenuOverlay();
    // Every block at its cell, dots redrawn at once (after an instant replay).
    void placeBlocks();
    Block* blockFor(const BlockState* state) const;

    void designEvent(const std::string& id) const;
    void addSequenceTimer(double ms, std::function<void()> fn);
    void cancelSequence();
    // Wraps a callback so that it runs only while the level lives.
    std::function<void()> guarded(std::function<void(Level&)> fn);

    // Listens for the clear-marks setting so the marks follow it at once.
    void followClearMarks();
    std::optional<int> marksSubscription_;
    // The setting as last heard: every block asks for it every frame, and reading the settings
    // and the switches each time cost more than the whole animation.
    bool clearMarks_ = false;

    LevelHost* host_ = nullptr;
    Data::RecordPtr record_;
    std::shared_ptr<Data> data_;
    std::unique_ptr<Board> board_;
    std::string pathname_;
    std::string daily_;
    std::optional<LevelRecord> played_;  // what the sitting writes: solve, progress, hints
    int spentSwaps_ = 0;  // the player's and the hints' swaps, over every attempt of this sitting
    int hintsTaken_ = 0;  // hints played in this sitting, over every attempt
    int huecount_ = 0;
    double size_ = 0;
    bool editor_ = false;
    display::GroupPtr boardGroup_;
    std::vector<BlockPtr> blocks_;
    std::vector<Block*> rowLeaders_;  // the first block of each row of the solved board
    display::RectPtr headerSlice_, footerSlice_, backdropSlice_;
    level::Shield shield_{*this, "shield"};
    timer::TimerList sequence_;
    owned::Work<Level> work_{*this};
    std::optional<runtime::ListenerHandle> frame_;
    bool drift_ = false, adjust_ = false;
    std::vector<colors::RGB> rowColors_;
    size_t demoStep_ = 0;
    // The animated move on screen, and the blocks of it still gliding.
    std::optional<Board::Outcome> move_;
    std::vector<Block*> moving_;
};

using LevelPtr = std::shared_ptr<Level>;

}  // namespace game
