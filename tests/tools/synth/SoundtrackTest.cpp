// The rendered soundtrack: files for every catalogue track, level goals, cues on musical events,
// reproducible renders and clear errors for broken scores. The synth is run as the build made it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/LevelFiles.hpp"
#include "tests/support/MusicWorld.hpp"
#include "tests/support/TempFolder.hpp"

namespace musictest {
namespace {

using levelfiles::readJson;

namespace fs = std::filesystem;
using nlohmann::json;

// Scores are read from the source tree, while the rendered audio, timing records and effects are
// read from the built resources.
const fs::path kSource = TESSIVA_SOURCE_DIR;
const fs::path kResources = TESSIVA_RESOURCES_DIR;

// The synth is looked up beside the game executable, so both must end up in the same build folder.
fs::path synth() {
    return fs::path(TESSIVA_GAME_EXE).parent_path() / "synth";
}

struct SynthRun {
    // Stays -1 when the shell cannot be started, so that case reads as a failure. After a run it
    // holds what pclose returns, a wait status and not a plain exit code, so compare it only with
    // 0.
    int status = -1;
    std::string out;
};

// Runs the synth with fixed arguments of our own (paths made by the test), capturing its output.
SynthRun runSynth(const std::vector<std::string>& args) {
    // Quotes keep a path with spaces in one piece for the shell. An argument must not hold a
    // single quote itself, as that would end the quoting.
    std::string command = "'" + synth().string() + "'";
    for (const auto& a : args) command += " '" + a + "'";
    // Error messages join the normal output in one string, so a test can search it for a message
    // or show it when a run fails.
    command += " 2>&1";
    SynthRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // The pipe is read to its end before pclose. Closing it early could kill a synth that is still
    // writing and turn a good run into a nonzero status.
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

// A file that cannot be opened gives an empty string, so check the size before comparing two
// results: two missing files would count as equal.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The score a catalogue track is rendered from.
fs::path scoreOf(const music::Track& track) {
    // The names differ only in folder and extension: a track at "musicbox.ogg" has its score at
    // content/music/musicbox.json.
    return kSource / "content" / "music" / fs::path(track.path).replace_extension(".json");
}

TEST(Soundtrack, TheCatalogueHoldsEveryShortcutTheChapterListNames) {
    // Added by hand because both sources below list music by chapter. They must bring at least 25
    // more entries to reach the 26 asserted.
    std::vector<std::string> shortcuts{"almost"};
    json paths = readJson(kResources / "data" / "paths.json");
    if (paths.is_object() && paths.contains("paths")) {
        for (const auto& path : paths["paths"])
            for (const auto& s : path.value("music", json::array()))
                shortcuts.push_back(s.get<std::string>());
    } else {
        for (const auto& [name, music] : chapterMusic())
            shortcuts.insert(shortcuts.end(), music.begin(), music.end());
    }
    // Without this floor, a list that came out nearly empty would leave the loop below with little
    // to check and the test would pass.
    ASSERT_GE(shortcuts.size(), 26u);
    for (const auto& s : shortcuts) EXPECT_NE(music::getTrackByShortcut(s), nullptr) << s;
}

TEST(Soundtrack, EveryCatalogueTrackHasItsScoreFileAndRecord) {
    ASSERT_EQ(music::TRACKS().size(), 26u);
    // Sets drop duplicates, so two tracks with the same shortcut or file would leave 25 entries
    // and fail the counts after the loop.
    std::set<std::string> shortcuts, files;
    for (const auto& track : music::TRACKS()) {
        SCOPED_TRACE(track.shortcut);
        shortcuts.insert(track.shortcut);
        files.insert(track.path);
        EXPECT_EQ(fs::path(track.path).extension(), ".ogg");
        EXPECT_TRUE(fs::exists(kResources / music::MUSIC_PATH / track.path));
        json score = readJson(scoreOf(track));
        ASSERT_TRUE(score.is_object());
        EXPECT_EQ(score.value("title", ""), track.title);
        EXPECT_EQ(score.value("album", ""), track.album);
        // A track without data and a score without "sync" both become an empty string here, so the
        // two must name the same record or both name none.
        EXPECT_EQ(score.value("sync", ""), track.data.value_or(""));
        if (track.data) {
            EXPECT_TRUE(fs::exists(kResources / music::DATA_PATH / (*track.data + ".json")));
        }
    }
    EXPECT_EQ(shortcuts.size(), 26u);
    EXPECT_EQ(files.size(), 26u);
    // The loop above finds tracks without a score. Counting the folder finds the opposite, a score
    // that no track uses.
    size_t scores = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "content" / "music"))
        scores += entry.path().extension() == ".json";
    EXPECT_EQ(scores, 26u);
    EXPECT_TRUE(fs::exists(kResources / music::EFFECTS_PATH));
}

TEST(Soundtrack, RenderedTracksAreLongEnoughNeverClipAndAreEquallyLoud) {
    std::vector<std::string> args{"measure"};
    for (const auto& track : music::TRACKS())
        args.push_back((kResources / music::MUSIC_PATH / track.path).string());
    // The effects file goes last, after all the tracks, so that levels[i] belongs to track i and
    // levels.back() to the effects file.
    args.push_back((kResources / music::EFFECTS_PATH).string());
    SynthRun run = runSynth(args);
    ASSERT_EQ(run.status, 0) << run.out;
    // With exceptions off, unreadable text gives a discarded value, which fails the array check
    // and prints the synth's output instead of throwing.
    json levels = json::parse(run.out, nullptr, false);
    ASSERT_TRUE(levels.is_array()) << run.out;
    ASSERT_EQ(levels.size(), music::TRACKS().size() + 1);
    // Both start outside the expected range, so the first track replaces them. Tracks between
    // -18.5 and -17.0 have a spread of 1.5 and pass; -19.5 to -17.0 is 2.5 and fails the limit of
    // 2.0.
    double quietest = 0, loudest = -200;
    for (size_t i = 0; i < music::TRACKS().size(); ++i) {
        const json& l = levels[i];
        SCOPED_TRACE(l["file"].get<std::string>());
        EXPECT_GE(l["seconds"].get<double>(), 90.0);
        EXPECT_LE(l["seconds"].get<double>(), 125.0);
        EXPECT_LE(l["peak"].get<double>(), -1.0);
        quietest = std::min(quietest, l["rms"].get<double>());
        loudest = std::max(loudest, l["rms"].get<double>());
    }
    EXPECT_LE(loudest - quietest, 2.0);
    EXPECT_GT(quietest, -30.0);
    const json& tap = levels.back();
    EXPECT_LE(tap["peak"].get<double>(), -1.0);
    EXPECT_LT(tap["seconds"].get<double>(), 0.5);
    EXPECT_GT(tap["rms"].get<double>(), -40.0);
}

TEST(Soundtrack, TracksWithTimingRecordsPutEveryCueOnAMusicalEvent) {
    files::setDirectory(files::Directory::Resource, kResources);
    for (const auto& track : music::TRACKS()) {
        if (!track.data) continue;
        SCOPED_TRACE(track.shortcut);
        SynthRun run = runSynth({"events", scoreOf(track).string()});
        ASSERT_EQ(run.status, 0) << run.out;
        json events = json::parse(run.out);
        // The synth reports seconds and the timing record counts in milliseconds, so every time is
        // multiplied by 1000 first: 2.5 becomes 2500.
        const double length = events["length"].get<double>() * 1000;
        // Chord times are checked against the palette cues. The accents come only from voices that
        // play on the accent cue, so a note of another voice that happens to fall there does not
        // count.
        std::vector<double> chords, accents;
        for (const auto& c : events["chords"]) chords.push_back(c["at"].get<double>() * 1000);
        for (const auto& [name, voice] : events["voices"].items())
            if (voice["play"] == "cue" && voice["cue"] == "accent")
                for (const auto& n : voice["notes"]) accents.push_back(n["at"].get<double>() * 1000);
        ASSERT_FALSE(accents.empty());

        auto record = music::loadTimingRecord(*track.data);
        ASSERT_TRUE(record && record->palette && record->accent);
        // Times match when they are less than 1 ms apart, which absorbs rounding from the
        // conversion to milliseconds.
        auto near = [](const std::vector<double>& times, double t) {
            return std::any_of(times.begin(), times.end(), [t](double x) { return std::fabs(x - t) < 1.0; });
        };
        int palette = 0, accent = 0;
        // Cues count from 1, so the buffer time itself is not a cue. With a buffer of 4000 and an
        // iteration of 2000 the first is at 6000, then 8000. The loop ends only when a cue reaches
        // the track's length, so the iteration must be positive.
        for (int n = 1;; ++n) {
            double t = record->palette->buffer + n * *record->palette->iteration;
            if (t >= length) break;
            EXPECT_TRUE(near(chords, t)) << "palette cue " << n << " at " << t << " ms";
            ++palette;
        }
        for (int n = 1;; ++n) {
            double t = record->accent->buffer + n * *record->accent->iteration;
            if (t >= length) break;
            EXPECT_TRUE(near(accents, t)) << "accent cue " << n << " at " << t << " ms";
            ++accent;
        }
        // A record whose first cue lies past the end of the track would check nothing above, so a
        // minimum number of cues is required.
        EXPECT_GE(palette, 8);
        EXPECT_GE(accent, 8);
        // After the opening, every chord changes on the palette grid.
        for (double c : chords) {
            if (c < record->palette->buffer) continue;
            // This is the reverse of the cue loops: they ask for a chord at each cue, this asks
            // for a grid point at each chord. With a buffer of 4000 and an iteration of 2000, a
            // chord at 8000 is 2.0 steps and passes, one at 9000 is 2.5 and fails.
            double steps = (c - record->palette->buffer) / *record->palette->iteration;
            EXPECT_NEAR(steps, std::round(steps), 1e-6) << "chord at " << c << " ms";
        }
    }
}

TEST(Soundtrack, RendersAreReproducibleFromTheScore) {
    // Each render gets a folder of its own, so the second cannot overwrite the first or pick up
    // its file.
    testsupport::TempFolder a("synth"), b("synth"), c("synth");
    const fs::path score = kSource / "content" / "music" / "musicbox.json";
    for (const fs::path* dir : {&a.path(), &b.path()})
        ASSERT_EQ(runSynth({"render", "--seconds", "3", "--out", dir->string(), score.string()}).status, 0);
    std::string first = readBytes(a.path() / "musicbox.ogg");
    // Rules out two missing or empty files passing as identical renders.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, readBytes(b.path() / "musicbox.ogg"));

    // Another seed is another performance.
    json changed = readJson(score);
    changed["seed"] = changed["seed"].get<int>() + 1;
    fs::create_directories(c.path() / "scores");
    // The records go beside the changed score, in the same relative place as in content/music, so
    // that the seed is the only difference between the renders.
    fs::copy(kSource / "content" / "music" / "data", c.path() / "scores" / "data");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the synth reads it. A named stream would have to be closed first.
    std::ofstream(c.path() / "scores" / "musicbox.json") << changed.dump();
    ASSERT_EQ(runSynth({"render", "--seconds", "3", "--out", c.path().string(),
                        (c.path() / "scores" / "musicbox.json").string()})
                  .status,
              0);
    EXPECT_NE(first, readBytes(c.path() / "musicbox.ogg"));
}

TEST(Soundtrack, BrokenScoresAreRefusedByName) {
    struct Case {
        const char* what;
        // Edits a fresh copy of the shipped musicbox score. The edits rely on its voice "box" and
        // on its second section, so renaming either there means changing the cases here.
        std::function<void(json&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"misspelt field", [](json& s) { s["tempoo"] = 90; }, "unknown field \"tempoo\""},
        {"unknown preset", [](json& s) { s["voices"]["box"]["preset"] = "kazoo"; },
         "unknown bell preset \"kazoo\""},
        {"unknown tone setting",
         [](json& s) {
             // A list of pairs that start with a string becomes a JSON object, here {"wobble": 1}.
             s["voices"]["box"]["tone"] = {{"wobble", 1}};
         },
         "unknown tone setting \"wobble\""},
        {"unreadable chord", [](json& s) { s["sections"][1]["chords"][0] = "IX"; },
         "cannot read chord \"IX\""},
        {"unknown voice", [](json& s) { s["sections"][1]["voices"]["tuba"] = 1; }, "unknown voice \"tuba\""},
        {"no opening before the grid", [](json& s) { s["sections"].erase(0); },
         "open with \"seconds\": \"sync\""},
        {"record outside its folder", [](json& s) { s["sync"] = "../music-box"; }, "must name a record"},
        {"missing record", [](json& s) { s["sync"] = "nothing"; }, "cannot open"},
        {"lead of no voice", [](json& s) { s["lead"] = "tuba"; }, "\"lead\" names no voice"},
        {"swell out of range",
         [](json& s) {
             // Two numbers become a JSON array, a swell from 0.2 to 2. The message asked for is
             // the one that describes the accepted forms.
             s["sections"][1]["voices"]["box"] = {0.2, 2};
         },
         "or a pair [from, to]"},
        {"unknown lead preset", [](json& s) { s["voices"]["box"]["instrument"] = "lead"; },
         "unknown lead preset \"musicbox\""},
        {"unknown mallet setting",
         [](json& s) {
             // Instrument and preset change together, so that the tone setting is what gets
             // refused and not a preset that the mallet does not know.
             s["voices"]["box"]["instrument"] = "mallet";
             s["voices"]["box"]["preset"] = "marimba";
             s["voices"]["box"]["tone"] = {{"ratio", 2}};
         },
         "unknown tone setting \"ratio\""},
    };
    testsupport::TempFolder dir("synth");
    fs::copy(kSource / "content" / "music" / "data", dir.path() / "data");
    const json original = readJson(kSource / "content" / "music" / "musicbox.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the original each time keeps the fault of one case out of the next.
        json score = original;
        c.change(score);
        std::ofstream(dir.path() / "broken.json") << score.dump();
        SynthRun run = runSynth(
            {"render", "--out", (dir.path() / "out").string(), (dir.path() / "broken.json").string()});
        // A nonzero status alone could come from a synth that never started, so the message must
        // match too, and no audio file may be left behind.
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(dir.path() / "out" / "broken.ogg"));
    }
}

// The soundtrack report of the given scores, rendered into `audio`, as JSON; `passes` is whether
// the synth should find every goal met (it exits 1 otherwise, after printing the report).
// A held sine of one pitch in a room of the given size: the plainest score the report can measure.
json heldSine(const std::string& title, double pitch, double roomSize) {
    // The reverb level and the voice's own reverb are both 0, so scores can name different rooms
    // and still sound alike. That lets the tests separate what a score declares from what is
    // measured. Pitch is a note number, where 69 is 440 Hz.
    return {{"title", title},
            {"seed", 1},
            {"lead", "sine"},
            {"reverb", {{"size", roomSize}, {"damping", 0.5}, {"level", 0.0}}},
            {"voices",
             {{"sine",
               {{"instrument", "bass"},
                {"preset", "sub"},
                {"play", "notes"},
                {"reverb", 0},
                {"notes", {{{"at", 0}, {"pitch", pitch}, {"length", 6}}}}}}}}};
}

json report(const fs::path& chapters, const fs::path& audio, const std::vector<fs::path>& scores,
            bool passes = true) {
    std::vector<std::string> args{"report", "--chapters", chapters.string(), "--audio", audio.string()};
    for (const fs::path& score : scores) args.push_back(score.string());
    SynthRun run = runSynth(args);
    // A non-fatal check, because gtest's ASSERT macros only work in functions returning void. The
    // report is still returned when the status is not the expected one.
    EXPECT_EQ(run.status == 0, passes) << run.out;
    // Failed goals are named on stderr beside the JSON line.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') return json::parse(line, nullptr, false);
    // No report line gives null, and a damaged line gives a discarded value. Neither is an object,
    // so callers assert is_object() before reading fields.
    return json();
}

// The goal of that name in a report.
json goal(const json& r, const std::string& name) {
    for (const json& g : r.value("goals", json::array()))
        if (g.value("name", "") == name) return g;
    // Records the missing name as a failure here, since the empty object returned says nothing
    // about which goal was wanted.
    ADD_FAILURE() << "no goal " << name;
    return json::object();
}

std::vector<fs::path> shippedScores() {
    std::vector<fs::path> scores;
    for (const auto& entry : fs::directory_iterator(kSource / "content" / "music"))
        if (entry.path().extension() == ".json") scores.push_back(entry.path());
    // Directory order is unspecified, so sorting gives the synth the same argument order on every
    // machine.
    std::sort(scores.begin(), scores.end());
    return scores;
}

TEST(Soundtrack, EveryChapterSoundsLikeAWorldOfItsOwn) {
    json r = report(kSource / "data" / "paths.json", kResources / music::MUSIC_PATH, shippedScores());
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["tracks"].size(), 26u);
    // Comparing with an empty array, and not just testing for emptiness, makes a failure print the
    // tracks that share a set-up.
    EXPECT_EQ(r["sharedSetups"], json::array());
    EXPECT_EQ(r["sharedReverbs"], json::array());
    EXPECT_GE(r["medianAcross"].get<double>(), 6.0);
    EXPECT_GE(r["centroidOctaves"].get<double>(), 2.0);
    std::set<std::string> chapters;
    for (const json& t : r["tracks"]) {
        SCOPED_TRACE(t["name"].get<std::string>());
        chapters.insert(t["chapter"].get<std::string>());
        EXPECT_FALSE(t["lead"].get<std::string>().empty());
        // An opening that builds, rather than every layer at full level from the first second.
        EXPECT_GE(t["fullLevel"].get<double>(), 4.0);
    }
    EXPECT_EQ(chapters.size(), 6u);  // the five chapters and the opening track

    // Every track stands apart from every track of another chapter, and the chapters further still.
    ASSERT_EQ(r["across"].size(), 274u);
    // Close pairs are collected first, so one failure lists them all.
    std::vector<std::string> close;
    for (const json& pair : r["across"])
        if (pair["distance"].get<double>() < 6.0)
            close.push_back(pair["a"].get<std::string>() + " and " + pair["b"].get<std::string>());
    EXPECT_EQ(close, std::vector<std::string>()) << close.size() << " pairs under 6 dB";
    const json& names = r["chapters"];
    ASSERT_EQ(names.size(), 6u);
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_GE(r["chapterDistances"][i][j].get<double>(), 8.0) << names[i] << " and " << names[j];
        }
    for (const json& g : r["goals"]) EXPECT_TRUE(g["met"].get<bool>()) << g["goal"] << ": " << g["value"];
    EXPECT_TRUE(r["passes"].get<bool>());
}

TEST(Soundtrack, TheReportMeasuresATuneAndFindsSharedSetUps) {
    testsupport::TempFolder dir("synth");
    const fs::path scores = dir.path() / "scores", audio = dir.path() / "audio";
    fs::create_directories(scores);
    std::ofstream(dir.path() / "paths.json") << json{
        {"paths",
         {{{"name", "one"}, {"music", {"tone", "copy"}}}, {{"name", "two"}, {"music", {"room", "dark"}}}}}};
    // A held A at 440 Hz, a pure sine, in rooms: the same, the same, a larger one, a darker one.
    json tone = heldSine("Tone", 69, 0.3);
    // Each variant changes one reverb field. All four keep the title "Tone", so the names in the
    // results below come from the file names.
    json room = tone, dark = tone;
    room["reverb"]["size"] = 0.6;
    dark["reverb"]["damping"] = 0.9;
    std::ofstream(scores / "tone.json") << tone;
    std::ofstream(scores / "copy.json") << tone;
    std::ofstream(scores / "room.json") << room;
    std::ofstream(scores / "dark.json") << dark;
    std::vector<fs::path> files{scores / "tone.json", scores / "copy.json", scores / "room.json",
                                scores / "dark.json"};
    std::vector<std::string> render{"render", "--out", audio.string()};
    for (const fs::path& f : files) render.push_back(f.string());
    ASSERT_EQ(runSynth(render).status, 0);

    // Four tracks of one sound in two chapters miss the goals of chapters apart, and say so.
    json r = report(dir.path() / "paths.json", audio, files, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_FALSE(r["passes"].get<bool>());
    // Two tracks in each of two chapters give 2 * 2 = 4 pairs across.
    EXPECT_EQ(r["across"].size(), 4u);
    EXPECT_NEAR(r["closestAcross"].get<double>(), 0.0, 0.5);
    EXPECT_FALSE(goal(r, "pairs")["met"].get<bool>());
    EXPECT_FALSE(goal(r, "chapters")["met"].get<bool>());
    EXPECT_FALSE(goal(r, "setups")["met"].get<bool>());
    EXPECT_FALSE(goal(r, "rooms")["met"].get<bool>());
    EXPECT_TRUE(goal(r, "leads")["met"].get<bool>());
    EXPECT_TRUE(goal(r, "peaks")["met"].get<bool>());
    EXPECT_TRUE(goal(r, "loudness")["met"].get<bool>());
    // All four use the same instrument and preset, so each of the 4 * 3 / 2 = 6 pairs shares it.
    EXPECT_EQ(r["sharedInstruments"].size(), 6u);
    // "room" is missing because its reverb size differs, while "dark" still matches with another
    // damping: size counts towards a set-up, damping does not. The reverb comparison below does
    // include damping, which leaves only the exact copy.
    EXPECT_EQ(r["sharedSetups"], json::array({"tone = copy", "tone = dark", "copy = dark"}));
    EXPECT_EQ(r["sharedReverbs"], json::array({"tone = copy"}));
    for (const json& t : r["tracks"]) {
        EXPECT_NEAR(t["centroid"].get<double>(), 440.0, 30.0);
        EXPECT_GT(t["bands"][3].get<double>(), -1.0);  // the octave around 500 Hz holds the tone
        EXPECT_EQ(t["lead"], "bass sub");
    }
    EXPECT_NEAR(r["medianAcross"].get<double>(), 0.0, 0.5);
}

TEST(Soundtrack, ChaptersAreComparedByTheirMeanProfiles) {
    testsupport::TempFolder dir("synth");
    const fs::path scores = dir.path() / "scores", audio = dir.path() / "audio";
    fs::create_directories(scores);
    // Held tones three octaves apart, each in a room of its own.
    auto tone = [&](const std::string& name, double pitch, double size) {
        std::ofstream(scores / (name + ".json")) << heldSine(name, pitch, size);
        return scores / (name + ".json");
    };
    // Notes 45 and 81 are 110 Hz and 880 Hz. The four room sizes all differ, so no two scores
    // declare the same reverb.
    std::vector<fs::path> files{tone("low", 45, 0.3), tone("high", 81, 0.4), tone("deep", 45, 0.5),
                                tone("bright", 81, 0.6)};
    std::vector<std::string> render{"render", "--out", audio.string()};
    for (const fs::path& f : files) render.push_back(f.string());
    ASSERT_EQ(runSynth(render).status, 0);
    struct Case {
        const char* what;
        json chapters;
        bool pairsApart, chaptersApart;
    };
    const std::vector<Case> cases{
        // Each chapter holds a low and a high tone: alike on average, though two of the pairs
        // across them are far apart, so the mean of the pairs would pass them.
        {"mixed", {{"one", {"low", "high"}}, {"two", {"deep", "bright"}}}, false, false},
        // Low against high: every pair across and the averages far apart.
        {"apart", {{"one", {"low", "deep"}}, {"two", {"high", "bright"}}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json list = {{"paths", json::array()}};
        for (const auto& [name, music] : c.chapters.items())
            list["paths"].push_back({{"name", name}, {"music", music}});
        // Only the chapter list is rewritten for each case. The same four renders are measured
        // again under another grouping.
        std::ofstream(dir.path() / "paths.json") << list;
        // Held tones reach full level at once, so the build-up goal fails either way.
        json r = report(dir.path() / "paths.json", audio, files, false);
        ASSERT_TRUE(r.is_object());
        ASSERT_EQ(r["chapters"], json::array({"one", "two"}));
        EXPECT_EQ(r["across"].size(), 4u);
        const double between = r["chapterDistances"][0][1].get<double>();
        EXPECT_EQ(between, r["chapterDistances"][1][0].get<double>());
        EXPECT_EQ(r["chapterDistances"][0][0].get<double>(), 0.0);
        EXPECT_EQ(between >= 8.0, c.chaptersApart) << between;
        EXPECT_EQ(goal(r, "chapters")["met"].get<bool>(), c.chaptersApart);
        EXPECT_EQ(goal(r, "pairs")["met"].get<bool>(), c.pairsApart);
        EXPECT_FALSE(goal(r, "build-up")["met"].get<bool>());
        double mean = 0;
        // Four is the number of pairs checked above. In the mixed case two pairs are nearly alike
        // and two far apart: distances of 0, 0, 20 and 20 would average 10 and clear the limit of
        // 8, although the chapters' averages match.
        for (const json& pair : r["across"]) mean += pair["distance"].get<double>() / 4;
        EXPECT_LE(between, mean + 1e-9);
        if (!c.chaptersApart) {
            EXPECT_GT(mean, 8.0);
        }
    }
}

TEST(Soundtrack, VoicesSwellThroughASectionAndALiftMovesItsKey) {
    testsupport::TempFolder dir("synth");
    fs::copy(kSource / "content" / "music" / "data", dir.path() / "data");
    json score = readJson(kSource / "content" / "music" / "musicbox.json");
    // Replaces all the voices of the third section: box swells from 0.1 to 1.0 and chime stays at
    // full level.
    score["sections"][2]["voices"] = {{"box", {0.1, 1.0}}, {"chime", 1}};
    std::ofstream(dir.path() / "plain.json") << score;
    // The only difference between the two scores, so their notes can be compared index by index.
    score["sections"][2]["transpose"] = 2;
    std::ofstream(dir.path() / "lifted.json") << score;
    auto events = [&](const char* name) {
        SynthRun run = runSynth({"events", (dir.path() / name).string()});
        EXPECT_EQ(run.status, 0) << run.out;
        return json::parse(run.out, nullptr, false);
    };
    json plain = events("plain.json"), lifted = events("lifted.json");
    ASSERT_TRUE(plain.is_object() && lifted.is_object());
    // Both times are found as the earliest chord of their section. If the third section had no
    // chords, both would stay at 1e9 and the assertion below would stop the test.
    double start = 1e9, end = 1e9;  // the section runs until the next one begins
    for (const json& c : plain["chords"]) {
        if (c["section"] == 2) start = std::min(start, c["at"].get<double>());
        if (c["section"] == 3) end = std::min(end, c["at"].get<double>());
    }
    ASSERT_LT(start, end);
    const json& box = plain["voices"]["box"]["notes"];
    const json& moved = lifted["voices"]["box"]["notes"];
    ASSERT_EQ(box.size(), moved.size());
    double early = 0, late = 0;
    int inside = 0;
    for (size_t i = 0; i < box.size(); ++i) {
        double at = box[i]["at"].get<double>();
        // Times are in seconds. Both edges move 0.01 earlier, so a note slightly ahead of the beat
        // belongs to the section it leads into.
        bool in = at >= start - 0.01 && at < end - 0.01;
        // Notes outside the section must not move at all, so a lift that carried on into the next
        // section would fail here.
        EXPECT_EQ(moved[i]["pitch"].get<double>() - box[i]["pitch"].get<double>(), in ? 2.0 : 0.0) << at;
        if (!in) continue;
        ++inside;
        // The position within the section, from 0 to 1. In a section from 20 to 40 s, a note at 23
        // s has 0.15 and counts as early, one at 37 s has 0.85 and counts as late. The middle half
        // is left out.
        double share = (at - start) / (end - start);
        if (share < 0.25) early = std::max(early, box[i]["velocity"].get<double>());
        if (share > 0.75) late = std::max(late, box[i]["velocity"].get<double>());
    }
    EXPECT_GE(inside, 8);
    // An even rise from 0.1 to 1.0 stands at 0.325 after the first quarter, about a third of the
    // end level. Asking for a factor of 2 leaves room for notes of uneven strength.
    EXPECT_GT(late, 2.0 * early);
}

}  // namespace
}  // namespace musictest
