#pragma once
// One puzzle on screen. The level builds the board and its slices, replays the file into the
// start board, reveals it, and shows what its Board (the rules) decides: glides, lifts, veils and
// check marks. It reports to its scene through LevelHost and to the level menu through LevelMenu;
// either may be absent (the editor, tests), and play goes on without them.
//
// The level is put together from parts of its own: the slices around the board (Slices), the
// per-frame animations (Animations), the showing of each swap (Moves), the hints, undo and demo
// (Assist) and the opening and reveal (Opening); the level builds, restarts and completes, and
// its parts reach its board, blocks and timers.
//
// Ownership: the level owns its Data, its Board, its blocks, its parts and every timer and tween
// it starts. Registered timers and tweens are cancelled by cancelTimers (hint, undo, the menu
// opening, restart); the few sequence timers that must survive those (the end of a reveal,
// opening the slices; Opening keeps them) are cancelled on restart and destroy. Callbacks hold
// the level weakly.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Animations.hpp"
#include "game/classes/level/Assist.hpp"
#include "game/classes/level/Block.hpp"
#include "game/classes/level/Board.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/level/LevelRecord.hpp"
#include "game/classes/level/Moves.hpp"
#include "game/classes/level/Opening.hpp"
#include "game/classes/level/Shield.hpp"
#include "game/classes/level/Slices.hpp"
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

    // Blocks and cells (the tutorials point at cells and drive blocks).
    Block* getBlockByID(int id) const;
    const std::vector<BlockPtr>& getBlockRegistration() const { return blocks_; }
    // The block in that cell, or null.
    Block* findBlockAtPosition(int row, int column) const;
    // Cell centre in board coordinates, and in stage coordinates.
    std::pair<double, double> getPositionAtCoordinate(int row, int column) const;
    std::pair<double, double> getStagePositionAtCoordinate(int row, int column) const;
    // The blocks that differ between two arrangements of the file (first of "from", then of "to").
    std::optional<std::pair<Block*, Block*>> findBlocksToMove(int from, int to) const;
    // Every block at once at its cell of the solved arrangement (the editor, the tutorial).
    void repositionToStart();
    // Every block's dots shown at their rest alpha and redrawn, or hidden.
    void showAllMoveCounts();
    void hideAllMoveCounts();
    void scaleOutForInstructions();
    void scaleInForInstructions();
    // A tap activates a block: it becomes the first of a pair or swaps with it; the editor
    // activates blocks the same way, as replays.
    void activateBlock(Block& block, bool replay, bool user) override {
        moves_.activate(block, replay, user);
    }
    // Whether this block is the lifted first block of a pair.
    bool isFirstSwapBlock(const Block& block) const override;

    // Rebuilds the level from its file in place; used hints are applied again.
    void restart();

    // Hints and undo (the menu's controls): see Assist.
    void hint() { assist_.hint(); }
    bool undo() { return assist_.undo(); }
    // Writes the progress as the player leaves the board (its record skips a daily level).
    void storeMoveProgress() const;
    // The level is solved on screen: the completing move has ended and the check marks appear.
    bool isCompleted() const { return board_->isCompleted() && !moves_.isCompleting(); }
    // A daily level's score as it stands: its swaps, less every swap spent beyond them in this
    // sitting (taken back, or lost to a restart), never below 0.
    int getMovesLeft() const;
    // The sitting's own figures for its shared result: swaps spent and hints played.
    int getSwapsUsed() const { return moves_.spentSwaps(); }
    int getHintsTaken() const { return assist_.hintsTaken(); }

    // Accessors.
    Board& getBoard() { return *board_; }
    const Board& getBoard() const { return *board_; }
    const Data::RecordPtr& getData() const { return record_; }
    const std::shared_ptr<Data>& getLevelData() const { return data_; }
    int getPathID() const override;
    std::string getPathName() const override { return pathname_; }
    int getID() const;
    // A daily level's date ("YYYY-MM-DD"), empty for a chapter's.
    const std::string& getDailyDate() const { return daily_; }
    double getSize() const { return size_; }
    LevelHost* getHost() const { return host_; }
    LevelMenu* getMenu() const;
    const display::GroupPtr& getBoardGroup() const { return boardGroup_; }
    const level::Slices& getSlices() const { return slices_; }
    const level::Animations& getAnimations() const { return animations_; }
    // The opening and reveal (the tutorial reveals the board and opens the slices itself).
    level::Opening& opening() { return opening_; }
    // The touch shield the level raises itself when it has no menu.
    const display::RectPtr& getShield() const { return shield_.get(); }

  private:
    // Its parts reach the board, the blocks, the shield and the timers.
    friend class level::Moves;
    friend class level::Assist;
    friend class level::Opening;

    Level() = default;
    void setup(const display::GroupPtr& parent, Data::RecordPtr record);
    void createLevel();
    void build();
    void cancelTransitions();

    // What the blocks report (BlockManager).
    void cancelSelection() override { board_->cancelSelection(); }
    void setUserMoved(bool moved) override { board_->setUserMoved(moved); }
    void updateBlock(Block& block) override { moves_.updateBlock(block); }
    // The last block's check mark has appeared: record and announce the completion, once.
    void complete() override;
    // An invalidated block's veil has closed: announce the failure, once until undo or restart.
    void incomplete() override;
    // Clear marks, when the player turned them on (never in the editor).
    bool wantsClearMarks() const override;
    Pace getPace() const override { return Pace::Play; }
    std::string getMoveIndicatorType() const override;
    // The last block's reveal has ended: the slices open (see Opening).
    void revealSlices(bool force) override { opening_.revealSlices(force); }

    // The end of an animated move: what the board decided comes into view.
    void endMove(const Board::Outcome& outcome);
    void validateAllBlocks();
    void revealHintsButton();
    void fadeHintsButton();
    void showMenuOverlay();
    void hideMenuOverlay();
    Block* blockFor(const BlockState* state) const;

    void designEvent(const std::string& id) const;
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
    int huecount_ = 0;
    double size_ = 0;
    bool editor_ = false;
    display::GroupPtr boardGroup_;
    std::vector<BlockPtr> blocks_;
    level::Shield shield_{*this, "shield"};
    owned::Work<Level> work_{*this};
    level::Slices slices_;
    level::Animations animations_{*this, slices_};
    level::Moves moves_{*this};
    level::Assist assist_{*this};
    level::Opening opening_{*this};
};

using LevelPtr = std::shared_ptr<Level>;

}  // namespace game
