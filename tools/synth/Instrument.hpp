#pragma once
// What every voice of the synthesiser plays: notes in, sound out.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Dsp.hpp"

namespace synth {

// One note to be played, in seconds from the start of the track.
struct Note {
    double start = 0.0;
    double length = 1.0;    // how long the note is held; the sound may ring on after it
    double pitch = 60.0;    // MIDI note number (fractional values detune)
    double velocity = 1.0;  // 0 to 1
    double pan = 0.0;       // -1 left to 1 right
};

// One sounding note. It adds itself into a stereo buffer block by block until it has died away.
class Sound {
  public:
    virtual ~Sound() = default;
    // Adds the next frames into left and right; false once the sound is silent for good.
    virtual bool render(float* left, float* right, int frames) = 0;
};

// A playable timbre: makes the sound of one note.
class Instrument {
  public:
    virtual ~Instrument() = default;
    // The sound of a note; random draws (start phases, noise) come from the voice's own generator.
    virtual std::unique_ptr<Sound> play(const Note& note, Random& random) const = 0;
};

// Thrown for a score that names an unknown instrument, preset or tone setting.
struct ToneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The instrument of a kind ("pad", "bass", "pluck", "bell", "lead", "mallet", "noise", "drum") in a
// named preset,
// with single tone settings of the preset replaced by those in `tone`.
std::unique_ptr<Instrument> makeInstrument(const std::string& kind, const std::string& preset,
                                           const nlohmann::json& tone);

}  // namespace synth
