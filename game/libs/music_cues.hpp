#pragma once
// Cues timed to the music: while a track with a timing record plays outside a level, a 50 ms
// timer on the monotonic clock fires palette cues (the home menu changes its arrangement) and
// accent cues (the play control or the targeted level pulses) at fixed points of the track.
// Cues never change the sound. Timing records live in audio/data/<name>.json.
//   auto pulse = music::makeCueListener([weak] { if (auto self = weak.lock()) self->pulsate(); });
//   music::subscribeAccentAnimation(pulse);   ...   music::unsubscribeAccentAnimation(pulse);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace music {

inline constexpr double CUE_TICK = 50;  // ms between checks
inline constexpr const char* DATA_PATH = "audio/data/";

// One layer of a timing record.
struct CueLayer {
    std::string type;                 // "repeat" or "manual"; any other type gives no cues
    double buffer = 0;                // repeat: ms from the start before the period begins
    std::optional<double> iteration;  // repeat: the period in ms; without it, no cues
    std::vector<double> checkpoints;  // manual: ms from the start of the track, in order
};

struct TimingRecord {
    std::optional<CueLayer> palette;
    std::optional<CueLayer> accent;
};

// The record audio/data/<name>.json, read anew; nothing (with a log line) when the name is not a
// plain record name or the file is missing or malformed.
std::optional<TimingRecord> loadTimingRecord(const std::string& name);

// A cue callback. The same listener may be subscribed more than once; it is told apart from
// others by identity, so keep the pointer to unsubscribe it.
using CueListener = std::shared_ptr<const std::function<void()>>;
CueListener makeCueListener(std::function<void()> fn);

// Starts the cues of the current track from now, when it has a timing record.
void initTimer();
// Starts the 50 ms repeating cue timer (restarting it when it runs).
void startTimer();
// Cancels the cue timer; nothing when none runs.
void stopTimer();
// Whether the cue timer runs.
bool isTimerRunning();
// Milliseconds since the current track's cues started.
double getElapsedTime();

// Appends a listener to a list.
void subscribePaletteAnimation(const CueListener& listener);
void subscribeAccentAnimation(const CueListener& listener);
// Removes the most recently added occurrence of the listener, if any.
void unsubscribePaletteAnimation(const CueListener& listener);
void unsubscribeAccentAnimation(const CueListener& listener);
// Empties a list.
void clearPaletteAnimationListeners();
void clearAccentAnimationListeners();
// Calls every listener of a list in the order they were added.
void dispatchPaletteAnimation();
void dispatchAccentAnimation();

// Stops the timer and forgets the record and counters (the engine's reset of its own state).
void resetCues();

}  // namespace music
