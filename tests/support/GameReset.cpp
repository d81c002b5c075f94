// Every test runs with the game's modules in the engine's reset, as the game itself does: a
// fixture's engine::resetWorld() leaves settings, caches, slots and wiring as at launch.
#include <gtest/gtest.h>

#include "game/reset.hpp"

namespace {

class GameReset : public testing::Environment {
  public:
    void SetUp() override { game::installReset(); }
};

[[maybe_unused]] testing::Environment* const kGameReset = testing::AddGlobalTestEnvironment(new GameReset);

}  // namespace
