/*
 * Teaches hints through a chain of callouts on the real board. A step method fades out the group
 * on show, and the build method it hands over then fills the next one. Steps 1, 2, 4 and the
 * ending move on from a button, while step 3 waits for the menu's hint hook, which leads through
 * step3a to step 4. finish ends the chain and gives control back to the menu and the scene.
 */
#include "game/classes/instructions/Hint.hpp"

#include "game/classes/Level.hpp"
#include "game/classes/level/LevelHost.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/libs/globals.hpp"

namespace game::instructions {

namespace {

// The bottom band that leads to the hint control.
constexpr double kBandHeight = 1.25 * globals::HEADER_SLICE_HEIGHT;
constexpr double kAfterHintMs = 500;

// The values index the step groups, so kStepCount must stay last: it is the number of groups, 5,
// that create passes to attach.
enum Step : size_t { kStep1, kStep2, kStep3, kStep4, kEnding, kStepCount };

}  // namespace

std::shared_ptr<Hint> Hint::create(Properties properties) {
    std::shared_ptr<Hint> hint(new Hint());
    hint->attach(std::move(properties), kStepCount);
    hint->step1();
    return hint;
}

void Hint::destroy() {
    Tutorial::destroy();
    hintsLabel_.reset();
}

// next is a member function that action turns into the button's callback; bold is set for the
// ending alone.
CalloutPtr Hint::centreButton(const display::GroupPtr& group, std::vector<std::string> lines,
                              void (Hint::*next)(), bool bold) {
    return addButton(group, std::move(lines), {display::contentWidth() / 2, display::contentHeight() / 2},
                     action(next), bold);
}

void Hint::step1() {
    centreButton(stepGroup(kStep1), {"hints can be used to", "provide a head start..."}, &Hint::step2);
    // Points at the hint control until the hint has been used; it goes with step 3's group.
    const bool english = !globals::isInternational();
    // Made in step 3's group, two steps early, so that the fades of steps 1 and 2 leave it
    // standing.
    hintsLabel_ = addCallout(stepGroup(kStep3),
                             {.text = {"hints"},
                              .type = "down",
                              .position = {display::contentWidth() - (english ? 28 : 31),
                                           display::contentHeight() - 0.8 * globals::HEADER_SLICE_HEIGHT},
                              .font = boldFace(),
                              .fontsize = 11,
                              .compact = true},
                             false);
}

void Hint::step2() {
    changeStep(stepGroup(kStep1), action(&Hint::buildStep2));
}

void Hint::buildStep2() {
    centreButton(stepGroup(kStep2), {"they remain available until", "you make your first move"},
                 &Hint::step3);
}

void Hint::step3() {
    changeStep(stepGroup(kStep2), action(&Hint::buildStep3));
}

void Hint::buildStep3() {
    const double screenWidth = display::contentWidth(), screenHeight = display::contentHeight();
    const auto& group = stepGroup(kStep3);
    addCallout(group,
               {.text = {"tap the hint button to try it..."},
                .position = {screenWidth / 2, 0.2 * screenHeight},
                .font = boldFace(),
                .fontsize = 11,
                .nobutton = true},
               false);
    if (!props_.menu) return;
    // The target area passes the touch to the menu's own listener, so a real hint is used, and the
    // hook then calls step3a. Without a menu the step stays at its text.
    props_.menu->setHook(LevelMenu::Kind::Hints, action(&Hint::step3a));
    setTargetArea(group, screenWidth / 2, screenHeight - kBandHeight / 2, screenWidth, kBandHeight,
                  props_.menu->getListener(LevelMenu::Kind::Hints));
}

void Hint::step3a() {
    // Passing stops at once, so no further touch reaches the hint control during the half second
    // before step 4.
    stopPassing();
    addTimer(kAfterHintMs, [this] {
        if (hintsLabel_) registerCallout(hintsLabel_);
        step4();
    });
}

void Hint::step4() {
    changeStep(stepGroup(kStep3), action(&Hint::buildStep4));
}

void Hint::buildStep4() {
    hintsLabel_.reset();
    centreButton(stepGroup(kStep4), {"hints are automatically reapplied", "when you restart a level"},
                 &Hint::complete);
}

void Hint::complete() {
    changeStep(stepGroup(kStep4), action(&Hint::buildEnding));
}

void Hint::buildEnding() {
    toFront();
    centreButton(stepGroup(kEnding), {"go ahead and solve the puzzle!"}, &Hint::closeEnding, true);
}

void Hint::closeEnding() {
    close(stepGroup(kEnding));
}

void Hint::close(const display::GroupPtr& group) {
    changeStep(group, action(&Hint::finish));
}

void Hint::finish() {
    // The menu comes first, since destroying the tutorial must be the last thing done here. With
    // no level or no host, the tutorial destroys itself.
    if (auto* menu = props_.menu) {
        menu->enableNav();
        menu->revealHints();
    }
    // The scene destroys and removes the tutorial: nothing of it may run after this.
    if (auto* host = props_.level ? props_.level->getHost() : nullptr)
        host->destroyHintInstructions();
    else
        destroy();
}

}  // namespace game::instructions
