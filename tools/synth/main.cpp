// The soundtrack synthesiser: renders the game's music and its tap sound from the scores in
// content/music/, and measures the files it wrote.
//
//   synth render --out DIR [--jobs N] [--table] [--seconds S] SCORE.json...
//   synth events SCORE.json          the notes and chord changes of a score, as JSON
//   synth measure FILE...            length, peak and RMS of rendered files, as JSON
//   synth report --chapters FILE --audio DIR [--jobs N] [--markdown] SCORE.json...
//                                    chapters, leads, spectra and how far apart the tracks sound;
//                                    exits 1 when the soundtrack misses one of its goals
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Arranger.hpp"
#include "AudioFile.hpp"
#include "Report.hpp"
#include "Track.hpp"

namespace {

using namespace synth;

// The decoded file must stay at or below this; the master aims a little lower.
constexpr double kPeakGoalDb = -1.0;

// The hand-over between render and one worker. output starts as the target folder and becomes the
// file's path once the track is rendered; render counts a job without a result as failed and
// prints its error.
struct Job {
    std::filesystem::path score;
    std::filesystem::path output;
    std::optional<FileLevels> result;
    std::string error;
};

// Returns the exit code 2, so that callers can return its result directly. The text goes to stderr
// because stdout carries the JSON or the table.
int usage() {
    std::fprintf(stderr,
                 "usage: synth render --out DIR [--jobs N] [--table] [--seconds S] SCORE.json...\n"
                 "       synth events SCORE.json\n"
                 "       synth measure FILE...\n"
                 "       synth report --chapters FILE --audio DIR [--jobs N] [--markdown] SCORE.json...\n");
    return 2;
}

// Renders, writes and measures one score. Lossy encoding can lift peaks a little above what
// was limited, so a file that comes back too hot is limited harder and written again.
void renderJob(Job& job, double seconds) {
    // This runs on a worker thread, where an escaping exception would end the whole program;
    // caught here, it is noted in its own job and the others go on.
    try {
        Score score = readScore(job.score);
        RenderedTrack track = renderTrack(score, seconds);
        job.output = job.output / (score.name + "." + score.format);
        // Taken from the name and seed, so the same score gets the same serial each time; the mask
        // clears the sign bit, so the int is not negative.
        int serial = static_cast<int>(hashSeed(score.name.c_str(), score.seed) & 0x7fffffff);
        double ceiling = -2.0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            bool written = score.format == "wav" ? writeWav(job.output, track.samples, job.error)
                                                 : writeVorbis(job.output, track.samples,
                                                               {score.title, score.album}, serial, job.error);
            if (!written) return;
            job.result = measureFile(job.output, job.error);
            if (!job.result) return;
            // Each pass lowers the ceiling by the excess plus 0.2 dB. A file measured at -0.6 is
            // 0.4 too hot, so the ceiling goes from -2.0 to -2.6. The samples are limited in
            // place, so the passes build on one another.
            double over = job.result->levels.peakDb - kPeakGoalDb;
            if (over <= 0.0) return;
            ceiling -= over + 0.2;
            limit(track.samples, ceiling);
        }
        job.error = job.output.string() + ": peaks stay above the goal";
        // The last measurement is of a file that is too hot; left in place, it would make render
        // count the job as done.
        job.result.reset();
    } catch (const std::exception& e) {
        job.error = job.score.string() + ": " + e.what();
    }
}

int render(const std::vector<std::string>& args) {
    std::filesystem::path out;
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool table = false;
    double seconds = 0.0;
    std::vector<Job> work;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last fails its test below and falls through to
        // the '-' branch, which prints the usage.
        bool more = i + 1 < args.size();
        if (a == "--out" && more)
            out = args[++i];
        else if (a == "--jobs" && more)
            jobs = static_cast<unsigned>(std::max(1, std::atoi(args[++i].c_str())));
        else if (a == "--seconds" && more)
            seconds = std::atof(args[++i].c_str());
        else if (a == "--table")
            table = true;
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            work.push_back({a, {}, std::nullopt, {}});
    }
    if (out.empty() || work.empty()) return usage();
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (Job& job : work) job.output = out;

    // Longest scores first would balance better, but the scores are close in length.
    std::atomic<size_t> next{0};
    // The workers share one counter. With three scores and two threads they take 0 and 1, and
    // whoever finishes first takes 2; later values are past the end and stop the loops. No index
    // is given out twice, so the jobs need no lock, but work must not be resized while threads
    // run.
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<size_t>(jobs, work.size()); ++t) {
        threads.emplace_back([&] {
            for (size_t i = next++; i < work.size(); i = next++) renderJob(work[i], seconds);
        });
    }
    // Must come before the results are read, and before next and work, which the threads use by
    // reference, go out of scope.
    for (auto& t : threads) t.join();

    int failures = 0;
    if (table) std::printf("%-14s %9s %10s %10s\n", "track", "length", "peak dBFS", "RMS dBFS");
    // Reported in the order of the arguments, not of completion. One failed score doesn't stop the
    // rest, but it makes the exit code 1.
    for (const Job& job : work) {
        if (!job.result) {
            std::fprintf(stderr, "synth: %s\n", job.error.c_str());
            ++failures;
            continue;
        }
        if (table) {
            std::printf("%-14s %8.1fs %10.2f %10.2f\n", job.output.stem().c_str(), job.result->seconds,
                        job.result->levels.peakDb, job.result->levels.rmsDb);
        }
    }
    return failures ? 1 : 0;
}

// Arranges the score without rendering any audio. Voices are keyed by name, so if two parts shared
// a name, the later would replace the earlier.
int events(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage();
    try {
        Score score = readScore(args[0]);
        Arrangement arrangement = arrange(score);
        nlohmann::json out;
        out["length"] = arrangement.length;
        out["beat"] = score.beatSeconds();
        // Created up front, so a score without chords still prints the key, with an empty array;
        // voices gets an empty object for the same reason.
        out["chords"] = nlohmann::json::array();
        for (const ChordSpan& c : arrangement.chords)
            out["chords"].push_back({{"at", c.start}, {"symbol", c.chord.symbol}, {"section", c.section}});
        out["voices"] = nlohmann::json::object();
        for (const Part& part : arrangement.parts) {
            nlohmann::json notes = nlohmann::json::array();
            for (const Note& n : part.notes)
                notes.push_back({{"at", n.start}, {"pitch", n.pitch}, {"velocity", n.velocity}});
            out["voices"][part.voice->name] = {
                {"play", part.voice->play}, {"cue", part.voice->cue}, {"notes", notes}};
        }
        std::cout << out.dump() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth: %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
}

int measure(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    // An explicit array, so the output is [] rather than null when no file can be measured.
    nlohmann::json out = nlohmann::json::array();
    int failures = 0;
    for (const std::string& file : args) {
        std::string error;
        auto levels = measureFile(file, error);
        // A failed file is left out of the JSON, which still lists the others.
        if (!levels) {
            std::fprintf(stderr, "synth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        out.push_back({{"file", file},
                       {"seconds", levels->seconds},
                       {"peak", levels->levels.peakDb},
                       {"rms", levels->levels.rmsDb}});
    }
    std::cout << out.dump() << "\n";
    return failures ? 1 : 0;
}

int report(const std::vector<std::string>& args) {
    std::filesystem::path chapters, audio;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool markdown = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool more = i + 1 < args.size();
        if (a == "--chapters" && more)
            chapters = args[++i];
        else if (a == "--audio" && more)
            audio = args[++i];
        else if (a == "--jobs" && more)
            jobs = static_cast<unsigned>(std::max(1, std::atoi(args[++i].c_str())));
        else if (a == "--markdown")
            markdown = true;
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            files.push_back(a);
    }
    if (chapters.empty() || audio.empty() || files.empty()) return usage();
    try {
        std::vector<Score> scores;
        for (const std::string& file : files) scores.push_back(readScore(file));
        SoundtrackReport result = reportSoundtrack(scores, readChapters(chapters), audio, jobs);
        if (markdown)
            std::cout << reportMarkdown(result);
        else
            std::cout << reportJson(result).dump() << "\n";
        // The report is printed either way, so a failing soundtrack shows what to mend.
        std::cout.flush();
        if (!result.passes()) {
            for (const Goal& g : result.goals())
                if (!g.met) std::fprintf(stderr, "synth: goal failed: %s (%.2f)\n", g.text.c_str(), g.value);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "synth: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    // Skips the program name and the command; the check on argc above keeps argv + 2 within the
    // array.
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "render") return render(args);
    if (command == "events") return events(args);
    if (command == "measure") return measure(args);
    if (command == "report") return report(args);
    return usage();
}
