#pragma once
// One coloured square of a board: its layers, its dots, its touches and its animations. Its cell,
// moves and lock are a BlockState that the manager's board decides; the block only draws them and
// passes its taps on. Its manager is the level during play, or a menu arrangement that only uses
// drawing and colour.
//
// Ownership: the block owns every tween and timer it starts and cancels them in cancelTransitions,
// cancelTimers, reset and destroy; their callbacks hold the block weakly.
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
#include "game/classes/level/BlockState.hpp"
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
    const display::RectPtr& getBase() const { return base_; }
    BlockManager* getMgr() const;
    // The manager must be owned by a shared_ptr (it is held weakly).
    void setMgr(const std::shared_ptr<BlockManager>& manager) { mgr_ = manager; }

    // Cell and position (board coordinates).
    int getRow() const { return state_->row; }
    int getColumn() const { return state_->column; }
    void setRow(int row) { state_->row = row; }
    void setColumn(int column) { state_->column = column; }
    void setPosition(double px, double py);
    std::pair<double, double> getPosition() const { return {x, y}; }
    void snapToPosition(double px, double py);
    // Position plus the parent's vertical offset.
    std::pair<double, double> getStagePosition() const;
    std::pair<double, double> getStagePositionFromTarget() const;
    void setTargetPosition(double px, double py);
    // The target, or the current position when none was set.
    std::pair<double, double> getTargetPosition() const;
    void snapToTargetPosition();
    void storePosition();
    void moveToStoredPosition();
    // The home storePosition remembered, if any (an arrangement glides its blocks back to it).
    const std::optional<std::pair<double, double>>& getStoredPosition() const { return stored_; }
    // Glides to (px, py) in 300 ms; then puts itself down unless told to stay lifted.
    void moveToPosition(double px, double py, double delay = 0, bool stayLifted = false);
    // Lifts, glides and puts itself down (the first block of an undone swap).
    void raiseAndMoveToPosition(double px, double py);
    // Shrinks behind, glides and puts itself down (the second block of an undone swap).
    void dropAndMoveToPosition(double px, double py);
    void raise() { toFront(); }
    void drop() { toBack(); }

    // Look.
    void press();
    void release();
    void revert();
    void unscale();
    void revertScale();
    void scale(double factor);
    void scaleOutForInstructions();
    void scaleInForInstructions();
    void dim();
    void undim();
    void show();
    void hide();
    void fadeIn(double delay = 0, double duration = 100);
    void forceFadeIn(double delay = 0);
    void fadeOut(double delay = 0);
    void reveal(bool isLast);
    void showMoveCount();
    void hideMoveCount();
    void setMoveCountAlpha();
    void showValidation(double delay = 0, bool isLast = false);
    void showInvalidation();
    void hideInvalidation();
    // Redraws the glyph, the dots and the check mark at once for the clear-marks setting as it
    // stands now; moves, lock and position stay as they are.
    void refreshMarks();
    // Stops a closing veil where it is, without its report.
    void cancelVeil() { transition::cancel(veilTween_); }

    // Colour.
    colors::RGB getRGB() const;
    double getHue() const;
    double getSaturation() const;
    double getLightness() const;
    bool isPastel() const;
    // Colour of dots and check marks over this hue.
    colors::RGB getAccentRGB() const;
    double getCurrentHue() const { return hue_; }
    // Which way the hue drifts now: 1 towards higher hues, -1 towards lower.
    int getHuePolarity() const { return huePolarity_; }
    // The next drift colour of this block's hue (one step of the drift).
    colors::RGB getHueAlteration();
    void applyHueAlteration(const colors::RGB& rgb);

    // Moves and dots.
    int getMoveCount() const { return state_->moves; }
    void setMoveCount(int moves) { state_->moves = moves; }
    // Redraws the dots for the moves left, animated unless immediately.
    void updateMoveCount(bool immediately = false);
    // One frame of dot rotation and pulse.
    void adjustMoves();
    void rotateMoves();
    void setMoveAlpha();
    // Marks the move about to start: when it and the scale-back after it end, the manager hears of
    // it (updateBlock) and the dots are redrawn. A move cut short is unmarked by its owner.
    void setMarkForUpdate() { markupdate_ = true; }
    bool isMarkedForUpdate() const { return markupdate_; }
    void clearMarkForUpdate() { markupdate_ = false; }

    // Touches: only an enabled block takes them; a locked one can no longer be enabled.
    void enable() { state_->enable(); }
    void disable() { state_->disable(); }
    bool isEnabled() const { return state_->enabled; }
    bool isLocked() const { return state_->locked; }
    bool isInvalidated() const { return state_->invalidated; }
    void setCallback(std::function<void(Block&)> callback) { callback_ = std::move(callback); }
    const std::function<void(Block&)>& getCallback() const { return callback_; }
    void clearCallback() { callback_ = nullptr; }

    // Swap selection and touches.
    void activate(bool replay, bool user);
    bool touch(const display::TouchEvent& event);

    // Layers, for the level and for tests.
    const display::RectPtr& getShadow() const { return shadow_; }
    const display::RectPtr& getVeil() const { return veil_; }
    const display::RectPtr& getDimLayer() const { return dimLayer_; }
    const display::GroupPtr& getDotHolder() const { return dotHolder_; }
    const display::GroupPtr& getDotGroup() const { return dotGroup_; }
    size_t getDotCount() const { return dots_.size(); }
    const display::ImagePtr& getCheck() const { return check_; }
    // The row glyph of clear marks, or null.
    const display::ImagePtr& getGlyph() const { return glyph_; }

  private:
    // The marked move has ended: report it, then redraw the dots.
    void update(bool immediately = false);
    void destroyMoveCount();
    bool clearMarks() const;
    // Black or white, whichever stands out more over this hue through its whole drift.
    colors::RGB markInk() const;
    // The dot group's alpha at rest.
    double restingDotAlpha() const;
    // Adds, tints or removes the row glyph to match the setting and the veil.
    void syncGlyph();
    // Attaches (once) or detaches the touch handler of the base.
    void enableBase();
    void disableBase();
    // One step of the hue drift, turning at the ends of its range.
    void calculateHue();
    // The shadow grows out from under the base as the block lifts.
    void liftShadow();
    // The base scales over 100 ms, then the block glides to its cell over 250 ms and settles.
    void scaleThenGlide(double factor, easing::Function ease, double px, double py);
    Block() = default;
    void build(const display::GroupPtr& parent, Properties properties);
    bool isHoliday() const;
    int chapter() const;
    const nlohmann::json* hsl() const;
    transition::TweenHandle tween(const display::ObjectPtr& object, transition::Params params);
    void stopFade();
    // Wraps a callback so that it runs only while the block lives.
    Pace pace() const;
    std::function<void()> guarded(void (Block::*method)());

    nlohmann::json data_;
    std::shared_ptr<Data> leveldata_;
    BlockStatePtr state_;
    double size_ = 0;
    int huecount_ = 0;
    int index_ = 0;
    bool editor_ = false;
    std::weak_ptr<BlockManager> mgr_;

    std::optional<std::pair<double, double>> target_;
    std::optional<std::pair<double, double>> stored_;
    double hue_ = 0;
    int huePolarity_ = 1;
    int moveAlphaPolarity_ = 1;
    bool markupdate_ = false;
    bool veiled_ = false;  // the veil has closed over the block
    mutable std::optional<nlohmann::json> hslCache_;
    // The accent worked out for this hue, by whether the chapter is the holiday one.
    mutable std::optional<std::pair<bool, colors::RGB>> accentCache_;
    std::function<void(Block&)> callback_;

    display::RectPtr shadow_, base_, dimLayer_, veil_;
    display::GroupPtr dotHolder_, dotGroup_;
    display::ImagePtr check_, glyph_;
    struct Dot {
        display::ImagePtr image;
        transition::TweenHandle tween;
    };
    std::vector<Dot> dots_;
    std::vector<Dot> vanishing_;

    owned::Work<Block> work_{*this};
    transition::TweenHandle fadeTween_, veilTween_, dimTween_, dotFadeTween_;
};

using BlockPtr = std::shared_ptr<Block>;

}  // namespace game
