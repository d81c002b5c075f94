// The level scene ends both tutorials the same way: destroyed, then removed.
#include <gtest/gtest.h>

#include "game/classes/instructions/Instructions.hpp"
#include "tests/support/LevelWorld.hpp"

using namespace testing_levels;

namespace {

struct CountingInstructions : game::Instructions {
    int* destroyed = nullptr;
    void destroy() override { ++*destroyed; }
};

}  // namespace

TEST(SceneInstructions, EachIsDestroyedBeforeItIsRemoved) {
    struct Case {
        const char* name;
        // Member pointers let one body of steps run against both sets of scene methods.
        void (game::LevelScene::*show)();
        void (game::LevelScene::*end)();
        const std::shared_ptr<game::Instructions>& (game::LevelScene::*held)() const;
    };
    for (const Case& c :
         {Case{"level", &game::LevelScene::showLevelInstructions, &game::LevelScene::destroyLevelInstructions,
               &game::LevelScene::getLevelInstructions},
          Case{"hint", &game::LevelScene::showHintInstructions, &game::LevelScene::destroyHintInstructions,
               &game::LevelScene::getHintInstructions}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        // Captures this round's counter by reference, so both factories are set again in each
        // round.
        auto factory = [&destroyed](const display::GroupPtr& parent, game::Level&, game::LevelMenu*) {
            auto instructions = std::make_shared<CountingInstructions>();
            instructions->destroyed = &destroyed;
            // The parent group now holds it too, so expiry shows that the group has let go as
            // well.
            parent->insert(instructions);
            return instructions;
        };
        LevelWorld world;
        game::LevelScene::setLevelInstructionsFactory(factory);
        game::LevelScene::setHintInstructionsFactory(factory);
        world.open(3, 1);
        auto* scene = world.scene();
        (scene->*c.show)();
        std::weak_ptr<game::Instructions> shown = (scene->*c.held)();
        ASSERT_FALSE(shown.expired());
        (scene->*c.end)();
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(shown.expired());
    }
}
