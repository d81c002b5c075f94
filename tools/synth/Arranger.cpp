/*
 * Lays the score's chords end to end as timed spans, then lets each voice play over them and
 * collects its notes. arrange fixes the total length before any voice is written, because notes
 * starting at or after that length are cut. VoiceWriter picks a way of playing from the voice's
 * play word. The generated styles pass through add, which applies section level, key change and
 * looseness, then push, which sets the pan; written notes go straight to push. Each voice draws
 * from its own seeded random source, so the draws of one do not disturb another.
 */
#include "Arranger.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace synth {
namespace {

// C++ division drops the fraction towards zero; this rounds down instead by taking one off when
// there is a remainder and the signs differ. For -1 and 7, plain division gives 0 and this gives
// -1.
int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
// For a positive b the result lies in 0 to b - 1, even when a is negative: -1 and 7 give 6. The
// pattern and scale lookups rely on that.
int floorMod(int a, int b) {
    return a - b * floorDiv(a, b);
}

// MIDI note around which a voice of a given octave sits (F sharp of that octave).
int centreOf(const Voice& voice) {
    // Octave 4 gives 12 * 5 + 6 = 66.
    return 12 * (voice.octave + 1) + 6;
}
int bottomOf(const Voice& voice) {
    return 12 * (voice.octave + 1);
}

// A section's time is shared evenly among its chords. Explicit seconds are tested last and so
// override both the sync buffer and the score's usual chord length.
std::vector<ChordSpan> layChords(const Score& score) {
    std::vector<ChordSpan> spans;
    double t = 0.0;
    for (size_t i = 0; i < score.sections.size(); ++i) {
        const Section& section = score.sections[i];
        double each = score.chordSeconds();
        // The buffer is in milliseconds: 8000 over four chords gives 2 seconds each. The record
        // must have a palette layer when a section runs until the sync.
        if (section.untilSync) each = score.record.palette->buffer / 1000.0 / section.chords.size();
        if (section.seconds) each = *section.seconds / section.chords.size();
        const double start = t, length = each * section.chords.size();
        for (size_t c = 0; c < section.chords.size(); ++c) {
            spans.push_back({t, each, parseChord(section.chords[c]), i, static_cast<int>(c), start, length});
            t += each;
        }
    }
    return spans;
}

// The voice's loudest level in a span's section, or 0 when it is silent there.
double levelIn(const Score& score, const ChordSpan& span, const Voice& voice) {
    const auto& voices = score.sections[span.section].voices;
    auto it = voices.find(voice.name);
    // Taking the larger end makes a swell from 0 to 0.8 count as sounding, though its first note
    // has level 0.
    return it == voices.end() ? 0.0 : std::max(it->second.from, it->second.to);
}

// The voice's level at a time inside a span's section: a swell rises note by note.
double levelAt(const Score& score, const ChordSpan& span, const Voice& voice, double time) {
    const auto& voices = score.sections[span.section].voices;
    auto it = voices.find(voice.name);
    if (it == voices.end()) return 0.0;
    // In a section that starts at 10 s and lasts 8 s, a note at 12 s has share 0.25. A section
    // without length uses its starting level instead of dividing by zero.
    double share = span.sectionLength > 0.0 ? (time - span.sectionStart) / span.sectionLength : 0.0;
    return it->second.at(std::clamp(share, 0.0, 1.0));
}

// Writes the notes of one voice. It keeps references to the score, key, spans and voice, so all of
// them must outlive it.
class VoiceWriter {
  public:
    VoiceWriter(const Score& score, const Key& key, const std::vector<ChordSpan>& spans, const Voice& voice)
        : score_(score),
          key_(key),
          spans_(spans),
          voice_(voice),
          random_(hashSeed(voice.name.c_str(), score.seed)) {}

    std::vector<Note> write(double length) {
        if (voice_.play == "chord")
            chords();
        else if (voice_.play == "root")
            roots();
        else if (voice_.play == "arpeggio")
            arpeggios();
        else if (voice_.play == "melody")
            melody();
        else if (voice_.play == "rhythm")
            rhythm();
        else if (voice_.play == "cue")
            cues(length);
        else
            written();
        // Loosened starts can swap neighbouring notes, so sorting waits until the part is
        // complete. It could not happen earlier either, since chords keeps indices into notes_
        // while it plays.
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const Note& a, const Note& b) { return a.start < b.start; });
        // Only the start counts here: a note that begins before the end may still ring past it.
        notes_.erase(
            std::remove_if(notes_.begin(), notes_.end(), [&](const Note& n) { return n.start >= length; }),
            notes_.end());
        return notes_;
    }

  private:
    // A note of the span; its velocity is scaled by the voice's level there, and tuned notes move
    // with the section's key.
    void add(const ChordSpan& span, double start, double length, double pitch, double velocity, bool loose,
             bool tuned = true) {
        // The level is taken at the exact start, before any loosening, so a small shift in time
        // does not change the loudness.
        velocity *= levelAt(score_, span, voice_, start);
        if (tuned) pitch += score_.sections[span.section].transpose;
        if (loose && voice_.humanise > 0.0) start += random_.range(-voice_.humanise, voice_.humanise);
        push(start, length, pitch, velocity);
    }
    void push(double start, double length, double pitch, double velocity) {
        // The draw happens even when spread is 0, so changing the spread leaves the voice's later
        // random choices as they were.
        double pan = voice_.pan + voice_.spread * random_.range(-1.0, 1.0);
        // Loosening can push a note at the very beginning below zero, hence the floor on the
        // start.
        notes_.push_back({std::max(0.0, start), length, pitch, std::clamp(velocity, 0.0, 1.0), pan});
    }
    double beat() const { return score_.beatSeconds(); }

    // Sustained voicings that move as little as they can; shared tones are held over.
    void chords() {
        std::vector<int> previous;
        std::map<int, size_t> open;  // pitch -> note still held from the span before
        // No span index equals size + 1, so the first chord never counts as following another, and
        // spans_[last] is not read with this start value.
        size_t last = spans_.size();
        for (size_t i = 0; i < spans_.size(); ++i) {
            const ChordSpan& span = spans_[i];
            double level = levelIn(score_, span, voice_);
            // Skipping leaves last behind, so the next sounding chord does not count as following
            // and strikes all its tones anew.
            if (level <= 0.0) continue;
            std::vector<int> voicing = voiceLead(key_, span.chord, previous, centreOf(voice_), voice_.size);
            std::map<int, size_t> now;
            // A tone is held over only within one key: a change of key strikes every tone anew.
            bool follows = last + 1 == i && score_.sections[spans_[last].section].transpose ==
                                                score_.sections[span.section].transpose;
            for (int pitch : voicing) {
                auto held = open.find(pitch);
                if (voice_.tie && follows && held != open.end()) {
                    // Lengthens the note already written instead of adding one: a tone shared by
                    // two 2-second chords becomes a single 4-second note. It keeps the velocity it
                    // was struck with.
                    notes_[held->second].length += span.length;
                    now[pitch] = held->second;
                } else {
                    now[pitch] = notes_.size();
                    add(span, span.start, span.length, pitch, voice_.velocity, false);
                }
            }
            open = now;
            previous = voicing;
            last = i;
        }
    }

    // Repeats the chord's first tone at a fixed step, with later strikes at 0.8 of the first. A
    // step longer than the chord is cut to its length, giving one note.
    void roots() {
        for (const ChordSpan& span : spans_) {
            double level = levelIn(score_, span, voice_);
            if (level <= 0.0) continue;
            int root = chordNotes(key_, span.chord, centreOf(voice_)).front();
            double step = std::min(voice_.step * beat(), span.length);
            // The small margin stops rounding in the running sum from adding one more strike right
            // at the chord's end.
            for (double at = 0.0; at < span.length - 1e-6; at += step) {
                // The last strike stops with the chord: with a 1.5 s step in a 4 s span, strikes
                // fall at 0, 1.5 and 3, and the last is held for 1 s.
                double held = std::min(step, span.length - at);
                add(span, span.start + at, held, root, voice_.velocity * (at == 0.0 ? 1.0 : 0.8), false);
            }
        }
    }

    void arpeggios() {
        for (const ChordSpan& span : spans_) {
            double level = levelIn(score_, span, voice_);
            if (level <= 0.0) continue;
            std::vector<int> tones = chordNotes(key_, span.chord, bottomOf(voice_) + 6);
            int n = static_cast<int>(tones.size());
            int j = 0;
            for (double at = 0.0; at < span.length - 1e-6; at += voice_.step * beat(), ++j) {
                // The first note of a chord always sounds. The loop still advances j on a skipped
                // note, so a rest uses up its place in the pattern.
                if (at > 0.0 && !random_.chance(voice_.density)) continue;
                int index = voice_.pattern[j % voice_.pattern.size()];
                // Indices outside the chord move by octaves: with three tones, index 4 is tone 1
                // an octave up, and -1 is tone 2 an octave down.
                int pitch = tones[floorMod(index, n)] + 12 * floorDiv(index, n);
                double accent = at == 0.0 ? 1.0 : random_.range(0.72, 0.9);
                add(span, span.start + at, voice_.ring * beat(), pitch, voice_.velocity * accent, true);
            }
        }
    }

    // One note of a phrase, timed in beats from the phrase's start. Its step is a move from the
    // note before, not a pitch, so the same phrase can start anywhere.
    struct MotifNote {
        double beat;
        double beats;
        int step;
        bool strong;
    };

    // A phrase of scale steps, made once per section name so a returning section sings it again.
    std::vector<MotifNote> motif(const std::string& section) {
        auto it = motifs_.find(section);
        if (it != motifs_.end()) return it->second;
        // A source of its own, seeded by voice and section name, means that making a phrase takes
        // no draws from random_.
        Random random(hashSeed((voice_.name + "/" + section).c_str(), score_.seed));
        double total = voice_.phrase * score_.meter * score_.chordBars;
        std::vector<MotifNote> out;
        for (double p = 0.0; p < total - 1e-6; p += voice_.step) {
            double inBar = std::fmod(p, score_.meter);
            // The bar's start is strong, and so is its middle in even meters: beats 0 and 2 of
            // four, but only beat 0 of three.
            bool strong =
                inBar < 1e-6 || (score_.meter % 2 == 0 && std::fabs(inBar - score_.meter / 2.0) < 1e-6);
            // A density of 0.8 becomes 1.0 on strong places and 0.56 on weak ones.
            double chance = voice_.density * (strong ? 1.25 : 0.7);
            if (!random.chance(chance)) continue;
            static const int steps[] = {-1, 1, -1, 1, 2, -2, 0, 1, -1, 3, -3, 2};
            out.push_back({p, 0.0, steps[random.below(12)], strong});
        }
        // Fewer than two notes make no phrase, so two strong ones at the start and the middle take
        // their place.
        if (out.size() < 2) out = {{0.0, 0.0, 0, true}, {total / 2.0, 0.0, 1, true}};
        for (size_t i = 0; i < out.size(); ++i) {
            double next = i + 1 < out.size() ? out[i + 1].beat : total;
            // A note lasts until the next one or for the ring time, whichever is shorter. The last
            // may ring twice as long, but not past the phrase's end.
            out[i].beats = std::min(next - out[i].beat, voice_.ring * (i + 1 < out.size() ? 1.0 : 2.0));
        }
        motifs_[section] = out;
        return out;
    }

    // Searches outwards, trying the lower step first, and accepts a chord tone in any octave. With
    // chord steps 0, 2 and 4, step 8 becomes 7, although 9 is as near. Seven distances cover the
    // whole scale, so only a chord without steps reaches the final return.
    int snapToChord(int step, const Chord& chord) const {
        for (int d = 0; d < 7; ++d) {
            for (int s : {step - d, step + d}) {
                for (int t : chord.steps)
                    if (floorMod(s - t, 7) == 0) return s;
            }
        }
        return step;
    }

    void melody() {
        const int centre = key_.nearestStep(centreOf(voice_));
        const int low = centre - voice_.range / 2, high = low + voice_.range;
        // Carried over from phrase to phrase and section to section, so the tune goes on from
        // where it stopped.
        int current = centre;
        std::map<std::string, int> heard;  // how often each section name's phrase has been sung
        for (size_t first = 0; first < spans_.size();) {
            const ChordSpan& head = spans_[first];
            size_t sectionEnd = first;
            while (sectionEnd < spans_.size() && spans_[sectionEnd].section == head.section) ++sectionEnd;
            double level = levelIn(score_, head, voice_);
            const std::string& name = score_.sections[head.section].name;
            // Phrases are counted in beats, so sections whose chords are timed in seconds get no
            // melody.
            if (level > 0.0 && !score_.sections[head.section].seconds &&
                !score_.sections[head.section].untilSync) {
                std::vector<MotifNote> phrase = motif(name);
                // Zero on the first visit, which sings the phrase as made; on later visits some
                // steps are altered by one.
                int times = heard[name]++;
                double chordBeats = score_.meter * score_.chordBars;
                for (size_t p = first; p < sectionEnd; p += voice_.phrase) {
                    for (const MotifNote& m : phrase) {
                        // Finds the chord under the note: beat 5 with four beats per chord is the
                        // second chord of the phrase. The tiny addition keeps a note on a boundary
                        // from falling into the chord before.
                        size_t c = p + static_cast<size_t>(m.beat / chordBeats + 1e-9);
                        if (c >= sectionEnd) break;
                        int step = m.step;
                        if (times > 0 && random_.chance(0.15)) step += random_.chance(0.5) ? 1 : -1;
                        current += step;
                        // Folds the tune back into its range instead of stopping at the edge: with
                        // high at 24, 26 becomes 22. The snap below comes afterwards and may still
                        // step slightly outside.
                        if (current > high) current = 2 * high - current;
                        if (current < low) current = 2 * low - current;
                        if (m.strong) current = snapToChord(current, spans_[c].chord);
                        double at = spans_[p].start + m.beat * beat();
                        add(spans_[c], at, m.beats * beat(), key_.note(current),
                            voice_.velocity * random_.range(0.85, 1.0), true);
                    }
                }
            }
            first = sectionEnd;
        }
    }

    void rhythm() {
        const double bar = score_.meter * beat();
        // The pattern always fills one bar: 16 characters over a 2-second bar give 0.125 s each.
        const double step = bar / voice_.rhythm.size();
        for (const ChordSpan& span : spans_) {
            double level = levelIn(score_, span, voice_);
            if (level <= 0.0) continue;
            for (double at = 0.0; at < span.length - 1e-6; at += step) {
                // The place is counted from the chord's start and wraps at each bar. The final
                // remainder keeps a rounded-up quotient inside the pattern.
                size_t k = static_cast<size_t>(std::fmod(at + 1e-6, bar) / step) % voice_.rhythm.size();
                char c = voice_.rhythm[k];
                if (c == '.') continue;
                double velocity = voice_.velocity * (c == 'x' ? 1.0 : 0.5) * random_.range(0.85, 1.0);
                // The last argument leaves the pitch as the voice gives it, untouched by the
                // section's change of key.
                add(span, span.start + at, voice_.ring * beat(), voice_.pitch, velocity, true, false);
            }
        }
    }

    // Notes placed exactly on the record's cues, on the tones of the chord sounding there.
    void cues(double length) {
        const auto& layer = voice_.cue == "palette" ? score_.record.palette : score_.record.accent;
        if (!layer) return;
        int i = 0;
        for (double t : layer->times(length)) {
            // Spans include their start but not their end, so a cue exactly on a change takes the
            // new chord.
            auto span = std::find_if(spans_.begin(), spans_.end(), [t](const ChordSpan& s) {
                return t >= s.start && t < s.start + s.length;
            });
            if (span == spans_.end()) continue;
            double level = levelIn(score_, *span, voice_);
            if (level <= 0.0) continue;
            std::vector<int> tones = chordNotes(key_, span->chord, bottomOf(voice_) + 6);
            int n = static_cast<int>(tones.size());
            // Advances only for cues that sound; those outside the chords or in silent sections do
            // not use up the pattern.
            int index = voice_.pattern[i++ % voice_.pattern.size()];
            int pitch = tones[floorMod(index, n)] + 12 * floorDiv(index, n);
            add(*span, t, voice_.ring * beat(), pitch, voice_.velocity, false);
        }
    }

    void written() {
        // Bypasses add, so section levels, key changes and loosening do not touch these notes.
        for (const WrittenNote& n : voice_.notes) push(n.at, n.length, n.pitch, n.velocity * voice_.velocity);
    }

    const Score& score_;
    const Key& key_;
    const std::vector<ChordSpan>& spans_;
    const Voice& voice_;
    Random random_;
    std::vector<Note> notes_;
    std::map<std::string, std::vector<MotifNote>> motifs_;
};

}  // namespace

Arrangement arrange(const Score& score) {
    Key key(score.tonic, score.mode);
    Arrangement out;
    out.chords = layChords(score);
    out.length = out.chords.empty() ? 0.0 : out.chords.back().start + out.chords.back().length;
    // Written notes may reach beyond the chords. The length must take in all voices before the
    // first is written, or earlier parts would be cut too short.
    for (const Voice& voice : score.voices) {
        double end = out.length;
        for (const WrittenNote& n : voice.notes) end = std::max(end, n.at + n.length);
        out.length = end;
    }
    for (const Voice& voice : score.voices) {
        VoiceWriter writer(score, key, out.chords, voice);
        // The part points at the score's own voice, so the score must outlive the arrangement.
        out.parts.push_back({&voice, writer.write(out.length)});
    }
    return out;
}

}  // namespace synth
