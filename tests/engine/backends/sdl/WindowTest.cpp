/*
 * Drives the SDL window loop without a person at the screen: synthetic SDL events are queued, the
 * loop is run, and what came out on the engine side is compared with what went in. The fixture's
 * listeners on the stage, the key input and the system events append to vectors that the tests
 * read once the loop has returned. Events have to be queued before run() is entered, since it
 * blocks until a quit event or an exit request ends it; begin() and step() give the same loop one
 * frame at a time. The last three tests need no window and check the calculations for waiting,
 * scaling and renderer choice through free functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>

#include "engine/backends/sdl/Window.hpp"
#include "engine/display/Display.hpp"
#include "engine/display/Renderer.hpp"
#include "engine/input/Touch.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/SystemEvents.hpp"
#include "tests/support/World.hpp"

namespace {

using display::TouchPhase;

// SDL copies the event into its queue, so a local may be passed. A failed ASSERT leaves just this
// helper; the calling test carries on and then fails on its own expectations.
void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. `which` set to SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a finger.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        // Set on the motion pushed after the release too, so the test expecting no touch there
        // cannot be satisfied by trusting this mask.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The window on SDL's invisible driver, with every input it turns into game events recorded.
class WindowLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        // Centred at (160, 284) and 320 by 568 in size, the rectangle spans 0 to 320 and 0 to 568,
        // so presses inside that area reach the recorder.
        auto pad = display::newRect(display::stage(), 160, 284, 320, 568);
        pad->setTouchListener([this](const display::TouchEvent& e) {
            touches.push_back({e.phase, e.x, e.y, e.id});
            return true;
        });
        input::addKeyListener([this](const std::string& name, input::KeyPhase phase) {
            keys.push_back(name + (phase == input::KeyPhase::Down ? " down" : " up"));
            return true;
        });
        sys::setSystemEventListener([this](const std::string& type) {
            events.push_back(type);
            return true;
        });
    }
    // The listener captures this fixture, so it is dropped before the vectors it writes to are
    // destroyed.
    void TearDown() override { sys::setSystemEventListener(nullptr); }

    struct Touch {
        TouchPhase phase;
        double x, y;
        int id;
    };
    testsupport::World world;
    std::vector<Touch> touches;
    std::vector<std::string> keys, events;
};

TEST_F(WindowLoop, TurnsMouseKeysAndFocusIntoTouchesTheBackKeyAndAppEvents) {
    sdl::Window window(750, 1334, "test", true);
    ASSERT_TRUE(window.isOpen()) << window.error();
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    EXPECT_LE(h, 1334);  // scaled to fit the desktop, never larger than the device
    // Built from the size the window really got, because scaling to the desktop makes it differ
    // between machines.
    auto box = display::letterbox(display::Viewport{w, h});

    push(mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 4));
    push(mouse(SDL_MOUSEMOTION, w / 2, h / 2));
    push(mouse(SDL_MOUSEMOTION, 5, 5, SDL_TOUCH_MOUSEID));  // a finger's copy: the finger counts
    push(mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2));
    push(mouse(SDL_MOUSEMOTION, 9, 9));  // no button held: no touch
    // Escape gives a pair and the lone Backspace press a third entry, while the letter key must
    // leave no trace in `keys`.
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    push(key(SDL_KEYDOWN, SDLK_a));
    // Losing focus and then being minimised must suspend once, not twice; regaining focus gives
    // the single resume.
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(window.run(), 0);

    ASSERT_EQ(touches.size(), 3u);
    double x = 0, y = 0;
    box.toContent(w / 2, h / 4, x, y);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_NEAR(touches[0].x, x, 1e-9);
    EXPECT_NEAR(touches[0].y, y, 1e-9);
    EXPECT_NEAR(touches[0].x, 160, 1);
    // h / 4 is an integer division, giving the same whole pixel that was pushed, before the scale
    // turns it into content units.
    EXPECT_NEAR(touches[0].y, h / 4 / box.scale, 1e-9);
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
    EXPECT_EQ(touches[2].id, touches[0].id);
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "back down"}));
    EXPECT_EQ(events, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
}

// A loop the host drives frame by frame (a browser's): each step handles what is queued and
// runs one frame.
TEST_F(WindowLoop, StepsOneFrameAtATimeUntilTheWindowCloses) {
    sdl::Window window(750, 1334, "test", true);
    ASSERT_TRUE(window.isOpen()) << window.error();
    window.begin();
    int frames = 0;
    auto counting = runtime::addEnterFrame([&frames](double) { ++frames; });
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(window.step());
    EXPECT_EQ(keys, std::vector<std::string>{"back down"});
    EXPECT_EQ(frames, 1);
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window.step());
    EXPECT_EQ(events, std::vector<std::string>{"applicationSuspend"});
    EXPECT_EQ(frames, 2);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // The two steps after the quit add one frame between them, taking the count from 2 to 3; a
    // closed window keeps answering false.
    EXPECT_FALSE(window.step());
    EXPECT_FALSE(window.step());
    EXPECT_EQ(frames, 3);
    runtime::removeEnterFrame(counting);
}

TEST_F(WindowLoop, EndsWhenTheGameAsksToExit) {
    sdl::Window window(640, 960, "test", true);
    ASSERT_TRUE(window.isOpen()) << window.error();
    input::addKeyListener([](const std::string&, input::KeyPhase) {
        native::requestExit(3);
        return true;
    });
    // No quit event is queued: the key listener's exit request is what ends run(), and its code 3
    // becomes the return value.
    push(key(SDL_KEYDOWN, SDLK_AC_BACK));
    EXPECT_EQ(window.run(), 3);
}

// The first present runs the deferred work once and, when asked, marks the moment on stderr; a
// wake-up from another thread ends a wait that nothing else would end.
TEST_F(WindowLoop, TheFirstFrameRunsTheWorkLeftForItAndAWakeUpEndsTheWait) {
    sdl::Window window(640, 960, "test", true);
    ASSERT_TRUE(window.isOpen()) << window.error();
    int runs = 0;
    window.afterFirstFrame([&] { ++runs; });
    int frames = 0;
    // Written by the waker thread and read in the frame callback, hence atomic.
    std::atomic<bool> woken{false};
    bool wokenBeforeSecondFrame = false;
    auto counting = runtime::addEnterFrame(
        [&](double) {
            // Nothing is due after the first frame: only the wake-up lets a second one run.
            if (++frames < 2) return;
            wokenBeforeSecondFrame = woken;
            native::requestExit(0);
        },
        [] { return runtime::kNever; });
    ::setenv("TESSIVA_FIRST_FRAME_MARK", "1", 1);
    std::thread waker([&] {
        SDL_Delay(200);
        // Set before the wake-up, so a second frame caused by it is sure to see true.
        woken = true;
        sdl::wakeEventLoop();
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(window.run(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // Joined before the locals the thread captured by reference go out of scope.
    waker.join();
    ::unsetenv("TESSIVA_FIRST_FRAME_MARK");
    runtime::removeEnterFrame(counting);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(wokenBeforeSecondFrame);
    // rfind with position 0 can match just at the start, which makes this a prefix check; the
    // newline count then shows that two frames left one mark.
    EXPECT_EQ(err.rfind("first frame ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(WindowWait, SleepsToTheNextTickWhileAnythingMovesAndOtherwiseUntilWorkOrInput) {
    const double never = runtime::kNever;
    struct Case {
        const char* what;
        double untilTick, untilWork;
        int ms;
        bool wakeOnEvent;
    };
    // Work due before the next tick waits for that tick, rounded down: 12.4 gives 12, and a
    // negative time gives 0. Work due later sets the wait itself, rounded up from 49.2 to 50, and
    // lets events cut it short. No work at all gives -1, and a time beyond int is clamped.
    const Case cases[] = {
        {"a tween runs", 12.4, 0, 12, false},
        {"work overdue", 12.4, -30, 12, false},
        {"behind the beat", -3, 0, 0, false},
        {"a timer due before the tick", 16, 10, 16, false},
        {"a timer due after it", 16, 50, 50, true},
        {"rounded up to be due on waking", 16, 49.2, 50, true},
        {"nothing waiting", 16, never, -1, true},
        {"a timer hours away", 16, 1e12, std::numeric_limits<int>::max(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::Wait wait = sdl::waitFor(c.untilTick, c.untilWork);
        EXPECT_EQ(wait.ms, c.ms);
        EXPECT_EQ(wait.wakeOnEvent, c.wakeOnEvent);
    }
}

TEST(WindowFit, ScalesTheDeviceDownToTheDesktopButNeverUp) {
    // The tighter side decides, with 0.92 of the desktop usable: 993.6 / 1334 is about 0.745. On
    // the larger desktop 1987.2 / 1334 exceeds 1 and is capped. For 1500 by 400 the width wins,
    // 920 / 1500 against 920 / 400. A desktop of size zero leaves the scale at 1.
    EXPECT_DOUBLE_EQ(sdl::fitScale(750, 1334, 1920, 1080), 0.92 * 1080 / 1334);
    EXPECT_DOUBLE_EQ(sdl::fitScale(750, 1334, 3840, 2160), 1.0);
    EXPECT_DOUBLE_EQ(sdl::fitScale(2048, 1536, 1920, 1080), 0.92 * 1080 / 1536);
    EXPECT_DOUBLE_EQ(sdl::fitScale(1500, 400, 1000, 1000), 0.92 * 1000 / 1500);
    EXPECT_DOUBLE_EQ(sdl::fitScale(750, 1334, 0, 0), 1.0);
}

// A GL without a graphics card shades every pixel on the CPU: the window draws with SDL's own
// renderer then. What a GL calls itself, as Mesa, SwiftShader and graphics drivers report it.
TEST(WindowRenderer, TakesTheGlsThatDrawOnTheCpuForWhatTheyAre) {
    // Matching ignores case, as the capitals entry shows, and "LLVM" alone must not count, since
    // the Radeon driver names it too. An empty name is taken as a graphics card.
    const struct {
        const char* name;
        bool cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"Apple M1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sdl::rasterisesOnCpu(c.name), c.cpu);
    }
}

}  // namespace
