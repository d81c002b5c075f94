/*
 * Derives a seed from the run's seed, the chapter and the level, reseeds a random source with it,
 * and hands that source to the generator before asking for moves; the shorter overload does this
 * with the shared SystemRandom, which is left reseeded afterwards.
 */
#include "game/classes/level/Scramble.hpp"

namespace generation {

uint64_t levelSeed(uint64_t seed, int pathid, int levelid) {
    // splitmix64 over the three numbers in turn
    uint64_t x = seed;
    for (uint64_t number :
         {static_cast<uint64_t>(pathid), static_cast<uint64_t>(static_cast<int64_t>(levelid))}) {
        // Each number is folded into the state left by the one before, so the order of chapter and
        // level matters.
        x += 0x9e3779b97f4a7c15ull + number * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        x ^= x >> 31;
    }
    return x;
}

int scramble(Generator& generator, int difficulty, uint64_t seed, int pathid, int levelid) {
    return scramble(generator, SystemRandom::shared(), difficulty, seed, pathid, levelid);
}

int scramble(Generator& generator, RandomSource& random, int difficulty, uint64_t seed, int pathid,
             int levelid) {
    random.seed(levelSeed(seed, pathid, levelid));
    generator.setRandom(random);
    return generator.generateMoves(difficulty);
}

}  // namespace generation
