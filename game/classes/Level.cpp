#include "game/classes/Level.hpp"

#include <algorithm>
#include <cmath>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/classes/level/LevelRecord.hpp"
#include "game/classes/level/Replay.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"
#include "services/analytics.hpp"

namespace game {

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
    cancelSequence();
    if (frame_) runtime::removeEnterFrame(*frame_);
    if (marksSubscription_) clearmarks::unsubscribe(*marksSubscription_);
}

void Level::setup(const display::GroupPtr& parent, Data::RecordPtr record) {
    name = "level";
    if (parent) parent->insert(shared_from_this());
    record_ = std::move(record);
    clearMarks_ = clearmarks::isOn();
    createLevel();
    followClearMarks();
}

void Level::followClearMarks() {
    marksSubscription_ = clearmarks::subscribe(guarded([](Level& level) {
        level.clearMarks_ = clearmarks::isOn();
        for (auto& block : level.blocks_) block->refreshMarks();
    }));
}

bool Level::wantsClearMarks() const {
    return !editor_ && clearMarks_;
}

std::function<void()> Level::guarded(std::function<void(Level&)> fn) {
    return [weak = display::weakOf(this), fn = std::move(fn)] {
        if (auto self = weak.lock()) fn(*self);
    };
}

void Level::addSequenceTimer(double ms, std::function<void()> fn) {
    sequence_.add(ms, std::move(fn));
}

void Level::cancelTimers() {
    work_.cancelTimers();
}

void Level::cancelTransitions() {
    work_.cancelTweens();
}

void Level::cancelSequence() {
    sequence_.cancelAll();
}

// ---- construction ----

void Level::createLevel() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    editor_ = globals::switches().USE_LEVEL_EDITOR;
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
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    size_ = std::ceil(contentW / huecount_);

    backdropSlice_ = display::newRect(self, contentW / 2, 0, contentW, contentH * 1.5);
    headerSlice_ = display::newRect(self, contentW / 2, 0, contentW, contentH);
    footerSlice_ = display::newRect(self, contentW / 2, 0, contentW, contentH);
    const auto* header = data_->getHeaderHue();
    const auto* footer = data_->getFooterHue();
    auto fill = [](const display::RectPtr& rect, const nlohmann::json* hue) {
        if (!hue) return;
        const auto& rgb = (*hue)["rgb"];
        rect->setFillColor(rgb.value("r", 0.0), rgb.value("g", 0.0), rgb.value("b", 0.0));
    };
    fill(headerSlice_, header);
    fill(footerSlice_, footer);
    fill(backdropSlice_, footer);
    headerSlice_->anchorY = 1;
    footerSlice_->anchorY = 0;
    backdropSlice_->anchorY = 0;
    const double top = contentH / 2 - huecount_ * size_ / 2;
    const double bottom = contentH / 2 + huecount_ * size_ / 2;
    headerSlice_->y = top;
    footerSlice_->y = backdropSlice_->y = bottom;
    for (auto& slice : {headerSlice_, footerSlice_, backdropSlice_}) slice->alpha = 0;

    boardGroup_ = display::newGroup(self);
    boardGroup_->name = "board";
    boardGroup_->y = top;

    board_->reset();
    prep();
    if (!editor_) designEvent("Level:Begin");
}

void Level::destroy() {
    cancelTimers();
    cancelTransitions();
    cancelSequence();
    stopAnimations();
    abandonMove();
    if (marksSubscription_) clearmarks::unsubscribe(*marksSubscription_);
    marksSubscription_.reset();
    for (auto& block : blocks_) {
        block->destroy();
        block->removeSelf();
    }
    blocks_.clear();
    rowLeaders_.clear();
    shield_.hide();
    data_.reset();
}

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
    rowLeaders_.clear();
    for (int r = 1; r <= huecount_; ++r) rowLeaders_.push_back(getBlockByID((r - 1) * huecount_ + 1));
}

Block* Level::getBlockByID(int id) const {
    for (const auto& block : blocks_)
        if (block->getID() == id) return block.get();
    return nullptr;
}

Block* Level::blockFor(const BlockState* state) const {
    if (!state) return nullptr;
    for (const auto& block : blocks_)
        if (&block->state() == state) return block.get();
    return nullptr;
}

std::pair<double, double> Level::getPositionAtCoordinate(int row, int column) const {
    return {(column - 1) * size_ + size_ / 2, (row - 1) * size_ + size_ / 2};
}

std::pair<double, double> Level::getStagePositionAtCoordinate(int row, int column) const {
    auto [px, py] = getPositionAtCoordinate(row, column);
    return {px + boardGroup_->x, py + boardGroup_->y};
}

void Level::placeBlocks() {
    for (auto& block : blocks_) {
        if (block->getRow() < 1) continue;
        auto [px, py] = getPositionAtCoordinate(block->getRow(), block->getColumn());
        block->setTargetPosition(px, py);
        block->snapToTargetPosition();
        block->updateMoveCount(true);
    }
}

void Level::repositionToStart() {
    board_->repositionToStart();
    for (auto& block : blocks_) {
        if (block->getRow() < 1) continue;
        auto [px, py] = getPositionAtCoordinate(block->getRow(), block->getColumn());
        block->setTargetPosition(px, py);
        block->snapToTargetPosition();
    }
}

void Level::resetAllBlocks() {
    for (auto& block : blocks_) block->reset();
}

void Level::showAllMoveCounts() {
    for (auto& block : blocks_) {
        block->showMoveCount();
        block->setMoveCountAlpha();
        block->updateMoveCount(true);
    }
}

void Level::hideAllMoveCounts() {
    for (auto& block : blocks_) block->hideMoveCount();
}

void Level::scaleOutForInstructions() {
    for (auto& block : blocks_) block->scaleOutForInstructions();
}

void Level::scaleInForInstructions() {
    for (auto& block : blocks_) block->scaleInForInstructions();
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
    shield_.hide();
}

// ---- sequences ----

bool Level::playsOnboarded() const {
    if (globals::ONBOARDED) return true;
    // Only when no tutorial is registered at all (tests, a scene without one) does the level play
    // as after onboarding; the menu's controls still wait for onboarding then.
    auto* scene = getHost();
    return !scene || !scene->canShowLevelInstructions();
}

void Level::showProcessingHints(int hints) {
    auto* menu = getMenu();
    if (!menu || hints <= 0) return;
    menu->showHintsProcessing(globals::translate("processing") + " " + std::to_string(hints) + " " +
                              globals::translate(hints == 1 ? "hint" : "hints"));
}

void Level::prep() {
    prepareSlices(editor_);
    if (editor_) {
        boardGroup_->toFront();
        build();
        return;
    }
    const int hints = getHintCountApplied();
    showProcessingHints(hints);
    work_.after(1000, guarded([hints](Level& level) {
                    level.boardGroup_->toFront();
                    level.build();
                    if (level.playsOnboarded()) {
                        level.play(hints);
                        return;
                    }
                    if (auto* menu = level.getMenu()) {
                        menu->show();
                        menu->disableHeaderNav();
                        menu->disableReveal();
                    }
                    if (auto* scene = level.getHost()) scene->showLevelInstructions();
                }));
}

void Level::play(int hints) {
    repositionThroughFromStart();
    processHints(hints);
    startAnimations();
    const double revealed = reveal();
    addSequenceTimer(revealed, guarded([](Level& level) {
                         level.enableBlocks();
                         if (auto* menu = level.getMenu()) menu->show();
                         if (globals::BACKGROUND) {
                             const auto color = globals::getBackgroundColor(level.getPathID());
                             globals::BACKGROUND->setFillColor(color.r, color.g, color.b);
                         }
                         if (globals::switches().DEMO) level.demo();
                     }));
}

double Level::reveal() {
    if (editor_) return 0;
    const double step = huecount_ <= 4 ? 30 : 20;
    const size_t n = blocks_.size();
    for (size_t i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        work_.after(static_cast<double>(i) * step, [weak = std::weak_ptr<Block>(blocks_[i]), last] {
            if (auto block = weak.lock()) block->reveal(last);
        });
    }
    return n == 0 ? 0 : static_cast<double>(n - 1) * step + 1250;
}

void Level::hideAndDisableBlocks() {
    const double step = huecount_ <= 4 ? 25 : 5;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        auto& block = blocks_[i];
        block->disable();
        block->revertScale();
        block->hideMoveCount();
        block->fadeOut(static_cast<double>(i) * step);
    }
}

void Level::restart() {
    cancelTimers();
    cancelTransitions();
    cancelSequence();
    stopAnimations();
    board_->restart();
    abandonMove();
    showMenuOverlay();
    if (auto* menu = getMenu()) menu->hide();
    prepareSlices(true);
    const int hints = getHintCountApplied();
    showProcessingHints(hints);
    // A veil still closing would report the old attempt as failed in the middle of the restart.
    for (auto& block : blocks_) block->cancelVeil();
    hideAndDisableBlocks();
    work_.after(1000, guarded([hints](Level& level) {
                    level.resetAllBlocks();
                    level.repositionThroughFromStart();
                    level.processHints(hints);
                    const double revealed = level.reveal();
                    level.addSequenceTimer(revealed, level.guarded([](Level& self) {
                        self.startAnimations();
                        self.enableBlocks();
                        if (auto* menu = self.getMenu()) menu->show();
                        self.hideMenuOverlay();
                    }));
                }));
}

double Level::prepareSlices(bool immediate) {
    const double contentH = display::contentHeight();
    const double half = (huecount_ % 2 == 1) ? size_ / 2 : 0;
    const double headerRest = contentH / 2 + half, footerRest = contentH / 2 - half;
    backdropSlice_->isVisible = true;
    if (immediate || editor_) {
        headerSlice_->alpha = 1;
        footerSlice_->alpha = 0.75;
        backdropSlice_->alpha = 1;
        headerSlice_->y = headerRest;
        footerSlice_->y = footerRest;
        backdropSlice_->y = 0;
        return 0;
    }
    headerSlice_->alpha = 1;
    footerSlice_->alpha = 0.5;
    backdropSlice_->alpha = 1;
    headerSlice_->y = 0;
    footerSlice_->y = backdropSlice_->y = contentH;
    const easing::Function curve = huecount_ % 2 == 0 ? easing::outBack : easing::outExpo;
    work_.tween(headerSlice_, {.y = headerRest, .time = 1000, .easing = curve});
    work_.tween(footerSlice_, {.y = footerRest, .time = 1000, .easing = curve});
    work_.tween(backdropSlice_, {.y = footerRest, .time = 1000, .easing = curve});
    return 1000;
}

void Level::revealSlices(bool force) {
    if (!force && !playsOnboarded()) return;
    const double delay = getPathID() == 1 ? 1000 : 0;
    addSequenceTimer(delay, guarded([](Level& level) {
                         const double contentH = display::contentHeight(), contentW = display::contentWidth();
                         level.footerSlice_->alpha = 1;
                         level.backdropSlice_->alpha = 0.25;
                         level.headerSlice_->y = contentH / 2 - contentW / 2 + 1;
                         level.footerSlice_->y = contentH / 2 + contentW / 2 - 1;
                     }));
}

bool Level::hasHueDrift(int pathid, int levelid) {
    return pathid > globals::FIRST_DEFAULT_PATH_ID ||
           (pathid == globals::FIRST_DEFAULT_PATH_ID && levelid >= 2);
}

bool Level::hasMoveAdjustment(int pathid, int levelid) {
    return pathid > globals::FIRST_DEFAULT_PATH_ID ||
           (pathid == globals::FIRST_DEFAULT_PATH_ID && levelid >= 15);
}

void Level::startAnimations() {
    stopAnimations();
    if (getPathID() == 1) return;
    drift_ = hasHueDrift(getPathID(), getID());
    adjust_ = hasMoveAdjustment(getPathID(), getID());
    if (!drift_ && !adjust_) return;
    frame_ = runtime::addEnterFrame([weak = display::weakOf(this)](double) {
        auto self = weak.lock();
        if (!self) return;
        if (self->drift_) self->changeHue();
        if (self->adjust_) self->adjustAllMoves();
    });
}

void Level::stopAnimations() {
    if (frame_) runtime::removeEnterFrame(*frame_);
    frame_.reset();
    drift_ = adjust_ = false;
}

void Level::changeHue() {
    rowColors_.resize(rowLeaders_.size());
    for (size_t r = 0; r < rowLeaders_.size(); ++r)
        if (rowLeaders_[r]) rowColors_[r] = rowLeaders_[r]->getHueAlteration();
    for (auto& block : blocks_) {
        const int row = block->getTargetRow();
        if (row >= 1 && row <= static_cast<int>(rowColors_.size()))
            block->applyHueAlteration(rowColors_[row - 1]);
    }
    if (rowColors_.empty()) return;
    const auto& first = rowColors_.front();
    const auto& last = rowColors_.back();
    headerSlice_->setFillColor(first.r, first.g, first.b);
    footerSlice_->setFillColor(last.r, last.g, last.b);
    backdropSlice_->setFillColor(last.r, last.g, last.b);
    if (auto* menu = getMenu()) menu->changeHue(rowColors_);
}

void Level::adjustAllMoves() {
    for (auto& block : blocks_) block->adjustMoves();
}

// ---- moves ----

void Level::repositionThroughFromStart() {
    board_->repositionThroughFromStart();
    placeBlocks();
}

Block* Level::findBlockAtPosition(int row, int column) const {
    return blockFor(board_->findBlockAtPosition(row, column));
}

std::optional<std::pair<Block*, Block*>> Level::findBlocksToMove(int from, int to) const {
    auto pair = board_->findBlocksToMove(from, to);
    if (!pair) return std::nullopt;
    return std::pair{blockFor(pair->first), blockFor(pair->second)};
}

void Level::activateBlock(Block& block, bool replay, bool user) {
    if (isFirstSwapBlock(block)) return;  // a block cannot swap with itself
    const bool lift = !editor_ && !replay && user;
    auto pair = board_->select(block.state(), lift);
    if (!pair) {
        block.toFront();
        if (lift) block.release();
        return;
    }
    // The editor scrambles: every swap it makes gains moves, as the replay of a file does.
    const auto mode = editor_ || replay ? Board::SwapMode::Replay : Board::SwapMode::User;
    swapPair(*pair, mode, block, !replay);
}

bool Level::isFirstSwapBlock(const Block& block) const {
    return board_->getFirstSwapBlock() == &block.state();
}

void Level::swapPair(const Board::Pair& pair, Board::SwapMode mode, Block& second, bool shield) {
    const auto outcome = board_->swap(*pair.first, *pair.second, mode);
    if (mode == Board::SwapMode::User) ++spentSwaps_;
    if (outcome.hintsDisabled) fadeHintsButton();
    second.toBack();
    if (shield) showMenuOverlay();
    showMove(outcome);
}

void Level::showMove(const Board::Outcome& outcome) {
    Block* a = blockFor(outcome.pair.first);
    Block* b = blockFor(outcome.pair.second);
    if (!a || !b) return;
    auto [ax, ay] = getPositionAtCoordinate(a->getRow(), a->getColumn());
    auto [bx, by] = getPositionAtCoordinate(b->getRow(), b->getColumn());
    if (outcome.mode == Board::SwapMode::Replay || outcome.mode == Board::SwapMode::HintReplay) {
        for (auto [block, px, py] : {std::tuple{a, ax, ay}, std::tuple{b, bx, by}}) {
            block->cancelTransitions();
            block->updateMoveCount(true);
            block->setTargetPosition(px, py);
            block->snapToTargetPosition();
        }
        for (auto* state : outcome.invalidated)
            if (auto* block = blockFor(state)) block->showInvalidation();
        return;
    }
    abandonMove();
    move_ = outcome;
    moving_ = {a, b};
    a->setMarkForUpdate();
    b->setMarkForUpdate();
    if (outcome.mode == Board::SwapMode::User) {
        a->moveToPosition(ax, ay);
        b->moveToPosition(bx, by);
        return;
    }
    a->hideInvalidation();
    b->hideInvalidation();
    a->raiseAndMoveToPosition(ax, ay);
    b->dropAndMoveToPosition(bx, by);
}

void Level::abandonMove() {
    for (auto* block : moving_) block->clearMarkForUpdate();
    moving_.clear();
    move_.reset();
}

void Level::updateBlock(Block& block) {
    auto it = std::find(moving_.begin(), moving_.end(), &block);
    if (!move_ || it == moving_.end()) return;
    moving_.erase(it);
    const auto& invalid = move_->invalidated;
    if (std::find(invalid.begin(), invalid.end(), &block.state()) != invalid.end()) block.showInvalidation();
    if (!moving_.empty()) return;
    const auto outcome = std::move(*move_);
    move_.reset();
    endMove(outcome);
}

void Level::endMove(const Board::Outcome& outcome) {
    // A complete board's solve is written now, before the check marks play; the page and the
    // animations keep their timing.
    if (played_) played_->noteOutcome(outcome, getMovesLeft());
    if (outcome.complete) {
        validateAllBlocks();
        return;
    }
    if (!outcome.reported) return;
    if (outcome.hintsEnabled) revealHintsButton();
    hideMenuOverlay();
}

void Level::processMove(Block& first, Block& second) {
    first.toFront();
    first.press();
    second.toFront();
    second.press();
    std::weak_ptr<Block> weakA = std::static_pointer_cast<Block>(first.shared_from_this());
    std::weak_ptr<Block> weakB = std::static_pointer_cast<Block>(second.shared_from_this());
    work_.after(100, guarded([weakA, weakB](Level& level) {
                    auto a = weakA.lock();
                    auto b = weakB.lock();
                    if (!a || !b) return;
                    // What the player's two taps would do: the first lifts, the second swaps with it.
                    a->toFront();
                    a->release();
                    level.swapPair({&a->state(), &b->state()}, Board::SwapMode::User, *b, true);
                }));
}

// ---- completion ----

void Level::validateAllBlocks() {
    for (size_t i = 0; i < blocks_.size(); ++i)
        blocks_[i]->showValidation(static_cast<double>(i + 1) * 10, i + 1 == blocks_.size());
}

void Level::complete() {
    if (!board_->complete()) return;
    const bool last = played_ ? played_->complete(getMovesLeft()) : false;
    if (auto* scene = getHost()) scene->complete(last);
}

int Level::getMovesLeft() const {
    return movesLeft(data_ ? data_->getMoveCount() - 1 : 0, spentSwaps_);
}

void Level::incomplete() {
    if (!board_->incomplete()) return;
    if (auto* scene = getHost()) scene->incomplete();
}

// ---- hints, undo, demo ----

void Level::storeMoveProgress() const {
    if (played_) played_->storeProgress(getMoveProgress());
}

int Level::getHintCountUsed() const {
    return played_ ? played_->hintsUsed() : 0;
}

void Level::revealHintsButton() {
    if (auto* menu = getMenu()) menu->revealHints();
}

void Level::fadeHintsButton() {
    auto* menu = getMenu();
    if (menu && menu->canHintsBeShown()) menu->fadeHints();
}

void Level::processHints(int n) {
    for (const auto& outcome : board_->processHints(n)) showMove(outcome);
}

void Level::hint() {
    cancelTimers();
    cancelTransitions();
    showMenuOverlay();
    for (auto& block : blocks_) {
        block->toFront();
        block->revertScale();
    }
    auto* menu = getMenu();
    const auto answer = board_->hint();
    switch (answer.answer) {
        case Board::HintAnswer::NotAllowed:
            if (menu) menu->showHintsProcessing(globals::translate("go ahead and solve the puzzle!"));
            hideMenuOverlay();
            designEvent("Level:AllHintsUsed");
            break;
        case Board::HintAnswer::Warning:
            if (menu)
                menu->showHintsWarning();
            else
                hideMenuOverlay();  // the warning's callout would have removed it
            break;
        case Board::HintAnswer::Play: {
            fadeHintsButton();
            Block* a = blockFor(answer.pair.first);
            Block* b = blockFor(answer.pair.second);
            if (!a || !b) break;
            processMove(*a, *b);
            if (played_) played_->useHint();
            designEvent("Level:UseHint");
            break;
        }
        case Board::HintAnswer::None:
            hideMenuOverlay();
            break;
    }
}

bool Level::undo() {
    cancelTimers();
    cancelTransitions();
    showMenuOverlay();
    if (!board_->isUndoEnabled()) {
        if (auto* menu = getMenu())
            menu->showUndoCallout();
        else
            hideMenuOverlay();  // the callout would have removed it
        return false;
    }
    // With its tweens cancelled, a block lifted or pressed when undo is tapped would stay half
    // lifted although nothing is selected any more: put every block down at once, as a hint does.
    for (auto& block : blocks_) {
        block->cancelTransitions();
        block->revertScale();
    }
    auto outcome = board_->undo();
    if (!outcome) {
        hideMenuOverlay();
        return false;
    }
    if (auto* a = blockFor(outcome->pair.first)) a->toFront();
    if (auto* b = blockFor(outcome->pair.second)) b->toBack();
    showMove(*outcome);
    return true;
}

void Level::demo() {
    showMenuOverlay();
    demoStep_ = 0;
    const auto moves = board_->getDemoMoves();
    if (moves.empty()) return;
    work_.after(1250, guarded([](Level& level) {
                    const auto steps = level.board_->getDemoMoves();
                    if (level.demoStep_ < steps.size()) level.processDemoMove(steps[level.demoStep_++]);
                }),
                static_cast<int>(moves.size()));
}

void Level::processDemoMove(const Board::Pair& pair) {
    const BlockState* first = pair.first;
    const BlockState* second = pair.second;
    work_.after(sys::random(1, 250), guarded([first, second](Level& level) {
                    Block* a = level.blockFor(first);
                    Block* b = level.blockFor(second);
                    if (a && b) level.processMove(*a, *b);
                }));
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
