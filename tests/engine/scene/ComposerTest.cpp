/*
 * Drives the composer through scene changes and compares the exact order of the notices each scene
 * receives. LogScene writes every notice to one shared list, and the fixture registers three such
 * scenes, a, b and c, whose hooks let a test act from inside a notice. Time moves only when a test
 * calls runtime::advance, so fades can be sampled at chosen moments. Taking the notices empties
 * the list, so each check covers what happened since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace {

using composer::Phase;

// Kept outside the scenes because a scene's last notice, destroy, must still be readable once the
// scene is gone.
std::vector<std::string> notices;

// A scene that logs its notices; hooks let a test act from inside them.
class LogScene : public composer::Scene {
  public:
    // Each hook runs after its notice is logged, so whatever the hook sets off appears later in
    // the list.
    std::function<void(LogScene&)> onShowWill, onShowDid, onHideDid;
    void create(const nlohmann::json& params) override {
        // The value of n is added to the notice, as in "b:create2", which shows that the
        // parameters of the change reached the scene.
        notices.push_back(name() + ":create" + (params.contains("n") ? params["n"].dump() : ""));
    }
    void show(Phase phase, const nlohmann::json& params) override {
        notices.push_back(name() + (phase == Phase::Will ? ":show will" : ":show did") +
                          (params.contains("n") ? params["n"].dump() : ""));
        if (phase == Phase::Will && onShowWill) onShowWill(*this);
        if (phase == Phase::Did && onShowDid) onShowDid(*this);
    }
    void hide(Phase phase) override {
        notices.push_back(name() + (phase == Phase::Will ? ":hide will" : ":hide did"));
        if (phase == Phase::Did && onHideDid) onHideDid(*this);
    }
    void destroy() override { notices.push_back(name() + ":destroy"); }
};

class ComposerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::resetWorld();
        // Cleared after the reset, so that notices from scenes the reset itself ends do not count
        // for the new test.
        notices.clear();
        for (const char* name : {"a", "b", "c"}) {
            // The factory runs when a scene is created, not when it is registered. Hooks are
            // therefore looked up at each creation, and a test may change them between two visits.
            composer::registerScene(name, [this, name] {
                auto scene = std::make_unique<LogScene>();
                // Looking the name up first matters: indexing the map with an absent name would
                // insert an empty function, and calling that throws.
                if (hooks.contains(name)) hooks[name](*scene);
                return scene;
            });
        }
    }
    void TearDown() override { engine::resetWorld(); }

    // The cast holds because every scene registered here is a LogScene. The scene must exist,
    // since the pointer is dereferenced without a check.
    LogScene& scene(const std::string& name) { return static_cast<LogScene&>(*composer::getScene(name)); }
    double alpha(const std::string& name) { return composer::getScene(name)->view->alpha; }
    // Returns the notices and leaves the list empty in one step.
    std::vector<std::string> take() { return std::exchange(notices, {}); }

    std::map<std::string, std::function<void(LogScene&)>> hooks;  // applied to each new scene
};

using Notices = std::vector<std::string>;

TEST_F(ComposerTest, FadeHidesTheOldSceneThenShowsTheNewOne) {
    composer::gotoScene("a", {.effect = "", .time = 0});
    EXPECT_EQ(take(), (Notices{"a:create", "a:show will", "a:show did"}));

    composer::gotoScene("b", {.effect = "fade", .time = 400, .params = {{"n", 2}}});
    EXPECT_EQ(composer::getSceneName(), "b");
    EXPECT_EQ(composer::getSceneName(composer::previous), "a");
    // The name has already changed, but the notices stop halfway: both "did" notices wait for the
    // end of the fade.
    EXPECT_EQ(take(), (Notices{"b:create2", "b:show will2", "a:hide will"}));

    struct Sample {
        double at, a, b;
    };
    // A fade uses half its time for each scene, one after the other, here 200 ms each. At 100 the
    // old scene is at 1 - 100/200 = 0.5, at 200 both are at 0, and at 300 the new one is at 0.5.
    for (const Sample s : {Sample{100, 0.5, 0}, Sample{200, 0, 0}, Sample{300, 0, 0.5}}) {
        SCOPED_TRACE(s.at);
        // The sample times are absolute while advance takes a step, so the time already passed is
        // subtracted.
        runtime::advance(s.at - runtime::now());
        EXPECT_NEAR(alpha("a"), s.a, 1e-9);
        EXPECT_NEAR(alpha("b"), s.b, 1e-9);
        EXPECT_TRUE(take().empty());
    }
    runtime::advance(100);
    EXPECT_EQ(take(), (Notices{"a:hide did", "b:show did2"}));
    EXPECT_EQ(alpha("b"), 1);
    EXPECT_FALSE(composer::getScene("a")->view->isVisible);
    EXPECT_FALSE(composer::isChanging());
    // The new view lies above the old one in the scene layer.
    EXPECT_EQ(display::sceneLayer()->children().back(), composer::getScene("b")->view);
}

TEST_F(ComposerTest, CrossFadeAndInstantChanges) {
    composer::gotoScene("a", {.time = 0});
    composer::gotoScene("b", {.effect = "crossFade", .time = 400});
    runtime::advance(100);
    // Here both scenes change together over the whole time: 100 of 400 ms gives 0.25 for the new
    // one and 0.75 for the old.
    EXPECT_NEAR(alpha("a"), 0.75, 1e-9);
    EXPECT_NEAR(alpha("b"), 0.25, 1e-9);
    runtime::advance(300);
    EXPECT_EQ(alpha("b"), 1);
    take();
    // An unknown effect changes at once rather than not at all.
    composer::gotoScene("c", {.effect = "slideLeft", .time = 400});
    // An instant change sends the same notices in the same order as a fade, with no time between
    // them.
    EXPECT_EQ(take(), (Notices{"c:create", "c:show will", "b:hide will", "b:hide did", "c:show did"}));
}

TEST_F(ComposerTest, MissingOrCurrentSceneChangesNothing) {
    composer::gotoScene("a", {.time = 0});
    take();
    EXPECT_FALSE(composer::gotoScene("nowhere", {.effect = "fade"}));
    EXPECT_FALSE(composer::gotoScene("a", {.effect = "fade"}));
    EXPECT_EQ(composer::getSceneName(), "a");
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(composer::isChanging());
}

TEST_F(ComposerTest, RemovedSceneIsCreatedAnewOnTheNextVisit) {
    composer::gotoScene("a", {.time = 0});
    // The test holds on to the old view and a child of it, so both can still be asked about after
    // the scene is removed.
    auto view = composer::getScene("a")->view;
    auto child = display::newRect(view, 0, 0, 10, 10);
    EXPECT_EQ(composer::sceneOf(child.get()), composer::getScene("a"));
    EXPECT_FALSE(composer::removeScene("a"));  // on show
    composer::gotoScene("b", {.time = 0});
    take();
    EXPECT_TRUE(composer::removeScene("a"));
    // Only destroy is sent, because the scene got its hide notices when b took over.
    EXPECT_EQ(take(), (Notices{"a:destroy"}));
    EXPECT_EQ(composer::getScene("a"), nullptr);
    EXPECT_TRUE(view->isRemoved());
    EXPECT_EQ(composer::sceneOf(child.get()), nullptr);
    composer::gotoScene("a", {.time = 0});
    EXPECT_EQ(take(), (Notices{"a:create", "a:show will", "b:hide will", "b:hide did", "a:show did"}));
    // The old view is still held here, so the new one cannot happen to reuse its address and the
    // comparison means something.
    EXPECT_NE(composer::getScene("a")->view, view);
}

TEST_F(ComposerTest, RecyclingDiscardsTheSceneLeftOnEveryChange) {
    composer::setRecycleOnSceneChange(true);
    composer::gotoScene("a", {.time = 0});
    composer::gotoScene("b", {.effect = "fade", .time = 100});
    take();
    runtime::advance(100);
    // The old scene is destroyed after its own last hide notice and before the new scene hears
    // that it is shown.
    EXPECT_EQ(take(), (Notices{"a:hide did", "a:destroy", "b:show did"}));
    EXPECT_EQ(composer::getScene("a"), nullptr);
    EXPECT_EQ(display::sceneLayer()->numChildren(), 1u);
}

TEST_F(ComposerTest, SceneMayDiscardItselfWhenHidden) {
    hooks["a"] = [](LogScene& s) {
        // The scene is removed while its own hide notice is still running, so the composer must
        // cope with it vanishing at that point. The single "a:destroy" below shows that recycling
        // does not destroy it again.
        s.onHideDid = [](LogScene& self) { composer::removeScene(self.name()); };
    };
    composer::setRecycleOnSceneChange(true);  // and recycling then finds nothing more to do
    composer::gotoScene("a", {.time = 0});
    composer::gotoScene("b", {.time = 0});
    EXPECT_EQ(take(), (Notices{"a:create", "a:show will", "a:show did", "b:create", "b:show will",
                               "a:hide will", "a:hide did", "a:destroy", "b:show did"}));
}

TEST_F(ComposerTest, ChangesAskedForDuringAChangeFollowInOrder) {
    // From show(Did), as a hand-over scene does: starts right away.
    hooks["b"] = [](LogScene& s) { s.onShowDid = [](LogScene&) { composer::gotoScene("c", {.time = 0}); }; };
    composer::gotoScene("a", {.time = 0});
    composer::gotoScene("b", {.time = 0});
    // Every change takes no time, so the hand-over from b to c is complete without advancing the
    // clock.
    EXPECT_EQ(composer::getSceneName(), "c");

    // From show(Will): waits until the running change is complete.
    hooks["a"] = [](LogScene& s) {
        s.onShowWill = [](LogScene&) { composer::gotoScene("b", {.effect = "fade", .time = 100}); };
    };
    hooks.erase("b");
    // Hooks are applied at creation only. Both scenes are removed so that the next visit builds a
    // with its new hook and b without its old one.
    composer::removeScene("a");
    composer::removeScene("b");
    take();
    composer::gotoScene("a", {.effect = "fade", .time = 100});
    // The request for b has been made already, from inside a's show notice, yet a remains current
    // until its own fade ends.
    EXPECT_EQ(composer::getSceneName(), "a");
    runtime::advance(100);
    EXPECT_EQ(composer::getSceneName(), "b");
    runtime::advance(100);
    // "a:show did" comes before "b:create": the waiting change starts only after the running one
    // has sent its last notice.
    EXPECT_EQ(take(), (Notices{"a:create", "a:show will", "c:hide will", "c:hide did", "a:show did",
                               "b:create", "b:show will", "a:hide will", "a:hide did", "b:show did"}));

    // From a timer while fading: the running change completes at once, then the new one starts.
    scene("a").onShowWill = nullptr;
    // The timer below fires at 100 ms, well inside this fade of 1000 ms.
    composer::gotoScene("c", {.effect = "fade", .time = 1000});
    timer::performWithDelay(100, [] { composer::gotoScene("a", {.time = 0}); });
    runtime::advance(200);
    EXPECT_EQ(composer::getSceneName(), "a");
    // The interrupted change still sends "b:hide did" and "c:show did" before a is shown, so no
    // scene misses a notice. No create appears, because all three scenes already exist.
    EXPECT_EQ(take(), (Notices{"c:show will", "b:hide will", "b:hide did", "c:show did", "a:show will",
                               "c:hide will", "c:hide did", "a:show did"}));
    EXPECT_EQ(alpha("a"), 1);
    EXPECT_FALSE(composer::getScene("c")->view->isVisible);
}

// A scene's own timers and tweens end the moment it starts to leave, whatever the change: by a
// fade, at once, or by being removed while hidden.
TEST_F(ComposerTest, ASceneLeavingKeepsNoneOfItsOwnTimersOrTweens) {
    struct Way {
        const char* name;
        composer::Options change;
    };
    for (const Way& way :
         {Way{"fade", {.effect = "fade", .time = 400}}, Way{"at once", {.effect = "", .time = 0}}}) {
        SCOPED_TRACE(way.name);
        engine::resetWorld();
        // The reset alone is not enough: SetUp is called by hand to register the scenes again and
        // clear the notices for each way of leaving.
        SetUp();
        composer::gotoScene("a", {.effect = "", .time = 0});
        auto& a = scene("a");
        int fired = 0;
        auto box = display::newRect(a.view, 0, 0, 10, 10);
        a.timers.add(100, [&] { ++fired; });
        // Timer and tween both add to the same counter, so either one surviving would show.
        a.tweens.add(box, {.alpha = 0, .time = 100, .onComplete = [&] { ++fired; }});
        composer::gotoScene("b", way.change);
        // Checked before any time passes. The fade lasts 400 ms and both would finish after 100,
        // so ending them only when the scene is fully hidden would be too late.
        EXPECT_EQ(a.timers.active() + a.tweens.active(), 0u);
        runtime::advance(1000);
        EXPECT_EQ(fired, 0);
        // The tween was dropped where it stood, not jumped to its end value of 0.
        EXPECT_EQ(box->alpha, 1);
    }
}

TEST_F(ComposerTest, ARemovedSceneKeepsNoneOfItsOwnTimers) {
    composer::gotoScene("a", {.effect = "", .time = 0});
    composer::gotoScene("b", {.effect = "", .time = 0});
    int fired = 0;
    // Added once the scene is already hidden, so leaving can no longer have ended it; only the
    // removal can.
    scene("a").timers.add(100, [&] { ++fired; });
    EXPECT_TRUE(composer::removeScene("a"));
    runtime::advance(200);
    EXPECT_EQ(fired, 0);
}

}  // namespace
