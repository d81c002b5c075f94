/*
 * Turns a score into finished samples: arrange lays out the notes, each part's instrument plays
 * them into one Mixer, and effects and master then run over the whole mix.
 */
#include "Track.hpp"

#include <cmath>

namespace synth {

RenderedTrack renderTrack(const Score& score, double seconds) {
    Arrangement arrangement = arrange(score);
    double length = arrangement.length;
    if (seconds > 0.0) length = std::min(length, seconds);
    Mixer mixer(static_cast<long>(std::ceil(length * kSampleRate)));
    for (const Part& part : arrangement.parts) {
        const Voice& voice = *part.voice;
        auto instrument = makeInstrument(voice.instrument, voice.preset, voice.tone);
        // Seeded from the voice's name, so adding or reordering voices leaves the others' random
        // draws alone.
        Random random(hashSeed((voice.name + "#sound").c_str(), score.seed));
        Send send{static_cast<float>(dbToGain(voice.gainDb)), static_cast<float>(voice.reverb),
                  static_cast<float>(voice.delay)};
        for (const Note& note : part.notes) {
            // Needs the notes in order of start: the first one past the excerpt ends the part.
            if (note.start >= length) break;
            auto sound = instrument->play(note, random);
            mixer.play(*sound, std::lround(note.start * kSampleRate), send);
        }
    }
    DelaySettings delay = score.delay;
    delay.time = score.delayBeats * score.beatSeconds();
    mixer.applyEffects(score.reverb, static_cast<float>(score.reverbLevel), delay,
                       static_cast<float>(score.delayLevel));
    MasterSettings master;
    master.targetRmsDb = score.rmsDb;
    // At most half the length, so a 6 s excerpt fades over 3 s, not the default 4.
    master.fadeOut = std::min(score.fadeOut, length / 2.0);
    return {mixer.master(master), static_cast<double>(mixer.frames()) / kSampleRate};
}

}  // namespace synth
