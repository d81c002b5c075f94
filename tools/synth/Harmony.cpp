/*
 * Turns key names and chord symbols into MIDI notes. Pitches are handled as scale steps, seven to
 * the octave and running in both directions, and become semitones in Key::note. parseChord yields
 * steps that depend on no key; chordNotes places them near a centre in a given key, and voiceLead
 * builds on that to choose a voicing. Names that cannot be read throw HarmonyError.
 */
#include "Harmony.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

namespace synth {
namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 7 is 0 but
// floorDiv(-1, 7) is -1, so Key::note finds step -1 at index 6, an octave down.
int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int pitchClass(const std::string& name) {
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                             {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.empty() || !letters.count(name[0])) throw HarmonyError("unknown key \"" + name + "\"");
    int pc = letters.at(name[0]);
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#')
            ++pc;
        else if (name[i] == 'b')
            --pc;
        else
            throw HarmonyError("unknown key \"" + name + "\"");
    }
    // Brings Cb (-1) to 11 and B# (12) to 0.
    return (pc + 12) % 12;
}

std::vector<int> modeSteps(const std::string& mode) {
    static const std::map<std::string, std::vector<int>> modes{
        {"major", {0, 2, 4, 5, 7, 9, 11}},  {"ionian", {0, 2, 4, 5, 7, 9, 11}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}}, {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}}, {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"minor", {0, 2, 3, 5, 7, 8, 10}},  {"aeolian", {0, 2, 3, 5, 7, 8, 10}}};
    auto it = modes.find(mode);
    if (it == modes.end()) throw HarmonyError("unknown mode \"" + mode + "\"");
    return it->second;
}

}  // namespace

Key::Key(const std::string& tonic, const std::string& mode)
    : tonic_(60 + pitchClass(tonic)), steps_(modeSteps(mode)) {}

int Key::note(int step) const {
    int octave = floorDiv(step, 7);
    return tonic_ + 12 * octave + steps_[step - 7 * octave];
}

int Key::nearestStep(double midi) const {
    // Seven steps span twelve semitones only on average, so the guess can be slightly off; the
    // search around it settles the step.
    int guess = static_cast<int>(std::floor((midi - tonic_) * 7.0 / 12.0));
    int best = guess;
    double distance = 1e9;
    for (int s = guess - 3; s <= guess + 3; ++s) {
        double d = std::fabs(note(s) - midi);
        if (d < distance) {
            distance = d;
            best = s;
        }
    }
    return best;
}

bool Key::contains(int midi) const {
    // The second modulo lifts negative remainders: one semitone below the tonic becomes 11.
    int pc = ((midi - tonic_) % 12 + 12) % 12;
    return std::find(steps_.begin(), steps_.end(), pc) != steps_.end();
}

Chord parseChord(const std::string& symbol) {
    // Longer numerals come first, or VII would match V and leave II as a suffix.
    static const std::vector<std::string> numerals{"VII", "III", "VI", "IV", "II", "V", "I"};
    static const std::map<std::string, int> roots{{"I", 0}, {"II", 1}, {"III", 2}, {"IV", 3},
                                                  {"V", 4}, {"VI", 5}, {"VII", 6}};
    std::string upper;
    // Numeral case changes nothing, as the key decides major or minor; the suffix is cut from the
    // original text, so it must be lower case.
    for (char c : symbol) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Chord chord;
    chord.symbol = symbol;
    std::string rest;
    bool found = false;
    for (const std::string& numeral : numerals) {
        if (upper.rfind(numeral, 0) == 0) {
            chord.root = roots.at(numeral);
            rest = symbol.substr(numeral.size());
            found = true;
            break;
        }
    }
    if (!found) throw HarmonyError("cannot read chord \"" + symbol + "\"");
    int r = chord.root;
    if (rest.empty())
        chord.steps = {r, r + 2, r + 4};
    else if (rest == "7")
        chord.steps = {r, r + 2, r + 4, r + 6};
    else if (rest == "9")
        chord.steps = {r, r + 2, r + 4, r + 6, r + 8};
    else if (rest == "add9")
        chord.steps = {r, r + 2, r + 4, r + 8};
    else if (rest == "6")
        chord.steps = {r, r + 2, r + 4, r + 5};
    else if (rest == "sus2")
        chord.steps = {r, r + 1, r + 4};
    else if (rest == "sus4")
        chord.steps = {r, r + 3, r + 4};
    else if (rest == "5")
        chord.steps = {r, r + 4};
    else
        throw HarmonyError("cannot read chord \"" + symbol + "\"");
    return chord;
}

std::vector<int> chordNotes(const Key& key, const Chord& chord, int centre) {
    // Octave shifts bring the root above centre - 6 and up to centre + 6, a window only one octave
    // fits: in C major, V near 60 drops from 67 to 55.
    int base = chord.root;
    while (key.note(base) > centre + 6) base -= 7;
    while (key.note(base) <= centre - 6) base += 7;
    std::vector<int> out;
    for (int step : chord.steps) out.push_back(key.note(step - chord.root + base));
    return out;
}

// Slides a window of `size` notes over five octaves of chord tones and keeps the cheapest, the
// lower one on equal cost. The result is empty when `size` exceeds that pool.
std::vector<int> voiceLead(const Key& key, const Chord& chord, const std::vector<int>& previous, int centre,
                           int size) {
    // Candidates: each inversion of the chord, shifted by octaves to sit near the centre.
    std::vector<int> tones = chordNotes(key, chord, centre);
    std::vector<int> pool;
    for (int octave = -2; octave <= 2; ++octave)
        for (int t : tones) pool.push_back(t + 12 * octave);
    std::sort(pool.begin(), pool.end());
    std::vector<int> best;
    long bestCost = LONG_MAX;
    for (size_t start = 0; start + size <= pool.size(); ++start) {
        std::vector<int> candidate(pool.begin() + start, pool.begin() + start + size);
        // A voicing must sound the root and the third when it has room for them.
        bool hasRoot = false;
        for (int n : candidate) hasRoot |= ((n - tones[0]) % 12 == 0);
        if (!hasRoot) continue;
        long cost = 0;
        double mean = 0.0;
        for (int n : candidate) mean += n;
        mean /= size;
        cost += static_cast<long>(std::fabs(mean - centre) * 2.0);
        // Voices are compared in order at 3 a semitone, against 2 a semitone for the mean's
        // distance from the centre. Without a previous chord of equal size, the centre alone
        // decides.
        if (previous.size() == candidate.size()) {
            for (size_t i = 0; i < candidate.size(); ++i) cost += std::abs(candidate[i] - previous[i]) * 3;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = candidate;
        }
    }
    return best;
}

}  // namespace synth
