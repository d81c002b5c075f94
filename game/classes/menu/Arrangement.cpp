/*
 * Turns one level record into a registry of blocks, and places, fades and colours the palette
 * through it. The build takes its sizes from the record and registers margin blocks already in
 * their cells, while the level's blocks get theirs when position() reads the solved arrangement.
 * Cell lookups, row colours and dimming go by the row and column each block carries, so position()
 * has to come before them. Timers and tweens run through one work object shared with the parts;
 * the show tween is kept apart and has to be cancelled separately.
 */
#include "game/classes/menu/Arrangement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/tween/Easing.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kFadeStagger = 3;  // ms between blocks of a staggered fade-in

}  // namespace

// Building is a second step because build() calls shared_from_this, which works only once a
// shared_ptr owns the object.
std::shared_ptr<Arrangement> Arrangement::create(const display::GroupPtr& parent, Properties properties) {
    std::shared_ptr<Arrangement> arrangement(new Arrangement());
    arrangement->build(parent, std::move(properties));
    return arrangement;
}

Arrangement::~Arrangement() {
    // Tweens and timers hold us weakly, but their handles would outlive us: drop them now.
    cancelTimers();
    cancelTransitions();
    transition::cancel(showTween_);
}

void Arrangement::build(const display::GroupPtr& parent, Properties p) {
    name = "arrangement";
    id_ = p.id;
    pace_ = p.pace;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    if (parent) parent->insert(0, self);
    data_ = std::make_shared<Data>(this, std::make_shared<Data::Record>(std::move(p.data)));
    pathid_ = data_->getPathID();
    levelid_ = data_->getID();
    pathname_ = gamedata::getPathName(pathid_, globals::DATA_DIRECTORY());
    n_ = static_cast<int>(data_->getHues().size());
    // Rounding up keeps a gap from opening at the right edge: a width of 320 over 6 hues gives 54,
    // so the columns span 324. A record with no hues gets size 0 instead of a division by zero.
    s_ = n_ > 0 ? std::ceil(display::contentWidth() / n_) : 0;
    m_ = n_ >= 5 ? 4 : 2;

    baseGroup_ = display::newGroup(self);
    baseGroup_->name = "base";
    blocksGroup_ = display::newGroup(self);
    blocksGroup_->name = "blocks";
    // Rows count from the group's top, so this shift centres the board: height 480 with 5 rows of
    // 64 puts the top of row 1 at 80, and the margin rows fall above it at negative local y.
    blocksGroup_->y = display::contentHeight() / 2 - n_ * s_ / 2;
    blocksGroup_->toFront();
    // Has to follow the lines above, since making and placing blocks reads the data, the sizes and
    // the blocks group.
    registerBlocks();
    base_.build(baseGroup_);
}

BlockPtr Arrangement::makeBlock(const display::GroupPtr& group, int id, int hueid, int index) {
    auto block = Block::create(group, {.data = {{"id", id}, {"hueid", hueid}},
                                       .leveldata = data_,
                                       .size = s_,
                                       .huecount = n_,
                                       .index = index});
    // The cast goes from the Group base across to the BlockManager base, which a static cast
    // cannot do.
    block->setMgr(std::dynamic_pointer_cast<BlockManager>(shared_from_this()));
    return block;
}

// Top margin, the level's blocks, bottom margin: the margins are placed at once, the level's
// blocks wait for position().
void Arrangement::registerBlocks() {
    const int margin = m_ * n_;
    int index = 0;
    for (int k = 0; k < margin; ++k) {
        // Margin ids stay clear of the level's as long as those run from 1 to their count. With 5
        // hues and 25 blocks, the margin is 20: the top takes ids -20 to -1 in rows -3 to 0, the
        // bottom takes 26 to 45 in rows 6 to 9.
        auto block = makeBlock(blocksGroup_, -margin + k, 1, ++index);
        positionBlock(*block, 1 - m_ + k / n_, k % n_ + 1);
        blocks_.push_back(std::move(block));
    }
    const auto& records = data_->getBlocks();
    for (const auto& record : records)
        blocks_.push_back(makeBlock(blocksGroup_, jsonInt(record, "id"), jsonInt(record, "hueid"), ++index));
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < margin; ++k) {
        auto block = makeBlock(blocksGroup_, count + 1 + k, n_, ++index);
        positionBlock(*block, n_ + 1 + k / n_, k % n_ + 1);
        blocks_.push_back(std::move(block));
    }
}

// These blocks are not registered in blocks_, so lookups, fades, stop() and destroy() pass them
// by, and their ids may repeat the level's. Whoever asked for the grid has to remove it.
display::GroupPtr Arrangement::buildGrid(const display::GroupPtr& parent) {
    auto grid = display::newGroup(parent);
    for (int r = 1; r <= n_; ++r) {
        for (int c = 1; c <= n_; ++c) {
            auto block = makeBlock(grid, (r - 1) * n_ + c, r, 0);
            positionBlock(*block, r, c);
            block->fade().show();
        }
    }
    return grid;
}

// ---- lifecycle ----

void Arrangement::cancelTimers() {
    // The saves and the base start their work through work_ too, so cancelling here and in
    // cancelTransitions() ends theirs as well.
    work_.cancelTimers();
}

void Arrangement::cancelTransitions() {
    work_.cancelTweens();
}

void Arrangement::stop() {
    cancelTimers();
    cancelTransitions();
    // This tween is not on the work_ list, so it needs its own cancel; the alpha stays where the
    // fade had got to.
    transition::cancel(showTween_);
    base_.stop();
    for (auto& block : blocks_) {
        block->cancelTimers();
        block->cancelTransitions();
    }
}

void Arrangement::destroy() {
    cancelTimers();
    cancelTransitions();
    transition::cancel(showTween_);
    for (auto& block : blocks_) {
        block->destroy();
        block->removeSelf();
    }
    // From here the lookups find nothing, and Block pointers they returned earlier may dangle.
    blocks_.clear();
    saves_.destroy();
    base_.destroy();
    data_.reset();
}

// ---- blocks and cells ----

Block* Arrangement::getBlockByID(int id) const {
    for (const auto& block : blocks_)
        if (block->getID() == id) return block.get();
    return nullptr;
}

Block* Arrangement::findBlockAtPosition(int row, int column) const {
    // Goes by the row and column a block carries, not by where it is drawn, so a block in
    // mid-glide is found at its assigned cell.
    for (const auto& block : blocks_)
        if (block->getRow() == row && block->getColumn() == column) return block.get();
    return nullptr;
}

std::vector<Block*> Arrangement::getBlocksInRow(int row) const {
    std::vector<Block*> found;
    for (int column = 1; column <= n_; ++column)
        if (auto* block = findBlockAtPosition(row, column)) found.push_back(block);
    return found;
}

std::vector<colors::RGB> Arrangement::getRowColours(int first, int last) const {
    std::vector<colors::RGB> colours;
    // Gives one colour per block, so a full row of 5 repeats its hue five times. Asking for rows 0
    // to 9 of a 5-row board gives rows 1 to 5, and a range wholly outside gives nothing.
    for (int row = std::max(first, 1); row <= std::min(last, n_); ++row)
        for (auto* block : getBlocksInRow(row)) colours.push_back(block->hue().getRGB());
    return colours;
}

std::vector<colors::RGB> Arrangement::getColoursUnder(const display::Bounds& box) const {
    // From the cells of the full layout rather than where the blocks are in a glide or a fade;
    // the margin rows above and below repeat the first and last hue.
    std::vector<colors::RGB> colours;
    if (!blocksGroup_) return colours;
    for (int row = 1 - m_; row <= n_ + m_; ++row) {
        double bx = 0, top = 0, bottom = 0;
        const auto [cx, cy] = getPositionAtCoordinate(row, 1);
        blocksGroup_->localToContent(cx, cy - s_ / 2, bx, top);
        blocksGroup_->localToContent(cx, cy + s_ / 2, bx, bottom);
        // Touching an edge does not count as meeting: a row spanning 80 to 144 is skipped for a
        // box that starts at 144.
        if (bottom <= box.yMin || top >= box.yMax) continue;
        const int hue = std::clamp(row, 1, n_);
        for (const auto& c : getRowColours(hue, hue)) colours.push_back(c);
    }
    return colours;
}

std::pair<double, double> Arrangement::getPositionAtCoordinate(int row, int column) const {
    // With size 64, row 1 column 1 has its centre at (32, 32), and margin row 0 at (32, -32).
    return {(column - 1) * s_ + s_ / 2, (row - 1) * s_ + s_ / 2};
}

std::pair<double, double> Arrangement::getStagePositionAtCoordinate(int row, int column) const {
    if (auto* block = findBlockAtPosition(row, column)) return block->motion().getStagePosition();
    auto [cx, cy] = getPositionAtCoordinate(row, column);
    return {cx, cy + blocksGroup_->y};
}

void Arrangement::positionBlock(Block& block, int row, int column) {
    auto [cx, cy] = getPositionAtCoordinate(row, column);
    block.motion().setPosition(cx, cy);
    // Takes no coordinates, so it has to follow setPosition() for the new cell to become the home.
    block.motion().storePosition();
    block.setRow(row);
    block.setColumn(column);
}

void Arrangement::position() {
    // The data is gone after destroy(), so a late call ends here. Move 1 is the solved
    // arrangement, and a record without it leaves the blocks unplaced.
    if (!data_) return;
    const auto* solved = data_->getMoveByID(1);
    if (!solved || !solved->contains("r") || !(*solved)["r"].is_array()) return;
    const int rows = static_cast<int>((*solved)["r"].size());
    for (int r = 1; r <= rows; ++r) {
        const auto* record = data_->getMoveRowByID(1, r);
        if (!record || !record->contains("b") || !(*record)["b"].is_array()) continue;
        int column = 0;
        for (const auto& id : (*record)["b"]) {
            // Counted before the id is checked, so an unusable id leaves its own cell empty
            // instead of shifting the rest: 4, null, 6 puts block 4 in column 1 and block 6 in
            // column 3.
            ++column;
            if (auto* block = id.is_number_integer() ? getBlockByID(id.get<int>()) : nullptr)
                positionBlock(*block, r, column);
        }
    }
}

// ---- showing and fading ----

void Arrangement::show() {
    // Without this, a hide still running would work on the same alpha as the new tween.
    transition::cancel(showTween_);
    showTween_ = transition::to(shared_from_this(), {.alpha = 1, .time = 750, .easing = easing::inCubic});
}

void Arrangement::hide() {
    transition::cancel(showTween_);
    showTween_ = transition::to(shared_from_this(), {.alpha = 0, .time = 250, .easing = easing::outCubic});
}

void Arrangement::showBlocksImmediately() {
    for (auto& block : blocks_) block->fade().show();
    base_.fadeFloor(1, 0, 0);
}

void Arrangement::hideBlocksImmediately() {
    for (auto& block : blocks_) block->fade().hide();
    base_.fadeFloor(0, 0, 0);
}

void Arrangement::forceFade(bool allAtOnce) {
    // The delay grows with registration order, so the fade runs from the top margin down. For 5
    // hues there are 65 blocks, and the last starts after 64 × 3 = 192 ms, which is also the
    // floor's delay. The check for no blocks keeps the unsigned size() - 1 from wrapping round.
    for (size_t k = 0; k < blocks_.size(); ++k)
        blocks_[k]->fade().forceFadeIn(allAtOnce ? 0 : static_cast<double>(k) * kFadeStagger);
    // With the last block, the one nearest to it.
    const double last =
        allAtOnce || blocks_.empty() ? 0 : static_cast<double>(blocks_.size() - 1) * kFadeStagger;
    base_.fadeFloor(1, pace_ == Pace::Play ? 250 : 1500, last);
}

void Arrangement::fadeOut() {
    for (auto& block : blocks_) {
        block->fade().undim();
        block->fade().fadeOut();
    }
    base_.fadeFloor(0, 500, 0);
}

void Arrangement::dimBlocksInRow(int row) {
    for (auto* block : getBlocksInRow(row)) block->fade().dim();
}

void Arrangement::undimBlocksInRow(int row) {
    for (auto* block : getBlocksInRow(row)) block->fade().undim();
}

void Arrangement::changeHue(const std::vector<colors::RGB>& colours) {
    // An empty list would give the clamp an upper bound below its lower one and leave no colour to
    // read.
    if (colours.empty()) return;
    const int last = static_cast<int>(colours.size());
    for (auto& block : blocks_) {
        // With 5 colours, margin rows -3 to 0 take the first and rows 6 to 9 the fifth.
        const int row = std::clamp(block->getRow(), 1, last);
        block->hue().applyHueAlteration(colours[row - 1]);
    }
    base_.recolour(colours);
}

}  // namespace game
