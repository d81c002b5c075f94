#pragma once
// The soundtrack report: for every rendered track its chapter, lead, levels and spectrum, and
// the figures that say whether the chapters sound like worlds of their own: how far apart the
// octave profiles of tracks of different chapters lie, how wide the brightness spreads, and
// which tracks share an instrument set, a room, or both.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Score.hpp"
#include "Spectrum.hpp"

namespace synth {

struct TrackReport {
    std::string name;
    std::string chapter;      // from the chapter list; "opening" for a track no chapter lists
    std::string lead;         // instrument and preset of the score's lead voice
    std::string instruments;  // the kinds of instrument the score plays, sorted and joined
    std::string setup;        // the instrument set with the size of the room
    std::string reverb;       // size, damping and predelay of its room
    double seconds = 0.0;
    double peakDb = -200.0;
    double rmsDb = -200.0;
    Spectrum spectrum;
};

// How far apart two tracks of different chapters sound.
struct TrackDistance {
    std::string a, b;
    double db = 0.0;
};

// One figure the soundtrack is held to, with what it reached.
struct Goal {
    std::string name;  // a short key: "pairs", "chapters", "centroids", ...
    std::string text;  // what it asks, for people
    double value = 0.0;
    bool met = false;
};

struct SoundtrackReport {
    // Goals: every pair of tracks of different chapters, and every two chapters' mean profiles,
    // at least this far apart; pairs within the margin of the goal are listed by name.
    static constexpr double kPairGoalDb = 6.0;
    static constexpr double kChapterGoalDb = 8.0;
    static constexpr double kPairMarginDb = 1.0;

    std::vector<TrackReport> tracks;
    std::vector<TrackDistance> across;  // every pair of tracks of different chapters, closest first
    std::vector<std::string> chapters;  // sorted
    // Distance between the mean octave profiles of chapters i and j (the mean of each band's dB
    // over the chapter's tracks). It is never more than the mean of the pairs' distances, so
    // it is the stricter of the two ways to average.
    std::vector<std::vector<double>> chapterDistances;
    double medianAcross = 0.0;  // median profile distance of tracks of different chapters, dB
    double medianWithin = 0.0;  // the same for tracks of one chapter
    double centroidLow = 0.0, centroidHigh = 0.0;
    std::vector<std::string> sharedInstruments;  // "a = b" for tracks with one instrument set
    std::vector<std::string> sharedSetups;       // ... with one instrument set in rooms of one size
    std::vector<std::string> sharedReverbs;      // ... in one room

    // How many octaves the brightness centroids span.
    double centroidOctaves() const;
    double closestAcross() const;
    double closestChapters() const;
    // Every goal with its figure; the soundtrack passes when all are met.
    std::vector<Goal> goals() const;
    bool passes() const;
};

// Track name to chapter name, from the chapter list file ({"paths": [{"name", "music": [...]}]}).
std::map<std::string, std::string> readChapters(const std::filesystem::path& file);

// Decodes and analyses the rendered file of every score (`audio`/NAME.ogg) on `jobs` threads.
// Throws ScoreError when a file is missing or unreadable.
SoundtrackReport reportSoundtrack(const std::vector<Score>& scores,
                                  const std::map<std::string, std::string>& chapters,
                                  const std::filesystem::path& audio, unsigned jobs);

nlohmann::json reportJson(const SoundtrackReport& report);
// The README's soundtrack table and the figures under it.
std::string reportMarkdown(const SoundtrackReport& report);

}  // namespace synth
