#pragma once
// Turns a score into notes: lays its chords on a time line (on the timing record's grid when
// it follows one) and lets each voice play its part over the chords of the sections it is in.
#include <vector>

#include "Harmony.hpp"
#include "Instrument.hpp"
#include "Score.hpp"

namespace synth {

struct ChordSpan {
    double start = 0.0;  // seconds
    double length = 0.0;
    Chord chord;
    size_t section = 0;         // index into the score's sections
    int index = 0;              // position of the chord within its section
    double sectionStart = 0.0;  // seconds: where the section the chord belongs to begins
    double sectionLength = 0.0;
};

struct Part {
    const Voice* voice = nullptr;
    std::vector<Note> notes;  // in order of start
};

struct Arrangement {
    double length = 0.0;  // seconds
    std::vector<ChordSpan> chords;
    std::vector<Part> parts;  // in the order of the score's voices
};

// The notes of every voice; the same score always gives the same notes.
Arrangement arrange(const Score& score);

}  // namespace synth
