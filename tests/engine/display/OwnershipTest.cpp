#include <gtest/gtest.h>

#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace {

int calls = 0;

// An object in the way the game writes them: it keeps the handles of what it starts, its
// callbacks hold it weakly, and destroy cancels everything.
class Blinker : public display::Group {
  public:
    void start() {
        dot = display::newRect(std::static_pointer_cast<display::Group>(shared_from_this()), 0, 0, 4, 4);
        timers.push_back(timer::performWithDelay(
            100,
            [weak = display::weakOf(this)] {
                if (auto self = weak.lock()) self->blink();
            },
            0));
        tweens.push_back(
            transition::to(dot, {.alpha = 0, .time = 300, .onComplete = [weak = display::weakOf(this)] {
                                     if (auto self = weak.lock()) self->blink();
                                 }}));
    }
    void blink() { ++calls; }
    void destroy() {
        for (auto t : timers) timer::cancel(t);
        for (auto t : tweens) transition::cancel(t);
        timers.clear();
        tweens.clear();
        removeSelf();
    }
    display::RectPtr dot;
    std::vector<timer::TimerHandle> timers;
    std::vector<transition::TweenHandle> tweens;
};

class OwnershipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::resetWorld();
        calls = 0;
    }
    void TearDown() override { engine::resetWorld(); }

    std::shared_ptr<Blinker> make() {
        auto b = std::make_shared<Blinker>();
        display::stage()->insert(b);
        b->start();
        return b;
    }
};

TEST_F(OwnershipTest, RemovedObjectsHearNothingMore) {
    // Running normally first, so that the checks below could fail.
    auto alive = make();
    runtime::advance(300);
    EXPECT_EQ(calls, 4);  // three timer blinks and the tween's end
    alive->destroy();

    calls = 0;
    auto released = make();
    runtime::advance(50);
    released->removeSelf();
    std::weak_ptr<Blinker> gone = released;
    released.reset();
    EXPECT_TRUE(gone.expired());
    runtime::advance(1000);
    EXPECT_EQ(calls, 0);                      // the timer finds no owner; the tween's target went with it
    const size_t lingering = timer::count();  // the forgotten repeating timer, now harmless

    auto kept = make();  // still referenced after being taken off the stage
    runtime::advance(50);
    kept->destroy();
    runtime::advance(1000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(timer::count(), lingering);
    EXPECT_EQ(transition::count(), 0u);
}

}  // namespace
