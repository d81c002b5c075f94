/*
 * Turns a set of scores and their rendered files into one report, then writes that as JSON or
 * Markdown. reportSoundtrack() first fills each track's row with what the score alone tells, then
 * lets worker threads add the measured figures, and only after joining them sorts the rows and
 * compares them pairwise. The texts built for instruments, setup and room double as comparison
 * keys: two tracks share something when their texts are equal.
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

// The set drops repeats and sorts, so the order and number of voices do not matter: voices on
// harp, pad and harp give "harp pad".
std::string instrumentSet(const Score& score) {
    std::set<std::string> kinds;
    for (const Voice& v : score.voices) kinds.insert(v.instrument);
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : " ") + k;
    return out;
}

// Rounding decides what counts as one room: sizes 0.849 and 0.851 both print as 0.85 and match, if
// damping and predelay match too.
std::string room(const Score& score) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f/%.2f/%.3f", score.reverb.size, score.reverb.damping,
                  score.reverb.predelay);
    return text;
}

// Size has three decimals here against two in room(), so 0.849 and 0.851 make different setups.
std::string setup(const Score& score) {
    char size[16];
    std::snprintf(size, sizeof size, " in %.3f", score.reverb.size);
    return instrumentSet(score) + size;
}

// Gives an empty text when no voice bears the lead's name.
std::string leadOf(const Score& score) {
    for (const Voice& v : score.voices)
        if (v.name == score.lead) return v.instrument + " " + v.preset;
    return "";
}

// Takes its own copy because it sorts. An even count averages the middle two, so 1, 3, 4, 10 gives
// 3.5; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Runs on a worker thread and writes only to the track and error slot it is handed. When decoding
// fails the track keeps its placeholder figures, and the caller learns of it only through a
// non-empty `error`.
void analyse(TrackReport& track, const std::filesystem::path& file, std::string& error) {
    auto decoded = decodeVorbis(file, error);
    if (!decoded) return;
    Levels levels = measure(decoded->samples);
    // The sample count covers all channels together: 882000 samples in stereo at 44100 Hz last 10
    // seconds.
    track.seconds = static_cast<double>(decoded->samples.size()) / decoded->channels / decoded->rate;
    track.peakDb = levels.peakDb;
    track.rmsDb = levels.rmsDb;
    track.spectrum = analyseSpectrum(decoded->samples, decoded->channels, decoded->rate);
}

// Pairs of tracks whose text under `field` is the same.
std::vector<std::string> shared(const std::vector<TrackReport>& tracks, std::string TrackReport::*field) {
    // As j starts past i, a pair appears once and no track meets itself. Three tracks with equal
    // text yield three pairs, so the length of this list counts pairs, not tracks.
    std::vector<std::string> out;
    for (size_t i = 0; i < tracks.size(); ++i)
        for (size_t j = i + 1; j < tracks.size(); ++j)
            if (tracks[i].*field == tracks[j].*field) out.push_back(tracks[i].name + " = " + tracks[j].name);
    return out;
}

// Needs the spectra filled in. Each pair of tracks goes to one of two lists, by whether the
// chapters are equal; a list left empty has a median of 0.
void summarise(SoundtrackReport& report) {
    std::vector<double> across, within;
    const auto& t = report.tracks;
    for (size_t i = 0; i < t.size(); ++i)
        for (size_t j = i + 1; j < t.size(); ++j)
            (t[i].chapter == t[j].chapter ? within : across)
                .push_back(profileDistance(t[i].spectrum, t[j].spectrum));
    report.medianAcross = median(across);
    report.medianWithin = median(within);
    // Without tracks there is no element to dereference, and both centroids stay 0.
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

// `format` must consume exactly one double. Only a leading hyphen is replaced, so -14.2 under
// "%.2f" becomes 14.20 behind a true minus sign.
std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    std::string out = text;
    if (!out.empty() && out[0] == '-') out = "\u2212" + out.substr(1);  // a real minus sign
    return out;
}

}  // namespace

// Each doubling counts one: 500 Hz to 2000 Hz is 2 octaves. The guard covers a report without
// tracks, where the ratio would be 0/0.
double SoundtrackReport::centroidOctaves() const {
    return centroidLow > 0.0 ? std::log2(centroidHigh / centroidLow) : 0.0;
}

std::map<std::string, std::string> readChapters(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Parsing without exceptions yields a discarded value on bad or absent input. That is no
    // object, so the check below reports it as well.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_object() || !list.contains("paths") || !list["paths"].is_array())
        throw ScoreError(file.string() + ": not a chapter list");
    std::map<std::string, std::string> out;
    for (const auto& chapter : list["paths"]) {
        if (!chapter.is_object() || !chapter.value("name", nlohmann::json()).is_string())
            throw ScoreError(file.string() + ": a chapter without a name");
        // A chapter without "music" adds nothing, and entries that are not texts are skipped. A
        // track listed twice keeps the last chapter naming it.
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
    // One slot per score, so threads never write to the same string. The tracks are all in place
    // by now too: growing that vector during the run would invalidate the references the workers
    // hold.
    std::vector<std::string> errors(scores.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    // At least one thread and no more than there are scores: 8 jobs for 3 scores start 3, and 0
    // jobs start 1.
    for (unsigned k = 0; k < std::max(1u, std::min<unsigned>(jobs, scores.size())); ++k) {
        threads.emplace_back([&] {
            // Each fetch of the shared counter claims one index, so no file is analysed twice and
            // a thread that finishes early takes the next.
            for (size_t i = next++; i < scores.size(); i = next++)
                analyse(report.tracks[i], audio / (scores[i].name + ".ogg"), errors[i]);
        });
    }
    for (auto& thread : threads) thread.join();
    // Read only after the joins. The first failure in score order is thrown, whichever thread
    // finished first.
    for (const std::string& error : errors)
        if (!error.empty()) throw ScoreError(error);
    // Must follow the analysis, which relies on tracks[i] belonging to scores[i]. Being stable,
    // the sort keeps score order within a chapter.
    std::stable_sort(report.tracks.begin(), report.tracks.end(),
                     [](const TrackReport& a, const TrackReport& b) { return a.chapter < b.chapter; });
    summarise(report);
    return report;
}

nlohmann::json reportJson(const SoundtrackReport& report) {
    // An explicit array, so a report without tracks gives [] and not null.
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
    return {{"tracks", tracks},
            {"medianAcross", report.medianAcross},
            {"medianWithin", report.medianWithin},
            {"centroidLow", report.centroidLow},
            {"centroidHigh", report.centroidHigh},
            {"centroidOctaves", report.centroidOctaves()},
            {"sharedInstruments", report.sharedInstruments},
            {"sharedSetups", report.sharedSetups},
            {"sharedReverbs", report.sharedReverbs}};
}

// The heading, the divider and the row loop must agree on eight columns. The closing figures come
// from summarise(), and the shared counts are pairs.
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
    return out.str();
}

}  // namespace synth
