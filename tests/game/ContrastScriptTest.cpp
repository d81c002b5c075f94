// The fixed marks of the game against what they stand on, measured on screens the real
// executable draws: the home menu over its showcases and with its sections open, the chapter
// selector on every chapter, each level's board as played and solved (its dots and check marks),
// and the level menu's paused and completion pages. The suite runs a few screens;
// TESSIVA_CONTRAST_REPORT=DIR runs every one (./tessiva content contrast) and writes
// DIR/contrast.md with the worst marks and DIR/worst.png, a sheet of them cut from the shots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/PngFile.hpp"
#include "engine/files/Files.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/language.hpp"
#include "game/libs/translations.hpp"
#include "tests/support/FlowScript.hpp"
#include "tests/support/Process.hpp"
#include "tests/support/TempFolder.hpp"

namespace fs = std::filesystem;
using testsupport::Places;
using testsupport::Screen;

namespace {

constexpr double kLeast = 3.0;
constexpr int kCue = 7000;
// A player who has seen the first-play and hint tutorials, so that every level opens on its board.
constexpr const char* kPastTutorials =
    R"({"initialized": true, "onboarded": true, "hintInstructionsShown": true, "introShown": true,
        "holidayInitiated": true})";  // the home track's palette cue

std::string sizeOf(const Screen& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The pages whose play control shows they opened.
constexpr const char* kPages[] = {"paused page", "completion page", "daily paused page",
                                  "daily completion page"};
// A week of daily levels, Monday to Sunday, in the holiday season (the intro's showcase is known).
const std::vector<std::string> kDailyDates{"2026-12-21", "2026-12-22", "2026-12-23", "2026-12-24",
                                           "2026-12-25", "2026-12-26", "2026-12-27"};
const fs::path kLevelgen = fs::path(TESSIVA_GAME_EXE).parent_path() / "levelgen";

struct Mark {
    std::string shot, screen, size, name, colour, background;
    double ratio = 21;
    int x = 0, y = 0, width = 0, height = 0;
};

// The lines the contrast command appended: "SHOT SCREEN..." then the mark's fields.
std::vector<Mark> readMarks(const fs::path& file) {
    std::vector<Mark> marks;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> field;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) field.push_back(cell);
        if (field.size() != 6) continue;
        Mark m;
        const auto space = field[0].find(' ');
        m.shot = field[0].substr(0, space);
        m.screen = space == std::string::npos ? "" : field[0].substr(space + 1);
        // Shots at another size than the default are named "LANGUAGE-WxH-...".
        const auto dash = m.shot.find('-');
        const auto size = m.shot.substr(dash + 1, m.shot.find('-', dash + 1) - dash - 1);
        if (dash != std::string::npos && !size.empty() && std::isdigit(size[0])) m.size = size;
        m.name = field[1];
        m.colour = field[2];
        m.background = field[3];
        m.ratio = std::atof(field[4].c_str());
        std::istringstream box(field[5]);
        box >> m.x >> m.y >> m.width >> m.height;
        marks.push_back(m);
    }
    return marks;
}

// One run's script: every measured screen is shot too, so the worst marks can be cut out.
class Measures {
  public:
    Measures(const fs::path& folder, std::string run) : folder_(folder), run_(std::move(run)) {}
    Measures& line(const std::string& text) {
        s_ << text << "\n";
        return *this;
    }
    Measures& wait(int ms) { return line("wait " + std::to_string(ms)); }
    Measures& tap(const std::string& at) { return line("tap " + at); }
    Measures& measure(const std::string& screen) {
        const std::string shot = run_ + "-" + std::to_string(++count_);
        line("shot " + (folder_ / (shot + ".png")).string());
        return line("contrast " + (folder_ / "marks.tsv").string() + " " + shot + " " + screen);
    }
    std::string script() const { return s_.str(); }

  private:
    fs::path folder_;
    std::string run_;
    std::ostringstream s_;
    int count_ = 0;
};

struct Sitting {
    Screen screen{"iPhone", 750, 1334};
    std::string language = "en";
    std::string date = "2026-06-15";
};

::testing::AssertionResult play(const fs::path& folder, const Sitting& run, const std::string& name,
                                const std::string& script, const std::string& settings = "") {
    testsupport::TempFolder scratch("contrast");
    fs::create_directories(scratch.path() / "docs");
    if (!settings.empty()) std::ofstream(scratch.path() / "docs" / "settings.json") << settings;
    const auto file = scratch.file(name + ".txt");
    std::ofstream(file) << script;
    const auto result = testsupport::runProcess(
        TESSIVA_GAME_EXE,
        {"--headless", "--script", file.string(), "--documents", (scratch.path() / "docs").string(), "--date",
         run.date, "--seed", "7", "--language", run.language, "--device", run.screen.model, "--pixels",
         std::to_string(run.screen.width) + "x" + std::to_string(run.screen.height), "--simulator",
         "--switch", "DEBUG"});
    (void)folder;
    if (result.exitCode != 0)
        return ::testing::AssertionFailure() << name << ": exit " << result.exitCode << ": " << result.err;
    return ::testing::AssertionSuccess();
}

// From the splash to the home menu on its first showcase, then either its sections or
// `showcases` more showcases one palette cue (7 s) apart.
std::string homeScript(Measures m, const Places& p, int showcases, bool sections, bool season = false) {
    const std::string home = season ? "home in season @showcase" : "home @showcase";
    m.wait(6200).tap(p.centre()).wait(14000).measure(home);
    if (sections) {
        m.tap(p.at(p.about))
            .wait(2500)
            .measure("about section @showcase")
            .tap(p.at(p.sectionClose))
            .wait(1500);
        m.tap(p.at(p.settings)).wait(2500).measure("settings section @showcase").tap(p.at(p.sectionClose));
        // On a tablet the home row answers again only some 2 s after a section closes.
        m.wait(3000).tap(p.at(p.daily)).wait(2500);
        m.measure("daily section @showcase").tap(p.at(p.sectionClose)).wait(1500);
        return m.script();
    }
    // The showcase changes on a cue about every 7 s, its icons cross-fading: measured four times a
    // cue, and only the screens at rest are kept (see atRest).
    for (int k = 0; k < 4 * showcases; ++k) m.wait(kCue / 4).measure(home);
    return m.script();
}

// The selector opened from home, then every chapter after the first by a swipe.
std::string selectorScript(Measures m, const Places& p, int chapters) {
    const std::string left = p.at(0.2 * p.width, p.height - 50), right = p.at(0.8 * p.width, p.height - 50);
    m.wait(6200).tap(p.centre()).wait(14000).tap(p.play()).wait(2000).measure("selector chapter 1");
    for (int k = 2; k <= chapters; ++k)
        m.line("drag " + right + " " + left + " 300")
            .wait(2000)
            .measure("selector chapter " + std::to_string(k));
    return m.script();
}

// Each level's board as played (its dots and check marks over their blocks), its paused page,
// then its completion page once solved by its own moves, for a player past the tutorials
// (kPastTutorials).
std::string pagesScript(Measures m, const Places& p, const std::vector<std::pair<int, int>>& levels) {
    m.wait(6200).tap(p.centre()).wait(14000);
    for (auto [path, level] : levels) {
        const std::string id = std::to_string(path) + "/" + std::to_string(level);
        m.line("open-level " + std::to_string(path) + " " + std::to_string(level)).wait(4500);
        m.measure("board " + id);
        m.tap(p.pause()).wait(3000).measure("paused page " + id).tap(p.closePage()).wait(4300);
        // Closing the page leaves the level: it opens again to be solved.
        m.line("open-level " + std::to_string(path) + " " + std::to_string(level)).wait(4500);
        // The rating question may come after a level: "later", whichever level it is.
        m.line("answer 2");
        for (const auto& swap : testsupport::solution(testsupport::shippedLevel(path, level)))
            m.line(testsupport::swapLines(swap));
        // The check marks grow over the solved blocks before the page opens.
        m.wait(1300).measure("solved board " + id).wait(3200).measure("completion page " + id);
    }
    return m.script();
}

// A daily level's pages, from a fresh documents folder: home, the daily section, today's level,
// the hint tutorial a first level meets (its first swap is the hint's), then the paused page, or
// the completion page once solved by the level's own moves.
std::string dailyScript(Measures m, const Places& p, const std::string& date, const nlohmann::json& level,
                        bool solve) {
    // In the holiday season the intro leads to the first holiday showcase, level 23, whose hues
    // set where the daily section's controls stand.
    const auto showcase = testsupport::shippedLevel(1, 23);
    const int rows = static_cast<int>(showcase["h"].size());
    const double body = p.height - globals::HEADER_SLICE_HEIGHT - globals::FOOTER_SLICE_HEIGHT * (rows - 2);
    const std::string today = p.at(p.width / 2, globals::HEADER_SLICE_HEIGHT + 0.17 * body + 22);
    const std::string nextPage = p.at(p.width / 2, p.height / 2 + 21);
    m.wait(6200).tap(p.centre()).wait(13000).tap(p.at(p.daily)).wait(2500).tap(today).wait(5500);
    m.tap(nextPage).wait(1500).tap(nextPage).wait(1500).tap(p.at(p.width - 27, p.height - 35)).wait(2500);
    m.tap(nextPage).wait(1500).tap(nextPage).wait(1500);
    if (!solve)
        return m.measure("daily board " + date)
            .tap(p.pause())
            .wait(3000)
            .measure("daily paused page " + date)
            .script();
    const auto swaps = testsupport::solution(level);
    for (size_t i = 1; i < swaps.size(); ++i) m.line(testsupport::swapLines(swaps[i]));
    return m.wait(1300)
        .measure("daily solved board " + date)
        .wait(3200)
        .measure("daily completion page " + date)
        .script();
}

// A callout's arrow is the tip of its white bubble (half of it over the bubble) and its drop
// shadow a black copy under it: the bubble's shape, no mark over a colour. Listed apart and not
// held to the goal.
bool bubbleShape(const Mark& m) {
    return m.name.find("callout-arrow") != std::string::npos;
}

bool boardScreen(const Mark& m) {
    for (const char* board : {"board ", "solved board ", "daily board ", "daily solved board "})
        if (m.screen.rfind(board, 0) == 0) return true;
    return false;
}

// A block's dots and check mark are measured on the board as played; where a page has opened
// over the board they show through its translucent bands and would be measured against the
// page's colour instead of their block's, so there they are left out.
std::vector<Mark> blocksOnTheirBoard(std::vector<Mark> marks) {
    std::erase_if(marks, [](const Mark& m) { return m.name.rfind("block ", 0) == 0 && !boardScreen(m); });
    return marks;
}

// Leaves out the home screens caught in a change of showcase: two showcases shown ("showcase 4+3")
// or an icon cross-fading (two copies of a control stand there).
std::vector<Mark> atRest(const std::vector<Mark>& marks) {
    std::map<std::string, std::set<std::string>> names;
    std::set<std::string> fading;
    for (const auto& m : marks)
        if (m.screen.rfind("home ", 0) == 0 &&
            (m.screen.find('+') != std::string::npos || !names[m.shot].insert(m.name).second))
            fading.insert(m.shot);
    std::vector<Mark> kept;
    for (const auto& m : marks)
        if (!fading.count(m.shot)) kept.push_back(m);
    return kept;
}

std::vector<Mark> below(const std::vector<Mark>& marks) {
    std::vector<Mark> low;
    for (const auto& m : marks)
        if (m.ratio < kLeast && !bubbleShape(m)) low.push_back(m);
    return low;
}

std::string listed(const std::vector<Mark>& marks) {
    std::ostringstream out;
    for (const auto& m : marks)
        out << m.screen << " | " << m.name << " | " << m.colour << " on " << m.background << " | " << m.ratio
            << "\n";
    return out.str();
}

// A page stands open where its play control (resume, next level, continue) was measured: the
// icon where it is tinted, else its caption in the shot's language (the first part of its name).
// A white control is not told from an untinted image, so the caption is what finds it there.
bool playControlShown(const Mark& m) {
    if (m.name.ends_with("assets/img/home/play.png")) return true;
    if (m.name.rfind("menu: \"", 0) != 0) return false;
    const std::string language = m.shot.substr(0, m.shot.find('-'));
    // English pauses with "resume"; the other languages say "continue" there too.
    for (const char* caption : {"resume", "next level", "continue"}) {
        const auto text = translations::lookup(caption, language).value_or(caption);
        if (m.name == "menu: \"" + text + "\"" || m.name == "menu: \" " + text + " \"") return true;
    }
    return false;
}

// The sections' shots whose section did not open: an open section shows its close control, and
// the daily section its days.
std::pair<size_t, std::vector<std::string>> sectionsMissed(const std::vector<Mark>& marks) {
    std::set<std::string> tried;
    std::map<std::string, bool> closes, days;
    for (const auto& m : marks) {
        if (m.screen.find(" section") == std::string::npos) continue;
        const auto shot = m.shot + " " + m.screen;
        tried.insert(shot);
        closes[shot] = closes[shot] || m.name == "close: assets/img/close.png";
        days[shot] = days[shot] || m.name.rfind("days: ", 0) == 0;
    }
    std::vector<std::string> missed;
    for (const auto& shot : tried) {
        const bool daily = shot.find("daily section") != std::string::npos;
        if (!closes[shot] || (daily && !days[shot])) missed.push_back(shot);
    }
    return {tried.size(), missed};
}

// How many shots of a kind of page were taken, and those whose page did not open.
std::pair<size_t, std::vector<std::string>> pagesMissed(const std::vector<Mark>& marks,
                                                        const std::string& page) {
    std::set<std::string> tried, reached;
    for (const auto& m : marks) {
        if (m.screen.rfind(page, 0) != 0) continue;
        tried.insert(m.shot + " " + m.screen);
        if (playControlShown(m)) reached.insert(m.shot + " " + m.screen);
    }
    std::vector<std::string> missed;
    std::set_difference(tried.begin(), tried.end(), reached.begin(), reached.end(),
                        std::back_inserter(missed));
    return {tried.size(), missed};
}

// The worst marks cut from their shots with some of what is around them, in a grid.
void drawSheet(const std::vector<Mark>& worst, const fs::path& folder, const fs::path& sheet) {
    constexpr int kCell = 240, kColumns = 5, kMargin = 24;
    const int rows = std::max(1, (static_cast<int>(worst.size()) + kColumns - 1) / kColumns);
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, kCell * kColumns, kCell * rows, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 40, 40, 40, 255));
    for (size_t i = 0; i < worst.size(); ++i) {
        SDL_Surface* shot = IMG_Load((folder / (worst[i].shot + ".png")).c_str());
        if (!shot) continue;
        const auto& m = worst[i];
        SDL_Rect from{m.x - kMargin, m.y - kMargin, m.width + 2 * kMargin, m.height + 2 * kMargin};
        const double scale = std::min(1.0, (kCell - 8.0) / std::max(from.w, from.h));
        SDL_Rect to{static_cast<int>(i % kColumns) * kCell + 4, static_cast<int>(i / kColumns) * kCell + 4,
                    static_cast<int>(from.w * scale), static_cast<int>(from.h * scale)};
        SDL_BlitScaled(shot, &from, out, &to);
        SDL_FreeSurface(shot);
    }
    display::writePng({out->w, out->h, out->pitch, out->pixels}, sheet);
    SDL_FreeSurface(out);
}

void writeReport(const std::vector<Mark>& marks, const fs::path& folder, const fs::path& report) {
    std::map<std::string, std::vector<const Mark*>> kinds;
    for (const auto& m : marks)
        kinds[(m.size.empty() ? "" : m.size + ": ") +
              (bubbleShape(m) ? "(not held to the goal) the callout's arrow and its shadow on the " : "") +
              m.screen.substr(0, m.screen.find_first_of("0123456789"))]
            .push_back(&m);
    std::ofstream out(report);
    out << "| screens | marks measured | least contrast | marks under 3:1 |\n|---|---|---|---|\n";
    for (const auto& [kind, list] : kinds) {
        double least = 21;
        int low = 0;
        for (const auto* m : list) {
            least = std::min(least, m->ratio);
            low += m->ratio < kLeast;
        }
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", least);
        out << "| " << kind << " | " << list.size() << " | " << ratio << ":1 | " << low << " |\n";
    }
    for (const char* page : kPages) {
        const auto [tried, missed] = pagesMissed(marks, page);
        out << "\n" << page << "s opened: " << tried - missed.size() << " of " << tried;
        for (const auto& shot : missed) out << "\n- not opened: " << shot;
    }
    const auto [sections, closed] = sectionsMissed(marks);
    out << "\nsections opened: " << sections - closed.size() << " of " << sections;
    for (const auto& shot : closed) out << "\n- not opened: " << shot;
    out << "\n";
    auto sorted = marks;
    std::erase_if(sorted, bubbleShape);
    // The same mark on the same colours in several languages is listed once.
    std::set<std::string> seen;
    std::erase_if(sorted, [&](const Mark& m) {
        return !seen.insert(m.size + m.screen + m.name + m.colour + m.background).second;
    });
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Mark& a, const Mark& b) { return a.ratio < b.ratio; });
    sorted.resize(std::min<size_t>(sorted.size(), 20));
    out << "\nThe worst marks:\n\n| screen | mark | colour | on | contrast |\n|---|---|---|---|---|\n";
    for (const auto& m : sorted)
        out << "| " << (m.size.empty() ? "" : m.size + " ") << m.screen << " | " << m.name << " | #"
            << m.colour << " | #" << m.background << " | " << m.ratio << ":1 |\n";
    drawSheet(sorted, folder, report.parent_path() / "worst.png");
}

}  // namespace

// A few screens: the home menu over the first showcases in and out of season with its sections
// (on a phone and a tablet), the selector's first chapters, and the boards and pages of a level
// in and out of the holiday chapter.
TEST(ContrastScript, MarksReachThreeToOneOnAFewScreens) {
    testsupport::TempFolder folder("contrast-marks");
    const Sitting summer, winter{.date = "2026-12-23"};
    const Places p(summer.screen);
    ASSERT_TRUE(
        play(folder.path(), summer, "home", homeScript(Measures(folder.path(), "home"), p, 3, false)));
    ASSERT_TRUE(
        play(folder.path(), summer, "sections", homeScript(Measures(folder.path(), "sections"), p, 1, true)));
    // A tablet's home row is slower to answer again after a section closes.
    const Sitting tablet{.screen = {"iPad", 1536, 2048}};
    ASSERT_TRUE(
        play(folder.path(), tablet, "tablet-sections",
             homeScript(Measures(folder.path(), "en-1536x2048-sections"), Places(tablet.screen), 1, true)));
    ASSERT_TRUE(play(folder.path(), winter, "holiday",
                     homeScript(Measures(folder.path(), "holiday"), p, 3, false, true)));
    ASSERT_TRUE(
        play(folder.path(), summer, "selector", selectorScript(Measures(folder.path(), "selector"), p, 3)));
    ASSERT_TRUE(play(folder.path(), summer, "pages",
                     pagesScript(Measures(folder.path(), "pages"), p, {{2, 1}}), kPastTutorials));
    ASSERT_TRUE(play(folder.path(), winter, "holiday-pages",
                     pagesScript(Measures(folder.path(), "holiday-pages"), p, {{1, 7}}), kPastTutorials));
    const auto marks = blocksOnTheirBoard(atRest(readMarks(folder.path() / "marks.tsv")));
    // every kind of screen was measured
    for (const char* kind :
         {"home showcase 1", "home showcase 2", "home showcase 3", "home in season showcase 1",
          "home in season showcase 3", "about section", "settings section", "daily section",
          "selector chapter 3", "paused page 2/1", "completion page 2/1", "paused page 1/7"})
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return m.screen.rfind(kind, 0) == 0;
        })) << kind;
    // the pages themselves opened: their play control (resume, next level) was measured
    for (const char* page : {"paused page 2/1", "completion page 2/1"})
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
            return m.screen == page && m.name.ends_with("assets/img/home/play.png");
        })) << page;
    // the dots on the board as played and the check marks on the solved board, in and out of the
    // holiday chapter
    for (const char* board : {"board 2/1", "board 1/7", "solved board 2/1", "solved board 1/7"}) {
        for (const char* picture : {"/indicators/", "/check"}) {
            if (std::string(board).starts_with("board") != (std::string(picture) == "/indicators/")) continue;
            EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                                    [&](const Mark& m) {
                                        return m.screen == board && m.name.rfind("block ", 0) == 0 &&
                                               m.name.find(picture) != std::string::npos;
                                    }))
                << board << " " << picture;
        }
    }
    EXPECT_EQ(sectionsMissed(marks).second, std::vector<std::string>{});
    EXPECT_EQ(listed(below(marks)), "");
}

// Every screen kind over every colour it stands on, in every language; only with
// TESSIVA_CONTRAST_REPORT=DIR.
TEST(ContrastReport, EveryMarkOnEveryScreen) {
    const char* dir = std::getenv("TESSIVA_CONTRAST_REPORT");
    if (!dir) GTEST_SKIP() << "TESSIVA_CONTRAST_REPORT=DIR runs the whole report";
    const fs::path folder = fs::absolute(dir);
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The captions of the pages' play controls in every language, from the built resources.
    const auto resources = files::directory(files::Directory::Resource);
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    translations::reload();
    std::vector<std::pair<int, int>> levels;
    for (int path = 1; path <= globals::PATH_COUNT; ++path)
        for (int level = 1; level <= globals::LEVEL_COUNT[path - 1]; ++level) levels.push_back({path, level});
    // Every language at the default size; English and Japanese (the longest and the tallest
    // letters) on a tall phone and a tablet.
    struct Size {
        Screen screen;
        std::vector<std::string> languages;
    };
    const std::vector<std::string> all(std::begin(globals::LOCALIZATIONS), std::end(globals::LOCALIZATIONS));
    const std::vector<Size> sizes{{{"iPhone", 750, 1334}, all},
                                  {{"iPhone", 1125, 2436}, {"en", "ja"}},
                                  {{"iPad", 1536, 2048}, {"en", "ja"}}};
    size_t meant = 0;     // pages of each kind the scripts open
    size_t sittings = 0;  // sizes and languages
    for (const auto& [screen, languages] : sizes) {
        const Places p(screen);
        const bool first = &screen == &sizes.front().screen;
        for (const auto& l : languages) {
            ++sittings;
            const std::string run = l + (first ? "" : "-" + sizeOf(screen));
            const Sitting summer{.screen = screen, .language = l},
                winter{.screen = screen, .language = l, .date = "2026-12-23"};
            EXPECT_TRUE(
                play(folder, summer, "home", homeScript(Measures(folder, run + "-home"), p, 13, false)));
            EXPECT_TRUE(play(folder, winter, "holiday",
                             homeScript(Measures(folder, run + "-holiday"), p, 20, false, true)));
            EXPECT_TRUE(play(folder, summer, "sections",
                             homeScript(Measures(folder, run + "-sections"), p, 1, true)));
            EXPECT_TRUE(play(folder, winter, "sections",
                             homeScript(Measures(folder, run + "-holiday-sections"), p, 1, true)));
            EXPECT_TRUE(play(folder, summer, "selector",
                             selectorScript(Measures(folder, run + "-selector"), p, globals::PATH_COUNT)));
            // Every level's pages in English at the default size; a sample of each chapter
            // elsewhere.
            std::vector<std::pair<int, int>> sample;
            for (const auto& level : levels)
                if ((first && l == "en") || level.second % 10 == 1) sample.push_back(level);
            EXPECT_TRUE(play(folder, winter, "pages",
                             pagesScript(Measures(folder, run + "-pages"), p, sample), kPastTutorials));
            meant += sample.size();
        }
    }
    // The daily levels' boards and pages, a week of them, at every size in English and Japanese.
    size_t dailies = 0;
    for (const auto& date : kDailyDates) {
        const auto made = testsupport::runProcess(
            kLevelgen.string(),
            {"daily", "--resources", TESSIVA_SOURCE_DIR, "--date", date, "--out", folder / "daily"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const auto level = nlohmann::json::parse(
            std::ifstream(folder / "daily" / ("daily-" + date + ".json")), nullptr, false);
        for (const auto& [screen, languages] : sizes) {
            const Places p(screen);
            const bool first = &screen == &sizes.front().screen;
            for (const char* l : {"en", "ja"}) {
                const std::string run =
                    std::string(l) + (first ? "" : "-" + sizeOf(screen)) + "-daily-" + date;
                const Sitting day{.screen = screen, .language = l, .date = date};
                for (bool solve : {false, true})
                    EXPECT_TRUE(play(
                        folder, day, "daily",
                        dailyScript(Measures(folder, run + (solve ? "-done" : "")), p, date, level, solve)));
                ++dailies;
            }
        }
    }
    const auto marks = blocksOnTheirBoard(atRest(readMarks(folder / "marks.tsv")));
    writeReport(marks, folder, folder / "contrast.md");
    std::cout << std::ifstream(folder / "contrast.md").rdbuf() << std::endl;
    EXPECT_EQ(below(marks).size(), 0u) << "marks under 3:1; see " << (folder / "contrast.md");
    // A page meant to be measured that did not open fails the report, never passes unseen.
    for (const char* page : kPages) {
        const auto [tried, missed] = pagesMissed(marks, page);
        EXPECT_EQ(tried, std::string(page).starts_with("daily") ? dailies : meant) << page << "s shot";
        EXPECT_EQ(missed, std::vector<std::string>{}) << page << "s that did not open";
    }
    const auto [sections, closed] = sectionsMissed(marks);
    EXPECT_EQ(sections, 6 * sittings) << "sections shot";  // three, in and out of season
    EXPECT_EQ(closed, std::vector<std::string>{}) << "sections that did not open";
    files::setDirectory(files::Directory::Resource, resources);
    translations::reload();
}
