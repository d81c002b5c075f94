/*
 * Assembles a board block from its layers and parts and brings it back to a neutral state. create
 * builds it and ends in reset, which can be called again for a new attempt; destroy stops the
 * parts' work and removes their marks. The parts work on the same BlockState, which may be handed
 * in from outside.
 */
#include "game/classes/level/Block.hpp"

#include "game/libs/globals.hpp"

namespace game {

std::shared_ptr<Block> Block::create(const display::GroupPtr& parent, Properties properties) {
    // Built in two steps because build calls shared_from_this, which needs the shared pointer to
    // exist already.
    std::shared_ptr<Block> block(new Block());
    block->build(parent, std::move(properties));
    return block;
}

// The parts drop the handles of their own tweens; the owner helper drops the rest.
Block::~Block() = default;

void Block::build(const display::GroupPtr& parent, Properties p) {
    data_ = std::move(p.data);
    leveldata_ = std::move(p.leveldata);
    size_ = p.size;
    huecount_ = p.huecount;
    index_ = p.index;
    editor_ = globals::switches().USE_LEVEL_EDITOR;
    // A state passed in is shared with whoever made it, and its id and hueid are overwritten from
    // the data; otherwise the block makes its own.
    state_ = p.state ? std::move(p.state) : std::make_shared<BlockState>();
    state_->id = jsonInt(data_, "id");
    state_->hueid = jsonInt(data_, "hueid");
    name = "block " + std::to_string(state_->id);
    // Has to precede getRGB below, which colours the base.
    hue_.start();

    // Bottom to top: shadow, base, dim layer, veil, dots.
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    shadow_ = display::newRect(self, 0, 0, size_, size_);
    shadow_->setFillColor(0, 0, 0);
    shadow_->alpha = 0;
    base_ = display::newRect(self, 0, 0, size_, size_);
    const auto rgb = hue_.getRGB();
    base_->setFillColor(rgb.r, rgb.g, rgb.b);
    base_->alpha = editor_ ? 1 : 0;
    fade_.build(self);
    effects_.build(self, editor_);
    dots_.build(self, editor_);
    if (parent) parent->insert(self);
    // Comes last, as it works on the dots and effects just built.
    reset();
}

void Block::cancelTransitions() {
    work_.cancelTweens();
}

void Block::cancelTimers() {
    work_.cancelTimers();
}

void Block::reset() {
    // Tweens and timers stop first, or one still running could move or scale the block after it
    // was snapped to its target.
    cancelTransitions();
    cancelTimers();
    state_->disable();
    state_->invalidated = false;
    state_->locked = false;
    dots_.destroyMoveCount();
    state_->moves = 0;
    motion_.clearMarkForUpdate();
    motion_.snapToTargetPosition();
    motion_.revertScale();
    effects_.reset();
}

void Block::destroy() {
    // Touches are detached first, so that no tap reaches a block whose parts are being taken down.
    touches_.detach();
    cancelTransitions();
    cancelTimers();
    fade_.stop();
    effects_.cancelVeil();
    dots_.stopFade();
    fade_.undim();
    dots_.destroyMoveCount();
    effects_.stop();
    dots_.removeGlyph();
}

void Block::refreshMarks() {
    dots_.refresh();
    effects_.refreshCheck();
}

}  // namespace game
