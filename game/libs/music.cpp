#include "game/libs/music.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "engine/system/System.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace music {
namespace {

struct Engine {
    std::optional<std::string> initPathName;  // fixed on first use
    bool initialized = false;
    std::vector<PathSet> sets;
    int currentSet = -1;  // index into sets; -1 for none
    int trackIndex = 0;
    audio::SoundPtr stream;
    std::string title, album;
    std::optional<std::string> data;
    AlbumLinks links;
    std::weak_ptr<display::Text> trackLabel, albumLabel;
    bool nextReady = false;
    // Whether the current track is heard yet: the pages name it only then (a browser may still
    // be fetching it, or failing to).
    bool heard = false;
    // Each load starts a new play; an end notice from an older play is stale and starts nothing.
    uint64_t play = 0;
    Place place = Place::Elsewhere;
};

Engine& engine() {
    static Engine e;
    return e;
}

// Nothing plays at launch; the channel is the engine's, so the track is stopped before it is forgotten.
[[maybe_unused]] const bool registered = resets::add("music", [] {
    stop();
    unload();
});

PathSet* currentSet() {
    Engine& e = engine();
    // The pointer returned below is good only until init or unload replaces the sets.
    if (e.currentSet < 0 || e.currentSet >= static_cast<int>(e.sets.size())) return nullptr;
    return &e.sets[static_cast<size_t>(e.currentSet)];
}

// A volume level 0, 1 or 2 from a setting; anything else stored reads as the key's default.
size_t levelSetting(const settings::WholeKey& key) {
    return static_cast<size_t>(settings::read(key));
}

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// One set per chapter of the chapter list; false (with the log line) when a shortcut is unknown.
bool buildPathSets(std::vector<PathSet>& sets) {
    auto list = gamedata::loadAllPathsFile();
    if (!list || !list->contains("paths") || !(*list)["paths"].is_array()) {
        logging::print("music load error: no chapter list");
        return false;
    }
    const int initial = globals::getPathIDByName(INIT_PATH_NAME());
    int i = 0;
    for (const auto& path : (*list)["paths"]) {
        // A set's id is its position in the list, counted from 1, and is not read from the entry.
        ++i;
        std::vector<std::string> shortcuts;
        if (path.contains("music") && path["music"].is_array()) {
            // An entry that is not a string is turned into its JSON text, so a number 5 is looked
            // up as "5".
            for (const auto& s : path["music"])
                shortcuts.push_back(s.is_string() ? s.get<std::string>() : s.dump());
        }
        // The initial chapter gets this track in front of its own list, which makes it track 1
        // there.
        if (i == initial) shortcuts.insert(shortcuts.begin(), "almost");
        PathSet set;
        set.id = i;
        set.name = path.contains("name") && path["name"].is_string() ? path["name"].get<std::string>() : "";
        for (const std::string& shortcut : shortcuts) {
            const Track* track = getTrackByShortcut(shortcut);
            if (!track) {
                logging::print("music load error: " + joined(shortcuts));
                return false;
            }
            set.titles.push_back(track->title);
            set.albums.push_back(track->album);
            set.filepaths.push_back(track->path);
            set.data.push_back(track->data);
        }
        sets.push_back(std::move(set));
    }
    return true;
}

void updateLabels() {
    Engine& e = engine();
    if (auto label = e.trackLabel.lock()) label->setText(getShownTrackTitle());
    if (auto label = e.albumLabel.lock()) label->setText(getShownAlbumTitle());
}

// The index of the next track: on in the set's order, back to the first after the last, and on
// the home scene of every chapter but the holiday one always the first again.
int nextIndex(const PathSet& set, int index) {
    int next = index + 1;
    if (next > set.count()) next = 1;
    if (engine().place == Place::Home && globals::getCurrentPathName() != "holiday") next = 1;
    return next;
}

void onTrackEnd(uint64_t play, const audio::EndEvent& event) {
    Engine& e = engine();
    if (play != e.play) return;
    // A play cut short without a pending change of chapter, for example by stop, starts nothing.
    if (event.completed || e.nextReady) load();
}

}  // namespace

const std::string& INIT_PATH_NAME() {
    Engine& e = engine();
    if (!e.initPathName) e.initPathName = globals::pathName(globals::getInitialPathID());
    return *e.initPathName;
}

void init() {
    Engine& e = engine();
    if (e.initialized) return;
    // Called for its side effect: it pins the initial chapter's name before buildPathSets and
    // start compare against it.
    INIT_PATH_NAME();
    e.initialized = true;
    audio::reserveChannels(CHANNEL);
    // With the volume at 0, load finds the channel quiet and fades the first track in, unless the
    // player's level is 0 as well.
    setQuiet();
    // Filled as a local list, so chapters read before an unknown shortcut never reach the engine.
    std::vector<PathSet> sets;
    if (!buildPathSets(sets)) {
        e.sets.clear();
        e.currentSet = -1;
        logging::print("music load error!");
        return;
    }
    e.sets = std::move(sets);
    clearPaletteAnimationListeners();
    clearAccentAnimationListeners();
    std::string name = gamedata::getPathName(globals::getCurrentPathID());
    // A chapter number without a name falls back to the initial chapter inside start.
    start(name.empty() ? std::nullopt : std::optional<std::string>(name));
    load();
}

void reset() {
    // Only the flag is cleared. Sets, stream and labels stay until the next init, which then runs
    // in full.
    engine().initialized = false;
}

void enter(Place place) {
    engine().place = place;
}

void leave(Place place) {
    if (engine().place == place) engine().place = Place::Elsewhere;
}

void start(const std::optional<std::string>& pathName) {
    Engine& e = engine();
    const std::string name = pathName ? *pathName : INIT_PATH_NAME();
    e.currentSet = -1;
    for (size_t i = 0; i < e.sets.size(); ++i) {
        if (e.sets[i].name == name) {
            e.currentSet = static_cast<int>(i);
            break;
        }
    }
    PathSet* set = currentSet();
    if (!set) return;
    int first = INIT_TRACK_INDEX;
    if (settings::read(settings::keys::introShown) && globals::ONBOARDED && name == INIT_PATH_NAME() &&
        set->count() > 0)
        first = sys::random(1, set->count());
    e.trackIndex = first - 1;
}

void load() {
    Engine& e = engine();
    PathSet* set = currentSet();
    if (!set || set->count() == 0) return;
    e.nextReady = false;
    e.heard = false;
    ++e.play;
    if (isPlaying() || isPaused()) audio::stop(CHANNEL);
    stopTimer();
    e.stream.reset();

    e.trackIndex = nextIndex(*set, e.trackIndex);
    const size_t i = static_cast<size_t>(e.trackIndex - 1);
    e.title = set->titles[i];
    e.album = set->albums[i];
    e.data = set->data[i];
    e.links = getAlbumLinks(e.album);
    updateLabels();

    // A track that cannot be opened leaves the music silent until the next change of track.
    e.stream = audio::loadStream(std::string(MUSIC_PATH) + set->filepaths[i]);
    if (!e.stream) {
        logging::print("music load error: cannot open " + set->filepaths[i]);
        return;
    }
    const uint64_t play = e.play;
    audio::play(e.stream, {.channel = CHANNEL,
                           .loops = 0,
                           .onComplete = [play](const audio::EndEvent& event) { onTrackEnd(play, event); },
                           .onSounding =
                               [play] {
                                   if (play != engine().play) return;
                                   engine().heard = true;
                                   updateLabels();
                               }});
    if (engine().place != Place::Level) initTimer();
    if (isQuiet()) fadeIn();
    // The track after it, ready by the time this one ends (a browser fetches it meanwhile).
    audio::prefetch(std::string(MUSIC_PATH) +
                    set->filepaths[static_cast<size_t>(e.trackIndex % set->count())]);
}

void fadeIn() {
    // A track fading out for a change of chapter goes on to its stop; the next one fades in.
    if (audio::isFadingOut(CHANNEL)) return;
    if (isPlaying()) {
        audio::setVolume(0, CHANNEL);
        audio::fade(CHANNEL, FADE_DURATION, getVolumeLevel());
    } else {
        audio::setVolume(getVolumeLevel(), CHANNEL);
    }
}

void setQuiet() {
    audio::setVolume(0, CHANNEL);
}

void fadeOut() {
    if (isPlaying())
        audio::fade(CHANNEL, FADE_DURATION_SHORT, 0);
    else
        audio::setVolume(0, CHANNEL);
}

void fadeTo() {
    if (audio::isFadingOut(CHANNEL)) return;  // the next track fades in to the new volume
    if (isPlaying()) audio::fade(CHANNEL, FADE_DURATION_SHORT, getVolumeLevel());
}

void fadeToNextPath(int pathid) {
    Engine& e = engine();
    if (e.sets.empty()) return;
    std::optional<std::string> name;
    // A number outside the chapter range leaves the name empty, and start then takes the initial
    // chapter.
    if (pathid >= 1 && pathid <= globals::PATH_COUNT) name = globals::pathName(pathid);
    start(name);
    // Has to be set before the fade, whose end notice loads the new set only because of it. Until
    // then the title, album and links remain those of the old track.
    e.nextReady = true;
    if (isPlaying()) {
        audio::fadeOut(CHANNEL, FADE_DURATION);
    } else {
        setQuiet();
        load();
    }
}

void playEffect() {
    audio::SoundPtr tap = audio::loadSound(EFFECTS_PATH);
    if (!tap) return;
    // The search starts above the music channel, so an effect never takes it. With no channel free
    // the tap is skipped.
    int channel = audio::findFreeChannel(CHANNEL + 1);
    if (channel == 0) return;
    audio::setVolume(getEffectsVolumeLevel(), channel);
    // The channel holds the sound while it plays and lets it go when it ends.
    audio::PlayOptions options;
    options.channel = channel;
    audio::play(tap, options);
}

double getVolumeLevel() {
    return VOLUME_LEVELS[levelSetting(settings::keys::musicVolume)];
}

double getEffectsVolumeLevel() {
    return VOLUME_LEVELS_EFFECTS[levelSetting(settings::keys::effectsVolume)];
}

void setEffectsVolume(int level) {
    settings::set(settings::keys::effectsVolume, std::clamp(level, 0, 2));
}

void updateVolume() {
    audio::setVolume(getVolumeLevel(), CHANNEL);
}

bool isQuiet() {
    // At a music level of 0 this is false even in silence, since the volume cannot lie below 0.
    return audio::getVolume(CHANNEL) < getVolumeLevel();
}

std::string getCurrentTrackTitle() {
    return engine().title;
}

std::string getCurrentAlbumTitle() {
    return engine().album;
}

std::string getShownTrackTitle() {
    return engine().heard ? "\"" + engine().title + "\"" : "";
}

std::string getShownAlbumTitle() {
    return engine().heard ? engine().album : "";
}

AlbumLinks getCurrentAlbumLinks() {
    Engine& e = engine();
    // Before the first load there is no album yet, so the first entry of LINKS stands in.
    if (e.links.album.empty()) return LINKS().front();
    return e.links;
}

AlbumLinks getAlbumLinks(const std::string& album) {
    std::vector<AlbumLinks> links = LINKS();
    auto found =
        std::find_if(links.begin(), links.end(), [&](const AlbumLinks& l) { return l.album == album; });
    // Returned by value because the list is local. LINKS must hold at least one entry, as front on
    // an empty vector is undefined.
    return found != links.end() ? *found : links.front();
}

std::optional<std::string> getCurrentTimingRecord() {
    return engine().data;
}

void setTrackLabel(const display::TextPtr& label) {
    // Held weakly: once the label is destroyed, updateLabels finds nothing to write to. Setting a
    // label does not fill in its text, which comes with the next load.
    engine().trackLabel = label;
}
void setAlbumLabel(const display::TextPtr& label) {
    engine().albumLabel = label;
}
void clearTrackLabel() {
    engine().trackLabel.reset();
}
void clearAlbumLabel() {
    engine().albumLabel.reset();
}

const Track* getTrackByShortcut(const std::string& shortcut) {
    for (const Track& t : TRACKS())
        if (t.shortcut == shortcut) return &t;
    return nullptr;
}

const PathSet* getPathSetByName(const std::string& name) {
    // The result points into the engine's sets and must not be kept across init or unload.
    for (const PathSet& s : engine().sets)
        if (s.name == name) return &s;
    return nullptr;
}

bool isPlaying() {
    return audio::isChannelPlaying(CHANNEL);
}
bool isPaused() {
    return audio::isChannelPaused(CHANNEL);
}
void pause() {
    audio::pause(CHANNEL);
}
void resume() {
    audio::resume(CHANNEL);
}
void rewind() {
    audio::rewind(CHANNEL);
}
void stop() {
    audio::stop(CHANNEL);
}

bool isInitialized() {
    return engine().initialized;
}
const PathSet* getCurrentPathSet() {
    return currentSet();
}
int getTrackIndex() {
    return engine().trackIndex;
}

void unload() {
    resetCues();
    clearPaletteAnimationListeners();
    clearAccentAnimationListeners();
    // Unlike reset, this also drops the sets, the stream, the labels and the pinned initial
    // chapter, so the next init works that chapter out again.
    engine() = Engine{};
}

}  // namespace music
