#pragma once
// Keys, modes and chords written as Roman numerals ("I", "vi7", "IVadd9", "Vsus4"), built from
// the notes of the key so every chord fits the scale the melodies walk on.
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

struct HarmonyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Key {
  public:
    // A key such as ("D", "major") or ("F#", "dorian"); unknown names are errors.
    Key(const std::string& tonic, const std::string& mode);

    // The MIDI note of a scale step counted from the tonic in octave 4 (step 0, 7, -7 are tonics).
    int note(int step) const;
    // The scale step whose note is nearest to a MIDI note (ties go down).
    int nearestStep(double midi) const;
    // Whether a MIDI note belongs to the scale.
    bool contains(int midi) const;

  private:
    int tonic_;               // MIDI note of the tonic in octave 4
    std::vector<int> steps_;  // semitones of the seven scale steps above the tonic
};

struct Chord {
    std::string symbol;
    int root = 0;            // scale step of the root, 0 to 6
    std::vector<int> steps;  // scale steps of the chord tones, root first, rising
};

// The chord a numeral names in a key's scale; throws on a symbol it cannot read.
Chord parseChord(const std::string& symbol);

// The chord tones as MIDI notes, spread upwards from the root nearest to `centre`.
std::vector<int> chordNotes(const Key& key, const Chord& chord, int centre);

// A voicing of the chord close to `previous` (fewest semitones moved), kept around `centre`.
std::vector<int> voiceLead(const Key& key, const Chord& chord, const std::vector<int>& previous, int centre,
                           int size);

}  // namespace synth
