/*
 * Provides two sources behind one interface: SystemRandom passes each call on to the engine and
 * holds no state, while PortableRandom steps its own four words, so equal seeds and equal calls
 * give equal numbers.
 */
#include "game/classes/level/RandomSource.hpp"

#include "engine/system/System.hpp"

namespace generation {
namespace {

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must stay within 1 to 63, because a shift by 64 is undefined.
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void SystemRandom::seed(uint64_t seed) {
    sys::seedRandom(seed);
}

double SystemRandom::unit() {
    return sys::random();
}

int SystemRandom::between(int low, int high) {
    return sys::random(low, high);
}

SystemRandom& SystemRandom::shared() {
    static SystemRandom instance;
    return instance;
}

void PortableRandom::seed(uint64_t seed) {
    // splitmix advances the local seed on each call, so the four words differ. Even seed 0 avoids
    // the all-zero state, which next could never leave.
    for (auto& word : state_) word = splitmix(seed);
}

uint64_t PortableRandom::next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double PortableRandom::unit() {
    // 53 bits scaled by a power of two: exact in every IEEE double.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

int PortableRandom::between(int low, int high) {
    if (high <= low) return low;
    // Widening first keeps the subtraction from overflowing: the full int range gives a span of
    // 2^32.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    // Draws in the top whole multiple of the span only, so every value is equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x = next();
    while (x >= limit) x = next();
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(x % span));
}

}  // namespace generation
