#pragma once
// A headless world for the opening scenes: the built resource tree (art, fonts, translations,
// soundtrack), one interface language, the opening scenes registered and empty stand-ins for the
// scenes they lead to (home, the editor's initiate). Scenes are not recycled by the scene manager
// here, so a scene that is gone after its change discarded itself.
//   OpeningWorld w;
//   w.open("splash");
//   auto change = w.follow("home");    // runs frames until the change to home has ended
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/globals.hpp"
#include "game/scenes/default.hpp"
#include "tests/support/BuiltResources.hpp"
#include "tests/support/World.hpp"

namespace testsupport {

// One change of scene as it ran.
struct Change {
    bool happened = false;
    double startedAt = 0;  // the clock when the change began
    double took = 0;       // from its start to the frame that ended it
    // The old view was gone by half time and the new one stayed transparent until then ("fade").
    bool faded = true;
};

class OpeningWorld {
  public:
    explicit OpeningWorld(const std::string& language = "en-US", bool simulator = false, int pixelWidth = 750,
                          int pixelHeight = 1334)
        : world_(WorldOptions{.pixelWidth = pixelWidth,
                              .pixelHeight = pixelHeight,
                              .language = language,
                              .simulator = simulator}) {
        globals::updateLanguage();
        game::registerOpeningScenes();
        for (const char* name : {"home", "initiate"})
            composer::registerScene(name, [] { return std::make_unique<composer::Scene>(); });
    }
    ~OpeningWorld() { globals::setSwitches({}); }
    OpeningWorld(const OpeningWorld&) = delete;
    OpeningWorld& operator=(const OpeningWorld&) = delete;

    World& world() { return world_; }
    void advance(double ms) { world_.advance(ms); }

    // Shows the scene at once, as if it had just faded in.
    void open(const std::string& name) { composer::gotoScene(name, {.effect = "", .time = 0}); }

    // The live scene of that name as its class, or null.
    template <class T>
    T* scene(const std::string& name) {
        return dynamic_cast<T*>(composer::getScene(name));
    }

    // Runs frames until a change to `to` begins (at most limit ms), then until it has ended.
    Change follow(const std::string& to, double limit = 60000) {
        Change change;
        const double begin = runtime::now();
        while (composer::getSceneName() != to) {
            if (runtime::now() - begin > limit) return change;
            world_.frame();
        }
        change.happened = true;
        change.startedAt = runtime::now();
        auto toView = composer::getScene(to)->view;
        auto* from = composer::getScene(composer::getSceneName(composer::previous));
        auto fromView = from ? from->view : nullptr;
        std::vector<std::tuple<double, double, double>> samples;  // elapsed, new alpha, old alpha
        while (composer::isChanging()) {
            samples.emplace_back(runtime::now() - change.startedAt, toView->alpha,
                                 fromView ? fromView->alpha : 0.0);
            world_.frame();
        }
        change.took = runtime::now() - change.startedAt;
        const double half = change.took / 2 - runtime::kFrameMs / 2;
        for (auto [elapsed, in, out] : samples)
            if ((elapsed < half && in > 0) || (elapsed > half + runtime::kFrameMs && out > 0))
                change.faded = false;
        return change;
    }

  private:
    BuiltResources resources_;  // before the world starts
    World world_;
};

// Whether an object carries the opening scenes' colour.
inline void expectOpeningColor(const display::ObjectPtr& object, const std::string& what) {
    ASSERT_TRUE(object) << what;
    const auto& c = object->fillColor();
    EXPECT_NEAR(c.r, 0xbb / 255.0, 1e-9) << what;
    EXPECT_NEAR(c.g, 0x1b / 255.0, 1e-9) << what;
    EXPECT_NEAR(c.b, 0x4c / 255.0, 1e-9) << what;
}

}  // namespace testsupport
