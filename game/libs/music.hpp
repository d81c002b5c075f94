#pragma once
// The music engine: one streamed track at a time on a reserved channel, played through the
// current chapter's list and on for ever, faded in at start and resume and across chapters,
// three music and three tap-sound volume levels, the current track's title, album and links,
// and the music-timed cues (music_cues.hpp) restarted on every change of track.
// Module-level state; everything runs on the game's thread.
//   music::init();                      // when the splash scene moves on
//   music::fadeToNextPath(3);           // a swipe to chapter 3
//   music::playEffect();                // a block is pressed
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Text.hpp"
#include "game/libs/music_catalogue.hpp"
#include "game/libs/music_cues.hpp"

namespace music {

inline constexpr int CHANNEL = 1;  // reserved: short sounds never take it
inline constexpr int INIT_TRACK_INDEX = 1;
inline constexpr std::array<double, 3> VOLUME_LEVELS{0, 0.5, 1};
inline constexpr std::array<double, 3> VOLUME_LEVELS_EFFECTS{0, 0.2, 0.4};
inline constexpr double FADE_DURATION = 3000;
inline constexpr double FADE_DURATION_SHORT = 1500;
inline constexpr const char* MUSIC_PATH = "audio/music/";
inline constexpr const char* EFFECTS_PATH = "audio/effects/tap.wav";

// The chapter played when none is named: the initial chapter by date, fixed on first use.
const std::string& INIT_PATH_NAME();

// One chapter's tracks, in the order of its music list.
struct PathSet {
    int id = 0;  // position in the chapter list, from 1
    std::string name;
    std::vector<std::string> titles, albums, filepaths;
    std::vector<std::optional<std::string>> data;
    int count() const { return static_cast<int>(titles.size()); }
};

// Where the player is, as the scenes say on arriving and leaving: on the home screens every
// chapter but the holiday one goes back to its first track after each one, and in a level the
// menus' cue timer is not started with a track.
enum class Place { Elsewhere, Home, Level };
// A scene about to show; and one about to hide, which leaves the place unless the scene coming
// in (told first) has already taken it.
void enter(Place place);
void leave(Place place);

// Sets up the engine and plays the last chapter's music; nothing when already set up.
void init();
// Clears the set-up flag so the next init runs in full (game reset).
void reset();
// Selects a chapter's set (absent: INIT_PATH_NAME) and its first track index.
void start(const std::optional<std::string>& pathName = std::nullopt);
// Stops what plays and plays the next track of the current set.
void load();

// Brings a playing track from 0 to the target volume over FADE_DURATION (else sets it at once).
// While a track fades out for a change of chapter, fadeIn and fadeTo leave it to its stop: the
// next track fades in to the volume of the setting.
void fadeIn();
// Music volume 0 at once.
void setQuiet();
// Fades a playing track to 0 over FADE_DURATION_SHORT; it keeps playing silently.
void fadeOut();
// Fades a playing track to the target volume over FADE_DURATION_SHORT (after a volume toggle).
void fadeTo();
// Moves to a chapter's music (past PATH_COUNT: the initial chapter) with a fade out and in.
void fadeToNextPath(int pathid);

// Plays the tap sound once on a free channel, loaded afresh.
void playEffect();
// The target music volume and the tap-sound volume, 0 to 1, from the settings.
double getVolumeLevel();
double getEffectsVolumeLevel();
// Writes "effectsVolume" (0, 1 or 2).
void setEffectsVolume(int level);
// Sets the music channel to the target volume at once.
void updateVolume();
// Whether the music channel is below the target volume.
bool isQuiet();

// The current track's title and album, and its album's links.
std::string getCurrentTrackTitle();
std::string getCurrentAlbumTitle();
// What the pages show of them: the title in double quotes and the album once the track is
// heard, nothing before (nor for a track that cannot be had).
std::string getShownTrackTitle();
std::string getShownAlbumTitle();
AlbumLinks getCurrentAlbumLinks();
// The links record of an album; the first record (the artist's pages) for an album without one.
AlbumLinks getAlbumLinks(const std::string& album);
// The current track's timing record name, if it has one.
std::optional<std::string> getCurrentTimingRecord();

// Registers a text that shows the title (in double quotes) or the album; null forgets it.
// The engine does not own them: a label that has gone is skipped.
void setTrackLabel(const display::TextPtr& label);
void setAlbumLabel(const display::TextPtr& label);
void clearTrackLabel();
void clearAlbumLabel();

// The first catalogue record with this shortcut, or null.
const Track* getTrackByShortcut(const std::string& shortcut);
// The first chapter set with this name, or null.
const PathSet* getPathSetByName(const std::string& name);

// The music channel's state and controls.
bool isPlaying();
bool isPaused();
void pause();
void resume();
void rewind();
void stop();

// State for the level menu and for checks: set-up flag, the current set (null when none) and
// the track index into it.
bool isInitialized();
const PathSet* getCurrentPathSet();
int getTrackIndex();

// Forgets everything, as at launch: not set up, INIT_PATH_NAME to be fixed again (the engine's
// reset, through game/reset.hpp).
void unload();

}  // namespace music
