/*
 * Fires palette and accent listeners at the points a track's timing record sets. initTimer reads
 * the current track's record and starts a repeating timer; each tick compares the elapsed time
 * with the next cue of both layers and dispatches those due. Record, counters, start time and
 * listener lists share one static state. The current track must be set before initTimer is called,
 * because it asks the engine for that track's record.
 */
#include "game/libs/music_cues.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/timer/Timer.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "game/libs/music.hpp"
#include "game/libs/switches.hpp"

namespace music {
namespace {

struct Entry {
    // Tells apart two subscriptions of the same listener, so dispatch can see which of them was
    // removed.
    uint64_t id;
    CueListener listener;
};

struct Cues {
    timer::TimerHandle timer;
    double startTime = 0;
    // Both counters hold the number of the next cue, counted from 1, not the number already fired.
    int paletteCounter = 1;
    int accentCounter = 1;
    std::optional<TimingRecord> record;
    std::vector<Entry> palette, accent;
    uint64_t nextId = 1;
};

Cues& cues() {
    static Cues c;
    return c;
}

bool isRecordName(const std::string& name) {
    // The name becomes part of a resource path, so slashes, dots and capitals are refused:
    // "music-box" passes, "Music/Box" does not.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::optional<CueLayer> readLayer(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    // A layer that is missing or no object is absent; inside a layer, a field of the wrong type
    // just keeps its default.
    if (it == record.end() || !it->is_object()) return std::nullopt;
    CueLayer layer;
    if (it->contains("type") && (*it)["type"].is_string()) layer.type = (*it)["type"].get<std::string>();
    if (it->contains("buffer") && (*it)["buffer"].is_number()) layer.buffer = (*it)["buffer"].get<double>();
    if (it->contains("iteration") && (*it)["iteration"].is_number())
        layer.iteration = (*it)["iteration"].get<double>();
    if (it->contains("checkpoints") && (*it)["checkpoints"].is_array()) {
        for (const auto& c : (*it)["checkpoints"])
            if (c.is_number()) layer.checkpoints.push_back(c.get<double>());
        // due looks only at the checkpoint its counter points to, so a late one placed first would
        // hold back all the earlier ones.
        std::sort(layer.checkpoints.begin(), layer.checkpoints.end());
    }
    return layer;
}

// Whether the layer's next cue is due; advances its counter when it is. One cue per call, so
// cues missed during a stall follow one per tick.
bool due(const std::optional<CueLayer>& layer, int& counter, double elapsed) {
    if (!layer) return false;
    if (layer->type == "repeat") {
        // A period of zero or less would make a cue due on every tick once the buffer had passed.
        if (!layer->iteration || *layer->iteration <= 0) return false;
        // With buffer 500 and iteration 2000, the first cue comes once elapsed passes 2500 and the
        // second once it passes 4500.
        if (elapsed <= layer->buffer + counter * *layer->iteration) return false;
    } else if (layer->type == "manual") {
        // After the last checkpoint the counter is one past the size, and the layer stays silent
        // until the counter is set back to 1.
        if (counter > static_cast<int>(layer->checkpoints.size())) return false;
        if (elapsed <= layer->checkpoints[static_cast<size_t>(counter - 1)]) return false;
    } else {
        return false;
    }
    ++counter;
    return true;
}

void tick() {
    Cues& c = cues();
    if (!c.record) return;
    double elapsed = getElapsedTime();
    // A listener here may also cause the record to be cleared. The timer is stopped in that case,
    // so testing it before reading the accent layer keeps an empty record from being read.
    if (due(c.record->palette, c.paletteCounter, elapsed)) dispatchPaletteAnimation();
    // A palette listener may have stopped the cues (the home scene hiding).
    if (isTimerRunning() && due(c.record->accent, c.accentCounter, elapsed)) dispatchAccentAnimation();
}

void subscribe(std::vector<Entry>& list, const CueListener& listener) {
    // Null listeners are dropped here, which lets dispatch call through the pointer without a
    // test.
    if (listener) list.push_back({cues().nextId++, listener});
}

void unsubscribe(std::vector<Entry>& list, const CueListener& listener) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->listener == listener) {
            // A reverse iterator's base points one element further on, so it is advanced first to
            // erase the match itself.
            list.erase(std::next(it).base());
            return;
        }
    }
}

// Listeners may subscribe or unsubscribe while a cue is dispatched: the pass runs over the list
// as it stood, skipping entries removed on the way.
void dispatch(std::vector<Entry>& list) {
    // The copy also shares ownership of the listeners, so one that unsubscribes itself is not
    // destroyed while it runs.
    std::vector<Entry> pass = list;
    for (const Entry& entry : pass) {
        bool present =
            std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.id == entry.id; });
        if (present) (*entry.listener)();
    }
}

}  // namespace

std::optional<TimingRecord> loadTimingRecord(const std::string& name) {
    if (!isRecordName(name)) {
        logging::print("music: no timing record may be named \"" + name + "\"");
        return std::nullopt;
    }
    auto json = loadsavetable::loadResourceObject("music", std::string(DATA_PATH) + name + ".json");
    if (!json) return std::nullopt;
    return TimingRecord{readLayer(*json, "palette"), readLayer(*json, "accent")};
}

CueListener makeCueListener(std::function<void()> fn) {
    // Each call makes a new pointer, so wrapping the same function twice gives two different
    // listeners.
    return std::make_shared<const std::function<void()>>(std::move(fn));
}

void initTimer() {
    Cues& c = cues();
    // Stopping comes before the early returns, so a track without a record does not go on with the
    // previous track's cues.
    stopTimer();
    c.record.reset();
    auto name = getCurrentTimingRecord();
    if (!name) return;
    c.record = loadTimingRecord(*name);
    if (!c.record) return;
    c.paletteCounter = 1;
    c.accentCounter = 1;
    c.startTime = runtime::now();
    startTimer();
}

void startTimer() {
    // Counters and start time are left alone, so a restart goes on from the old position in the
    // record.
    stopTimer();
    // Benchmarks of the home screens compare still pictures.
    if (globals::switches().DEBUG_HOLD_CUES) return;
    cues().timer = timer::performWithDelay(CUE_TICK, tick, 0);
}

void stopTimer() {
    Cues& c = cues();
    if (c.timer.valid()) timer::cancel(c.timer);
    c.timer = {};
}

bool isTimerRunning() {
    return timer::isActive(cues().timer);
}

double getElapsedTime() {
    return runtime::now() - cues().startTime;
}

void subscribePaletteAnimation(const CueListener& listener) {
    subscribe(cues().palette, listener);
}
void subscribeAccentAnimation(const CueListener& listener) {
    subscribe(cues().accent, listener);
}
void unsubscribePaletteAnimation(const CueListener& listener) {
    unsubscribe(cues().palette, listener);
}
void unsubscribeAccentAnimation(const CueListener& listener) {
    unsubscribe(cues().accent, listener);
}
void clearPaletteAnimationListeners() {
    cues().palette.clear();
}
void clearAccentAnimationListeners() {
    cues().accent.clear();
}
void dispatchPaletteAnimation() {
    dispatch(cues().palette);
}
void dispatchAccentAnimation() {
    dispatch(cues().accent);
}

void resetCues() {
    stopTimer();
    // The listener lists and the id counter are kept, so subscriptions outlive this reset.
    Cues& c = cues();
    c.record.reset();
    c.paletteCounter = 1;
    c.accentCounter = 1;
    c.startTime = 0;
}

}  // namespace music
