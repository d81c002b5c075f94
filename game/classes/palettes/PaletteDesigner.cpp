#include "game/classes/palettes/PaletteDesigner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/classes/level/Scramble.hpp"
#include "game/libs/colors_difference.hpp"

namespace palettes {
namespace {

using palettecheck::Row;

constexpr int DRAW_ROUNDS = 3;             // rounds of ever more draws for a hard level
constexpr int SPARE_STARTS = 2;            // starts per direction beyond the chapter's need
constexpr double START_SPACING = 10.5;     // degrees; over 10 keeps every 30-degree window to three
constexpr double DISTINCT_MARGIN = 0.5;    // above the floor, so rounding never tips a pair under it
constexpr double ACCENT_LEAST = 18;        // least CIEDE2000 from a showcase accent to any row
constexpr double WANTED_CONTRAST = 24;     // a showcase accent this far from every row reads clearly
constexpr double TRAVEL_MARGIN = 6;        // degrees past the least travel, so rounding keeps it
constexpr double TRAVEL_SPAN = 50;         // degrees of travel drawn beyond that
constexpr Range DAILY_LIGHTNESS{24, 93};   // CIELAB L* the daily palettes may reach
constexpr double DAILY_CHROMA_MORE = 16;   // C* above their chapter's band
constexpr double DAILY_TRAVEL_SPAN = 100;  // degrees of travel drawn beyond the least
constexpr double DAILY_MUD_MOST = 0.5;     // of muddiness(): at most one row a little dark for its yellow
constexpr double DAILY_MARGIN = 0.1;       // stored as they are measured, so only a hair above the floor
constexpr double GOLDEN_ANGLE = 137.50776405003785;
constexpr int DAILY_WALK = 400000;  // candidates the daily walk may try for one board size

double uniform(generation::RandomSource& random, double low, double high) {
    return low + random.unit() * (high - low);
}

double uniform(generation::RandomSource& random, const Range& range) {
    return uniform(random, range.low, range.high);
}

double difference(const colors::RGB& a, const colors::RGB& b) {
    return colordifference::rgbDifference(a.r, a.g, a.b, b.r, b.g, b.b);
}

// The LCh(uv) chroma that shows this CIELAB chroma at this lightness and hue: a few secant steps.
double uvChromaFor(double lightness, double chroma, double hue) {
    double uv = chroma;
    for (int step = 0; step < 4 && chroma > 0.5; ++step) {
        const auto row = Palette::fromLch({{lightness, uv, hue}}).rows().front();
        double seen = palettecheck::toneOf(row.rgb).chroma;
        if (seen < 0.5 || std::abs(seen - chroma) < 0.2 || row.s >= 100) break;
        uv *= chroma / seen;
    }
    return uv;
}

// The mean hue angle of the rows, weighted by how colourful each is.
double meanHue(const Palette& palette) {
    double x = 0, y = 0;
    for (const auto& row : palette.rows()) {
        auto lch = rgbToLch(row.rgb);
        x += lch.c * std::cos(lch.h * std::numbers::pi / 180);
        y += lch.c * std::sin(lch.h * std::numbers::pi / 180);
    }
    double h = std::atan2(y, x) * 180 / std::numbers::pi;
    return h < 0 ? h + 360 : h;
}

double meanChroma(const Palette& palette) {
    double sum = 0;
    for (const auto& row : palette.rows()) sum += palettecheck::toneOf(row.rgb).chroma;
    return sum / static_cast<double>(std::max<size_t>(1, palette.rows().size()));
}

// How evenly the neighbouring rows are spaced: the least step over the mean step.
double evenness(const Palette& palette) {
    const auto& rows = palette.rows();
    double least = 1e9, sum = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        double d = difference(rows[i - 1].rgb, rows[i].rgb);
        least = std::min(least, d);
        sum += d;
    }
    return rows.size() > 1 ? least / (sum / static_cast<double>(rows.size() - 1)) : 1;
}

// CIEDE2000's lightness weight, integrated: equal steps of this look equally far apart in L*.
constexpr double LIGHTNESS_GRID = 0.05;
const std::vector<double>& perceivedTable() {
    static const std::vector<double> table = [] {
        std::vector<double> t{0};
        for (double l = 0; l < 100; l += LIGHTNESS_GRID) {
            double d = (l + LIGHTNESS_GRID / 2) - 50;
            t.push_back(t.back() + LIGHTNESS_GRID / (1 + 0.015 * d * d / std::sqrt(20 + d * d)));
        }
        return t;
    }();
    return table;
}

double perceivedLightness(double l) {
    const auto& table = perceivedTable();
    double at = std::clamp(l, 0.0, 100.0) / LIGHTNESS_GRID;
    size_t i = std::min(static_cast<size_t>(at), table.size() - 2);
    return table[i] + (table[i + 1] - table[i]) * (at - i);
}

double lightnessPerceived(double u) {
    const auto& table = perceivedTable();
    auto it = std::lower_bound(table.begin(), table.end(), u);
    if (it == table.begin()) return 0;
    if (it == table.end()) return 100;
    size_t i = static_cast<size_t>(it - table.begin()) - 1;
    return (i + (u - table[i]) / (table[i + 1] - table[i])) * LIGHTNESS_GRID;
}

// Dark yellows read as olive and mud: how much of that a palette has.
double muddiness(const Palette& palette) {
    double mud = 0;
    for (const auto& row : palette.rows())
        if (row.h > 48 && row.h < 118 && row.l < 62) mud += (62 - row.l) / 6;
    return mud;
}

bool opensOrCloses(int levelid, int count) {
    return levelid <= palettecheck::OPENING_LEVELS || levelid == count;
}

// The radical inverse of n in a base: a low-discrepancy sequence in [0, 1).
double radicalInverse(uint64_t n, uint64_t base) {
    double inverse = 0, unit = 1.0 / static_cast<double>(base);
    for (; n > 0; n /= base, unit /= static_cast<double>(base))
        inverse += static_cast<double>(n % base) * unit;
    return inverse;
}

bool apartFrom(const Palette& palette, const std::vector<Palette>& others, double floor) {
    for (const auto& other : others)
        if (auto d = palettecheck::paletteDistance(palette.rows(), other.rows()); d && *d < floor)
            return false;
    return true;
}

}  // namespace

struct PaletteDesigner::Context {
    const ChapterStyle& style;
    palettecheck::ChapterRules rules;
    int count = 0;
    std::vector<Start> starts;
    std::vector<bool> used;
    std::vector<std::optional<Palette>> done;  // by level, those designed so far
    GameSoFar* game = nullptr;                 // the chapters designed before, when designed together
};

std::vector<Start> PaletteDesigner::planStarts(const ChapterStyle& style, int count) {
    const int each = (count + 1) / 2 + SPARE_STARTS;
    double length = 0;
    for (const auto& arc : style.hues) length += arc.high - arc.low;
    const double spacing = length / each;
    if (spacing < START_SPACING || length > 360) return {};
    // Positions along the arcs laid end to end; a gap between arcs only moves starts further apart.
    auto at = [&](double along) {
        for (const auto& arc : style.hues) {
            if (along <= arc.high - arc.low) return std::fmod(arc.low + along + 360, 360.0);
            along -= arc.high - arc.low;
        }
        return std::fmod(style.hues.back().high + 360, 360.0);
    };
    std::vector<Start> starts;
    for (int k = 0; k < each; ++k) {
        starts.push_back({at((k + 0.25) * spacing), true});
        starts.push_back({at((k + 0.75) * spacing), false});
    }
    return starts;
}

bool PaletteDesigner::travels(int levelid) {
    return levelid % 9 == 1 || levelid % 9 == 3 || levelid % 9 == 5 || levelid % 9 == 7;
}

std::optional<std::vector<LevelPalette>> PaletteDesigner::designChapter(int pathid,
                                                                        const std::vector<int>& sizes,
                                                                        GameSoFar* game) const {
    const auto* style = design_.chapter(pathid);
    if (!style) return std::nullopt;
    Context context{
        *style, {}, static_cast<int>(sizes.size()), planStarts(*style, static_cast<int>(sizes.size())),
        {},     {}};
    context.rules = {pathid, style->floor, style->strongChroma, style->strongContrast};
    if (context.starts.empty()) {
        std::fprintf(stderr, "palettes: the hue arcs of chapter %d are too short for %zu levels\n", pathid,
                     sizes.size());
        return std::nullopt;
    }
    context.used.assign(context.starts.size(), false);
    context.done.assign(sizes.size(), std::nullopt);
    context.game = game;
    // The hardest levels choose their starts first: those that open or close the chapter, then the
    // showcases, then the largest boards.
    std::vector<size_t> order(sizes.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto rank = [&](size_t k) {
        int levelid = static_cast<int>(k) + 1;
        return opensOrCloses(levelid, context.count) ? 0 : design_.showcase(pathid, levelid) ? 1 : 2;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : sizes[a] > sizes[b];
    });
    std::vector<LevelPalette> levels(sizes.size(), LevelPalette{});
    for (size_t k : order) {
        auto level = designLevel(context, static_cast<int>(k) + 1, sizes[k]);
        if (!level) {
            std::fprintf(stderr, "palettes: no palette fits chapter %d level %zu\n", pathid, k + 1);
            return std::nullopt;
        }
        context.done[k] = level->palette;
        levels[k] = *level;
    }
    if (game)
        for (const auto& level : levels) {
            game->palettes.push_back(level.palette);
            ++game->families[static_cast<size_t>(leadingFamily(level.palette.rows()))];
        }
    return levels;
}

std::optional<LevelPalette> PaletteDesigner::designAlone(int pathid, int levelid, int count, int rows,
                                                         uint64_t turn) const {
    const auto* style = design_.chapter(pathid);
    if (!style || count < 1) return std::nullopt;
    Context context{*style, {pathid, style->floor, style->strongChroma, style->strongContrast},
                    count,  planStarts(*style, count),
                    {},     std::vector<std::optional<Palette>>(static_cast<size_t>(count))};
    const size_t starts = context.starts.size();
    if (starts == 0) return std::nullopt;
    // Only the picked starts are free at first; the rest stand by for a level none of them suits.
    context.used.assign(starts, true);
    context.used[turn % starts] = context.used[(turn + 1) % starts] = false;
    if (auto level = designLevel(context, levelid, rows)) return level;
    context.used.assign(starts, false);
    return designLevel(context, levelid, rows);
}

std::optional<LevelPalette> PaletteDesigner::designLevel(Context& context, int levelid, int rows) const {
    random_->seed(generation::levelSeed(seed_, context.style.id, levelid));
    // A hard level draws again, more each time, before the chapter gives up.
    for (int round = 1; round <= DRAW_ROUNDS; ++round)
        if (auto level = designLevel(context, levelid, rows, round * round)) return level;
    return std::nullopt;
}

std::optional<LevelPalette> PaletteDesigner::designLevel(Context& context, int levelid, int rows,
                                                         int more) const {
    auto showcase = design_.showcase(context.style.id, levelid);
    const bool strong = opensOrCloses(levelid, context.count);
    // A level standing alone (the daily one) keeps its chapter's gentler turn.
    const bool travel = context.game && travels(levelid);
    std::optional<LevelPalette> best;
    double bestScore = -1e18;
    size_t bestStart = 0;
    for (size_t s = 0; s < context.starts.size(); ++s) {
        if (context.used[s]) continue;
        for (int draw = 0; draw < design_.candidates * more; ++draw) {
            auto palette = this->draw(context.style, context.starts[s], rows, strong, travel, TRAVEL_SPAN);
            if (travel && hueTravel(palette.rows()) < TRAVEL_LEAST + 1) continue;
            if (context.game && context.game->families[static_cast<size_t>(leadingFamily(palette.rows()))] >=
                                    context.game->familyMost)
                continue;
            if (!palettecheck::checkPalette(palette.rows(), context.rules, levelid, context.count).empty())
                continue;
            if (context.game &&
                !apartFrom(palette, context.game->palettes, GAME_DISTINCT_FLOOR + DISTINCT_MARGIN))
                continue;
            bool distinct = true;
            for (const auto& other : context.done)
                if (auto d =
                        other ? palettecheck::paletteDistance(palette.rows(), other->rows()) : std::nullopt)
                    distinct = distinct && *d >= palettecheck::DISTINCT_FLOOR + DISTINCT_MARGIN;
            if (!distinct) continue;
            LevelPalette level{palette, std::nullopt, 0, 0};
            double value = score(context, palette, levelid, context.starts[s]);
            if (showcase) {
                colors::RGB accent{showcase->accent[0] / 255.0, showcase->accent[1] / 255.0,
                                   showcase->accent[2] / 255.0};
                value += 3 * accentScore(palette, accent, &level.accentContrast, &level.accentHueGap);
                if (level.accentContrast < ACCENT_LEAST) continue;
            }
            if (value > bestScore) bestScore = value, best = level, bestStart = s;
        }
    }
    if (!best) return std::nullopt;
    context.used[bestStart] = true;
    best->indicator = indicatorFor(context.style, levelid);
    return best;
}

// Higher is better: evenly spaced rows, room above the floor, the chapter's chroma, far from the
// levels of the same size, a change of hue from the levels either side, and no mud.
double PaletteDesigner::score(const Context& context, const Palette& palette, int levelid,
                              const Start& start) const {
    const auto& style = context.style;
    double margin =
        palettecheck::smallestDriftedDifference(palette.rows(), palettecheck::hueDriftRange(style.id)) -
        style.floor;
    double nearest = 40;
    for (const auto& other : context.done)
        if (auto d = other ? palettecheck::paletteDistance(palette.rows(), other->rows()) : std::nullopt)
            nearest = std::min(nearest, *d);
    if (context.game)
        for (const auto& other : context.game->palettes)
            if (auto d = palettecheck::paletteDistance(palette.rows(), other.rows()))
                nearest = std::min(nearest, *d);
    // Neighbouring levels of the chapter should not start on the same hue.
    double turn = 120;
    for (int next : {levelid - 2, levelid})
        if (next >= 0 && next < context.count && context.done[next])
            turn = std::min(turn, std::abs(hueDelta(context.done[next]->rows().front().h, start.hue)));
    double chroma = meanChroma(palette);
    double value = 12 * evenness(palette) + 0.6 * std::min(margin, 8.0) -
                   0.3 * std::abs(chroma - style.chromaAim) + 0.2 * std::min(nearest, 30.0) +
                   std::min(turn, 120.0) / 30 - 6 * muddiness(palette);
    if (opensOrCloses(levelid, context.count)) value += 0.15 * chroma + 0.5 * std::min(margin, 10.0);
    return value;
}

// One palette of the chapter's character from this start: lightness running one way from the top row
// to the bottom (slightly eased), the hue turning in the start's direction, the chroma a smooth
// curve through the chapter's band. A travelling palette turns its hue far enough to pass through
// several families, the lightness keeping it in one readable order.
Palette PaletteDesigner::draw(const ChapterStyle& style, const Start& start, int rows, bool strong,
                              bool travel, double travelSpan) const {
    // Rows are spaced in how CIEDE2000 weighs lightness, which shrinks steps far from L* 50.
    const double top = perceivedLightness(style.lightness.high),
                 bottom = perceivedLightness(style.lightness.low);
    const double band = top - bottom;
    const double wanted = std::min(band, 0.85 * style.floor * (rows - 1));
    double low = uniform(*random_, bottom, bottom + 0.4 * band),
           high = uniform(*random_, top - 0.3 * band, top);
    if (high - low < wanted) {
        double middle = std::clamp((high + low) / 2, bottom + wanted / 2, top - wanted / 2);
        low = middle - wanted / 2, high = middle + wanted / 2;
    }
    const bool darkTop = random_->unit() < 0.5;
    const double ease = uniform(*random_, 0.85, 1.18);
    const double turn =
        (travel ? uniform(*random_, TRAVEL_LEAST + TRAVEL_MARGIN, TRAVEL_LEAST + TRAVEL_MARGIN + travelSpan)
                : uniform(*random_, style.turn) * (rows - 1)) *
        (start.rising ? 1 : -1);
    Range chroma = style.chroma;
    if (strong) chroma.low = std::min(chroma.high, std::max(chroma.low, style.strongChroma + 4));
    const double first = uniform(*random_, chroma), last = uniform(*random_, chroma);
    const double bend = uniform(*random_, -0.2, 0.3) * (chroma.high - chroma.low);
    std::vector<Lch> lch;
    for (int i = 0; i < rows; ++i) {
        double t = rows == 1 ? 0 : static_cast<double>(i) / (rows - 1);
        double eased = std::pow(t, ease);
        double l = lightnessPerceived(darkTop ? low + (high - low) * eased : high - (high - low) * eased);
        double c = std::clamp(first + (last - first) * t + bend * std::sin(std::numbers::pi * t), 0.0,
                              palettecheck::CHROMA_MAX - 2);
        double h = start.hue + turn * t;
        lch.push_back({l, uvChromaFor(l, c, h), h});
    }
    return Palette::fromLch(lch);
}

std::optional<std::vector<Palette>> PaletteDesigner::designDaily(int pathid, int firstWeekday, int perWeek,
                                                                 int rows, size_t count,
                                                                 const std::vector<Palette>& avoid) const {
    const auto* style = design_.chapter(pathid);
    if (!style || perWeek < 1 || rows < 2) return std::nullopt;
    const palettecheck::ChapterRules rules{pathid, style->floor, style->strongChroma, style->strongContrast};
    constexpr int WEEK = 7;
    // A year of one board size needs more palettes than a chapter's character holds, so the daily
    // ones reach further in lightness and chroma, still held to the chapter's floors.
    ChapterStyle wide = *style;
    wide.lightness = {std::min(style->lightness.low, DAILY_LIGHTNESS.low),
                      std::max(style->lightness.high, DAILY_LIGHTNESS.high)};
    wide.chroma.high = std::min(style->chroma.high + DAILY_CHROMA_MORE, palettecheck::CHROMA_MAX - 4);
    std::vector<Palette> found;
    for (uint64_t j = 0; j < DAILY_WALK && found.size() < count; ++j) {
        const int weekday = firstWeekday + static_cast<int>(found.size() % static_cast<size_t>(perWeek));
        // The hue steps round by the golden angle, never landing near where it was lately; the
        // direction and whether it travels follow sequences of their own, so the three never lock.
        const Start start{std::fmod(static_cast<double>(j) * GOLDEN_ANGLE, 360.0),
                          radicalInverse(j, 2) < 0.5};
        const bool travel = radicalInverse(j, 3) < 0.5;
        random_->seed(generation::levelSeed(seed_, 100 * pathid + rows, static_cast<int>(j)));
        auto palette = draw(wide, start, rows, opensOrCloses(weekday, WEEK), travel, DAILY_TRAVEL_SPAN);
        // First found is kept, so nothing weighs mud against other merits: dark olives stay out.
        if (muddiness(palette) > DAILY_MUD_MOST) continue;
        if (!palettecheck::checkPalette(palette.rows(), rules, weekday, WEEK).empty()) continue;
        if (!apartFrom(palette, avoid, GAME_DISTINCT_FLOOR + DAILY_MARGIN) ||
            !apartFrom(palette, found, GAME_DISTINCT_FLOOR + DAILY_MARGIN))
            continue;
        found.push_back(palette);
    }
    if (found.size() < count) {
        std::fprintf(stderr, "palettes: the daily walk found %zu of %zu palettes of %d rows\n", found.size(),
                     count, rows);
        return std::nullopt;
    }
    return found;
}

double PaletteDesigner::accentScore(const Palette& palette, const colors::RGB& accent, double* contrast,
                                    double* hueGap) {
    double least = palette.smallestDifferenceTo(accent);
    auto lch = rgbToLch(accent);
    double gap = std::abs(hueDelta(meanHue(palette), lch.h));
    // A grey accent has no hue to match; a colourful one should belong to the palette's family.
    double weight = std::clamp(lch.c / 30.0, 0.0, 1.0);
    if (contrast) *contrast = least;
    if (hueGap) *hueGap = gap;
    // Legible first: below the wanted contrast every unit counts four times.
    double legibility = least >= WANTED_CONTRAST ? std::min(least, WANTED_CONTRAST + 6)
                                                 : WANTED_CONTRAST - 4 * (WANTED_CONTRAST - least);
    return legibility - 0.4 * gap * weight;
}

std::optional<std::string> PaletteDesigner::indicatorFor(const ChapterStyle& style, int levelid) const {
    if (style.indicatorEvery <= 0 || style.indicators.empty() || levelid % style.indicatorEvery != 0)
        return std::nullopt;
    int turn = levelid / style.indicatorEvery - 1;
    return style.indicators[turn % style.indicators.size()];
}

}  // namespace palettes
