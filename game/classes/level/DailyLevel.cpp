#include "game/classes/level/DailyLevel.hpp"

#include <algorithm>

#include "engine/files/Files.hpp"
#include "game/classes/level/ChapterPlan.hpp"
#include "game/classes/level/Generator.hpp"
#include "game/classes/level/RandomSource.hpp"
#include "game/classes/level/Scramble.hpp"
#include "game/classes/level/SolvedBoard.hpp"
#include "game/classes/palettes/PaletteDesigner.hpp"

namespace generation {
namespace {

// Mixed into every daily seed, so no date's numbers meet a chapter level's.
constexpr uint64_t DAILY_SALT = 0xda11e5eedull;
constexpr int DAYS = 7;

// Monday and Tuesday light, then warm, deep, and on Sunday the subtle calm chapter.
constexpr int CHARACTER[DAYS] = {2, 2, 3, 3, 4, 4, 5};

}  // namespace

const nlohmann::json& dailyWeek() {
    static const nlohmann::json week = nlohmann::json::parse(R"({"sets": [
        {"levels": 2, "colors": 4, "difficulty": {"min": 0, "max": 2}},
        {"levels": 2, "colors": 5, "difficulty": {"min": 1, "max": 3}},
        {"levels": 2, "colors": 6, "difficulty": {"min": 2, "max": 4}},
        {"levels": 1, "colors": 7, "difficulty": {"min": 5, "max": 5}}]})");
    return week;
}

DailyPlan dailyPlan(const calendar::Date& date) {
    static const auto plan = planLevels(dailyWeek());
    const int day = calendar::weekday(date);
    const auto& entry = plan.at(static_cast<size_t>(day - 1));
    return {day, entry.colors, entry.difficulty, CHARACTER[day - 1]};
}

int64_t dailyPlace(const calendar::Date& date) {
    const int day = calendar::weekday(date);
    // 1970-01-01 was a Thursday: its Monday is day -3.
    const int64_t week = (calendar::dayNumber(date) - (day - 1) + 3) / DAYS;
    static const auto plan = planLevels(dailyWeek());
    int first = day, perWeek = 0;
    for (int other = 1; other <= DAYS; ++other)
        if (plan.at(static_cast<size_t>(other - 1)).colors == plan.at(static_cast<size_t>(day - 1)).colors) {
            first = std::min(first, other);
            ++perWeek;
        }
    return week * perWeek + (day - first);
}

size_t dailyPalettesNeeded(int colors) {
    static const auto plan = planLevels(dailyWeek());
    int perWeek = 0;
    for (const auto& entry : plan) perWeek += entry.colors == colors ? 1 : 0;
    // Two days 365 days apart are 52 weeks and a day apart, so at most 52 weeks and all but one of
    // a week's days of that size lie between them: one more place than that keeps them apart.
    return static_cast<size_t>(52 * perWeek + perWeek);
}

uint64_t dailySeed(const calendar::Date& date) {
    return levelSeed(DAILY_SALT, 0, static_cast<int>(calendar::dayNumber(date)));
}

std::optional<nlohmann::json> makeDailyLevel(const calendar::Date& date, const palettes::Design& design) {
    const auto plan = dailyPlan(date);
    const uint64_t seed = dailySeed(date);
    PortableRandom random;
    palettes::PaletteDesigner designer(design, seed, random);
    // The hue start turns day by day, so neighbouring days of one character look apart.
    std::optional<palettes::Palette> palette;
    if (auto found = design.daily.find(plan.colors); found != design.daily.end() && !found->second.empty())
        palette = found->second[static_cast<size_t>(dailyPlace(date)) % found->second.size()];
    else if (auto alone = designer.designAlone(plan.pathid, plan.weekday, DAYS, plan.colors,
                                               static_cast<uint64_t>(calendar::dayNumber(date) / DAYS)))
        palette = alone->palette;  // a design without daily palettes still makes a level
    if (!palette) return std::nullopt;
    Generator generator(plan.colors);
    scramble(generator, random, plan.difficulty, seed, plan.pathid, plan.weekday);
    return nlohmann::json{{"pathid", plan.pathid},
                          {"id", plan.weekday},
                          {"daily", calendar::formatDate(date)},
                          {"h", palette->toJson()},
                          {"b", solvedBlocks(plan.colors)},
                          {"m", generator.getMoves()}};
}

std::string dailyLevelText(const nlohmann::json& level) {
    return level.dump() + "\n";
}

const palettes::Design* dailyDesign() {
    // Read again only when the resources move (tests and tools point them elsewhere).
    static std::string readFrom;
    static std::optional<palettes::Design> design;
    const auto file = files::pathFor("content/palettes/design.json", files::Directory::Resource).string();
    if (file != readFrom) {
        design = palettes::readDesign(file);
        readFrom = file;
    }
    return design ? &*design : nullptr;
}

std::optional<nlohmann::json> dailyLevel(const calendar::Date& date) {
    // One date at a time is all play needs; the chooser's dates are cheap enough to make again.
    static std::optional<std::pair<calendar::Date, nlohmann::json>> kept;
    if (kept && kept->first == date) return kept->second;
    const auto* design = dailyDesign();
    if (!design) return std::nullopt;
    auto level = makeDailyLevel(date, *design);
    if (level) kept.emplace(date, *level);
    return level;
}

}  // namespace generation
