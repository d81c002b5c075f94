#include "game/classes/level/Block.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/input/Touch.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/level/MoveCountPositions.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/images.hpp"
#include "game/libs/music.hpp"

namespace game {

namespace {

constexpr double kLiftScale = 1.1;
constexpr double kShadowAlpha = 0.1;
constexpr double kShadowOffset = 6;

// Dot rotation per frame in degrees, by chapter (row) and moves left (column).
constexpr std::array<std::array<double, 6>, 5> kDotRotation{{
    {0, 0, 0, 0, 0, 0},
    {0, 0.25, 0.5, 0.75, 1, 0},
    {0, 0.65, 0.55, 0.45, 0.35, 0.25},
    {0, 1, 0.8, 0.6, 0.4, 0.2},
    {0, 1.5, 1.25, 1, 0.75, 0.5},
}};
// Lowest alpha of the dot pulse, by chapter and moves left.
constexpr std::array<std::array<double, 6>, 5> kDotPulseFloor{{
    {0.75, 0.8, 0.9, 0.95, 0.95, 0.95},
    {0.75, 0.8, 0.9, 0.95, 0.95, 0.95},
    {0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
    {0.3, 0.4, 0.5, 0.6, 0.7, 0.8},
    {0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
}};
constexpr std::array<double, 5> kHueStep{0.01, 0.03, 0.04, 0.05, 0.06};
constexpr std::array<double, 5> kHueRange{6, 12, 18, 24, 32};
constexpr double kDotPulseStep = 0.0075;
// Points of a block's hue drift its accent is held over.
constexpr int kAccentDriftSamples = 8;

double number(const nlohmann::json& record, const char* key) {
    return record.contains(key) && record[key].is_number() ? record[key].get<double>() : 0;
}

}  // namespace

std::shared_ptr<Block> Block::create(const display::GroupPtr& parent, Properties properties) {
    std::shared_ptr<Block> block(new Block());
    block->build(parent, std::move(properties));
    return block;
}

Block::~Block() {
    // Tweens hold their objects weakly, but the handles would outlive us: drop them now (the owner
    // helper drops its own).
    for (auto handle : {fadeTween_, veilTween_, dimTween_, dotFadeTween_}) transition::cancel(handle);
    for (auto& dot : dots_) transition::cancel(dot.tween);
    for (auto& dot : vanishing_) transition::cancel(dot.tween);
}

void Block::build(const display::GroupPtr& parent, Properties p) {
    data_ = std::move(p.data);
    leveldata_ = std::move(p.leveldata);
    size_ = p.size;
    huecount_ = p.huecount;
    index_ = p.index;
    editor_ = globals::switches().USE_LEVEL_EDITOR;
    state_ = p.state ? std::move(p.state) : std::make_shared<BlockState>();
    state_->id = jsonInt(data_, "id");
    state_->hueid = jsonInt(data_, "hueid");
    name = "block " + std::to_string(state_->id);
    hue_ = getHue();

    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    shadow_ = display::newRect(self, 0, 0, size_, size_);
    shadow_->setFillColor(0, 0, 0);
    shadow_->alpha = 0;
    base_ = display::newRect(self, 0, 0, size_, size_);
    const auto rgb = getRGB();
    base_->setFillColor(rgb.r, rgb.g, rgb.b);
    base_->alpha = editor_ ? 1 : 0;
    dimLayer_ = display::newRect(self, 0, 0, size_, size_);
    dimLayer_->setFillColor(1, 1, 1);
    dimLayer_->isVisible = false;
    veil_ = display::newRect(self, 0, 0, size_, size_);
    veil_->setFillColor(0, 0, 0);
    veil_->isVisible = false;
    veil_->alpha = 0;
    dotHolder_ = display::newGroup(self);
    dotGroup_ = display::newGroup(dotHolder_);
    dotGroup_->isVisible = editor_;
    if (parent) parent->insert(self);
    reset();
}

Pace Block::pace() const {
    auto* manager = getMgr();
    return manager ? manager->getPace() : Pace::Plain;
}

BlockManager* Block::getMgr() const {
    auto mgr = mgr_.lock();
    return mgr.get();
}

std::function<void()> Block::guarded(void (Block::*method)()) {
    return [weak = display::weakOf(this), method] {
        if (auto self = weak.lock()) ((*self).*method)();
    };
}

transition::TweenHandle Block::tween(const display::ObjectPtr& object, transition::Params params) {
    return work_.tween(object, std::move(params));
}

bool Block::isHoliday() const {
    auto* mgr = getMgr();
    return mgr && mgr->getPathName() == "holiday";
}

int Block::chapter() const {
    auto* mgr = getMgr();
    return std::clamp(mgr ? mgr->getPathID() : 1, 1, 5);
}

// ---- lifecycle ----

void Block::cancelTransitions() {
    work_.cancelTweens();
}

void Block::cancelTimers() {
    work_.cancelTimers();
}

void Block::reset() {
    cancelTransitions();
    cancelTimers();
    state_->disable();
    state_->invalidated = false;
    state_->locked = false;
    destroyMoveCount();
    state_->moves = 0;
    clearMarkForUpdate();
    snapToTargetPosition();
    revertScale();
    transition::cancel(veilTween_);
    veil_->isVisible = false;
    veil_->alpha = 0;
    veiled_ = false;
}

void Block::destroy() {
    disableBase();
    cancelTransitions();
    cancelTimers();
    stopFade();
    transition::cancel(veilTween_);
    transition::cancel(dotFadeTween_);
    undim();
    destroyMoveCount();
    if (check_) transition::cancel(check_);
    if (glyph_) glyph_->removeSelf();
    glyph_.reset();
}

// ---- position ----

void Block::setPosition(double px, double py) {
    x = px;
    y = py;
}

void Block::snapToPosition(double px, double py) {
    setPosition(px, py);
}

std::pair<double, double> Block::getStagePosition() const {
    return {x, y + (parent() ? parent()->y : 0)};
}

std::pair<double, double> Block::getStagePositionFromTarget() const {
    auto [tx, ty] = getTargetPosition();
    return {tx, ty + (parent() ? parent()->y : 0)};
}

void Block::setTargetPosition(double px, double py) {
    target_ = {px, py};
}

std::pair<double, double> Block::getTargetPosition() const {
    return target_ ? *target_ : std::pair{x, y};
}

void Block::snapToTargetPosition() {
    auto [tx, ty] = getTargetPosition();
    setPosition(tx, ty);
}

void Block::storePosition() {
    stored_ = {x, y};
}

void Block::moveToStoredPosition() {
    if (stored_) setPosition(stored_->first, stored_->second);
}

void Block::moveToPosition(double px, double py, double delay, bool stayLifted) {
    setTargetPosition(px, py);
    auto self = std::static_pointer_cast<display::DisplayObject>(shared_from_this());
    tween(self, {.x = px,
                 .y = py,
                 .time = 300,
                 .delay = delay,
                 .easing = easing::outExpo,
                 .onComplete = stayLifted ? std::function<void()>() : guarded(&Block::revert)});
}

void Block::raiseAndMoveToPosition(double px, double py) {
    toFront();
    setTargetPosition(px, py);
    liftShadow();
    scaleThenGlide(kLiftScale, easing::outExpo, px, py);
}

void Block::dropAndMoveToPosition(double px, double py) {
    toBack();
    setTargetPosition(px, py);
    scaleThenGlide(0.8, easing::outElastic, px, py);
}

void Block::scaleThenGlide(double factor, easing::Function ease, double px, double py) {
    tween(base_, {.xScale = factor,
                  .yScale = factor,
                  .time = 100,
                  .easing = ease,
                  .onComplete = [weak = display::weakOf(this), px, py] {
                      if (auto self = weak.lock())
                          self->tween(self, {.x = px,
                                             .y = py,
                                             .time = 250,
                                             .easing = easing::outExpo,
                                             .onComplete = self->guarded(&Block::revert)});
                  }});
}

// ---- look ----

void Block::liftShadow() {
    tween(shadow_, {.x = kShadowOffset,
                    .y = kShadowOffset,
                    .alpha = kShadowAlpha,
                    .xScale = kLiftScale,
                    .yScale = kLiftScale,
                    .time = 100,
                    .easing = easing::outExpo});
}

void Block::press() {
    tween(base_, {.xScale = 0.8, .yScale = 0.8, .time = 50, .easing = easing::outExpo});
}

void Block::release() {
    tween(base_, {.xScale = kLiftScale, .yScale = kLiftScale, .time = 100, .easing = easing::outExpo});
    liftShadow();
}

void Block::revert() {
    cancelTransitions();
    toFront();
    unscale();
    tween(shadow_,
          {.x = 0, .y = 0, .alpha = 0, .xScale = 1, .yScale = 1, .time = 100, .easing = easing::outExpo});
}

void Block::unscale() {
    const double time = pace() == Pace::Showcase ? 300 : 100;
    tween(base_, {.xScale = 1,
                  .yScale = 1,
                  .time = time,
                  .easing = easing::outExpo,
                  .onComplete = [weak = display::weakOf(this)] {
                      auto self = weak.lock();
                      if (self && self->isMarkedForUpdate()) self->update();
                  }});
}

void Block::revertScale() {
    base_->xScale = base_->yScale = 1;
    shadow_->xScale = shadow_->yScale = 1;
    shadow_->alpha = 0;
}

void Block::scale(double factor) {
    tween(base_, {.y = 0, .yScale = factor, .time = 250, .easing = easing::outQuint});
}

void Block::scaleOutForInstructions() {
    tween(base_, {.xScale = 0.01, .yScale = 0.01, .time = 500, .easing = easing::inExpo});
}

void Block::scaleInForInstructions() {
    tween(base_, {.xScale = 1, .yScale = 1, .time = 500, .easing = easing::outCubic});
}

void Block::dim() {
    transition::cancel(dimTween_);
    dimLayer_->alpha = 0;
    dimLayer_->isVisible = true;
    dimTween_ = transition::to(dimLayer_, {.alpha = 0.2, .time = 250, .easing = easing::outQuint});
}

void Block::undim() {
    transition::cancel(dimTween_);
    dimLayer_->isVisible = false;
}

void Block::stopFade() {
    transition::cancel(fadeTween_);
}

void Block::show() {
    stopFade();
    base_->alpha = 1;
}

void Block::hide() {
    stopFade();
    base_->alpha = 0;
}

void Block::fadeIn(double delay, double duration) {
    stopFade();
    fadeTween_ =
        transition::to(base_, {.alpha = 1, .time = duration, .delay = delay, .easing = easing::outQuint});
}

void Block::forceFadeIn(double delay) {
    stopFade();
    const double time = pace() == Pace::Play ? 250 : 1500;
    fadeTween_ =
        transition::to(base_, {.alpha = 1, .time = time, .delay = delay, .easing = easing::outQuint});
}

void Block::fadeOut(double delay) {
    stopFade();
    fadeTween_ = transition::to(base_, {.alpha = 0, .time = 500, .delay = delay, .easing = easing::outQuint});
}

void Block::reveal(bool isLast) {
    toFront();
    base_->alpha = 0;
    base_->xScale = base_->yScale = 0.25;
    tween(base_, {.alpha = 1,
                  .xScale = 1,
                  .yScale = 1,
                  .time = 500,
                  .easing = easing::outCubic,
                  .onComplete = [weak = display::weakOf(this), isLast] {
                      auto self = weak.lock();
                      if (!self) return;
                      self->dotGroup_->alpha = 0;
                      self->dotGroup_->isVisible = true;
                      transition::cancel(self->dotFadeTween_);
                      self->dotFadeTween_ = transition::to(
                          self->dotGroup_,
                          {.alpha = self->restingDotAlpha(), .time = 1000, .easing = easing::outExpo});
                      if (!self->editor_) self->enableBase();
                      if (isLast)
                          if (auto* mgr = self->getMgr()) mgr->revealSlices();
                  }});
}

void Block::showMoveCount() {
    dotGroup_->isVisible = true;
}

void Block::hideMoveCount() {
    dotGroup_->isVisible = false;
}

void Block::setMoveCountAlpha() {
    transition::cancel(dotFadeTween_);
    dotGroup_->alpha = restingDotAlpha();
}

double Block::restingDotAlpha() const {
    return clearMarks() || isHoliday() ? 1 : 0.35;
}

void Block::refreshMarks() {
    if (clearMarks()) {
        // Upright and steady while the marks are clear.
        dotGroup_->rotation = 0;
        dotHolder_->alpha = 1;
    }
    if (dotGroup_->isVisible) setMoveCountAlpha();
    updateMoveCount(true);
    if (check_) {
        const auto accent = getAccentRGB();
        check_->setFillColor(accent.r, accent.g, accent.b);
    }
}

void Block::showValidation(double delay, bool isLast) {
    const bool holiday = isHoliday();
    if (check_) {
        transition::cancel(check_);
        check_->removeSelf();
    }
    check_ = display::newImage(std::static_pointer_cast<display::Group>(shared_from_this()),
                               holiday ? "assets/img/block/check-holiday.png" : "assets/img/block/check.png",
                               holiday ? 14 : 22, holiday ? 12 : 20);
    const auto accent = getAccentRGB();
    check_->setFillColor(accent.r, accent.g, accent.b);
    check_->alpha = 0;
    check_->xScale = check_->yScale = 0.1;
    tween(check_, {.alpha = holiday ? 1.0 : 0.25,
                   .xScale = 1,
                   .yScale = 1,
                   .time = 1500,
                   .delay = delay,
                   .easing = easing::outBack,
                   .onComplete = [weak = display::weakOf(this), isLast] {
                       auto self = weak.lock();
                       if (!self || !isLast) return;
                       if (auto* mgr = self->getMgr()) mgr->complete();
                   }});
}

void Block::showInvalidation() {
    transition::cancel(veilTween_);
    veil_->isVisible = true;
    veilTween_ = transition::to(
        veil_,
        {.alpha = 1, .time = 750, .easing = easing::inQuint, .onComplete = [weak = display::weakOf(this)] {
             auto self = weak.lock();
             if (!self) return;
             self->veiled_ = true;
             self->syncGlyph();
             if (auto* mgr = self->getMgr()) mgr->incomplete();
         }});
}

void Block::hideInvalidation() {
    // A veil still closing must not report the block after it has been freed.
    transition::cancel(veilTween_);
    veilTween_ = transition::to(veil_, {.alpha = 0, .time = 250, .easing = easing::outCubic});
    veiled_ = false;
    syncGlyph();
}

// ---- colour ----

const nlohmann::json* Block::hsl() const {
    if (!hslCache_) {
        const auto* hue = leveldata_ ? leveldata_->getHueByID(state_->hueid) : nullptr;
        hslCache_ = hue && hue->contains("hsl") ? (*hue)["hsl"] : nlohmann::json::object();
    }
    return &*hslCache_;
}

colors::RGB Block::getRGB() const {
    const auto* hue = leveldata_ ? leveldata_->getHueByID(state_->hueid) : nullptr;
    if (!hue || !hue->contains("rgb")) return {1, 1, 1};
    const auto& rgb = (*hue)["rgb"];
    return {number(rgb, "r"), number(rgb, "g"), number(rgb, "b")};
}

double Block::getHue() const {
    return number(*hsl(), "h");
}

double Block::getSaturation() const {
    return number(*hsl(), "s");
}

double Block::getLightness() const {
    return number(*hsl(), "l");
}

bool Block::isPastel() const {
    const auto* hue = leveldata_ ? leveldata_->getHueByID(state_->hueid) : nullptr;
    return hue && hue->contains("p") && (*hue)["p"].is_boolean() && (*hue)["p"].get<bool>();
}

colors::RGB Block::getAccentRGB() const {
    if (clearMarks()) return markInk();
    const bool holiday = isHoliday();
    if (accentCache_ && accentCache_->first == holiday) return accentCache_->second;
    const double lightness = getLightness();
    colors::RGB accent;
    if (!holiday) {
        accent = lightness > 50 ? colors::RGB{0, 0, 0} : colors::RGB{1, 1, 1};
    } else {
        const double saturation = std::min(getSaturation() + 25, 100.0);
        const double tint = lightness > 40 ? std::max(lightness - 20, 0.0) : std::min(lightness + 15, 100.0);
        accent = colors::hslToRGB(colors::clampHue(getHue()), saturation, tint, isPastel());
    }
    // The holiday tint sits too near its block's lightness to be read: it keeps its hue and moves
    // its lightness only as far as the dots need to stand out over the block, as drawn and as it
    // drifts. Black and white already do.
    std::vector<colors::RGB> grounds{getRGB()};
    const double drift = kHueRange[chapter() - 1];
    for (int k = 0; k <= kAccentDriftSamples; ++k) {
        const double angle = getHue() - drift + 2 * drift * k / kAccentDriftSamples;
        grounds.push_back(colors::hslToRGB(colors::clampHue(angle), getSaturation(), lightness, isPastel()));
    }
    accent = colors::withContrast(accent, grounds, colors::kMarkContrastAim);
    accentCache_ = {holiday, accent};
    return accent;
}

bool Block::clearMarks() const {
    auto* mgr = getMgr();
    return mgr && mgr->wantsClearMarks();
}

colors::RGB Block::markInk() const {
    return clearmarks::inkFor(getHue(), getSaturation(), getLightness(), isPastel(),
                              kHueRange[chapter() - 1]);
}

void Block::calculateHue() {
    const int c = chapter() - 1;
    const double next = hue_ + kHueStep[c] * huePolarity_;
    const double base = getHue();
    if (next < base - kHueRange[c] || next > base + kHueRange[c]) huePolarity_ = -huePolarity_;
    hue_ = next;
}

colors::RGB Block::getHueAlteration() {
    calculateHue();
    return colors::hslToRGB(colors::clampHue(hue_), getSaturation(), getLightness(), isPastel());
}

void Block::applyHueAlteration(const colors::RGB& rgb) {
    base_->setFillColor(rgb.r, rgb.g, rgb.b);
}

// ---- dots ----

void Block::destroyMoveCount() {
    for (auto* list : {&dots_, &vanishing_}) {
        for (auto& dot : *list) {
            transition::cancel(dot.tween);
            dot.image->removeSelf();
        }
        list->clear();
    }
}

void Block::updateMoveCount(bool immediately) {
    auto* mgr = getMgr();
    const std::string kind = mgr ? mgr->getMoveIndicatorType() : "circle";
    const bool holiday = isHoliday();
    const double appearScale = holiday ? 0.85 : 1;
    const easing::Function appearEasing = holiday ? easing::inExpo : easing::outCubic;
    const double vanishScale = holiday ? 0.65 : 1;
    const easing::Function vanishEasing = holiday ? easing::outQuad : easing::inCubic;

    // Dots still vanishing from an earlier redraw count as existing dots too: an immediate
    // redraw must not leave them on top of the new ones.
    std::erase_if(vanishing_, [](const Dot& dot) { return dot.image->isRemoved(); });
    std::vector<Dot> existing = std::move(vanishing_);
    existing.insert(existing.end(), dots_.begin(), dots_.end());
    vanishing_.clear();
    dots_.clear();
    for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
        transition::cancel(it->tween);
        if (immediately) {
            it->image->removeSelf();
            continue;
        }
        std::weak_ptr<display::Image> weakDot = it->image;
        it->tween = transition::to(it->image, {.alpha = 0,
                                               .xScale = vanishScale,
                                               .yScale = vanishScale,
                                               .time = 500,
                                               .easing = vanishEasing,
                                               .onComplete = [weakDot] {
                                                   if (auto dot = weakDot.lock()) dot->removeSelf();
                                               }});
        vanishing_.push_back(*it);
    }
    const int moves = getMoveCount();
    syncGlyph();
    if (moves <= 0) return;

    const bool circle = kind == "circle";
    const double growth = clearMarks() ? clearmarks::kDotGrowth : 1;
    const double spacing = (circle ? 4 : 8) * growth;
    const double side = circle ? spacing : (moves > 5 ? 11 : moves > 4 ? 12 : 14) * growth;
    const auto accent = getAccentRGB();
    const std::string picture = images::indicatorPath(kind);
    for (const auto& offset : globals::getMoveCountLayout(std::min(moves, globals::MAX_MOVES), spacing)) {
        auto image = display::newImage(dotGroup_, picture, side, side);
        image->x = offset.x;
        image->y = offset.y;
        image->setFillColor(accent.r, accent.g, accent.b);
        // The dot group turns every frame; a round dot looks the same upright, and is far cheaper so.
        image->drawnUpright = circle;
        Dot dot{image, {}};
        if (!immediately) {
            image->alpha = 0;
            image->xScale = image->yScale = appearScale;
            dot.tween = transition::to(
                image, {.alpha = 1, .xScale = 1, .yScale = 1, .time = 350, .easing = appearEasing});
        }
        dots_.push_back(std::move(dot));
    }
}

void Block::adjustMoves() {
    // Clear marks hold the dots still.
    if (clearMarks()) return;
    rotateMoves();
    setMoveAlpha();
}

void Block::rotateMoves() {
    const int moves = getMoveCount();
    if (moves > 1) dotGroup_->rotation += kDotRotation[chapter() - 1][std::min(moves, 6) - 1];
}

void Block::setMoveAlpha() {
    const int moves = getMoveCount();
    if (moves == 0) return;
    const double next = dotHolder_->alpha + kDotPulseStep * moveAlphaPolarity_;
    if (next < kDotPulseFloor[chapter() - 1][std::min(moves, 6) - 1] || next > 1) {
        moveAlphaPolarity_ = -moveAlphaPolarity_;
        return;
    }
    dotHolder_->alpha = next;
}

void Block::syncGlyph() {
    if (!clearMarks()) {
        if (glyph_) glyph_->removeSelf();
        glyph_.reset();
        return;
    }
    const double side = clearmarks::glyphSide(huecount_);
    if (!glyph_) {
        // Top left, clear of the dots and of the check mark in the middle.
        glyph_ = display::newImage(dotGroup_, clearmarks::glyphPath(getTargetRow()), side, side);
        const double inset = std::max(3.0, size_ * 0.07);
        glyph_->x = glyph_->y = -size_ / 2 + inset + side / 2;
    }
    // Over a closed veil the block is black, so the glyph turns white.
    const auto ink = veiled_ ? colors::RGB{1, 1, 1} : markInk();
    glyph_->setFillColor(ink.r, ink.g, ink.b);
}

void Block::update(bool immediately) {
    cancelTransitions();
    cancelTimers();
    if (auto* mgr = getMgr()) mgr->updateBlock(*this);
    updateMoveCount(immediately);
    clearMarkForUpdate();
}

// ---- touches ----

void Block::enableBase() {
    base_->clearTouchListener();
    base_->setTouchListener([weak = display::weakOf(this)](const display::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->touch(event) : false;
    });
}

void Block::disableBase() {
    base_->clearTouchListener();
}

void Block::activate(bool replay, bool user) {
    if (auto* mgr = getMgr()) mgr->activateBlock(*this, replay, user);
}

bool Block::touch(const display::TouchEvent& event) {
    const bool focused = input::focus(event.id) == base_;
    const bool ending =
        event.phase == display::TouchPhase::Ended || event.phase == display::TouchPhase::Cancelled;
    if (!isEnabled()) {
        // A block disabled in the middle of a touch still lets go of it.
        if (focused && ending) input::setFocus(nullptr, event.id);
        return true;
    }
    auto* mgr = getMgr();
    if (event.phase == display::TouchPhase::Began) {
        input::setFocus(base_, event.id);
        if (mgr && mgr->isFirstSwapBlock(*this)) {
            input::setFocus(nullptr, event.id);
            revert();
            mgr->cancelSelection();
            return true;
        }
        toFront();
        press();
        music::playEffect();
    } else if (ending && focused) {
        input::setFocus(nullptr, event.id);
        if (mgr) mgr->setUserMoved(true);
        activate(false, true);
        if (callback_) {
            auto callback = std::move(callback_);
            callback_ = nullptr;
            callback(*this);
        }
    }
    return true;
}

}  // namespace game
