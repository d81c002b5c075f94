/*
 * Builds an instrument from what a score gives: a kind, a preset name and optional tone changes.
 * makeInstrument picks the branch for the kind, preset copies a row out of that kind's table,
 * applyTone overwrites the named numbers in the copy, and the finished tone goes into the
 * instrument. The tables are built anew for each lookup, so a change made for one voice cannot
 * reach another. Unknown kinds, presets and settings throw ToneError.
 */
#include "Instrument.hpp"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Bell.hpp"
#include "Lead.hpp"
#include "Mallet.hpp"
#include "Pad.hpp"
#include "Percussion.hpp"
#include "Pluck.hpp"

namespace synth {
namespace {

using Settings = std::vector<std::pair<const char*, double*>>;

// Replaces the named numbers of a tone with those given in the score; unknown names are errors,
// so a typing slip in a score never passes silently.
void applyTone(const std::string& what, const nlohmann::json& tone, const Settings& settings,
               std::vector<double>* harmonics = nullptr) {
    // Null leaves the preset as it is, and so does an empty object.
    if (tone.is_null()) return;
    if (!tone.is_object()) throw ToneError(what + ": \"tone\" must be an object");
    for (const auto& [key, value] : tone.items()) {
        // Only callers that pass a harmonics list accept this key; for a bell or drum it falls
        // through to the unknown-setting error below.
        if (key == "harmonics" && harmonics) {
            if (!value.is_array() || value.empty()) throw ToneError(what + ": \"harmonics\" must be a list");
            // The score's list replaces the preset's instead of merging with it: [1, 0.5] over 14
            // harmonics leaves two. Empty lists were refused above, so at least one harmonic
            // remains.
            harmonics->clear();
            for (const auto& h : value) {
                if (!h.is_number()) throw ToneError(what + ": harmonics must be numbers");
                harmonics->push_back(h.get<double>());
            }
            continue;
        }
        bool found = false;
        for (const auto& [name, field] : settings) {
            // One side is a std::string, so this compares the text and not pointers.
            if (key != name) continue;
            if (!value.is_number()) throw ToneError(what + ": \"" + key + "\" must be a number");
            *field = value.get<double>();
            found = true;
        }
        if (!found) throw ToneError(what + ": unknown tone setting \"" + key + "\"");
    }
}

// Harmonic n (from 1) at amplitude 1 / n^slope, up to count harmonics; odd only when asked.
std::vector<double> series(int count, double slope, bool oddOnly = false) {
    // Entry n - 1 holds harmonic n. Skipped even harmonics keep their 0.0 so that positions still
    // match: series(5, 1.0, true) gives 1, 0, 0.333, 0, 0.2.
    std::vector<double> out(count, 0.0);
    for (int n = 1; n <= count; ++n) {
        if (oddOnly && n % 2 == 0) continue;
        out[n - 1] = 1.0 / std::pow(n, slope);
    }
    return out;
}

// Values fill PadTone by position, so these rows depend on the order of its fields and must change
// along with it. The inner braces are the envelope's attack, decay, sustain and release: warm
// takes 2 seconds to reach full level and settles towards 0.85.
std::map<std::string, PadTone> padPresets() {
    std::map<std::string, PadTone> p;
    p["warm"] = {series(14, 1.5), 3, 7.0, 0.7, {2.0, 4.0, 0.85, 3.0}, 1800.0, 0.11, 0.12};
    p["hollow"] = {series(15, 1.0, true), 3, 5.0, 0.8, {1.6, 4.0, 0.8, 2.6}, 2200.0, 0.09, 0.10};
    p["airy"] = {
        {1.0, 0.5, 0.0, 0.3, 0.0, 0.0, 0.0, 0.14}, 3, 9.0, 0.9, {2.5, 5.0, 0.9, 3.5}, 4200.0, 0.17, 0.18};
    p["choir"] = {{1.0, 0.55, 0.7, 0.5, 0.2, 0.15, 0.3, 0.24, 0.1, 0.05},
                  3,
                  10.0,
                  0.8,
                  {1.8, 4.0, 0.85, 3.0},
                  2600.0,
                  0.21,
                  0.2};
    p["glass"] = {
        {1.0, 0.0, 0.0, 0.35, 0.0, 0.0, 0.0, 0.15}, 2, 4.0, 0.9, {1.2, 3.0, 0.75, 2.5}, 6000.0, 0.07, 0.08};
    // Bowed section: a bright saw, widely detuned, slow to speak.
    p["strings"] = {series(16, 1.0), 3, 9.0, 0.9, {1.4, 3.0, 0.9, 2.0}, 3200.0, 0.15, 0.08};
    // Low and muffled, for the darker chapters: almost no upper partials.
    p["dark"] = {series(6, 2.4), 3, 6.0, 0.6, {3.0, 5.0, 0.9, 4.0}, 600.0, 0.07, 0.18};
    // A reed organ's hollow, nasal chord.
    p["reed"] = {series(11, 1.2, true), 2, 3.0, 0.5, {0.3, 2.0, 0.9, 1.2}, 2400.0, 0.3, 0.05};
    // High, thin shimmer with fast breathing, for bright spaces.
    p["halo"] = {
        {0.4, 1.0, 0.0, 0.6, 0.0, 0.3, 0.0, 0.2}, 3, 12.0, 1.0, {3.0, 4.0, 0.9, 4.0}, 9000.0, 0.4, 0.3};
    return p;
}

// Basses are PadTone too and play through Pad, so only the numbers set them apart. The pulse
// preset rises in 5 ms, about 220 samples, where the warm pad takes 2 seconds.
std::map<std::string, PadTone> bassPresets() {
    std::map<std::string, PadTone> p;
    p["round"] = {{1.0, 0.3, 0.1}, 1, 0.0, 0.0, {0.06, 2.5, 0.65, 1.0}, 900.0, 0.0, 0.0};
    p["soft"] = {{1.0, 0.15, 0.04}, 1, 0.0, 0.0, {0.35, 3.0, 0.8, 1.5}, 700.0, 0.0, 0.0};
    p["string"] = {series(10, 1.3), 2, 4.0, 0.2, {0.02, 2.2, 0.3, 0.8}, 1100.0, 0.0, 0.0};
    // A pure low sine felt more than heard.
    p["sub"] = {{1.0}, 1, 0.0, 0.0, {0.08, 3.0, 0.9, 1.2}, 400.0, 0.0, 0.0};
    // A short, buzzy synthesiser bass that pulses with the beat.
    p["pulse"] = {series(12, 1.0, true), 2, 7.0, 0.3, {0.005, 0.25, 0.35, 0.12}, 1400.0, 0.0, 0.0};
    return p;
}

std::map<std::string, PluckTone> pluckPresets() {
    return {{"harp", {0.55, 5.0, 0.5, 5500.0}},
            {"nylon", {0.35, 3.0, 0.35, 3500.0}},
            {"koto", {0.8, 2.5, 0.3, 7000.0}},
            {"muted", {0.25, 1.2, 0.2, 2500.0}}};
}

// Rows read ratio, index, indexDecay, attack, decay, release, shimmer. A whole-number ratio, as in
// tine and celesta, keeps the partials harmonic, while 3.5 or 2.76 puts some between the
// harmonics. The modulation fades before the tone does: in musicbox over 0.25 seconds against 2.5.
// Only glass and chime have a second carrier.
std::map<std::string, BellTone> bellPresets() {
    return {{"glass", {3.5, 1.8, 0.8, 0.003, 5.0, 1.5, 4.0}},
            {"musicbox", {4.07, 1.2, 0.25, 0.001, 2.5, 0.8, 0.0}},
            {"tine", {1.0, 1.5, 1.2, 0.004, 3.5, 0.8, 0.0}},
            {"chime", {2.76, 2.5, 1.5, 0.002, 7.0, 2.0, 3.0}},
            {"celesta", {4.0, 0.9, 0.4, 0.002, 1.8, 0.6, 0.0}}};
}

std::map<std::string, LeadTone> leadPresets() {
    std::map<std::string, LeadTone> p;
    // harmonics, envelope, cutoff, sweep, sweepTime, resonance, vibrato rate/depth/delay, breath, octaves
    p["flute"] = {
        {1.0, 0.12, 0.05}, {0.08, 0.5, 0.85, 0.3}, 5000.0, 1.2, 0.1, 0.1, 5.2, 14.0, 0.35, 0.06, 0.0};
    p["clarinet"] = {
        series(11, 1.1, true), {0.04, 0.4, 0.8, 0.25}, 1800.0, 1.6, 0.12, 0.15, 4.8, 8.0, 0.5, 0.015, 0.0};
    p["oboe"] = {series(14, 0.7), {0.03, 0.3, 0.75, 0.2}, 3800.0, 1.3, 0.1, 0.35, 5.5, 12.0, 0.3, 0.01, 0.0};
    p["cello"] = {series(16, 1.0), {0.25, 0.8, 0.85, 0.6}, 1400.0, 1.3, 0.4, 0.2, 5.0, 16.0, 0.5, 0.008, 0.0};
    p["saw"] = {series(16, 1.0), {0.01, 0.5, 0.55, 0.25}, 1200.0, 5.0, 0.25, 0.55, 5.5, 6.0, 0.6, 0.0, 0.3};
    p["square"] = {
        series(15, 1.0, true), {0.005, 0.3, 0.6, 0.2}, 2200.0, 3.0, 0.15, 0.4, 6.0, 4.0, 0.8, 0.0, 0.0};
    // A sustain of 1.0 leaves the decay time without effect: the level stays full from the end of
    // the attack until the release.
    p["organ"] = {{1.0, 0.7, 0.35, 0.5, 0.0, 0.25, 0.0, 0.15},
                  {0.01, 0.2, 1.0, 0.15},
                  5000.0,
                  1.0,
                  0.1,
                  0.1,
                  6.5,
                  3.0,
                  0.1,
                  0.0,
                  0.4};
    p["whistle"] = {{1.0}, {0.06, 0.4, 0.9, 0.3}, 8000.0, 1.0, 0.1, 0.0, 5.8, 20.0, 0.25, 0.03, 0.0};
    return p;
}

// Ratios and levels pair up by position, so both lists in a row have the same length: four in
// glockenspiel, three in the others. A score cannot set either list, only the plain numbers after
// them.
std::map<std::string, MalletTone> malletPresets() {
    std::map<std::string, MalletTone> p;
    // ratios, levels, decay, damping, knock, tremolo, tremolo rate
    p["marimba"] = {{1.0, 3.93, 9.2}, {1.0, 0.3, 0.08}, 1.4, 1.2, 0.08, 0.0, 5.0};
    p["vibraphone"] = {{1.0, 4.0, 10.0}, {1.0, 0.25, 0.05}, 4.5, 0.8, 0.03, 0.35, 5.5};
    p["glockenspiel"] = {{1.0, 2.71, 5.15, 8.43}, {1.0, 0.55, 0.35, 0.2}, 3.5, 0.25, 0.05, 0.0, 5.0};
    p["kalimba"] = {{1.0, 5.8, 13.1}, {1.0, 0.22, 0.1}, 1.8, 0.6, 0.12, 0.0, 5.0};
    p["log"] = {{1.0, 2.9, 6.1}, {1.0, 0.2, 0.05}, 0.6, 2.0, 0.2, 0.0, 5.0};
    return p;
}

// Four numbers a row, as many as the names a score may override: center, q, attack and decay.
std::map<std::string, NoiseTone> noisePresets() {
    return {{"shaker", {7000.0, 1.5, 0.004, 0.09}}, {"hat", {10000.0, 1.0, 0.001, 0.05}},
            {"sleigh", {8500.0, 4.0, 0.002, 0.2}},  {"wind", {900.0, 0.8, 1.5, 3.0}},
            {"surf", {2500.0, 0.5, 1.0, 2.5}},      {"brush", {2800.0, 0.7, 0.01, 0.25}},
            {"tick", {4500.0, 3.0, 0.0005, 0.03}},  {"tap", {2200.0, 1.2, 0.0005, 0.035}}};
}

// Each row is a complete sound, so a new drum preset takes one more row here and no change in
// makeInstrument.
std::map<std::string, DrumTone> drumPresets() {
    return {{"heart", {95.0, 48.0, 0.04, 0.45, 0.05}},
            {"tom", {180.0, 120.0, 0.05, 0.5, 0.1}},
            {"tock", {1300.0, 800.0, 0.008, 0.07, 0.3}},
            {"kick", {140.0, 45.0, 0.03, 0.35, 0.15}},
            {"taiko", {75.0, 38.0, 0.06, 0.9, 0.2}}};
}

// Returns by value because callers pass a temporary map that is gone at the end of their
// statement; a reference into it would dangle.
template <typename Tone>
Tone preset(const std::map<std::string, Tone>& presets, const std::string& kind, const std::string& name) {
    auto it = presets.find(name);
    if (it == presets.end()) {
        // The error lists the valid names, in alphabetical order since std::map sorts its keys.
        std::string known;
        for (const auto& [key, unused] : presets) known += (known.empty() ? "" : ", ") + key;
        throw ToneError("unknown " + kind + " preset \"" + name + "\" (known: " + known + ")");
    }
    return it->second;
}

// The settings hold pointers into this function's own copy of the tone, so it must stay in place
// until applyTone returns and is moved into the Pad only then. The kind serves as the label in
// errors, so a slip in a bass is reported as bass.
std::unique_ptr<Instrument> makePad(const std::string& kind, PadTone t, const nlohmann::json& tone) {
    applyTone(kind, tone,
              {{"detune", &t.detune},
               {"width", &t.width},
               {"attack", &t.envelope.attack},
               {"decay", &t.envelope.decay},
               {"sustain", &t.envelope.sustain},
               {"release", &t.envelope.release},
               {"cutoff", &t.cutoff},
               {"breathRate", &t.breathRate},
               {"breathDepth", &t.breathDepth}},
              &t.harmonics);
    return std::make_unique<Pad>(std::move(t));
}

}  // namespace

// The order inside a branch matters: preset first, then the score's changes, then construction
// from the result. A score therefore names only what differs: a glass bell with a decay of 3 keeps
// its ratio of 3.5 and its other values.
std::unique_ptr<Instrument> makeInstrument(const std::string& kind, const std::string& name,
                                           const nlohmann::json& tone) {
    if (kind == "pad") return makePad(kind, preset(padPresets(), kind, name), tone);
    if (kind == "bass") return makePad(kind, preset(bassPresets(), kind, name), tone);
    if (kind == "pluck") {
        PluckTone t = preset(pluckPresets(), kind, name);
        applyTone(
            kind, tone,
            {{"brightness", &t.brightness}, {"decay", &t.decay}, {"release", &t.release}, {"tone", &t.tone}});
        return std::make_unique<Pluck>(t);
    }
    if (kind == "bell") {
        BellTone t = preset(bellPresets(), kind, name);
        applyTone(kind, tone,
                  {{"ratio", &t.ratio},
                   {"index", &t.index},
                   {"indexDecay", &t.indexDecay},
                   {"attack", &t.attack},
                   {"decay", &t.decay},
                   {"release", &t.release},
                   {"shimmer", &t.shimmer}});
        return std::make_unique<Bell>(t);
    }
    if (kind == "lead") {
        LeadTone t = preset(leadPresets(), kind, name);
        applyTone(kind, tone,
                  {{"attack", &t.envelope.attack},
                   {"decay", &t.envelope.decay},
                   {"sustain", &t.envelope.sustain},
                   {"release", &t.envelope.release},
                   {"cutoff", &t.cutoff},
                   {"sweep", &t.sweep},
                   {"sweepTime", &t.sweepTime},
                   {"resonance", &t.resonance},
                   {"vibratoRate", &t.vibratoRate},
                   {"vibratoDepth", &t.vibratoDepth},
                   {"vibratoDelay", &t.vibratoDelay},
                   {"breath", &t.breath},
                   {"octaves", &t.octaves}},
                  &t.harmonics);
        return std::make_unique<Lead>(std::move(t));
    }
    if (kind == "mallet") {
        MalletTone t = preset(malletPresets(), kind, name);
        applyTone(kind, tone,
                  {{"decay", &t.decay},
                   {"damping", &t.damping},
                   {"knock", &t.knock},
                   {"tremolo", &t.tremolo},
                   {"tremoloRate", &t.tremoloRate}});
        return std::make_unique<Mallet>(std::move(t));
    }
    if (kind == "noise") {
        NoiseTone t = preset(noisePresets(), kind, name);
        applyTone(kind, tone,
                  {{"center", &t.center}, {"q", &t.q}, {"attack", &t.attack}, {"decay", &t.decay}});
        return std::make_unique<Noise>(t);
    }
    if (kind == "drum") {
        DrumTone t = preset(drumPresets(), kind, name);
        applyTone(kind, tone,
                  {{"from", &t.from},
                   {"to", &t.to},
                   {"sweep", &t.sweep},
                   {"decay", &t.decay},
                   {"click", &t.click}});
        return std::make_unique<Drum>(t);
    }
    // Reached when no kind matched. A new kind needs its own branch above and its name added to
    // this text by hand.
    throw ToneError("unknown instrument \"" + kind +
                    "\" (known: pad, bass, pluck, bell, lead, mallet, noise, drum)");
}

}  // namespace synth
