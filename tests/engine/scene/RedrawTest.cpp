/*
 * Checks the two things a main loop asks of the runtime: whether the picture has changed since it
 * was last drawn, and when the next frame has work to do. A change makes redrawNeeded() true and
 * drawn() settles it, so the tests call drawn() between the changes they measure. nextWorkTime()
 * gives the present time while something needs frames, a later time for known future work, and
 * kNever when the loop may sleep. The last test asks the same of the platform's pump, with
 * headless audio and recorded dialogs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/display/Display.hpp"
#include "engine/native/Native.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using runtime::kNever;

// A still scene: a group with a rect, an image and a text, drawn once.
class RedrawTest : public ::testing::Test {
  protected:
    // Building the scene is itself a change, so one frame is run and marked as drawn. Otherwise
    // the first redrawNeeded() of a test would report the new objects.
    void SetUp() override {
        engine::resetWorld();
        group = display::newGroup(display::sceneLayer());
        rect = display::newRect(group, 100, 100, 40, 40);
        image = display::newImage(group, "assets/img/none.png", 10, 10);
        text = display::newText(group, "still", 160, 200, "NotoSans-Regular", 20);
        runtime::frame();
        runtime::drawn();
    }
    void TearDown() override { engine::resetWorld(); }

    display::GroupPtr group;
    display::RectPtr rect;
    display::ImagePtr image;
    display::TextPtr text;
};

TEST_F(RedrawTest, AStillSceneNeedsNoRedrawAndNoFrames) {
    for (int i = 0; i < 3; ++i) {
        runtime::frame();
        EXPECT_FALSE(runtime::redrawNeeded());
    }
    EXPECT_EQ(runtime::nextWorkTime(), kNever);
    runtime::invalidate();  // the window lost its picture
    EXPECT_TRUE(runtime::redrawNeeded());
    runtime::drawn();
    EXPECT_FALSE(runtime::redrawNeeded());
}

// Every kind of change to what is drawn asks for exactly one redraw; setting a value to what
// it already was, or changing what does not show, asks for none.
TEST_F(RedrawTest, EachChangeOfThePictureAsksForOneRedraw) {
    auto hidden = display::newRect(group, 10, 10, 5, 5);
    hidden->isVisible = false;
    runtime::drawn();
    // `redraw` is the answer expected right after `change`, with no frame run in between. Fields
    // such as x and alpha are plain doubles, so assigning them notifies nobody: the change has to
    // be found in the values.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool redraw;
    };
    // The order matters, because the cases build on each other: the same fill and the same text
    // are repeats only after the case before them, and "show" changes something only after "hide".
    // The alpha step of 1e-4 is far below 1/255, about 0.0039, so the byte stays the same.
    const Case cases[] = {
        {"move", [&] { rect->x += 1; }, true},
        {"turn a group", [&] { group->rotation = 10; }, true},
        {"scale", [&] { rect->yScale = 2; }, true},
        {"resize", [&] { rect->width = 41; }, true},
        {"anchor", [&] { rect->anchorX = 0; }, true},
        {"fade", [&] { group->alpha = 0.5; }, true},
        {"fade below a byte", [&] { group->alpha = 0.5 + 1e-4; }, false},
        {"hide", [&] { rect->isVisible = false; }, true},
        {"show", [&] { rect->isVisible = true; }, true},
        {"fill", [&] { rect->setFillColor(1, 0, 0); }, true},
        {"same fill again", [&] { rect->setFillColor(1, 0, 0); }, false},
        {"stroke", [&] { rect->strokeWidth = 2; }, true},
        {"tint an image", [&] { image->setFillColor(0, 1, 0); }, true},
        {"new text", [&] { text->setText("moved"); }, true},
        {"same text again", [&] { text->setText("moved"); }, false},
        {"to front", [&] { rect->toFront(); }, true},
        {"add", [&] { display::newRect(group, 1, 1, 1, 1); }, true},
        {"remove", [&] { image->removeSelf(); }, true},
        {"clip",
         [&] {
             group->clip = display::Bounds{0, 0, 100, 100};
         },
         true},
        {"a hidden object moves", [&] { hidden->x = 50; }, false},
        {"background", [&] { display::setDefaultBackground(0.2, 0.2, 0.2); }, true},
        {"scale factor", [&] { display::setScaleFactor(2); }, true},
        {"a new world", [&] { display::resetStage(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(runtime::redrawNeeded(), c.redraw);
        // Settles this case, so that a following one which expects false does not see an old
        // change.
        runtime::drawn();
        EXPECT_FALSE(runtime::redrawNeeded());
    }
    display::setDefaultBackground(0, 0, 0);
    display::setScaleFactor(1);
}

// Tweens, per-frame listeners and timers make the frame that changes the picture draw, and ask
// for frames as long as they have work.
TEST_F(RedrawTest, TweensListenersAndTimersDrawTheFramesTheyChange) {
    transition::to(rect, {.x = 200, .time = 100});
    EXPECT_EQ(runtime::nextWorkTime(), runtime::now());
    int drawnFrames = 0;
    // The move takes 100 ms, which is 6 frames of 1000/60 ms. Each of them changes x, the last one
    // included, so 6 must be drawn.
    while (transition::count() > 0) {
        runtime::advance(runtime::kFrameMs);
        if (runtime::redrawNeeded()) ++drawnFrames, runtime::drawn();
    }
    EXPECT_EQ(drawnFrames, 6);
    EXPECT_EQ(runtime::nextWorkTime(), kNever);

    auto spin = runtime::addEnterFrame([&](double) { group->rotation += 1; });
    EXPECT_EQ(runtime::nextWorkTime(), runtime::now());
    runtime::advance(runtime::kFrameMs);
    EXPECT_TRUE(runtime::redrawNeeded());
    runtime::drawn();
    // While registered, this listener would hold nextWorkTime() at the present and turn the group
    // in each frame, hiding what the timer does.
    runtime::removeEnterFrame(spin);

    timer::performWithDelay(500, [&] { rect->setFillColor(0, 0, 1); });
    const double due = runtime::now() + 500;
    EXPECT_DOUBLE_EQ(runtime::nextWorkTime(), due);
    while (runtime::now() < due) {
        runtime::advance(runtime::kFrameMs);
        EXPECT_EQ(runtime::redrawNeeded(), runtime::now() >= due);
    }
    EXPECT_EQ(runtime::nextWorkTime(), kNever);
}

TEST_F(RedrawTest, AListenerAsksForFramesOnlyForTheWorkItReports) {
    double wake = kNever;
    int runs = 0;
    // The second function tells when the listener next has work. It reads `wake` by reference, so
    // a new value counts at the next nextWorkTime() call without registering again.
    auto watch = runtime::addEnterFrame([&](double) { ++runs; }, [&] { return wake; });
    EXPECT_EQ(runtime::nextWorkTime(), kNever);
    wake = 1234;
    EXPECT_EQ(runtime::nextWorkTime(), 1234);
    auto timer = timer::performWithDelay(300, [] {});
    EXPECT_DOUBLE_EQ(runtime::nextWorkTime(), runtime::now() + 300);  // the earlier of the two
    timer::cancel(timer);
    timer::pause(timer::performWithDelay(100, [] {}));  // a paused timer waits for nobody
    EXPECT_EQ(runtime::nextWorkTime(), 1234);
    runtime::frame();
    EXPECT_EQ(runs, 1);  // it still runs in every frame that runs
    runtime::removeEnterFrame(watch);
    EXPECT_EQ(runtime::nextWorkTime(), kNever);
}

// The platform's pump asks for frames while a fade runs or a notice waits, and for the moment a
// play will end; otherwise it lets the loop sleep.
TEST(PlatformPump, AsksForFramesOnlyWhileAudioOrDialogsHaveSomethingToDeliver) {
    app::connectPlatform();
    engine::resetWorld();
    audio::setBackend(std::make_unique<headless::HeadlessAudio>());
    auto recording = std::make_unique<native::Recording>();
    // Ownership moves to the native layer on the next line; this plain pointer is kept to script
    // the answers and is valid only while that backend is installed.
    native::Recording* alerts = recording.get();
    native::setBackend(std::move(recording));
    EXPECT_EQ(runtime::nextWorkTime(), kNever);

    testsupport::TempFolder scratch("pump");
    const auto file = scratch.file("beep.wav");
    ASSERT_TRUE(testsupport::writeWav(file, 11025));  // 250 ms
    auto beep = audio::loadSound(file);
    ASSERT_TRUE(beep);
    bool ended = false;
    int channel = audio::play(beep, {.onComplete = [&](const audio::EndEvent& e) { ended = e.completed; }});
    ASSERT_NE(channel, 0);
    EXPECT_NEAR(runtime::nextWorkTime(), runtime::now() + 250, 1e-6);
    audio::fade(channel, 100, 0.5);
    EXPECT_EQ(runtime::nextWorkTime(), runtime::now());
    // The 100 ms fade is over after 150 ms but the 250 ms sound is not, so the next work moves
    // from the present to the end of the play.
    runtime::advance(150);
    EXPECT_FALSE(audio::isFading(channel));
    EXPECT_GT(runtime::nextWorkTime(), runtime::now());
    // The extra frame makes sure that a whole frame runs at or after the end, since onComplete is
    // delivered from a frame.
    runtime::advance(runtime::nextWorkTime() - runtime::now() + runtime::kFrameMs);
    EXPECT_TRUE(ended);
    EXPECT_EQ(runtime::nextWorkTime(), kNever);

    int pressed = 0;
    alerts->answer(1);
    native::showAlert("Title", "Message", {"OK"}, [&](int button) { pressed = button; });
    // The answer is already set, yet the callback is still owed: it waits for the next frame,
    // which is why a frame is asked for now.
    EXPECT_EQ(runtime::nextWorkTime(), runtime::now());
    runtime::frame();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(runtime::nextWorkTime(), kNever);

    engine::resetWorld();
    audio::setBackend(nullptr);
    native::setBackend(nullptr);
}

}  // namespace
