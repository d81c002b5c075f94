#include "game/classes/instructions/Hint.hpp"

#include <algorithm>

#include "engine/input/Touch.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/level.hpp"

namespace game::instructions {

namespace {

// The bottom band that leads to the hint control.
constexpr double kBandHeight = 1.25 * globals::HEADER_SLICE_HEIGHT;
constexpr double kStepFadeMs = 500;
constexpr double kAfterHintMs = 500;

const std::string& boldFace() {
    return fonts::families().raleway.at("bold");
}

}  // namespace

std::shared_ptr<Hint> Hint::create(Properties properties) {
    std::shared_ptr<Hint> hint(new Hint());
    hint->props_ = std::move(properties);
    if (hint->props_.parent) hint->props_.parent->insert(hint);
    auto self = std::static_pointer_cast<display::Group>(hint);
    // The shield sits at the back; the step groups above it.
    hint->showOverlay();
    for (auto* group : {&hint->step1_, &hint->step2_, &hint->step3_, &hint->step4_, &hint->ending_})
        *group = display::newGroup(self);
    hint->step1();
    return hint;
}

Hint::~Hint() {
    destroy();
}

void Hint::destroy() {
    cancelTimersAndTweens();
    for (auto& [group, callout] : owned_) callout->destroy();
    owned_.clear();
    callouts_.clear();
    hintsLabel_.reset();
    passing_ = false;
}

void Hint::cancelTimersAndTweens() {
    for (auto& handle : timers_) timer::cancel(handle);
    for (auto& handle : tweens_) transition::cancel(handle);
    timers_.clear();
    tweens_.clear();
}

void Hint::showOverlay() {
    if (!shield_) {
        const double width = display::contentWidth(), height = display::contentHeight();
        shield_ = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()), width / 2,
                                   height / 2, width, height);
        shield_->name = "hint tutorial shield";
        shield_->isVisible = false;
        shield_->isHitTestable = true;
        shield_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    shield_->toBack();
}

void Hint::hideOverlay() {
    if (!shield_) return;
    shield_->removeSelf();
    shield_.reset();
}

void Hint::clearCalloutRegistration() {
    for (auto& callout : callouts_) callout->hide();
    callouts_.clear();
}

void Hint::prepareStep(const display::GroupPtr& finished) {
    if (finished) {
        std::erase_if(owned_, [&](auto& entry) {
            if (entry.first != finished) return false;
            entry.second->destroy();
            return true;
        });
        if (finished == step3_) target_.reset();
        finished->removeSelf();
    }
    cancelTimersAndTweens();
    toFront();
}

void Hint::changeStep(const display::GroupPtr& finished, void (Hint::*next)()) {
    clearCalloutRegistration();
    tweens_.push_back(transition::to(finished, {.y = finished->y + 20,
                                                .alpha = 0,
                                                .time = kStepFadeMs,
                                                .easing = easing::inCubic,
                                                .onComplete = [weak = display::weakOf(this), finished, next] {
                                                    auto self = weak.lock();
                                                    if (!self) return;
                                                    self->prepareStep(finished);
                                                    (self.get()->*next)();
                                                }}));
}

CalloutPtr Hint::centreCallout(const display::GroupPtr& group, std::vector<std::string> lines,
                               void (Hint::*next)(), bool bold, std::optional<double> delay) {
    lines.push_back(">");
    Callout::Options options{.parent = group,
                             .text = std::move(lines),
                             .position = {display::contentWidth() / 2, display::contentHeight() / 2},
                             .callback =
                                 [weak = display::weakOf(this), next] {
                                     if (auto self = weak.lock()) (self.get()->*next)();
                                 },
                             .delay = delay};
    if (bold) options.font = boldFace();
    auto callout = Callout::create(std::move(options));
    owned_.emplace_back(group, callout);
    registerCallout(callout);
    return callout;
}

void Hint::step1() {
    centreCallout(step1_, {"hints can be used to", "provide a head start..."}, &Hint::step2, false, 0.0);
    // Points at the hint control until the hint has been used; it goes with step 3's group.
    const bool english = !globals::isInternational();
    hintsLabel_ =
        Callout::create({.parent = step3_,
                         .text = {"hints"},
                         .type = "down",
                         .position = {display::contentWidth() - (english ? 28 : 31),
                                      display::contentHeight() - 0.8 * globals::HEADER_SLICE_HEIGHT},
                         .font = boldFace(),
                         .fontsize = 11,
                         .compact = true});
    owned_.emplace_back(step3_, hintsLabel_);
}

void Hint::step2() {
    changeStep(step1_, &Hint::buildStep2);
}

void Hint::buildStep2() {
    centreCallout(step2_, {"they remain available until", "you make your first move"}, &Hint::step3);
}

void Hint::step3() {
    changeStep(step2_, &Hint::buildStep3);
}

void Hint::buildStep3() {
    const double width = display::contentWidth(), height = display::contentHeight();
    owned_.emplace_back(step3_, Callout::create({.parent = step3_,
                                                 .text = {"tap the hint button to try it..."},
                                                 .position = {width / 2, 0.2 * height},
                                                 .font = boldFace(),
                                                 .fontsize = 11,
                                                 .nobutton = true}));
    if (!props_.menu) return;
    props_.menu->setFooterNavCallback([weak = display::weakOf(this)] {
        if (auto self = weak.lock()) self->step3a();
    });
    target_ = display::newRect(step3_, width / 2, height - kBandHeight / 2, width, kBandHeight);
    target_->name = "hint tutorial target";
    target_->isVisible = false;
    target_->isHitTestable = true;
    passing_ = true;
    target_->setTouchListener([weak = display::weakOf(this), pass = props_.menu->getFooterNavListener(
                                                                 "hints")](const display::TouchEvent& event) {
        auto self = weak.lock();
        // Once the hint is used the band only swallows touches.
        if (!self || !self->passing_ || !pass) return true;
        return pass(event);
    });
}

void Hint::step3a() {
    passing_ = false;
    timers_.push_back(timer::performWithDelay(kAfterHintMs, [weak = display::weakOf(this)] {
        auto self = weak.lock();
        if (!self) return;
        if (self->hintsLabel_) self->registerCallout(self->hintsLabel_);
        self->step4();
    }));
}

void Hint::step4() {
    changeStep(step3_, &Hint::buildStep4);
}

void Hint::buildStep4() {
    hintsLabel_.reset();
    centreCallout(step4_, {"hints are automatically reapplied", "when you restart a level"}, &Hint::complete);
}

void Hint::complete() {
    changeStep(step4_, &Hint::buildEnding);
}

void Hint::buildEnding() {
    toFront();
    centreCallout(ending_, {"go ahead and solve the puzzle!"}, &Hint::closeEnding, true);
}

void Hint::closeEnding() {
    close(ending_);
}

void Hint::close(const display::GroupPtr& group) {
    clearCalloutRegistration();
    tweens_.push_back(
        transition::to(group, {.y = group->y + 20,
                               .alpha = 0,
                               .time = kStepFadeMs,
                               .easing = easing::inCubic,
                               .onComplete = [weak = display::weakOf(this), group] {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   self->prepareStep(group);
                                   if (auto* menu = self->props_.menu) {
                                       menu->enableHeaderNav();
                                       menu->enableReveal();
                                       menu->revealHints();
                                   }
                                   // The scene destroys and removes the tutorial: nothing of it may run after
                                   // this.
                                   if (auto* scene = dynamic_cast<LevelScene*>(composer::sceneOf(self.get())))
                                       scene->destroyHintInstructions();
                                   else
                                       self->destroy();
                               }}));
}

}  // namespace game::instructions
