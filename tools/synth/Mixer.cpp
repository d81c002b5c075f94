/*
 * Collects rendered notes in a dry stereo bus and two mono sends, then turns them into the
 * finished track. All notes must be played before applyEffects, which adds its returns into the
 * dry bus and so should run once, before master. Mastering works on a copy: it fades, measures,
 * scales to the target loudness and limits last, because the scaling can push peaks over the
 * ceiling.
 */
#include "Mixer.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace synth {

Levels measure(const std::vector<float>& interleaved) {
    double peak = 0.0, power = 0.0;
    for (float v : interleaved) {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        power += static_cast<double>(v) * v;
    }
    Levels levels;
    levels.peakDb = gainToDb(peak);
    // The mean is over the samples of both channels together; an empty buffer keeps the default
    // rmsDb instead of dividing by zero.
    if (!interleaved.empty())
        levels.rmsDb = gainToDb(std::sqrt(power / static_cast<double>(interleaved.size())));
    return levels;
}

Mixer::Mixer(long frames)
    : frames_(frames),
      left_(frames, 0.0f),
      right_(frames, 0.0f),
      reverbSend_(frames, 0.0f),
      delaySend_(frames, 0.0f) {}

void Mixer::play(Sound& sound, long start, const Send& send) {
    constexpr int kBlock = 256;
    float l[kBlock], r[kBlock];
    // A negative start is moved to 0, so the note plays whole but late; a start at or past the end
    // plays nothing.
    for (long at = std::max(0L, start); at < frames_; at += kBlock) {
        int count = static_cast<int>(std::min<long>(kBlock, frames_ - at));
        // Sounds add into their buffers, so the previous block must be cleared or it would be
        // mixed in again.
        std::fill(l, l + count, 0.0f);
        std::fill(r, r + count, 0.0f);
        bool alive = sound.render(l, r, count);
        for (int i = 0; i < count; ++i) {
            left_[at + i] += l[i] * send.dry;
            right_[at + i] += r[i] * send.dry;
            float mono = 0.5f * (l[i] + r[i]);
            reverbSend_[at + i] += mono * send.reverb;
            delaySend_[at + i] += mono * send.delay;
        }
        // Tested after mixing, because the block in which a sound ends still holds its tail.
        if (!alive) break;
    }
}

void Mixer::applyEffects(const ReverbSettings& reverb, float reverbLevel, const DelaySettings& delay,
                         float delayLevel) {
    // The echoes also go through the room, so they sit in the same space as the notes.
    std::vector<float> echoes(frames_, 0.0f), echoesRight(frames_, 0.0f);
    Delay(delay).process(delaySend_.data(), echoes.data(), echoesRight.data(), frames_, delayLevel);
    // Working on a copy leaves reverbSend_ holding only what the notes sent.
    std::vector<float> send = reverbSend_;
    for (long i = 0; i < frames_; ++i) {
        left_[i] += echoes[i];
        right_[i] += echoesRight[i];
        send[i] += 0.3f * (echoes[i] + echoesRight[i]);
    }
    Reverb(reverb).process(send.data(), left_.data(), right_.data(), frames_, reverbLevel);
}

std::vector<float> Mixer::master(const MasterSettings& settings) const {
    std::vector<float> out(static_cast<size_t>(frames_) * 2);
    long fade = std::min(frames_, static_cast<long>(settings.fadeOut * kSampleRate));
    for (long i = 0; i < frames_; ++i) {
        float gain = 1.0f;
        long left = frames_ - i;
        // left runs down to 1, so halfway through the fade the gain is 0.25. With no fade this is
        // never true and the division is not reached.
        if (left < fade) {
            float x = static_cast<float>(left) / static_cast<float>(fade);
            gain = x * x;  // a gentle curve that lands softly at silence
        }
        out[2 * i] = left_[i] * gain;
        out[2 * i + 1] = right_[i] * gain;
    }
    Levels levels = measure(out);
    // A silent track is left alone: lifting -190 dB to -20 would take 170 dB of gain.
    if (levels.rmsDb > -190.0) {
        float gain = static_cast<float>(dbToGain(settings.targetRmsDb - levels.rmsDb));
        for (float& v : out) v *= gain;
    }
    limit(out, settings.ceilingDb);
    return out;
}

void limit(std::vector<float>& interleaved, double ceilingDb) {
    const float ceiling = static_cast<float>(dbToGain(ceilingDb));
    const long frames = static_cast<long>(interleaved.size() / 2);
    const long window = static_cast<long>(0.005 * kSampleRate);  // 5 ms of look-ahead
    const float release = static_cast<float>(std::exp(-1.0 / (0.15 * kSampleRate)));

    // The gain each frame needs on its own.
    std::vector<float> need(frames);
    for (long i = 0; i < frames; ++i) {
        // Both channels share one gain, so limiting does not shift the stereo image.
        float peak = std::max(std::fabs(interleaved[2 * i]), std::fabs(interleaved[2 * i + 1]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // The smallest need over the window ahead, then a slow recovery after it.
    std::vector<float> held(frames);
    // Frame indices whose needs rise from front to back, so the front is the smallest in the
    // window. Walking backwards, a new frame removes those that need no more reduction than it
    // does; each index enters and leaves once, keeping the pass linear in time.
    std::deque<long> minima;
    for (long i = frames - 1; i >= 0; --i) {
        while (!minima.empty() && need[minima.back()] >= need[i]) minima.pop_back();
        minima.push_back(i);
        while (minima.front() > i + window - 1) minima.pop_front();
        held[i] = need[minima.front()];
    }
    float recovering = 1.0f;
    for (long i = 0; i < frames; ++i) {
        // The gain drops at once but recovers by closing its gap to 1 with a 0.15 s time constant:
        // from 0.5 it is back to about 0.82 after 0.15 s.
        recovering = std::min(held[i], 1.0f - (1.0f - recovering) * release);
        held[i] = recovering;
    }
    // Averaging over the same window turns the step into a ramp that still reaches each peak's
    // need in time: every frame of the window before a peak already holds it.
    double sum = 0.0;
    for (long i = 0; i < frames; ++i) {
        sum += held[i];
        // The average subtracts old entries of held, so held must stay unchanged during this loop.
        if (i >= window) sum -= held[i - window];
        long count = std::min(i + 1, window);
        float gain = static_cast<float>(sum / static_cast<double>(count));
        interleaved[2 * i] *= gain;
        interleaved[2 * i + 1] *= gain;
    }
}

}  // namespace synth
