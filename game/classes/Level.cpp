/*
 * Builds a puzzle from its record, keeps the blocks on screen tied to the board's own states, and
 * passes what a move decided on to the sitting's record, the menu and the host. Creation makes the
 * data, then the board, the slices and the board group, and then begins the opening; build fills
 * that group with blocks. When a move ends, endMove either starts the check marks, which lead to
 * complete, or takes the overlay down. Restart and destroy first cancel the timers, the tweens and
 * the opening, so that no pending step acts on a board that has changed.
 */
#include "game/classes/Level.hpp"

#include <algorithm>
#include <cmath>

#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/LevelRecord.hpp"
#include "game/classes/level/Replay.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "services/analytics.hpp"

namespace game {

// Building waits until a shared pointer owns the level, because setup calls shared_from_this. The
// host is set before setup, so getMenu and getHost already answer while the opening starts.
std::shared_ptr<Level> Level::create(const display::GroupPtr& parent, Data::RecordPtr record,
                                     LevelHost* host) {
    std::shared_ptr<Level> level(new Level());
    level->host_ = host;
    level->setup(parent, std::move(record));
    return level;
}

Level::~Level() {
    cancelTimers();
    cancelTransitions();
    opening_.cancel();
    // Still set only when destroy has not run, as destroy resets the id after unsubscribing; the
    // subscription is given back once either way.
    if (marksSubscription_) clearmarks::unsubscribe(*marksSubscription_);
}

void Level::setup(const display::GroupPtr& parent, Data::RecordPtr record) {
    name = "level";
    if (parent) parent->insert(shared_from_this());
    record_ = std::move(record);
    // Read before createLevel, so that a block made during the opening already gets the current
    // setting from wantsClearMarks.
    clearMarks_ = clearmarks::isOn();
    createLevel();
    followClearMarks();
}

void Level::followClearMarks() {
    marksSubscription_ = clearmarks::subscribe(guarded([](Level& level) {
        // The flag changes before the blocks refresh, so that a block asking wantsClearMarks
        // meanwhile gets the new setting.
        level.clearMarks_ = clearmarks::isOn();
        for (auto& block : level.blocks_) block->refreshMarks();
    }));
}

bool Level::wantsClearMarks() const {
    return !editor_ && clearMarks_;
}

std::function<void()> Level::guarded(std::function<void(Level&)> fn) {
    return [weak = display::weakOf(this), fn = std::move(fn)] {
        // The locked pointer also keeps the level alive until the callback returns, even if the
        // callback drops the last other reference.
        if (auto self = weak.lock()) fn(*self);
    };
}

void Level::cancelTimers() {
    work_.cancelTimers();
}

void Level::cancelTransitions() {
    work_.cancelTweens();
}

// ---- construction ----

void Level::createLevel() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    editor_ = globals::switches().USE_LEVEL_EDITOR;
    // The order here is fixed: the board is made from the data, the hue count comes from the
    // board, and the cell size, slices and board position follow from the hue count.
    data_ = std::make_shared<Data>(this, record_);
    board_ = std::make_unique<Board>(data_);
    pathname_ = gamedata::getPathName(data_->getPathID(), globals::DATA_DIRECTORY());
    daily_ = data_->getDailyDate();
    huecount_ = board_->getHueCount();
    // One record for the whole sitting: a restart keeps what it has written.
    if (!played_)
        played_.emplace(LevelRecord::Facts{.pathid = data_->getPathID(),
                                           .levelid = data_->getID(),
                                           .pathname = pathname_,
                                           .daily = daily_,
                                           .huecount = huecount_});
    const double contentH = display::contentHeight();
    // Rounded up so that a row leaves no gap at the screen's edge: a width of 320 and 6 hues give
    // cells of 54, and the row covers 324.
    size_ = std::ceil(display::contentWidth() / huecount_);

    slices_.make(self, *data_, huecount_, size_);
    // Centres the board vertically: with a height of 480 and 6 cells of 54, top is 240 - 162 = 78
    // and the board ends at 402.
    const double top = contentH / 2 - huecount_ * size_ / 2;

    boardGroup_ = display::newGroup(self);
    boardGroup_->name = "board";
    boardGroup_->y = top;

    board_->reset();
    opening_.begin();
    if (!editor_) designEvent("Level:Begin");
}

void Level::destroy() {
    cancelTimers();
    cancelTransitions();
    opening_.cancel();
    animations_.stop();
    moves_.abandon();
    if (marksSubscription_) clearmarks::unsubscribe(*marksSubscription_);
    marksSubscription_.reset();
    for (auto& block : blocks_) {
        block->destroy();
        block->removeSelf();
    }
    blocks_.clear();
    shield_.hide();
    // From here on getPathID and getID answer 0 and getMoveIndicatorType answers "circle", so a
    // late caller still gets a value.
    data_.reset();
}

// Pairs state i of the board with record i of the data, so both lists must run in the same order.
// Blocks are appended, so blocks_ has to be empty beforehand or the board would hold two sets.
void Level::build() {
    boardGroup_->toFront();
    auto self = std::dynamic_pointer_cast<BlockManager>(shared_from_this());
    const auto& states = board_->getBlockRegistration();
    const auto& records = data_->getBlocks();
    for (size_t i = 0; i < states.size(); ++i) {
        auto block = Block::create(boardGroup_, {.data = records[i],
                                                 .leveldata = data_,
                                                 .size = size_,
                                                 .huecount = huecount_,
                                                 .index = 0,
                                                 .state = states[i]});
        block->setMgr(self);
        blocks_.push_back(std::move(block));
    }
}

Block* Level::getBlockByID(int id) const {
    for (const auto& block : blocks_)
        if (block->getID() == id) return block.get();
    return nullptr;
}

// Matches by address, not by contents: it works because a block refers to the very state object
// the board holds. Answers null for a null state, and before the blocks are built.
Block* Level::blockFor(const BlockState* state) const {
    if (!state) return nullptr;
    for (const auto& block : blocks_)
        if (&block->state() == state) return block.get();
    return nullptr;
}

// Rows and columns count from 1. With cells of 54, row 1, column 3 gives x = 2 * 54 + 27 = 135 and
// y = 27.
std::pair<double, double> Level::getPositionAtCoordinate(int row, int column) const {
    return {(column - 1) * size_ + size_ / 2, (row - 1) * size_ + size_ / 2};
}

// Adds the board group's offset and nothing else, so the result is a stage position as long as the
// level and its parents stand unmoved and unscaled.
std::pair<double, double> Level::getStagePositionAtCoordinate(int row, int column) const {
    auto [px, py] = getPositionAtCoordinate(row, column);
    return {px + boardGroup_->x, py + boardGroup_->y};
}

void Level::repositionToStart() {
    board_->repositionToStart();
    for (auto& block : blocks_) {
        // A row below 1 is no cell and would come out above the board, so such a block stays where
        // it is.
        if (block->getRow() < 1) continue;
        auto [px, py] = getPositionAtCoordinate(block->getRow(), block->getColumn());
        block->motion().setTargetPosition(px, py);
        block->motion().snapToTargetPosition();
    }
}

void Level::showAllMoveCounts() {
    for (auto& block : blocks_) {
        block->dots().showMoveCount();
        block->dots().setMoveCountAlpha();
        block->dots().updateMoveCount(true);
    }
}

void Level::hideAllMoveCounts() {
    for (auto& block : blocks_) block->dots().hideMoveCount();
}

void Level::scaleOutForInstructions() {
    for (auto& block : blocks_) block->motion().scaleOutForInstructions();
}

void Level::scaleInForInstructions() {
    for (auto& block : blocks_) block->motion().scaleInForInstructions();
}

void Level::showMenuOverlay() {
    if (editor_) return;
    if (auto* menu = getMenu()) {
        menu->showOverlay();
        return;
    }
    // Without a menu the level shields its own board while a sequence runs.
    shield_.show();
}

void Level::hideMenuOverlay() {
    if (editor_) return;
    if (auto* menu = getMenu()) menu->hideOverlay();
    // Lowered with or without a menu, so that a shield raised while there was no menu does not
    // outlast it.
    shield_.hide();
}

// ---- restart ----

void Level::restart() {
    // Works in place: the data, the board object, the marks subscription and the sitting's record
    // stay, and the opening runs again over them.
    cancelTimers();
    cancelTransitions();
    opening_.cancel();
    animations_.stop();
    board_->restart();
    if (played_) played_->noteRestart();
    moves_.abandon();
    opening_.again();
}

// ---- cells ----

Block* Level::findBlockAtPosition(int row, int column) const {
    return blockFor(board_->findBlockAtPosition(row, column));
}

std::optional<std::pair<Block*, Block*>> Level::findBlocksToMove(int from, int to) const {
    auto pair = board_->findBlocksToMove(from, to);
    if (!pair) return std::nullopt;
    // Either pointer can be null inside a filled pair, when the board knows the state but no block
    // has been built for it.
    return std::pair{blockFor(pair->first), blockFor(pair->second)};
}

bool Level::isFirstSwapBlock(const Block& block) const {
    return board_->getFirstSwapBlock() == &block.state();
}

// ---- the end of a move ----

void Level::endMove(const Board::Outcome& outcome) {
    // A complete board's solve is written now, before the check marks play; the page and the
    // animations keep their timing.
    if (played_) played_->noteOutcome(outcome, getMovesLeft());
    // Returns before hideMenuOverlay, so an overlay raised for the move stays up while the check
    // marks play.
    if (outcome.complete) {
        validateAllBlocks();
        return;
    }
    if (!outcome.reported) return;
    if (outcome.hintsEnabled) revealHintsButton();
    hideMenuOverlay();
}

// ---- completion ----

void Level::validateAllBlocks() {
    // The marks are staggered in the order of blocks_: 36 blocks get 10, 20 and so on up to 360.
    // The flag is true for the last block alone, so the completion is reported once.
    for (size_t i = 0; i < blocks_.size(); ++i)
        blocks_[i]->effects().showValidation(static_cast<double>(i + 1) * 10, i + 1 == blocks_.size());
}

void Level::complete() {
    // The board's answer is the gate: on false nothing is recorded or announced. The record is
    // written before the host hears of it, because its result is what the host is given.
    if (!board_->complete()) return;
    const bool last = played_ ? played_->complete(getMovesLeft()) : false;
    if (auto* scene = getHost()) scene->complete(last);
}

int Level::getMovesLeft() const {
    // The swaps are one fewer than the move count: a count of 8 gives 7, and after 9 spent swaps,
    // 2 beyond them, the score is 5.
    return movesLeft(data_ ? data_->getMoveCount() - 1 : 0, moves_.spentSwaps());
}

void Level::incomplete() {
    if (!board_->incomplete()) return;
    if (auto* scene = getHost()) scene->incomplete();
}

// ---- progress and the hint button ----

void Level::storeMoveProgress() const {
    if (played_) played_->storeProgress(board_->getMoveProgress());
}

void Level::revealHintsButton() {
    if (auto* menu = getMenu()) menu->revealHints();
}

void Level::fadeHintsButton() {
    auto* menu = getMenu();
    if (menu && menu->canHintsBeShown()) menu->fadeHints();
}

// ---- accessors ----

int Level::getPathID() const {
    return data_ ? data_->getPathID() : 0;
}

int Level::getID() const {
    return data_ ? data_->getID() : 0;
}

std::string Level::getMoveIndicatorType() const {
    return data_ ? data_->getMoveIndicatorType() : "circle";
}

LevelMenu* Level::getMenu() const {
    return host_ ? host_->getMenu() : nullptr;
}

void Level::designEvent(const std::string& id) const {
    analytics::addDesignEvent(id, pathname_, std::to_string(getID()));
}

}  // namespace game
