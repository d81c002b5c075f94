#pragma once
// The random numbers behind one level: each level is scrambled from a seed of its own, mixed from
// the run's seed, its chapter and its number, so a level comes out the same whether the whole set
// or only some of it is generated, and whether the editor's scenes or a tool runs the generator.
#include <cstdint>

#include "game/classes/level/Generator.hpp"

namespace generation {

// The random seed of one level's generation, mixed from the run's seed, the chapter and the level.
uint64_t levelSeed(uint64_t seed, int pathid, int levelid);

// Seeds the random numbers for this level from the run's seed and runs the generator on it.
// Returns the highest move count of any block.
int scramble(Generator& generator, int difficulty, uint64_t seed, int pathid, int levelid);
// The same with the generator's numbers drawn from `random`, seeded the same way.
int scramble(Generator& generator, RandomSource& random, int difficulty, uint64_t seed, int pathid,
             int levelid);

}  // namespace generation
