#pragma once
// One coloured square of a board. Its cell, moves and lock are a BlockState that the manager's
// board decides; the block only draws them and passes its taps on. What it does is in its parts:
// motion (position, glides, press and lift), fade (showing and dimming), dots (the moves left),
// effects (reveal, check mark, veil), hue (colour, accent, drift) and touches. Its manager is the
// level during play, or a menu arrangement that only uses drawing and colour.
//   block->motion().setTargetPosition(x, y);
//   block->dots().updateMoveCount();
//   block->effects().showValidation(delay, isLast);
//
// Ownership: the block owns its parts and every tween and timer they start through it, and
// cancels them in cancelTransitions, cancelTimers, reset and destroy; their callbacks hold the
// block weakly.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/Display.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "game/classes/level/BlockDots.hpp"
#include "game/classes/level/BlockEffects.hpp"
#include "game/classes/level/BlockFade.hpp"
#include "game/classes/level/BlockHue.hpp"
#include "game/classes/level/BlockMotion.hpp"
#include "game/classes/level/BlockState.hpp"
#include "game/classes/level/BlockTouch.hpp"
#include "game/classes/level/Data.hpp"
#include "game/libs/colors.hpp"

namespace game {

class Block;

// How quickly a block settles, as its manager sets it: the home screens' showcases take their time
// (a slow scale-back after a press), the level and the level menu's copy keep up with play (a
// quick fade-in); anything else, such as the editor, takes the quick scale-back and the slow fade.
enum class Pace { Plain, Showcase, Play };

// What a block asks of its owner. Only the chapter is needed for drawing; the rest is play.
class BlockManager {
  public:
    virtual ~BlockManager() = default;
    // Chapter number and name (accent colour, holiday variants, animation tables).
    virtual int getPathID() const = 0;
    virtual std::string getPathName() const = 0;
    // The dot picture kind.
    virtual std::string getMoveIndicatorType() const { return "circle"; }
    // Whether the blocks carry clear marks (row glyphs, larger upright dots in black or white).
    virtual bool wantsClearMarks() const { return false; }
    // How quickly its blocks settle.
    virtual Pace getPace() const { return Pace::Plain; }
    // The block was tapped: it becomes the first of a pair or completes one.
    virtual void activateBlock(Block&, bool replay, bool user) { (void)replay, (void)user; }
    // Whether this block is the lifted first block of a pair.
    virtual bool isFirstSwapBlock(const Block&) const { return false; }
    // The lifted block was touched again: put it down and free every block.
    virtual void cancelSelection() {}
    // A touch ended on a block.
    virtual void setUserMoved(bool) {}
    // The block's move, marked with setMarkForUpdate, has ended on screen.
    virtual void updateBlock(Block&) {}
    // The last block's check mark has appeared.
    virtual void complete() {}
    // An invalidated block's veil has closed.
    virtual void incomplete() {}
    // The last block of the reveal has appeared.
    virtual void revealSlices(bool force = false) { (void)force; }
};

class Block : public display::Group {
  public:
    // Every member has an initializer so that designated initializers may leave any out.
    struct Properties {
        nlohmann::json data{};              // the block record: id and hueid
        std::shared_ptr<Data> leveldata{};  // where the hue is read
        double size = 0;                    // side of the square
        int huecount = 0;
        int index = 0;          // running number in an arrangement
        BlockStatePtr state{};  // shared with the board; made fresh when absent
    };

    // Makes the layers, puts the block into the parent and resets it.
    static std::shared_ptr<Block> create(const display::GroupPtr& parent, Properties properties);
    ~Block() override;

    // Lifecycle.
    void reset();
    void destroy();
    void cancelTransitions();
    void cancelTimers();

    // Identity and owner.
    int getID() const { return state_->id; }
    int getColorID() const { return state_->hueid; }
    int getTargetRow() const { return state_->hueid; }
    double getSize() const { return size_; }
    int getHueCount() const { return huecount_; }
    int getIndex() const { return index_; }
    const std::shared_ptr<Data>& getLevelData() const { return leveldata_; }
    const nlohmann::json& getData() const { return data_; }
    BlockState& state() { return *state_; }
    const BlockState& state() const { return *state_; }
    BlockManager* getMgr() const { return mgr_.lock().get(); }
    // The manager must be owned by a shared_ptr (it is held weakly).
    void setMgr(const std::shared_ptr<BlockManager>& manager) { mgr_ = manager; }

    // What the manager says, as the parts draw it: the chapter (1 to 5), whether it is the
    // holiday one, whether clear marks are wanted, and the pace.
    // Asked by the parts every frame, so kept where the compiler can inline them.
    int chapter() const {
        auto* mgr = getMgr();
        return std::clamp(mgr ? mgr->getPathID() : 1, 1, 5);
    }
    bool isHoliday() const {
        auto* mgr = getMgr();
        return mgr && mgr->getPathName() == "holiday";
    }
    bool clearMarks() const {
        auto* mgr = getMgr();
        return mgr && mgr->wantsClearMarks();
    }
    Pace pace() const {
        auto* mgr = getMgr();
        return mgr ? mgr->getPace() : Pace::Plain;
    }

    // Cell (board coordinates), moves left and touches: only an enabled block takes them; a
    // locked one can no longer be enabled.
    int getRow() const { return state_->row; }
    int getColumn() const { return state_->column; }
    void setRow(int row) { state_->row = row; }
    void setColumn(int column) { state_->column = column; }
    int getMoveCount() const { return state_->moves; }
    void setMoveCount(int moves) { state_->moves = moves; }
    void enable() { state_->enable(); }
    void disable() { state_->disable(); }
    bool isEnabled() const { return state_->enabled; }
    bool isLocked() const { return state_->locked; }
    bool isInvalidated() const { return state_->invalidated; }

    // Redraws the glyph, the dots and the check mark at once for the clear-marks setting as it
    // stands now; moves, lock and position stay as they are.
    void refreshMarks();

    // The square and the shadow under it, which the parts tween and tests read.
    const display::RectPtr& getBase() const { return base_; }
    const display::RectPtr& getShadow() const { return shadow_; }

    // The parts.
    BlockMotion& motion() { return motion_; }
    const BlockMotion& motion() const { return motion_; }
    BlockFade& fade() { return fade_; }
    const BlockFade& fade() const { return fade_; }
    BlockDots& dots() { return dots_; }
    const BlockDots& dots() const { return dots_; }
    BlockEffects& effects() { return effects_; }
    const BlockEffects& effects() const { return effects_; }
    BlockHue& hue() { return hue_; }
    const BlockHue& hue() const { return hue_; }
    BlockTouch& touches() { return touches_; }
    const BlockTouch& touches() const { return touches_; }

  private:
    Block() = default;
    void build(const display::GroupPtr& parent, Properties properties);

    nlohmann::json data_;
    std::shared_ptr<Data> leveldata_;
    BlockStatePtr state_;
    double size_ = 0;
    int huecount_ = 0;
    int index_ = 0;
    bool editor_ = false;
    std::weak_ptr<BlockManager> mgr_;
    display::RectPtr shadow_, base_;

    // Declared before the parts that tween through it, so that it outlives them.
    owned::Work<Block> work_{*this};
    BlockMotion motion_{*this, work_.tweens()};
    BlockFade fade_{*this};
    BlockDots dots_{*this};
    BlockEffects effects_{*this, work_.tweens()};
    BlockHue hue_{*this};
    BlockTouch touches_{*this};
};

using BlockPtr = std::shared_ptr<Block>;

}  // namespace game
