#pragma once
// A track's score as read from its JSON file: key, tempo, sections of chords, and the voices
// that play them. Reading checks every field, so a slip in a score is reported by name.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Delay.hpp"
#include "Reverb.hpp"

namespace synth {

struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One layer of a timing record: when the game's menus move with the track.
struct CueLayer {
    std::string type;                 // "repeat" or "manual"; anything else gives no cues
    double buffer = 0.0;              // ms before the period begins
    std::optional<double> iteration;  // period in ms
    std::vector<double> checkpoints;  // "manual": ms from the start of the track

    // The cue times in seconds up to `until`: buffer + n * iteration for n from 1, or the checkpoints.
    std::vector<double> times(double until) const;
};

struct TimingRecord {
    std::optional<CueLayer> palette;
    std::optional<CueLayer> accent;
};

// Reads a timing record file; throws ScoreError when it is not one.
TimingRecord readTimingRecord(const std::filesystem::path& file);

// An explicit note of a "notes" voice.
struct WrittenNote {
    double at = 0.0;  // seconds from the start
    double pitch = 60.0;
    double length = 0.1;  // seconds
    double velocity = 1.0;
};

struct Voice {
    std::string name;
    std::string instrument;  // pad, bass, pluck, bell, lead, mallet, noise, drum
    std::string preset;
    nlohmann::json tone;  // single tone settings replacing the preset's
    std::string play;     // chord, root, arpeggio, melody, rhythm, cue, notes
    int octave = 4;       // the octave the voice sits around (middle C is in octave 4)
    double gainDb = -6.0;
    double pan = 0.0;
    double spread = 0.0;  // random pan per note, 0 to 1
    double reverb = 0.3;  // send levels, 0 to 1
    double delay = 0.0;
    double velocity = 0.8;
    double humanise = 0.0;  // seconds of random timing offset per note
    int size = 4;           // chord: notes per voicing
    bool tie = true;        // chord: a tone kept from one chord to the next is held, not struck again
    std::vector<int> pattern{0, 1, 2, 1};  // arpeggio: chord-tone indices; cue: tones cycled per cue
    std::string rhythm = "x...x...";       // rhythm: one bar; x loud, o soft, . rest
    double step = 1.0;                     // beats between notes (arpeggio, melody, root)
    double ring = 2.0;                     // beats a note is held (arpeggio, melody, rhythm)
    double density = 0.6;                  // melody and arpeggio: share of steps that sound
    int phrase = 2;                        // melody: chords per phrase; a section repeats its phrase
    int range = 9;                         // melody: scale steps between its lowest and highest note
    double pitch = 60.0;                   // rhythm: the drum's tuning note
    std::string cue;                       // cue: "palette" or "accent"
    std::vector<WrittenNote> notes;
};

// A voice's level through a section: steady, or rising or falling from one value to another.
struct Level {
    double from = 1.0;
    double to = 1.0;
    // The level a share (0 at the section's start, 1 at its end) of the way through.
    double at(double share) const { return from + (to - from) * share; }
};

struct Section {
    std::string name;
    std::vector<std::string> chords;
    std::map<std::string, Level> voices;  // voice name to level, each 0 to 1
    int transpose = 0;                    // semitones the section's notes move (a change of key)
    std::optional<double> seconds;        // a free length instead of the chord grid
    bool untilSync = false;               // the opening that lasts until the timing grid begins
};

struct Score {
    std::string name;  // the file's stem: the output is named after it
    std::string title;
    std::string album;
    uint64_t seed = 1;
    std::string tonic = "C";
    std::string mode = "major";
    int meter = 4;
    double tempo = 80.0;  // beats per minute; a synced score derives it from its record
    int chordBars = 1;
    std::string sync;     // name of the timing record whose palette cues the chords follow
    TimingRecord record;  // the record named by sync, read beside the score
    std::string format = "ogg";
    std::string lead;  // the voice that carries the tune, named in reports
    std::vector<Section> sections;
    std::vector<Voice> voices;
    ReverbSettings reverb;
    double reverbLevel = 1.0;
    DelaySettings delay;
    double delayBeats = 0.75;
    double delayLevel = 0.8;
    double fadeOut = 4.0;
    double rmsDb = -19.0;  // loudness the track is brought to

    // Seconds per beat and per chord on the grid.
    double beatSeconds() const;
    double chordSeconds() const { return beatSeconds() * meter * chordBars; }
};

// Reads a score file and, when it names one, its timing record from data/ beside it.
Score readScore(const std::filesystem::path& file);

// Whether a text can name a score or a record: lower-case letters, digits and dashes only,
// so a name never reaches outside its folder.
bool isSafeName(const std::string& name);

}  // namespace synth
