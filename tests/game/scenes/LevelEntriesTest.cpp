// Entering level after level through the restart scene, as the game does between levels, leaves
// nothing behind: the display tree, the timers and the tweens are back at the same counts each time.
#include <gtest/gtest.h>

#include "engine/display/Display.hpp"
#include "engine/display/Group.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "tests/support/LevelWorld.hpp"

using namespace testing_levels;

namespace {

size_t treeSize(const display::DisplayObject& object) {
    size_t size = 1;
    if (auto* group = dynamic_cast<const display::Group*>(&object))
        for (const auto& child : group->children()) size += treeSize(*child);
    return size;
}

struct Counts {
    size_t objects, timers, tweens;
    bool operator==(const Counts&) const = default;
};

Counts counts() {
    return {treeSize(*display::stage()), timer::count(), transition::count()};
}

}  // namespace

TEST(LevelEntries, ThirtyEntriesInARowLeaveTheSameCountsEachTime) {
    LevelWorld world;
    world.open(3, 1);
    std::vector<Counts> seen;
    for (int entry = 0; entry < 30; ++entry) {
        // Three fixture levels in turn, so each count is compared with the same level's before.
        const int levelid = 1 + entry % 3;
        composer::gotoScene("restart",
                            {.effect = "fade", .time = 100, .params = {{"pathid", 3}, {"levelid", levelid}}});
        ASSERT_TRUE(world.advanceUntil([&] {
            return composer::getSceneName() == "level" && world.scene() &&
                   world.scene()->getLevelID() == levelid;
        }));
        ASSERT_TRUE(world.settle());
        world.advance(2000);
        seen.push_back(counts());
        EXPECT_GT(seen.back().objects, 1u);
        if (entry >= 3) {
            EXPECT_EQ(seen[entry], seen[entry - 3]) << "entry " << entry + 1;
        }
    }
}
