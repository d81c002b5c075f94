#pragma once
// Facts about the machine the game runs on: device model and pixels, interface language,
// simulator flag, local date and time, seeded random numbers. The backend fills them in at
// launch from the platform or from the command line (--device, --pixels, --language, --date, --seed).
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>

namespace sys {

struct Facts {
    std::string model = "iPhone";  // the platform's model name
    int pixelWidth = 750;          // screen size in pixels, portrait
    int pixelHeight = 1334;
    std::string language = "en-US";  // interface-language preference, as the platform reports it
    bool simulator = false;          // development mode (build switches may be honoured)
    std::optional<std::tm> date;     // a fixed local date; the real clock when absent
    std::optional<uint64_t> seed;    // a fixed random seed; the clock seeds when absent
    // Build switches turned on from the command line (only ever filled in the simulator).
    std::map<std::string, std::string> switches;
};

// The facts of this run.
const Facts& facts();
// Replaces them (the backend at launch, tests).
void setFacts(const Facts& facts);

// The platform's interface-language preference, for example "fr-CA".
std::string preferredLanguage();

// The local date and time now; with a fixed date, that day at the current time of day.
std::tm localTime();

// Seeds the random numbers; every later draw follows from the seed.
void seedRandom(uint64_t seed);
// Seeds from the fixed seed when one was given, else from the current time.
void seedRandomFromClock();

// The value of a build switch given on the command line, or nothing when it was not given.
std::optional<std::string> switchValue(const std::string& name);
// A number in [0, 1).
double random();
// A whole number from low to high, both included.
int random(int low, int high);

}  // namespace sys
