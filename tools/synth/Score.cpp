/*
 * Turns a score's JSON text into a checked Score and works out the times that follow from it.
 * readScore drives the work: it loads the JSON, wraps it in a Fields reader, and hands the
 * effects, voices and sections to helpers that build their own Fields with a longer location text.
 * Sections are read after the voices, because their levels must name voices already known. A score
 * that names a timing record then has that record loaded and its sections checked against the
 * record's grid. Values out of range or of the wrong kind end the read with a ScoreError that says
 * where they stand, so no half-filled Score is returned.
 */
#include "Score.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace synth {
namespace {

using nlohmann::json;

// Parser exceptions are rethrown as ScoreError with the file's name in front, so a caller needs to
// handle only one kind of error for a missing or malformed file.
json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ScoreError(file.string() + ": cannot open");
    try {
        return json::parse(in);
    } catch (const json::exception& e) {  // a syntax error, or a number out of a double's range
        throw ScoreError(file.string() + ": " + e.what());
    }
}

// Field readers that name the field in their error.
class Fields {
  public:
    // Keeps only a reference to the JSON value, so that value must outlive the reader. Both
    // members are initialised before the body runs, which is why fail() can already use where_
    // here.
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {
        if (!object_.is_object()) fail("must be an object");
    }
    // Being noreturn, it lets a function such as readLevel end on a failure without returning a
    // value.
    [[noreturn]] void fail(const std::string& what) const { throw ScoreError(where_ + ": " + what); }
    bool has(const char* key) const { return object_.contains(key); }
    const json& at(const char* key) const { return object_.at(key); }

    // The fallback stands in only for an absent key. A key that is present with null still counts
    // as present and fails the number test.
    double number(const char* key, double fallback) const {
        if (!has(key)) return fallback;
        if (!at(key).is_number()) fail(std::string("\"") + key + "\" must be a number");
        return at(key).get<double>();
    }
    // Both ends are allowed, and the fallback goes through the same test, so a default outside the
    // range would reject every score that leaves the field out. With a range of 1 to 16, 0 fails
    // and 16 passes.
    double number(const char* key, double fallback, double low, double high) const {
        double v = number(key, fallback);
        if (v < low || v > high) {
            std::ostringstream s;
            s << "\"" << key << "\" must be from " << low << " to " << high;
            fail(s.str());
        }
        return v;
    }
    std::string text(const char* key, const std::string& fallback) const {
        if (!has(key)) return fallback;
        if (!at(key).is_string()) fail(std::string("\"") + key + "\" must be a text");
        return at(key).get<std::string>();
    }
    // Demands that the key exists and holds a text, but an empty text passes. The "" given to
    // text() is never used, since the key is known to be there.
    std::string required(const char* key) const {
        if (!has(key)) fail(std::string("\"") + key + "\" is missing");
        return text(key, "");
    }
    // An empty list is refused rather than replaced by the fallback. The whole-number test goes by
    // how the number is written: 2 passes, while 2.0 is parsed as a floating-point value and
    // fails.
    std::vector<int> integers(const char* key, const std::vector<int>& fallback) const {
        if (!has(key)) return fallback;
        std::vector<int> out;
        if (!at(key).is_array() || at(key).empty()) fail(std::string("\"") + key + "\" must be a list");
        for (const auto& v : at(key)) {
            if (!v.is_number_integer()) fail(std::string("\"") + key + "\" must hold whole numbers");
            out.push_back(v.get<int>());
        }
        return out;
    }
    // Every key must be one of the known ones: a misspelt field is an error, not a silent default.
    void only(const std::set<std::string>& known) const {
        for (const auto& [key, unused] : object_.items())
            if (!known.count(key)) fail("unknown field \"" + key + "\"");
    }

  private:
    const json& object_;
    std::string where_;
};

// Looser than the other readers: unknown keys are not refused, and neither is an unknown type,
// which simply yields no cues in CueLayer::times. An absent "iteration" leaves the optional empty,
// and the code that uses the period tests for that.
CueLayer readLayer(const json& value, const std::string& where) {
    Fields f(value, where);
    CueLayer layer;
    layer.type = f.text("type", "");
    layer.buffer = f.number("buffer", 0.0);
    if (f.has("iteration")) layer.iteration = f.number("iteration", 0.0);
    if (f.has("checkpoints")) {
        if (!f.at("checkpoints").is_array()) f.fail("\"checkpoints\" must be a list");
        for (const auto& c : f.at("checkpoints")) {
            if (!c.is_number()) f.fail("checkpoints must be numbers");
            layer.checkpoints.push_back(c.get<double>());
        }
    }
    return layer;
}

// Each note gets its own reader, so a misspelt key inside a note is refused as well. An absent
// list gives an empty result, and a note may leave out any of its four fields.
std::vector<WrittenNote> readNotes(const Fields& f, const std::string& where) {
    std::vector<WrittenNote> notes;
    if (!f.has("notes")) return notes;
    if (!f.at("notes").is_array()) f.fail("\"notes\" must be a list");
    for (const auto& n : f.at("notes")) {
        Fields g(n, where + " note");
        g.only({"at", "pitch", "length", "velocity"});
        notes.push_back({g.number("at", 0.0, 0.0, 3600.0), g.number("pitch", 60.0, 0.0, 127.0),
                         g.number("length", 0.1, 0.001, 60.0), g.number("velocity", 1.0, 0.0, 1.0)});
    }
    return notes;
}

// Checks the fields whatever the voice plays, so a malformed "pattern" stops the read even for a
// voice that never uses one. The key list passed to only() must grow with every field added here,
// or scores using the new field are refused.
Voice readVoice(const std::string& name, const json& value, const std::string& where) {
    Fields f(value, where + " voice \"" + name + "\"");
    f.only({"instrument", "preset", "tone",     "play",     "octave", "gain",  "pan",     "spread",
            "reverb",     "delay",  "velocity", "humanise", "size",   "tie",   "pattern", "rhythm",
            "step",       "ring",   "density",  "phrase",   "range",  "pitch", "cue",     "notes"});
    Voice v;
    v.name = name;
    v.instrument = f.required("instrument");
    v.preset = f.required("preset");
    // Copied as it stands; its contents are not checked here.
    if (f.has("tone")) v.tone = f.at("tone");
    v.play = f.required("play");
    static const std::set<std::string> plays{"chord", "root", "arpeggio", "melody", "rhythm", "cue", "notes"};
    if (!plays.count(v.play)) f.fail("unknown \"play\" \"" + v.play + "\"");
    // Whole-number settings are read as doubles and cut towards zero, so 4.7 gives octave 4. The
    // range test runs before the cast, which keeps the value well inside an int.
    v.octave = static_cast<int>(f.number("octave", 4, 0, 8));
    v.gainDb = f.number("gain", -6.0, -60.0, 12.0);
    v.pan = f.number("pan", 0.0, -1.0, 1.0);
    v.spread = f.number("spread", 0.0, 0.0, 1.0);
    v.reverb = f.number("reverb", 0.3, 0.0, 1.0);
    v.delay = f.number("delay", 0.0, 0.0, 1.0);
    v.velocity = f.number("velocity", 0.8, 0.0, 1.0);
    v.humanise = f.number("humanise", 0.0, 0.0, 0.05);
    v.size = static_cast<int>(f.number("size", 4, 1, 6));
    if (f.has("tie")) {
        if (!f.at("tie").is_boolean()) f.fail("\"tie\" must be true or false");
        v.tie = f.at("tie").get<bool>();
    }
    v.pattern = f.integers("pattern", v.pattern);
    v.rhythm = f.text("rhythm", v.rhythm);
    // The length of the pattern is not compared with the meter here, only its characters and that
    // it has at least one.
    if (v.rhythm.empty() || v.rhythm.find_first_not_of("xo.") != std::string::npos)
        f.fail("\"rhythm\" must be made of x, o and .");
    // Zero marks a step that was not given, so the lower limit of 1/16 has to be tested apart from
    // the range: 0.05 fails, 0.0625 passes and 0 goes on to the next line.
    v.step = f.number("step", 0.0, 0.0, 64.0);
    if (v.step > 0.0 && v.step < 1.0 / 16.0) f.fail("\"step\" must be at least 1/16 of a beat");
    // Fills in the default that suits the kind of play: 64 beats for a root, half a beat for an
    // arpeggio, one beat otherwise. From here on the step is at least 1/16, so it is never zero.
    if (v.step == 0.0) v.step = v.play == "root" ? 64.0 : v.play == "arpeggio" ? 0.5 : 1.0;
    v.ring = f.number("ring", 2.0, 1.0 / 64.0, 64.0);
    v.density = f.number("density", 0.6, 0.0, 1.0);
    v.phrase = static_cast<int>(f.number("phrase", 2, 1, 16));
    v.range = static_cast<int>(f.number("range", 9, 2, 21));
    v.pitch = f.number("pitch", 60.0, 0.0, 127.0);
    v.cue = f.text("cue", "");
    if (v.play == "cue" && v.cue != "palette" && v.cue != "accent")
        f.fail("\"cue\" must be palette or accent");
    v.notes = readNotes(f, where + " voice \"" + name + "\"");
    return v;
}

// The type test must come first, because get<double>() throws a JSON exception on a value that is
// not a number.
bool isLevel(const json& value) {
    return value.is_number() && value.get<double>() >= 0.0 && value.get<double>() <= 1.0;
}

// A level is a number, or a pair [from, to] for a voice that swells in or fades out.
Level readLevel(const Fields& f, const std::string& name, const json& value) {
    // A single number fills both ends, so Level::at gives the same value throughout. A pair such
    // as [0.2, 0.6] gives 0.4 halfway through the section.
    if (isLevel(value)) return {value.get<double>(), value.get<double>()};
    if (value.is_array() && value.size() == 2 && isLevel(value[0]) && isLevel(value[1]))
        return {value[0].get<double>(), value[1].get<double>()};
    f.fail("the level of \"" + name + "\" must be from 0 to 1, or a pair [from, to] of such");
}

// `voices` holds the names read from the score, so the voices must be read before any section. The
// index counts from 0, while error texts and default names count from 1: the first unnamed section
// becomes "section1".
Section readSection(const json& value, size_t index, const std::string& where,
                    const std::set<std::string>& voices) {
    Fields f(value, where + " section " + std::to_string(index + 1));
    f.only({"name", "chords", "voices", "seconds", "transpose"});
    Section s;
    s.name = f.text("name", "section" + std::to_string(index + 1));
    if (!f.has("chords") || !f.at("chords").is_array() || f.at("chords").empty())
        f.fail("\"chords\" must be a list of chord symbols");
    for (const auto& c : f.at("chords")) {
        if (!c.is_string()) f.fail("chords must be texts");
        s.chords.push_back(c.get<std::string>());
    }
    if (!f.has("voices") || !f.at("voices").is_object()) f.fail("\"voices\" must map voice names to levels");
    for (const auto& [name, level] : f.at("voices").items()) {
        if (!voices.count(name)) f.fail("unknown voice \"" + name + "\"");
        s.voices[name] = readLevel(f, name, level);
    }
    s.transpose = static_cast<int>(f.number("transpose", 0, -12, 12));
    // The length has three forms: "sync" sets only untilSync, a number sets only seconds, and an
    // absent key leaves both unset. Any other text falls through to number(), which refuses it.
    // The fallback of 0.0 lies below the range but is never used, as the key is present.
    if (f.has("seconds")) {
        if (f.at("seconds").is_string() && f.at("seconds").get<std::string>() == "sync") {
            s.untilSync = true;
        } else {
            s.seconds = f.number("seconds", 0.0, 0.05, 600.0);
        }
    }
    return s;
}

// The score's present values serve as fallbacks, so an object that names only "size" leaves the
// other settings at their defaults.
void readEffects(const Fields& f, Score& score, const std::string& where) {
    if (f.has("reverb")) {
        Fields r(f.at("reverb"), where + " reverb");
        r.only({"size", "damping", "predelay", "level"});
        score.reverb.size = r.number("size", score.reverb.size, 0.0, 1.0);
        score.reverb.damping = r.number("damping", score.reverb.damping, 0.0, 1.0);
        score.reverb.predelay = r.number("predelay", score.reverb.predelay, 0.0, 0.2);
        score.reverbLevel = r.number("level", score.reverbLevel, 0.0, 4.0);
    }
    if (f.has("delay")) {
        Fields d(f.at("delay"), where + " delay");
        d.only({"beats", "feedback", "tone", "level"});
        score.delayBeats = d.number("beats", score.delayBeats, 0.125, 4.0);
        score.delay.feedback = d.number("feedback", score.delay.feedback, 0.0, 0.9);
        score.delay.tone = d.number("tone", score.delay.tone, 200.0, 12000.0);
        score.delayLevel = d.number("level", score.delayLevel, 0.0, 4.0);
    }
}

// A synced score opens on a section that lasts until the record's grid begins; after it every
// chord sits on the grid, and only the last section may ring on freely.
void checkSync(const Score& score, const std::string& where) {
    // A positive period is required because Score::beatSeconds divides it into beats; a zero
    // period would give beats of no length.
    const auto& palette = score.record.palette;
    if (!palette || palette->type != "repeat" || !palette->iteration || *palette->iteration <= 0.0)
        throw ScoreError(where + ": record \"" + score.sync + "\" has no repeating palette layer to follow");
    // Must come before front() is called, which is undefined on an empty list.
    if (score.sections.empty()) throw ScoreError(where + ": a synced score needs sections");
    // The opening section and the buffer must agree. With a buffer of 1500 ms the first section
    // has to use "sync" to fill that time; with a buffer of 0 it must not.
    bool opening = score.sections.front().untilSync;
    if (palette->buffer > 0.0 && !opening)
        throw ScoreError(where + ": the grid of \"" + score.sync +
                         "\" begins later; open with \"seconds\": \"sync\"");
    if (palette->buffer <= 0.0 && opening)
        throw ScoreError(where + ": the grid of \"" + score.sync +
                         "\" begins at once; no opening section fits");
    for (size_t i = 0; i < score.sections.size(); ++i) {
        const Section& s = score.sections[i];
        if (s.untilSync && i != 0)
            throw ScoreError(where + ": only the first section can last until the grid");
        // A free length in an earlier section would push the chords after it off the grid. When
        // the score has a single section, that one is also the last and may set its length.
        if (s.seconds && i + 1 != score.sections.size())
            throw ScoreError(where + ": in a synced score only the last section can have its own length");
    }
}

}  // namespace

// `until` itself is excluded. For a buffer of 500, an iteration of 2000 and until 5, the result is
// 2.5 and 4.5; the next, 6.5, ends the loop. Only a positive period lets the loop end, hence the
// test before it. Each time is computed from n rather than added up, so rounding errors do not
// build up.
std::vector<double> CueLayer::times(double until) const {
    std::vector<double> out;
    if (type == "repeat" && iteration && *iteration > 0.0) {
        for (int n = 1;; ++n) {
            double t = (buffer + n * *iteration) / 1000.0;
            if (t >= until) break;
            out.push_back(t);
        }
    } else if (type == "manual") {
        // Late checkpoints are skipped one by one instead of ending the loop, since the list may
        // be in any order; the result keeps the file's order. The buffer plays no part here.
        for (double c : checkpoints)
            if (c / 1000.0 < until) out.push_back(c / 1000.0);
    }
    return out;
}

// Both layers are optional, so an empty object is a valid record at this point; checkSync later
// insists on the palette layer.
TimingRecord readTimingRecord(const std::filesystem::path& file) {
    json j = readJson(file);
    Fields f(j, file.string());
    f.only({"palette", "accent"});
    TimingRecord record;
    if (f.has("palette")) record.palette = readLayer(f.at("palette"), file.string() + " palette");
    if (f.has("accent")) record.accent = readLayer(f.at("accent"), file.string() + " accent");
    return record;
}

// Compares against plain character ranges, so the result does not depend on the locale. "tap-2"
// passes; "Tap", "a/b", "a.b" and an empty text do not.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

double Score::beatSeconds() const {
    // One palette period spans one chord, so the tempo is ignored for a synced score. A period of
    // 12000 ms with meter 4 and two bars per chord gives 12 / 8 = 1.5 seconds a beat, and
    // chordSeconds() multiplies back to 12. Without a record, a tempo of 80 gives 0.75 seconds.
    if (!sync.empty() && record.palette && record.palette->iteration)
        return *record.palette->iteration / 1000.0 / (meter * chordBars);
    return 60.0 / tempo;
}

Score readScore(const std::filesystem::path& file) {
    const std::string where = file.string();
    // Has to stay alive to the end of the function, as f and the readers made from it refer into
    // it.
    json j = readJson(file);
    Fields f(j, where);
    f.only({"title", "album", "seed", "key", "mode", "meter", "tempo", "chordBars", "sync", "format",
            "sections", "voices", "reverb", "delay", "fadeOut", "rms", "lead"});
    Score score;
    score.name = file.stem().string();
    if (!isSafeName(score.name)) f.fail("a score's file name may use only a-z, 0-9 and -");
    score.title = f.required("title");
    score.album = f.text("album", "");
    // The upper limit is 2^32 - 1, which a double holds exactly, so no whole seed in the range is
    // altered on the way.
    score.seed = static_cast<uint64_t>(f.number("seed", 1.0, 0.0, 4294967295.0));
    score.tonic = f.text("key", score.tonic);
    score.mode = f.text("mode", score.mode);
    score.meter = static_cast<int>(f.number("meter", 4, 2, 12));
    score.tempo = f.number("tempo", score.tempo, 20.0, 240.0);
    score.chordBars = static_cast<int>(f.number("chordBars", 1, 1, 16));
    score.format = f.text("format", "ogg");
    if (score.format != "ogg" && score.format != "wav") f.fail("\"format\" must be ogg or wav");
    score.fadeOut = f.number("fadeOut", score.fadeOut, 0.0, 60.0);
    score.rmsDb = f.number("rms", score.rmsDb, -40.0, -6.0);
    readEffects(f, score, where);

    if (!f.has("voices") || !f.at("voices").is_object() || f.at("voices").empty())
        f.fail("\"voices\" must map names to voices");
    std::set<std::string> names;
    // The JSON library keeps object keys sorted, so score.voices comes out in order of name, not
    // in the order of the file.
    for (const auto& [name, value] : f.at("voices").items()) {
        score.voices.push_back(readVoice(name, value, where));
        names.insert(name);
    }
    // A score of written notes only (the tap sound) needs no chords.
    bool written = std::all_of(score.voices.begin(), score.voices.end(),
                               [](const Voice& v) { return v.play == "notes"; });
    // Sections may be left out only when every voice plays written notes; if such a score does
    // have them, they are checked like any others. The voice list is known not to be empty, so
    // `written` cannot be true for lack of voices.
    if (!(written && !f.has("sections"))) {
        if (!f.has("sections") || !f.at("sections").is_array() || f.at("sections").empty())
            f.fail("\"sections\" must be a list");
        for (size_t i = 0; i < f.at("sections").size(); ++i)
            score.sections.push_back(readSection(f.at("sections")[i], i, where, names));
    }

    score.lead = f.text("lead", "");
    if (!score.lead.empty() && !names.count(score.lead)) f.fail("\"lead\" names no voice of the score");

    score.sync = f.text("sync", "");
    if (!score.sync.empty()) {
        // Checked before the name becomes part of a path. For a score in music/, the name "waves"
        // leads to music/data/waves.json.
        if (!isSafeName(score.sync)) f.fail("\"sync\" must name a record (a-z, 0-9 and -)");
        score.record = readTimingRecord(file.parent_path() / "data" / (score.sync + ".json"));
        checkSync(score, where);
    } else {
        // Without a record there is neither a grid for an opening section to wait for nor a layer
        // for a cue voice to follow, so both are refused here.
        for (const Section& s : score.sections)
            if (s.untilSync) f.fail("a section lasts until the grid, but the score follows no record");
        for (const Voice& v : score.voices)
            if (v.play == "cue")
                f.fail("voice \"" + v.name + "\" plays on cues, but the score follows no record");
    }
    return score;
}

}  // namespace synth
