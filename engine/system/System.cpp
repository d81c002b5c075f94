/*
 * Holds one replaceable set of machine facts and one random engine, both built on first use and
 * shared by the whole process. A fixed date or seed in the facts takes precedence over the clock.
 * Replacing the facts does not reseed the engine; that takes a call to seedRandomFromClock
 * afterwards.
 */
#include "engine/system/System.hpp"

#include <chrono>
#include <random>

namespace sys {
namespace {

Facts& current() {
    static Facts facts;
    return facts;
}

std::mt19937_64& generator() {
    static std::mt19937_64 engine(0x7e55a3);
    return engine;
}

}  // namespace

const Facts& facts() {
    return current();
}
void setFacts(const Facts& facts) {
    current() = facts;
}

std::string preferredLanguage() {
    return current().language;
}

std::tm localTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (const auto& fixed = current().date) {
        local.tm_year = fixed->tm_year;
        local.tm_mon = fixed->tm_mon;
        local.tm_mday = fixed->tm_mday;
        // Lets mktime work out daylight saving for the fixed day instead of keeping today's flag.
        local.tm_isdst = -1;
        std::mktime(&local);  // recomputes the weekday and day of the year
    }
    return local;
}

void seedRandom(uint64_t seed) {
    generator().seed(seed);
}

void seedRandomFromClock() {
    if (current().seed) {
        seedRandom(*current().seed);
        return;
    }
    auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    seedRandom(static_cast<uint64_t>(ticks));
}

std::optional<std::string> switchValue(const std::string& name) {
    auto found = current().switches.find(name);
    if (found == current().switches.end()) return std::nullopt;
    return found->second;
}

double random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}

int random(int low, int high) {
    // The distribution requires low <= high, so random(5, 2) returns 5 without drawing a number.
    if (high < low) return low;
    return std::uniform_int_distribution<int>(low, high)(generator());
}

}  // namespace sys
