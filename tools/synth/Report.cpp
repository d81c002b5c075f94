/*
 * Builds a report that compares finished tracks with one another and checks them against fixed
 * goals. reportSoundtrack makes one entry per score from its text, lets worker threads fill in
 * what is measured from the decoded audio, then sorts the entries by chapter and has summarise
 * derive distances, medians and shared setups. The SoundtrackReport methods read those derived
 * fields, so they mean something only after summarise has run. The JSON and Markdown writers
 * format the same report and call goals() for the verdicts, so both show the same results.
 */
#include "Report.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "AudioFile.hpp"
#include "Mixer.hpp"

namespace synth {
namespace {

// The set drops repeats and sorts the kinds, so the text does not depend on voice order: voices
// pad, bell, pad give "bell pad". That lets shared() compare two scores by plain string equality.
std::string instrumentSet(const Score& score) {
    std::set<std::string> kinds;
    for (const Voice& v : score.voices) kinds.insert(v.instrument);
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : " ") + k;
    return out;
}

// Doubles as a comparison key: rooms whose size and damping agree to two decimals and predelay to
// three count as the same room.
std::string room(const Score& score) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f/%.2f/%.3f", score.reverb.size, score.reverb.damping,
                  score.reverb.predelay);
    return text;
}

// Looser than room(): only the reverb size joins the instruments, as in "bell pad in 0.700", so
// two tracks match even when damping or predelay differ.
std::string setup(const Score& score) {
    char size[16];
    std::snprintf(size, sizeof size, " in %.3f", score.reverb.size);
    return instrumentSet(score) + size;
}

// The first voice bearing the score's lead name wins. An empty result means no voice has that
// name, and goals() counts such a track as leadless.
std::string leadOf(const Score& score) {
    for (const Voice& v : score.voices)
        if (v.name == score.lead) return v.instrument + " " + v.preset;
    return "";
}

// Takes a copy because it sorts. An even count averages the middle two: 1, 2, 4, 9 gives 3. An
// empty list gives 0, for instance when no chapter has two tracks.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Runs on a worker thread, so it writes only to the track and error slot it was handed. When
// decoding fails the track keeps its starting values, and the caller looks at the error text after
// joining.
void analyse(TrackReport& track, const std::filesystem::path& file, std::string& error) {
    auto decoded = decodeVorbis(file, error);
    if (!decoded) return;
    Levels levels = measure(decoded->samples);
    // The sample count covers all channels, hence both divisions: 88200 stereo samples at 44100 Hz
    // are one second.
    track.seconds = static_cast<double>(decoded->samples.size()) / decoded->channels / decoded->rate;
    track.peakDb = levels.peakDb;
    track.rmsDb = levels.rmsDb;
    track.spectrum = analyseSpectrum(decoded->samples, decoded->channels, decoded->rate);
}

// Pairs of tracks whose text under `field` is the same.
std::vector<std::string> shared(const std::vector<TrackReport>& tracks, std::string TrackReport::*field) {
    // Starting j after i lists each pair once. The result counts pairs, not tracks: three tracks
    // with equal text give three entries.
    std::vector<std::string> out;
    for (size_t i = 0; i < tracks.size(); ++i)
        for (size_t j = i + 1; j < tracks.size(); ++j)
            if (tracks[i].*field == tracks[j].*field) out.push_back(tracks[i].name + " = " + tracks[j].name);
    return out;
}

// Fills the fields derived from the measured tracks, so it must run after all of them are
// analysed.
void summarise(SoundtrackReport& report) {
    std::vector<double> across, within;
    const auto& t = report.tracks;
    report.across.clear();
    for (size_t i = 0; i < t.size(); ++i)
        for (size_t j = i + 1; j < t.size(); ++j) {
            double d = profileDistance(t[i].spectrum, t[j].spectrum);
            (t[i].chapter == t[j].chapter ? within : across).push_back(d);
            if (t[i].chapter != t[j].chapter) report.across.push_back({t[i].name, t[j].name, d});
        }
    // Ascending order is a rule others rely on: closestAcross() takes the front, and
    // reportMarkdown stops at the first pair beyond its margin.
    std::stable_sort(report.across.begin(), report.across.end(),
                     [](const TrackDistance& a, const TrackDistance& b) { return a.db < b.db; });
    report.medianAcross = median(across);
    report.medianWithin = median(within);

    // The map sorts chapters by name, and that order becomes the shared index of report.chapters,
    // means and both axes of chapterDistances.
    std::map<std::string, std::pair<Spectrum, int>> sums;
    for (const TrackReport& track : t) {
        auto& [sum, count] = sums[track.chapter];
        for (int b = 0; b < Spectrum::kBands; ++b) sum.bandsDb[b] += track.spectrum.bandsDb[b];
        ++count;
    }
    std::vector<Spectrum> means;
    report.chapters.clear();
    for (auto& [name, entry] : sums) {
        report.chapters.push_back(name);
        // This averages the decibel figures themselves, not the power: bands at -20 and -40 dB
        // give -30. The count is at least 1, since an entry exists only once a track has created
        // it.
        for (double& band : entry.first.bandsDb) band /= entry.second;
        means.push_back(entry.first);
    }
    report.chapterDistances.assign(means.size(), std::vector<double>(means.size(), 0.0));
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = 0; j < means.size(); ++j)
            report.chapterDistances[i][j] = profileDistance(means[i], means[j]);

    // With no tracks minmax_element returns the end iterator, which must not be dereferenced; the
    // centroid limits then keep their earlier values.
    if (!t.empty()) {
        auto [low, high] =
            std::minmax_element(t.begin(), t.end(), [](const TrackReport& a, const TrackReport& b) {
                return a.spectrum.centroidHz < b.spectrum.centroidHz;
            });
        report.centroidLow = low->spectrum.centroidHz;
        report.centroidHigh = high->spectrum.centroidHz;
    }
    report.sharedInstruments = shared(t, &TrackReport::instruments);
    report.sharedSetups = shared(t, &TrackReport::setup);
    report.sharedReverbs = shared(t, &TrackReport::reverb);
}

// The format must take exactly one double. Output beyond 31 characters is cut off by snprintf.
std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    std::string out = text;
    if (!out.empty() && out[0] == '-') out = "\u2212" + out.substr(1);  // a real minus sign
    return out;
}

// Loudness every track is brought to, and how far a decoded file may stray from it.
constexpr double kRmsGoalDb = -19.0;
// The goal texts in goals() spell these limits out as words, so a changed constant needs its text
// changed too.
constexpr double kRmsToleranceDb = 0.2;
constexpr double kPeakGoalDb = -1.0;
constexpr double kCentroidGoalOctaves = 2.0;
constexpr double kBuildUpGoalSeconds = 4.0;

}  // namespace

// Each doubling counts as one octave: 500 to 2000 Hz gives 2. A low centroid of zero returns 0
// instead of dividing by it.
double SoundtrackReport::centroidOctaves() const {
    return centroidLow > 0.0 ? std::log2(centroidHigh / centroidLow) : 0.0;
}

// Zero also stands for "no pairs", which is why goals() tests across.empty() before judging the
// value.
double SoundtrackReport::closestAcross() const {
    return across.empty() ? 0.0 : across.front().db;
}

// The -1 marks "nothing seen yet" and is raised to 0 at the end, so fewer than two chapters give
// 0. The diagonal is skipped, as it compares a chapter with itself.
double SoundtrackReport::closestChapters() const {
    double closest = -1.0;
    for (size_t i = 0; i < chapterDistances.size(); ++i)
        for (size_t j = i + 1; j < chapterDistances.size(); ++j)
            if (closest < 0.0 || chapterDistances[i][j] < closest) closest = chapterDistances[i][j];
    return std::max(closest, 0.0);
}

// Goals about pairs or chapters count as met when there is nothing to compare. A report without
// tracks still fails, because its centroid span is 0 and its build-up stays at -1.
std::vector<Goal> SoundtrackReport::goals() const {
    double loudest = -200.0, farthestRms = 0.0, shortestBuildUp = -1.0;
    int leadless = 0;
    for (const TrackReport& t : tracks) {
        loudest = std::max(loudest, t.peakDb);
        // Distance from the goal in either direction: tracks at -19.1 and -18.7 dB give 0.3, which
        // is over the tolerance.
        farthestRms = std::max(farthestRms, std::fabs(t.rmsDb - kRmsGoalDb));
        double buildUp = secondsToFullLevel(t.spectrum);
        if (shortestBuildUp < 0.0 || buildUp < shortestBuildUp) shortestBuildUp = buildUp;
        leadless += t.lead.empty();
    }
    bool twoChapters = chapters.size() > 1;
    return {
        {"pairs", "closest tracks of different chapters \u2265 6 dB apart", closestAcross(),
         across.empty() || closestAcross() >= kPairGoalDb},
        {"chapters", "closest chapters (mean profiles) \u2265 8 dB apart", closestChapters(),
         !twoChapters || closestChapters() >= kChapterGoalDb},
        {"centroids", "brightness centroids span \u2265 2 octaves", centroidOctaves(),
         centroidOctaves() >= kCentroidGoalOctaves},
        {"setups", "no two tracks with one instrument set in rooms of one size",
         static_cast<double>(sharedSetups.size()), sharedSetups.empty()},
        {"rooms", "no two tracks in one room", static_cast<double>(sharedReverbs.size()),
         sharedReverbs.empty()},
        {"leads", "a lead in every score", static_cast<double>(leadless), leadless == 0},
        {"build-up", "every opening \u2265 4 s to full level", std::max(shortestBuildUp, 0.0),
         shortestBuildUp >= kBuildUpGoalSeconds},
        {"peaks", "peaks under \u22121 dBFS", loudest, loudest <= kPeakGoalDb},
        {"loudness", "RMS within 0.2 dB of \u221219 dBFS", farthestRms, farthestRms <= kRmsToleranceDb},
    };
}

bool SoundtrackReport::passes() const {
    auto all = goals();
    return std::all_of(all.begin(), all.end(), [](const Goal& g) { return g.met; });
}

// Turns the chapter list round into a map from track name to chapter name. A track listed twice
// ends up in the later chapter.
std::map<std::string, std::string> readChapters(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Parsing without exceptions yields a discarded value on bad input, which is not an object, so
    // an unreadable file ends in the same ScoreError as a wrongly shaped one.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object() || !list.contains("paths") || !list["paths"].is_array())
        throw ScoreError(file.string() + ": not a chapter list");
    std::map<std::string, std::string> out;
    for (const auto& chapter : list["paths"]) {
        // The null default makes a missing name fail the string test just as a name of the wrong
        // type does.
        if (!chapter.is_object() || !chapter.value("name", nlohmann::json()).is_string())
            throw ScoreError(file.string() + ": a chapter without a name");
        for (const auto& track : chapter.value("music", nlohmann::json::array()))
            if (track.is_string()) out[track.get<std::string>()] = chapter["name"].get<std::string>();
    }
    return out;
}

SoundtrackReport reportSoundtrack(const std::vector<Score>& scores,
                                  const std::map<std::string, std::string>& chapters,
                                  const std::filesystem::path& audio, unsigned jobs) {
    SoundtrackReport report;
    for (const Score& score : scores) {
        auto chapter = chapters.find(score.name);
        // The values are positional and must follow the field order of TrackReport. The levels
        // start at -200 dB, the reading for silence, until analyse() replaces them.
        report.tracks.push_back({score.name,
                                 chapter == chapters.end() ? "opening" : chapter->second,
                                 leadOf(score),
                                 instrumentSet(score),
                                 setup(score),
                                 room(score),
                                 0.0,
                                 -200.0,
                                 -200.0,
                                 {}});
    }
    // One slot per score lets the threads report failures without a lock.
    std::vector<std::string> errors(scores.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    // At least one thread and no more than there are scores: 8 jobs for 3 scores start 3 threads,
    // 0 jobs start 1.
    for (unsigned k = 0; k < std::max(1u, std::min<unsigned>(jobs, scores.size())); ++k) {
        threads.emplace_back([&] {
            // The atomic increment hands each index to one thread only. Entry i of tracks, scores
            // and errors belongs together here, so the tracks must not be reordered or resized
            // before the join.
            for (size_t i = next++; i < scores.size(); i = next++)
                analyse(report.tracks[i], audio / (scores[i].name + ".ogg"), errors[i]);
        });
    }
    for (auto& thread : threads) thread.join();
    // Checked in score order, so the error thrown does not depend on which thread finished first.
    for (const std::string& error : errors)
        if (!error.empty()) throw ScoreError(error);
    // Only now may the order change, as the indices no longer have to match the scores. A stable
    // sort keeps score order within a chapter.
    std::stable_sort(report.tracks.begin(), report.tracks.end(),
                     [](const TrackReport& a, const TrackReport& b) { return a.chapter < b.chapter; });
    summarise(report);
    return report;
}

nlohmann::json reportJson(const SoundtrackReport& report) {
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    nlohmann::json tracks = nlohmann::json::array();
    for (const TrackReport& t : report.tracks) {
        tracks.push_back({{"name", t.name},
                          {"chapter", t.chapter},
                          {"lead", t.lead},
                          {"instruments", t.instruments},
                          {"setup", t.setup},
                          {"reverb", t.reverb},
                          {"seconds", t.seconds},
                          {"peak", t.peakDb},
                          {"rms", t.rmsDb},
                          {"centroid", t.spectrum.centroidHz},
                          {"bands", t.spectrum.bandsDb},
                          {"envelope", t.spectrum.envelopeDb},
                          {"fullLevel", secondsToFullLevel(t.spectrum)}});
    }
    nlohmann::json pairs = nlohmann::json::array();
    for (const TrackDistance& d : report.across)
        pairs.push_back({{"a", d.a}, {"b", d.b}, {"distance", d.db}});
    nlohmann::json goals = nlohmann::json::array();
    for (const Goal& g : report.goals())
        goals.push_back({{"name", g.name}, {"goal", g.text}, {"value", g.value}, {"met", g.met}});
    return {{"tracks", tracks},
            {"across", pairs},
            {"closestAcross", report.closestAcross()},
            {"chapters", report.chapters},
            {"chapterDistances", report.chapterDistances},
            {"closestChapters", report.closestChapters()},
            {"goals", goals},
            {"passes", report.passes()},
            {"medianAcross", report.medianAcross},
            {"medianWithin", report.medianWithin},
            {"centroidLow", report.centroidLow},
            {"centroidHigh", report.centroidHigh},
            {"centroidOctaves", report.centroidOctaves()},
            {"sharedInstruments", report.sharedInstruments},
            {"sharedSetups", report.sharedSetups},
            {"sharedReverbs", report.sharedReverbs}};
}

std::string reportMarkdown(const SoundtrackReport& report) {
    std::ostringstream out;
    out << "| track | chapter | lead | length | peak dBFS | RMS dBFS | centroid | full level |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const TrackReport& t : report.tracks) {
        out << "| " << t.name << " | " << t.chapter << " | " << t.lead << " | " << number("%.1f s", t.seconds)
            << " | " << number("%.2f", t.peakDb) << " | " << number("%.2f", t.rmsDb) << " | "
            << number("%.0f Hz", t.spectrum.centroidHz) << " | "
            << number("%.0f s", secondsToFullLevel(t.spectrum)) << " |\n";
    }
    out << "\nOctave-band profile distance, median: " << number("%.1f", report.medianAcross)
        << " dB between tracks of different chapters, " << number("%.1f", report.medianWithin)
        << " dB within a chapter. Brightness centroids: " << number("%.0f", report.centroidLow) << " to "
        << number("%.0f", report.centroidHigh) << " Hz (" << number("%.2f", report.centroidOctaves())
        << " octaves). Pairs of tracks with one instrument set: " << report.sharedInstruments.size()
        << "; with one set in rooms of one size: " << report.sharedSetups.size()
        << "; in one room: " << report.sharedReverbs.size() << ".\n";

    // Pairs are listed up to a margin above the goal, so those that pass only narrowly show up as
    // well.
    const double margin = SoundtrackReport::kPairGoalDb + SoundtrackReport::kPairMarginDb;
    out << "\nTracks of different chapters: " << report.across.size() << " pairs, the closest "
        << number("%.1f", report.closestAcross()) << " dB apart (goal: at least "
        << number("%.0f", SoundtrackReport::kPairGoalDb) << " dB). Under " << number("%.0f", margin)
        << " dB:";
    int close = 0;
    for (const TrackDistance& d : report.across) {
        if (d.db >= margin) break;
        // The counter is still 0 for the first pair, giving a space instead of a comma; afterwards
        // it tells whether the sentence ends in "none."
        out << (close++ ? ", " : " ") << d.a << "\u2013" << d.b << " " << number("%.1f", d.db);
    }
    out << (close ? "." : " none.") << "\n";

    out << "\nDistance between the chapters' mean octave profiles, dB (goal: at least "
        << number("%.0f", SoundtrackReport::kChapterGoalDb) << " dB for every two chapters):\n\n|";
    // The header opens with an empty cell above the column of row names, so the separator below
    // needs one more column than there are chapters.
    for (const std::string& c : report.chapters) out << " | " << c;
    out << " |\n|---";
    for (size_t i = 0; i < report.chapters.size(); ++i) out << "|---";
    out << "|\n";
    for (size_t i = 0; i < report.chapters.size(); ++i) {
        out << "| " << report.chapters[i];
        for (size_t j = 0; j < report.chapters.size(); ++j)
            out << " | " << (i == j ? std::string("\u2013") : number("%.1f", report.chapterDistances[i][j]));
        out << " |\n";
    }

    out << "\nGoals:\n";
    for (const Goal& g : report.goals())
        out << "- " << (g.met ? "met" : "FAILED") << ": " << g.text << " (" << number("%.2f", g.value)
            << ")\n";
    return out.str();
}

}  // namespace synth
