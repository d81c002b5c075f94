/*
 * Turns stored hue lists into rows, measures them as colours and reports each broken rule as a
 * line of text; an empty list of problems means a pass. rowsOf and chapterRules read the JSON, and
 * the measuring functions work on the rows they are given. checkPalette judges one level against
 * its chapter's floors, checkChapter compares the levels with one another, and chapterFigures
 * takes the same measurements but keeps the extremes instead of judging them. Nothing is stored
 * between calls, so they can run in any order.
 */
#include "game/classes/level/PaletteRules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/libs/colors_difference.hpp"

namespace palettecheck {
namespace {

using nlohmann::json;
using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Matrix DEUTERANOPIA{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
// Each row of the three matrices sums to 1 within rounding, so greys and white come through
// unchanged. Their negative entries can push a saturated colour outside 0 to 1, which companded
// clamps.
constexpr Matrix PROTANOPIA{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix TRITANOPIA{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// The drift's half-width per chapter, as Block turns it (chapter 1 never drifts in play, but its
// band is kept so the palette would survive it).
constexpr std::array<double, 5> DRIFT_RANGE{6, 12, 18, 24, 32};
// A chapter with range 6 is measured at 13 positions, one with range 32 at 65. A smaller step
// costs time in proportion.
constexpr double DRIFT_SAMPLE = 1;  // degrees between the drift positions measured

// sRGB decoding for a channel in 0 to 1. The matrices hold for linear light only, so simulate must
// call this before it mixes channels.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double companded(double channel) {
    channel = std::clamp(channel, 0.0, 1.0);
    return channel <= 0.0031308 ? 12.92 * channel : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

// A missing key, a value that is no number or a record that is no object all read as 0 instead of
// throwing. A rule left out of the design therefore becomes a floor of 0, which no distance can
// fall below.
double number(const json& record, const char* key) {
    return record.is_object() && record.contains(key) && record[key].is_number() ? record[key].get<double>()
                                                                                 : 0;
}

colordifference::Lab labOf(const colors::RGB& c) {
    return colordifference::rgbToLab(c.r, c.g, c.b);
}

double difference(const colors::RGB& a, const colors::RGB& b) {
    return colordifference::ciede2000(labOf(a), labOf(b));
}

// Straight-line distance in Lab. SIMULATED_FLOOR is on this scale, while the drift and likeness
// limits are on the CIEDE2000 scale of difference, so the two must not be swapped.
double cie76(const colors::RGB& a, const colors::RGB& b) {
    auto p = labOf(a), q = labOf(b);
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// The shorter signed way from one hue angle to another, -180 to 180.
double hueDelta(double from, double to) {
    // Adding 540 shifts the result by half a turn before the wrap: from 350 to 10 gives 200, then
    // 20; from 10 to 350 gives 880, then 160, then -20. An exact half turn comes out as -180.
    double delta = std::fmod(to - from + 540.0, 360.0) - 180.0;
    return delta < -180 ? delta + 360 : delta;
}

// Forward distance from one hue angle to another, 0 to 360.
double hueAhead(double from, double to) {
    // fmod keeps the sign of its first argument, so from 350 to 10 it gives -340, and the next
    // line turns that into 20.
    double delta = std::fmod(to - from, 360.0);
    return delta < 0 ? delta + 360 : delta;
}

// Every argument travels as a double, so patterns must use %f forms, with %.0f for row and level
// numbers. Unused arguments are ignored, and text beyond 159 characters is cut off.
std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

bool isOpeningOrClosing(int levelid, int count) {
    return levelid <= OPENING_LEVELS || levelid == count;
}

// Collects the chroma of every row in the first pass so that the second can compare neighbours.
// Rows are numbered from 1 in the messages, hence i + 1 for index i.
void checkTones(const std::vector<Row>& rows, std::vector<std::string>& problems) {
    std::vector<double> chroma;
    int row = 0;
    for (const auto& r : rows) {
        ++row;
        auto tone = toneOf(r.rgb);
        chroma.push_back(tone.chroma);
        // The tiny slack keeps a colour designed exactly onto a limit from failing through
        // rounding.
        if (tone.lightness < LIGHTNESS_MIN - 1e-9 || tone.lightness > LIGHTNESS_MAX + 1e-9)
            problems.push_back(format("row %.0f has L* %.1f, outside 22 to 94", row, tone.lightness));
        if (tone.chroma > CHROMA_MAX + 1e-9)
            problems.push_back(format("row %.0f has C* %.1f, above 72", row, tone.chroma));
    }
    for (size_t i = 1; i < chroma.size(); ++i) {
        if (std::abs(chroma[i] - chroma[i - 1]) > CHROMA_STEP_MAX)
            problems.push_back(format("chroma jumps by %.1f between rows %.0f and %.0f",
                                      std::abs(chroma[i] - chroma[i - 1]), i, i + 1));
        // The bend needs a row on both sides, so the last row is skipped. Chroma 20, 40, 40 passes
        // the step limit with 20 but bends by |20 - 80 + 40| = 20, over the 18 allowed.
        if (i + 1 < chroma.size() &&
            std::abs(chroma[i - 1] - 2 * chroma[i] + chroma[i + 1]) > CHROMA_BEND_MAX)
            problems.push_back(format("chroma bends by %.1f at row %.0f",
                                      std::abs(chroma[i - 1] - 2 * chroma[i] + chroma[i + 1]), i + 1));
    }
}

double meanChroma(const std::vector<Row>& rows) {
    double sum = 0;
    for (const auto& r : rows) sum += toneOf(r.rgb).chroma;
    return rows.empty() ? 0 : sum / rows.size();
}

}  // namespace

// Every entry yields a row, even a malformed one, so row positions match the stored list.
std::vector<Row> rowsOf(const json& hues) {
    std::vector<Row> rows;
    if (!hues.is_array()) return rows;
    for (const auto& hue : hues) {
        Row row;
        if (hue.is_object() && hue.contains("hsl")) {
            row.h = number(hue["hsl"], "h"), row.s = number(hue["hsl"], "s"), row.l = number(hue["hsl"], "l");
        }
        if (hue.is_object() && hue.contains("rgb"))
            row.rgb = {number(hue["rgb"], "r"), number(hue["rgb"], "g"), number(hue["rgb"], "b")};
        // The flag is fetched as plain JSON first because asking for a bool throws when the stored
        // value has another type.
        row.pastel = hue.is_object() && hue.value("p", json(false)).is_boolean() && hue.value("p", false);
        rows.push_back(row);
    }
    return rows;
}

const char* visionName(Vision vision) {
    switch (vision) {
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "";
}

colors::RGB simulate(const colors::RGB& color, Vision vision) {
    const Matrix& m = vision == Vision::Deuteranopia ? DEUTERANOPIA
                      : vision == Vision::Protanopia ? PROTANOPIA
                                                     : TRITANOPIA;
    const double in[3] = {linear(color.r), linear(color.g), linear(color.b)};
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = companded(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]);
    return {out[0], out[1], out[2]};
}

// A chapter number outside 1 to 5 gets the last and widest band, 32 degrees.
double hueDriftRange(int pathid) {
    return pathid >= 1 && pathid <= 5 ? DRIFT_RANGE[pathid - 1] : DRIFT_RANGE.back();
}

// A chapter that is not found keeps floors of 0. The loop does not stop at a match, so a later
// entry with the same id overwrites the floor.
ChapterRules chapterRules(const json& design, int pathid) {
    ChapterRules rules;
    rules.pathid = pathid;
    if (!design.is_object() || !design.contains("chapters") || !design["chapters"].is_array()) return rules;
    for (const auto& chapter : design["chapters"]) {
        if (!chapter.is_object() || chapter.value("id", 0) != pathid) continue;
        rules.floor = number(chapter, "floor");
        if (chapter.contains("strong")) {
            rules.strongChroma = number(chapter["strong"], "chroma");
            rules.strongContrast = number(chapter["strong"], "contrast");
        }
    }
    return rules;
}

Tone toneOf(const colors::RGB& color) {
    auto lab = labOf(color);
    return {lab.L, std::hypot(lab.a, lab.b)};
}

std::vector<colors::RGB> drifted(const std::vector<Row>& rows, double drift) {
    std::vector<colors::RGB> result;
    for (const auto& row : rows) {
        // Without drift the stored rgb is used as it is; other positions are computed from the
        // HUSL record.
        if (drift == 0) {
            result.push_back(row.rgb);
            continue;
        }
        auto c = colors::hslToRGB(colors::clampHue(row.h + drift), row.s, row.l, row.pastel);
        result.push_back({std::clamp(c.r, 0.0, 1.0), std::clamp(c.g, 0.0, 1.0), std::clamp(c.b, 0.0, 1.0)});
    }
    return result;
}

// With fewer than two rows there is nothing to compare and the result stays 1e9, which passes the
// floors.
double smallestDriftedDifference(const std::vector<Row>& rows, double range) {
    double smallest = 1e9;
    int steps = static_cast<int>(std::ceil(range / DRIFT_SAMPLE));
    for (int k = -steps; k <= steps; ++k) {
        // The clamp matters for a range that is no whole number of steps: 6.5 gives 7 steps, and
        // the outermost ones are measured at -6.5 and 6.5.
        auto colours = drifted(rows, std::clamp(k * DRIFT_SAMPLE, -range, range));
        for (size_t i = 1; i < colours.size(); ++i)
            smallest = std::min(smallest, difference(colours[i - 1], colours[i]));
    }
    return smallest;
}

double smallestSimulatedDifference(const std::vector<Row>& rows, Vision vision) {
    double smallest = 1e9;
    for (size_t i = 1; i < rows.size(); ++i)
        smallest =
            std::min(smallest, cie76(simulate(rows[i - 1].rgb, vision), simulate(rows[i].rgb, vision)));
    return smallest;
}

// The smaller of two whole sums is taken, not the smaller match row by row, so a palette and its
// exact mirror image are 0 apart. Empty palettes have no distance, which also avoids dividing by
// zero.
std::optional<double> paletteDistance(const std::vector<Row>& first, const std::vector<Row>& second) {
    if (first.size() != second.size() || first.empty()) return std::nullopt;
    double inOrder = 0, reversed = 0;
    const size_t n = first.size();
    for (size_t i = 0; i < n; ++i) {
        inOrder += difference(first[i].rgb, second[i].rgb);
        reversed += difference(first[i].rgb, second[n - 1 - i].rgb);
    }
    return std::min(inOrder, reversed) / n;
}

// Only the first and last rows count. From 350 to 10 is rising, since the shorter way is +20; a
// single row also counts as rising.
Family familyOf(const std::vector<Row>& rows) {
    if (rows.empty()) return {};
    return {rows.front().h, hueDelta(rows.front().h, rows.back().h) >= 0};
}

// The family counts itself, so the result is at least 1 and `others` must not contain it. With
// start 100 and others at 80, 95, 120 and 135 in the same direction, the window from 80 holds 80,
// 95 and 100, giving 3.
int familyCount(const Family& family, const std::vector<Family>& others) {
    std::vector<double> starts{family.startHue};
    for (const auto& other : others)
        if (other.rising == family.rising) starts.push_back(other.startHue);
    int largest = 0;
    // Every window that holds the family starts at a member at most FAMILY_WIDTH below it.
    for (double from : starts) {
        // A window starting here would not reach the family: from 120, the hue 100 lies 340
        // degrees ahead.
        if (hueAhead(from, family.startHue) > FAMILY_WIDTH) continue;
        int inside = 0;
        for (double hue : starts) inside += hueAhead(from, hue) <= FAMILY_WIDTH ? 1 : 0;
        largest = std::max(largest, inside);
    }
    return largest;
}

std::vector<std::string> checkPalette(const std::vector<Row>& rows, const ChapterRules& rules, int levelid,
                                      int count) {
    std::vector<std::string> problems;
    checkTones(rows, problems);
    // Measured once and used twice, against the chapter's floor and, for opening and closing
    // levels, against the stronger contrast.
    double drift = smallestDriftedDifference(rows, hueDriftRange(rules.pathid));
    if (drift < rules.floor)
        problems.push_back(
            format("neighbouring rows %.2f apart within the drift of +-%.0f degrees, floor %.1f", drift,
                   hueDriftRange(rules.pathid), rules.floor));
    // format takes numbers only, so the vision's name is joined on separately. The limit in this
    // text is written out and must be changed along with SIMULATED_FLOOR.
    for (auto vision : VISIONS) {
        double seen = smallestSimulatedDifference(rows, vision);
        if (seen < SIMULATED_FLOOR)
            problems.push_back(std::string("neighbouring rows ") + format("%.2f", seen) + " apart with " +
                               visionName(vision) + ", floor 8");
    }
    if (isOpeningOrClosing(levelid, count)) {
        if (meanChroma(rows) < rules.strongChroma)
            problems.push_back(format("opens or closes the chapter with mean C* %.1f, below %.1f",
                                      meanChroma(rows), rules.strongChroma));
        if (drift < rules.strongContrast)
            problems.push_back(format("opens or closes the chapter with rows %.2f apart, below %.1f", drift,
                                      rules.strongContrast));
    }
    return problems;
}

std::vector<std::string> checkChapter(const std::vector<std::vector<Row>>& levels) {
    std::vector<std::string> problems;
    std::vector<Family> families;
    int rows = 0, grey = 0;
    for (const auto& level : levels) {
        families.push_back(familyOf(level));
        for (const auto& row : level) {
            ++rows;
            grey += toneOf(row.rgb).chroma < GREY_CHROMA ? 1 : 0;
        }
    }
    // Each pair is visited once. Levels with different row counts have no distance and are never
    // reported as alike.
    for (size_t i = 0; i < levels.size(); ++i)
        for (size_t j = i + 1; j < levels.size(); ++j)
            if (auto distance = paletteDistance(levels[i], levels[j]); distance && *distance < DISTINCT_FLOOR)
                problems.push_back(format("levels %.0f and %.0f look alike: mean row difference %.2f", i + 1,
                                          j + 1, *distance));
    for (size_t i = 0; i < levels.size(); ++i) {
        // The level's own family is taken out because familyCount adds it back. Every member of an
        // over-full family is reported: four levels with the same start and direction give four
        // messages.
        auto others = families;
        others.erase(others.begin() + static_cast<long>(i));
        if (int count = familyCount(families[i], others); count > FAMILY_MAX)
            problems.push_back(format("level %.0f: %.0f levels share its hue family (start %.0f)", i + 1,
                                      count, families[i].startHue));
    }
    // Exactly a third is still allowed: of 30 rows, 10 may be grey and 11 are reported.
    if (rows > 0 && grey > GREY_SHARE_MAX * rows)
        problems.push_back(format("%.0f of %.0f rows are grey (C* under 12)", grey, rows));
    return problems;
}

// The minima start at 1e9, so the first real measurement replaces them. Comparisons are strict, so
// on a tie the earlier level is named, and level number 0 means that nothing could be measured.
Figures chapterFigures(const std::vector<std::vector<Row>>& levels, int pathid) {
    Figures f;
    int rows = 0, grey = 0;
    std::vector<Family> families;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        families.push_back(familyOf(levels[i]));
        if (double d = smallestDriftedDifference(levels[i], hueDriftRange(pathid)); d < f.smallestDrifted)
            f.smallestDrifted = d, f.smallestDriftedLevel = id;
        for (auto vision : VISIONS)
            if (double d = smallestSimulatedDifference(levels[i], vision); d < f.worstSimulated)
                f.worstSimulated = d, f.worstSimulatedLevel = id, f.worstVision = vision;
        for (const auto& row : levels[i]) {
            auto tone = toneOf(row.rgb);
            f.lightnessMin = std::min(f.lightnessMin, tone.lightness);
            f.lightnessMax = std::max(f.lightnessMax, tone.lightness);
            f.chromaMin = std::min(f.chromaMin, tone.chroma);
            f.chromaMax = std::max(f.chromaMax, tone.chroma);
            ++rows;
            grey += tone.chroma < GREY_CHROMA ? 1 : 0;
        }
        for (size_t j = i + 1; j < levels.size(); ++j)
            if (auto d = paletteDistance(levels[i], levels[j]); d && *d < f.closestPair)
                f.closestPair = *d, f.closestFirst = id, f.closestSecond = static_cast<int>(j) + 1;
    }
    // Runs after the main loop because each count needs the families of all levels.
    for (size_t i = 0; i < families.size(); ++i) {
        auto others = families;
        others.erase(others.begin() + static_cast<long>(i));
        f.largestFamily = std::max(f.largestFamily, familyCount(families[i], others));
    }
    f.greyShare = rows > 0 ? static_cast<double>(grey) / rows : 0;
    return f;
}

}  // namespace palettecheck
