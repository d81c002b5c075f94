#pragma once
// Where the generator and the palette designer draw their random numbers. The shipped levels were
// made with the engine's numbers (the standard library's distributions), so those stay the default;
// a level that must come out byte for byte the same on every machine, whatever standard library
// built the game, draws from PortableRandom, which is plain integer arithmetic throughout.
#include <cstdint>

namespace generation {

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Starts the sequence again from a seed.
    virtual void seed(uint64_t seed) = 0;
    // A number in [0, 1).
    virtual double unit() = 0;
    // A whole number from low to high, both included (low when high is below it).
    virtual int between(int low, int high) = 0;
};

// The engine's numbers (sys::random): what the shipped levels were made with.
class SystemRandom : public RandomSource {
  public:
    void seed(uint64_t seed) override;
    double unit() override;
    int between(int low, int high) override;
    // The one instance the generator and the designer use unless told otherwise.
    static SystemRandom& shared();
};

// xoshiro256** seeded through splitmix64; a range is drawn by rejection, a unit number from the top
// 53 bits, so every step is exact and the same on every compiler and standard library.
class PortableRandom : public RandomSource {
  public:
    explicit PortableRandom(uint64_t seed = 0) { PortableRandom::seed(seed); }
    void seed(uint64_t seed) override;
    double unit() override;
    int between(int low, int high) override;
    // The next raw 64 bits.
    uint64_t next();

  private:
    uint64_t state_[4] = {};
};

}  // namespace generation
