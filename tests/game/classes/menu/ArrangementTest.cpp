// The menus' palette: its grid with margin rows, the menu and path layouts, fades and highlights,
// the base, colour changes, the wallpaper and share-image saves, and teardown in mid-animation.
#include "game/classes/menu/Arrangement.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "engine/files/Files.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/translations.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/ImageCompare.hpp"
#include "tests/support/World.hpp"

using game::Arrangement;
using game::ArrangementPtr;
using game::Block;

namespace {

// The length of one frame at 60 per second, about 16.67 ms. Time moves in frames here, so timed
// checks look one frame before or after a deadline: at 2000 - kFrame an effect due at 2000 must
// not have happened, at 2000 + kFrame it must.
constexpr double kFrame = 1000.0 / 60;

// A screen to run on, given in physical pixels; the content size noted beside each constant is
// what the layout figures are measured in.
struct Device {
    const char* model;
    int width, height;
};
constexpr Device kPhone{"iPhone", 640, 960};       // content 320 x 480
constexpr Device kTallPhone{"iPhone", 750, 1334};  // content 320 x 568
constexpr Device kTablet{"iPad", 1536, 2048};      // content 360 x 480

// Shipped levels by number of hues.
struct LevelRef {
    // Both numbers are looked up together through gamedata::getLevelData, so a pair that is not
    // shipped makes ArrangementWorld::make report a failure.
    int pathid, levelid;
};
constexpr LevelRef kThreeHues{2, 1};
constexpr LevelRef kFiveHues{3, 12};
constexpr LevelRef kSevenHues{3, 26};
constexpr LevelRef kHolidayFiveHues{1, 17};

// Plays the arrangement's manager and keeps what it is told, in order, so a test can check both
// that a callback came and that no other came with it.
struct Recorder : game::ArrangementManager {
    std::vector<std::string> calls;
    std::string fileName;
    // Stays empty until tweet() is called, so "never shared" can be told from a share out of some
    // folder.
    std::optional<files::Directory> directory;
    void hideWallpaper() override { calls.push_back("hideWallpaper"); }
    void tweet(const std::string& file, files::Directory where) override {
        calls.push_back("tweet");
        fileName = file;
        directory = where;
    }
    void hideTweet() override { calls.push_back("hideTweet"); }
};

// A headless world of one device with the built resource tree (shipped levels, fonts).
struct ArrangementWorld {
    // The language is set before its cache is refreshed, and both before an arrangement exists,
    // because captions are made in the language current at that time.
    explicit ArrangementWorld(Device device = kTallPhone, const std::string& language = "en")
        : world({.model = device.model, .pixelWidth = device.width, .pixelHeight = device.height}) {
        globals::setLanguage(language);
        globals::setLanguageCache();
        holder = display::newGroup(display::sceneLayer());
    }
    // The body of a destructor runs before the members are destroyed, so the resource folder is
    // put back while world still exists.
    ~ArrangementWorld() { files::setDirectory(files::Directory::Resource, previousResources); }

    // Builds an arrangement in holder, with the recorder as its manager and the current value of
    // pace. A level that is not found fails the test but does not stop it: creation goes on with
    // empty data. The blocks have no place on the grid until the caller runs position().
    ArrangementPtr make(LevelRef ref, std::optional<int> id = {}) {
        auto level = gamedata::getLevelData(ref.pathid, ref.levelid);
        EXPECT_TRUE(level) << ref.pathid << "/" << ref.levelid;
        auto arrangement =
            Arrangement::create(holder, {.data = level ? *level : nlohmann::json{}, .id = id, .pace = pace});
        arrangement->setMgr(recorder);
        return arrangement;
    }
    // Runs frames until ms after the mark.
    void advanceTo(double ms) { world.advance(mark + ms - runtime::now()); }
    // Makes the present moment the zero of advanceTo(). Call it directly before the action being
    // timed; later offsets then count from that action, and frame rounding does not add up over
    // several steps.
    void setMark() { mark = runtime::now(); }

    // Must stay declared ahead of world: members are initialised in declaration order, so this
    // switches to the built resource tree before World is constructed. The folder it returns is
    // the one the destructor restores.
    std::filesystem::path previousResources = [] {
        auto previous = files::directory(files::Directory::Resource);
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        return previous;
    }();
    testsupport::World world;
    display::GroupPtr holder;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // The pace of the arrangements made next: a home screen's showcase, or the level menu's copy.
    game::Pace pace = game::Pace::Plain;
    // Initialised after world, so a test that never calls setMark() measures from the moment its
    // world was ready. This holds as long as no frames run before the timed action.
    double mark = runtime::now();
};

// A block's own y is relative to the blocks' group; this one includes the group's offset, so it
// can be compared with content coordinates.
double stageY(const Block* block) {
    return block->motion().getStagePosition().second;
}

// The colour the level data gives a hue, with channels from 0 to 1. The lookup is dereferenced
// unchecked, so hueid must exist in the level, and getData() must not have been cleared by
// destroy().
colors::RGB hueRGB(const Arrangement& a, int hueid) {
    const auto& rgb = (*a.getData()->getHueByID(hueid))["rgb"];
    return {rgb["r"].get<double>(), rgb["g"].get<double>(), rgb["b"].get<double>()};
}

::testing::AssertionResult near(const SDL_Color& pixel, const colors::RGB& rgb) {
    // Channels are compared on the 0 to 255 scale with room for rounding. For a channel of 0.5 the
    // target is 127.5, so 126 to 129 pass and 125 or 130 fail.
    const double dr = std::abs(pixel.r - rgb.r * 255), dg = std::abs(pixel.g - rgb.g * 255),
                 db = std::abs(pixel.b - rgb.b * 255);
    // Full opacity is required as well, so a see-through pixel of the right colour does not count.
    if (dr <= 2 && dg <= 2 && db <= 2 && pixel.a == 255) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b) << "," << int(pixel.a)
           << " is not " << rgb.r * 255 << "," << rgb.g * 255 << "," << rgb.b * 255;
}

::testing::AssertionResult sameColour(const display::Color& fill, const colors::RGB& rgb) {
    // Fill colours are doubles that were never rounded to bytes, so only arithmetic noise is
    // tolerated. Alpha is not compared.
    if (std::abs(fill.r - rgb.r) < 1e-9 && std::abs(fill.g - rgb.g) < 1e-9 && std::abs(fill.b - rgb.b) < 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << fill.r << "," << fill.g << "," << fill.b << " is not " << rgb.r << "," << rgb.g << "," << rgb.b;
}

// Owns the surface of an image file for one scope. A file that cannot be loaded leaves surface
// null, which the tests assert on before reading pixels; SDL_FreeSurface accepts null, so the
// destructor needs no check.
struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::filesystem::path& file) : surface(IMG_Load(file.c_str())) {}
    ~Picture() { SDL_FreeSurface(surface); }
    // Coordinates are pixels of the image and are cut down to whole ones, so callers may pass
    // computed fractions such as 665.6, which reads row 665.
    SDL_Color at(double x, double y) const {
        return testsupport::pixelOf(surface, static_cast<int>(x), static_cast<int>(y));
    }
};

}  // namespace

// Checks geometry and numbering on three screens with three board sizes, first as created and then
// after position().
TEST(Arrangement, BuildsTheBoardBetweenMarginRowsOfItsOuterHues) {
    struct Case {
        Device device;
        LevelRef level;
        // n is the number of hues and so of rows and columns, m the number of margin rows above
        // and again below the board.
        int n, m;
        // The expected block size is the content width over n, rounded up: 360 / 7 = 51.4 gives
        // 52. The offset centres the board vertically: (480 - 7 x 52) / 2 = 58.
        double s, offset;
    };
    const Case cases[] = {
        {kPhone, kThreeHues, 3, 2, 107, 79.5},  {kPhone, kFiveHues, 5, 4, 64, 80},
        {kPhone, kSevenHues, 7, 4, 46, 79},     {kTallPhone, kThreeHues, 3, 2, 107, 123.5},
        {kTallPhone, kFiveHues, 5, 4, 64, 124}, {kTallPhone, kSevenHues, 7, 4, 46, 123},
        {kTablet, kThreeHues, 3, 2, 120, 60},   {kTablet, kFiveHues, 5, 4, 72, 60},
        {kTablet, kSevenHues, 7, 4, 52, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.device.width) + " pixels, " + std::to_string(c.n) + " hues");
        ArrangementWorld w(c.device);
        // Something must already be in the holder, or being child 0 would prove nothing about
        // going in behind.
        auto sibling = display::newRect(w.holder, 0, 0, 10, 10);
        auto a = w.make(c.level, 4);
        EXPECT_EQ(w.holder->child(0), a) << "goes in behind its siblings";
        EXPECT_EQ(a->getRowCount(), c.n);
        EXPECT_EQ(a->getMarginRowCount(), c.m);
        EXPECT_EQ(a->getBlockSize(), c.s);
        EXPECT_EQ(a->getBlocksGroup()->y, c.offset);
        EXPECT_EQ(a->getID(), 4);
        EXPECT_EQ(a->getPathID(), c.level.pathid);
        EXPECT_EQ(a->getLevelID(), c.level.levelid);

        const auto& blocks = a->getBlockRegistration();
        // The registration holds the top margin, then the level's blocks, then the bottom margin.
        // With five hues and four margin rows that is 20 + 25 + 20 = 65 blocks.
        const int margin = c.m * c.n, count = c.n * c.n;
        ASSERT_EQ(static_cast<int>(blocks.size()), count + 2 * margin);
        for (int k = 0; k < static_cast<int>(blocks.size()); ++k) {
            const Block& block = *blocks[k];
            EXPECT_EQ(block.getIndex(), k + 1);
            EXPECT_EQ(block.getMgr(), a.get());
            EXPECT_EQ(block.getBase()->alpha, 0) << "invisible until shown";
            if (k < margin || k >= margin + count) {
                const bool top = k < margin;
                // j counts from 0 within one margin, so the same row and column arithmetic serves
                // both.
                const int j = top ? k : k - margin - count;
                // Margin ids stay clear of the level's 1 to n x n. With five hues and m = 4, the
                // top runs from -20 to -1 and the bottom from 26 to 45.
                EXPECT_EQ(block.getID(), top ? -margin + j : count + 1 + j);
                EXPECT_EQ(block.getColorID(), top ? 1 : c.n);
                // Grid rows continue past the board without a gap: with n = 5 and m = 4 the top
                // margin is rows -3 to 0 and the bottom one rows 6 to 9.
                EXPECT_EQ(block.getRow(), top ? 1 - c.m + j / c.n : c.n + 1 + j / c.n);
                EXPECT_EQ(block.getColumn(), j % c.n + 1);
                EXPECT_EQ(block.x, (j % c.n) * c.s + c.s / 2);
                // Rows at or below 0 lie above the group's origin: row -3 with blocks of 64 has
                // its centre at -4 x 64 + 32 = -224.
                EXPECT_EQ(block.y, (block.getRow() - 1) * c.s + c.s / 2);
            } else {
                EXPECT_EQ(block.getRow(), 0) << "the level's blocks wait for position()";
            }
        }

        a->position();
        // Move 1 is the solved board, and position() must place the blocks as it lists them: row
        // r, column col holds id r[r - 1].b[col - 1], grid counting from 1 and JSON from 0.
        const auto* solved = a->getData()->getMoveByID(1);
        for (int r = 1; r <= c.n; ++r) {
            const auto& ids = (*solved)["r"][r - 1]["b"];
            for (int col = 1; col <= c.n; ++col) {
                Block* block = a->findBlockAtPosition(r, col);
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(block->getID(), ids[col - 1].get<int>());
                // The stored position is where contract() later returns a block to, so it has to
                // match the resting place from the start.
                EXPECT_EQ(block->motion().getStoredPosition(),
                          std::make_optional(std::pair{block->x, block->y}));
                EXPECT_EQ(a->getStagePositionAtCoordinate(r, col),
                          std::pair((col - 1) * c.s + c.s / 2, c.offset + (r - 1) * c.s + c.s / 2));
            }
        }
    }
}

TEST(Arrangement, QueriesOutsideTheGridFindNothing) {
    ArrangementWorld w;
    auto a = w.make(kFiveHues);
    a->position();
    EXPECT_EQ(a->getID(), 0);
    EXPECT_EQ(a->getPathName(), "embrace");
    // Here m = 4 and n = 5, so rows -3 to 9 exist. The cases step just outside: rows -4 and 10,
    // columns 0 and 6, and a negative column.
    const int m = a->getMarginRowCount(), n = a->getRowCount();
    for (auto [row, column] : {std::pair{-m, 1}, {n + m + 1, 1}, {1, 0}, {1, n + 1}, {3, -1}})
        EXPECT_EQ(a->findBlockAtPosition(row, column), nullptr) << row << "," << column;
    EXPECT_TRUE(a->getBlocksInRow(-m).empty());
    EXPECT_TRUE(a->getBlocksInRow(n + m + 1).empty());
    EXPECT_EQ(a->getBlocksInRow(1 - m).size(), 5u);
    EXPECT_EQ(a->getBlocksInRow(n + m).size(), 5u);
    // The first margin block: id -20 is the start of the top margin, whose first row is 1 - 4 =
    // -3.
    EXPECT_EQ(a->getBlockByID(-20)->getRow(), -3);
    EXPECT_EQ(a->getBlockByID(1000), nullptr);
    // Creating and positioning an arrangement does not make a base; base() itself can still be
    // used.
    EXPECT_EQ(a->base().getBase(), nullptr);
}

// Runs each layout to its end and contracts in between, since every layout is expected to start
// from the resting board.
TEST(Arrangement, MenuAndPathLayoutsLandOnTheirSlices) {
    // Stage y of each row's centre; path rows 2, 3 and 4 with their base's height scale, and the
    // scale of the header and bottom slices (blocks under 50 high are stretched to fill them).
    struct Case {
        Device device;
        LevelRef level;
        // Row 3 and the rows below become thin stripes at the bottom edge. On the phone with five
        // hues the top of row 3 is 480 - 3 x 7 = 459, so its centre is 459 + 32 = 491; row 6
        // starts at 480, just off the content, with its centre at 512.
        double menu1, menu0, menu2, menu3, music3, menuBelow;  // menuBelow: row n + 1
        // The path rows must meet without gaps. On the phone with five hues, row 2 is 2.90625 x 64
        // = 186 high around 143, so it covers 50 to 236; row 3 covers 236 to 324, row 4 covers 324
        // to 430, and row 5 starts at 430.
        double path1, path0, path2, scale2, path3, scale3, path4, scale4, path5, sliceScale;
    };
    const Case cases[] = {
        {kPhone, kThreeHues, -3.5, -53.5, 240, 526.5, 487.7857143, 533.5, -3.5, -53.5, 185.75, 2.5373832, 387,
         1.2242991, 491.25, 0.7242991, 583.5, 1},
        {kPhone, kFiveHues, 18, -32, 176, 491, 452.2857143, 512, 18, -32, 143, 2.90625, 280, 1.375, 377,
         1.65625, 462, 1},
        {kPhone, kSevenHues, 23, -23, 148, 468, 429.2857143, 503, 25, -23, 124.5, 3.2391304, 234, 1.5217391,
         299.5, 1.3260870, 355, 1.0869565},
        {kTallPhone, kThreeHues, -3.5, -53.5, 284, 614.5, 575.7857143, 621.5, -3.5, -53.5, 207.75, 2.9485981,
         431, 1.2242991, 557.25, 1.1355140, 671.5, 1},
        {kTallPhone, kFiveHues, 18, -32, 220, 579, 540.2857143, 600, 18, -32, 165, 3.59375, 324, 1.375, 443,
         2.34375, 550, 1},
        {kTallPhone, kSevenHues, 23, -23, 192, 556, 517.2857143, 591, 25, -23, 146.5, 4.1956522, 278,
         1.5217391, 365.5, 2.2826087, 443, 1.0869565},
        {kTablet, kThreeHues, -10, -60, 240, 533, 488.5714286, 540, -10, -60, 189, 2.3166667, 400, 1.2, 501,
         0.4833333, 590, 1},
        {kTablet, kFiveHues, 14, -36, 168, 495, 450.5714286, 516, 14, -36, 141, 2.5277778, 280, 1.3333333,
         379, 1.4166667, 466, 1},
        {kTablet, kSevenHues, 24, -26, 136, 471, 426.5714286, 506, 24, -26, 120, 2.6923077, 228, 1.4615385,
         298, 1.2307692, 356, 1},
    };
    // Compares each block of a row with one height and stretch, and reports the first that is off.
    auto rowAt = [](const Arrangement& a, int row, double y, double scale = 1) {
        const auto blocks = a.getBlocksInRow(row);
        for (const auto* block : blocks)
            if (std::abs(stageY(block) - y) > 1e-4 || std::abs(block->getBase()->yScale - scale) > 1e-4)
                return ::testing::AssertionFailure()
                       << "row " << row << " at " << stageY(block) << " scale " << block->getBase()->yScale
                       << ", expected " << y << " scale " << scale;
        // The loop above passes for an empty row, so the count is checked too: a row that lost its
        // blocks must not succeed.
        return ::testing::AssertionResult(static_cast<int>(blocks.size()) == a.getRowCount());
    };
    for (const Case& c : cases) {
        ArrangementWorld w(c.device);
        auto a = w.make(c.level);
        const int n = a->getRowCount(), m = a->getMarginRowCount();
        SCOPED_TRACE(std::to_string(c.device.width) + " pixels, " + std::to_string(n) + " hues");
        a->position();
        // Taken before any layout runs, to show that the menu layout leaves row 2 where position()
        // put it.
        const double home2 = stageY(a->findBlockAtPosition(2, 1));

        a->layout().expandToMenu(false);
        w.world.advance(1000);
        EXPECT_TRUE(rowAt(*a, 1, c.menu1));
        for (int r = 1 - m; r <= 0; ++r) EXPECT_TRUE(rowAt(*a, r, c.menu0));
        EXPECT_TRUE(rowAt(*a, 2, c.menu2));
        EXPECT_EQ(c.menu2, home2) << "row 2 stays";
        EXPECT_TRUE(rowAt(*a, 3, c.menu3));
        EXPECT_TRUE(rowAt(*a, n + 1, c.menuBelow));
        // Starts from the stripe of row 3 and walks into the bottom margin, comparing each row
        // with the one above it, up to row n + m.
        for (int r = 3; r < n + m; ++r)
            EXPECT_TRUE(rowAt(*a, r + 1, stageY(a->findBlockAtPosition(r, 1)) + globals::FOOTER_SLICE_HEIGHT))
                << "stripes 7 apart";

        a->layout().contract();
        w.world.advance(1000);
        for (const auto& block : a->getBlockRegistration())
            EXPECT_EQ(std::pair(block->x, block->y), *block->motion().getStoredPosition());

        // The flag asks for the music stripe: row 3 alone stands higher, on the phone with five
        // hues at 452.29 instead of 491, while row 4 keeps the place it has without music.
        a->layout().expandToMenu(true);
        w.world.advance(1000);
        EXPECT_NEAR(stageY(a->findBlockAtPosition(3, 2)), c.music3, 1e-4);
        EXPECT_TRUE(rowAt(*a, 4, c.menu3 + globals::FOOTER_SLICE_HEIGHT)) << "only row 3 rises";

        a->layout().contract();
        w.world.advance(1000);
        a->layout().expandToPath();
        w.world.advance(1000);
        EXPECT_TRUE(rowAt(*a, 1, c.path1, c.sliceScale));
        for (int r = 1 - m; r <= 0; ++r) EXPECT_TRUE(rowAt(*a, r, c.path0));
        EXPECT_TRUE(rowAt(*a, 2, c.path2, c.scale2));
        EXPECT_TRUE(rowAt(*a, 3, c.path3, c.scale3));
        EXPECT_TRUE(rowAt(*a, 4, c.path4, c.scale4));
        // With three hues row 5 is already a margin row and keeps its natural height, hence the
        // scale of 1.
        EXPECT_TRUE(rowAt(*a, 5, c.path5, n >= 5 ? c.sliceScale : 1));
        // Only the seven-hue boards get into this loop; there rows 6 and 7 follow row 5 in full
        // header-slice steps.
        for (int r = 5; r < n; ++r)
            EXPECT_TRUE(rowAt(*a, r + 1, stageY(a->findBlockAtPosition(r, 1)) + globals::HEADER_SLICE_HEIGHT,
                              c.sliceScale));
        EXPECT_TRUE(
            rowAt(*a, n + m,
                  display::contentHeight() + globals::HEADER_SLICE_HEIGHT * (m - 1) + a->getBlockSize() / 2))
            << "margin rows leave the screen";

        a->layout().contract();
        w.world.advance(1000);
        for (const auto& block : a->getBlockRegistration()) {
            EXPECT_EQ(std::pair(block->x, block->y), *block->motion().getStoredPosition());
            // The path layout stretches blocks as well as moving them, so contracting has to undo
            // both.
            EXPECT_EQ(block->getBase()->yScale, 1);
        }
    }
}

// The last margin row has to reach the bottom of the physical screen, which can lie below the
// content area.
TEST(Arrangement, MenuLayoutOnAScreenTallerThanTheContentCarriesTheFooterHueToItsEdge) {
    for (Device device : {kTallPhone, Device{"iPhone", 1125, 2436}}) {
        ArrangementWorld w(device);
        auto a = w.make(kFiveHues);
        const int n = a->getRowCount(), m = a->getMarginRowCount();
        const double s = a->getBlockSize();
        SCOPED_TRACE(device.height);
        a->position();
        a->layout().expandToMenu(true);
        w.world.advance(1000);
        const double top = display::contentHeight() + globals::FOOTER_SLICE_HEIGHT * (m - 1);
        // The larger value keeps the block at least its own height. On the 750 x 1334 phone top is
        // 568 + 3 x 7 = 589 and top + s is 653, beyond the screen's edge, so the centre is 621 and
        // the scale 1. On a taller screen the edge wins and the block is stretched down to it.
        const double bottom = std::max(display::screenBounds().yMax, top + s);
        for (const auto* block : a->getBlocksInRow(n + m)) {
            EXPECT_NEAR(stageY(block), (top + bottom) / 2, 1e-4);
            EXPECT_NEAR(block->getBase()->yScale, (bottom - top) / s, 1e-4);
        }
        // Every row above keeps its stripe.
        EXPECT_NEAR(stageY(a->findBlockAtPosition(n + 1, 1)), display::contentHeight() + s / 2, 1e-4);
        a->layout().contract();
        w.world.advance(1000);
        // Contracting must take the stretch off again, or the margin row would keep its menu
        // height on the resting board.
        for (const auto& block : a->getBlockRegistration()) EXPECT_EQ(block->getBase()->yScale, 1);
    }
}

TEST(Arrangement, LayoutRowsStartTwentyFiveMillisecondsApart) {
    ArrangementWorld w(kPhone);
    auto a = w.make(kSevenHues);  // m = 4: the top margin row starts after 125 ms
    a->position();
    // True once the row has left its resting place. The expected height is computed from the grid
    // instead of being read from the block, so it stays valid while tweens run.
    auto moved = [&](int row) {
        return stageY(a->findBlockAtPosition(row, 1)) !=
               a->getBlocksGroup()->y + a->getPositionAtCoordinate(row, 1).second;
    };
    w.setMark();
    a->layout().expandToMenu(false);
    // Header rows: row 1 after 25 ms, row 1 - k after (k + 1) x 25 ms. Footer: row 3 at once, row
    // 3 + k after k x 25 ms. A tween moves its object from the first frame after its delay.
    std::map<int, double> firstMoved;
    // Twenty frames are about 333 ms, enough for the latest start, row 11 after 200 ms, plus the
    // two frames of tolerance.
    for (int frame = 1; frame <= 20; ++frame) {
        w.world.frame();
        for (int r = -3; r <= 11; ++r)
            if (r != 2 && !firstMoved.count(r) && moved(r)) firstMoved[r] = runtime::now() - w.mark;
    }
    for (int r = -3; r <= 11; ++r) {
        // Row 2 does not move in this layout, so it has no start time to check.
        if (r == 2) continue;
        // Both halves spread outwards from row 2. Row 1 starts after 25 ms and row -3 after 125;
        // row 3 starts after 0 ms and row 11 after 200.
        const double start = r <= 1 ? (2 - r) * 25 : (r - 3) * 25;
        ASSERT_TRUE(firstMoved.count(r)) << "row " << r;
        EXPECT_GT(firstMoved[r], start) << "row " << r;
        EXPECT_LE(firstMoved[r], start + 2 * kFrame) << "row " << r;
    }
    EXPECT_FALSE(moved(2));

    // The path layout moves the header and the band at once; the slices 25 ms apart from row 5.
    a->layout().contract();
    w.world.advance(1000);
    w.setMark();
    a->layout().expandToPath();
    w.world.frame();
    for (int r : {-3, 0, 1, 2, 3, 4, 5}) EXPECT_TRUE(moved(r)) << "row " << r;
    EXPECT_FALSE(moved(6));
    // At about 42 ms row 6, delayed by 25 ms, is under way, while row 7 is not due before 50 ms.
    w.advanceTo(25 + kFrame);
    EXPECT_TRUE(moved(6));
    EXPECT_FALSE(moved(7));
}

// expand() picks the layout by name and adds what belongs to it. The menu brings a base whatever
// the second argument says, the path only when asked, and the music stripe appears only in the
// menu at the Play pace.
TEST(Arrangement, ExpandBringsTheBaseAndTheMusicStripeWhereTheyBelong) {
    struct Case {
        game::Pace pace;
        const char* kind;
        bool base;
        bool expectBase, expectMusic;
    };
    const Case cases[] = {
        {game::Pace::Showcase, "menu", false, true, false},
        {game::Pace::Play, "menu", false, true, true},
        {game::Pace::Showcase, "path", false, false, false},
        {game::Pace::Showcase, "path", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pace == game::Pace::Play ? "play " : "showcase ") + c.kind +
                     (c.base ? " with base" : ""));
        ArrangementWorld w(kTallPhone);
        w.pace = c.pace;
        auto a = w.make(kFiveHues);
        a->position();
        // Deliberately the wrong row: expand() has to replace it with row 2, which the checks
        // below would miss if the reference started there.
        a->base().setBaseReference(a->findBlockAtPosition(4, 1));
        a->layout().expand(c.kind, c.base);
        w.world.advance(1000);
        ASSERT_EQ(a->base().getBase() != nullptr, c.expectBase);
        if (c.expectBase) {
            const Block* reference = a->findBlockAtPosition(2, 1);
            EXPECT_EQ(a->base().getBaseReference(), reference);
            EXPECT_TRUE(
                sameColour(a->base().getBase()->fillColor(),
                           colors::hslToRGB(colors::clampHue(reference->hue().getCurrentHue()),
                                            reference->hue().getSaturation(), reference->hue().getLightness(),
                                            reference->hue().isPastel())));
            // The base is one and a half times the 320 x 568 content, centred on it, so it reaches
            // beyond the content on each side.
            EXPECT_EQ(a->base().getBase()->width, 480);
            EXPECT_EQ(a->base().getBase()->height, 852);
            EXPECT_EQ(a->base().getBase()->x, 160);
            EXPECT_EQ(a->base().getBase()->y, 284);
        }
        if (std::string(c.kind) == "menu") {
            // The two heights are the music3 and menu3 figures of the layout table for this screen
            // and level.
            EXPECT_NEAR(stageY(a->findBlockAtPosition(3, 1)), c.expectMusic ? 540.2857143 : 579, 1e-4);
        }
    }
}

// Covers the staggered fade, the common fade, the highlights and the immediate switches one after
// another on the same arrangement, so each part starts from the state the previous one left.
TEST(Arrangement, FadesStaggerBlocksOrMoveThemTogether) {
    ArrangementWorld w(kPhone);
    auto a = w.make(kThreeHues);  // 9 + 12 blocks: the last starts 60 ms after the first
    a->position();
    const auto& blocks = a->getBlockRegistration();
    const size_t last = blocks.size() - 1;
    a->forceFade();
    // Starts are 3 ms apart, as 60 ms spread over 20 steps. At 40 ms the first block is well under
    // way, block 10 has barely begun after its 30 ms, and the last is still waiting.
    w.advanceTo(40);
    EXPECT_GT(blocks[0]->getBase()->alpha, 0);
    EXPECT_GT(blocks[0]->getBase()->alpha, blocks[10]->getBase()->alpha);
    EXPECT_EQ(blocks[last]->getBase()->alpha, 0);
    // Each block fades for 1500 ms from its own start, so the first is done here while the last
    // needs another 60 ms.
    w.advanceTo(1500 + kFrame);
    EXPECT_EQ(blocks[0]->getBase()->alpha, 1);
    EXPECT_LT(blocks[last]->getBase()->alpha, 1);
    w.advanceTo(1560 + kFrame);
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, 1);

    // Highlights come off as everything fades out together over 500 ms.
    a->dimBlocksInRow(2);
    w.world.advance(250 + kFrame);
    for (const auto& block : blocks) {
        // The dim layer is a separate object on each block; it is visible only in the highlighted
        // row and leaves the block's own alpha alone.
        EXPECT_EQ(block->fade().getDimLayer()->isVisible, block->getRow() == 2);
        if (block->getRow() == 2) {
            EXPECT_DOUBLE_EQ(block->fade().getDimLayer()->alpha, 0.2);
        }
    }
    a->undimBlocksInRow(2);
    // No frame has run since the call, so the highlight must go at once and not by a fade.
    for (const auto& block : blocks) EXPECT_FALSE(block->fade().getDimLayer()->isVisible);
    a->dimBlocksInRow(1);
    w.setMark();
    a->fadeOut();
    for (const auto& block : blocks) EXPECT_FALSE(block->fade().getDimLayer()->isVisible);
    w.advanceTo(250);
    const double midway = blocks[0]->getBase()->alpha;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 1);
    // Exact equality is meant: blocks that start together with the same duration have the same
    // alpha in each frame, so a stagger of even a few milliseconds would show.
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, midway);
    w.advanceTo(500 + kFrame);
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, 0);

    // All at once, and at the level menu's pace in 250 ms.
    a->setPace(game::Pace::Play);
    w.setMark();
    // The argument drops the stagger. The blocks were just faded out, so this also shows that a
    // new fade works after the old one has finished.
    a->forceFade(true);
    w.advanceTo(100);
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, blocks[0]->getBase()->alpha);
    w.advanceTo(250 + kFrame);
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, 1);

    a->hideBlocksImmediately();
    // Checked without running a frame, because these two calls must not go through a tween.
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, 0);
    a->showBlocksImmediately();
    for (const auto& block : blocks) EXPECT_EQ(block->getBase()->alpha, 1);
}

// show() takes 750 ms and hide() 250 ms, both on the alpha of the whole group and not on the
// blocks.
TEST(Arrangement, ShowAndHideFadeTheWholeArrangementAndReplaceEachOther) {
    ArrangementWorld w;
    auto a = w.make(kFiveHues);
    a->alpha = 0;
    a->show();
    w.advanceTo(375);
    // Halfway a cubic ease-in has reached 0.5 cubed = 0.125. Being one frame late gives about
    // 0.142, still inside the tolerance.
    EXPECT_NEAR(a->alpha, 0.125, 0.02) << "cubic ease-in, halfway";
    a->hide();  // from wherever the show has got to
    const double from = a->alpha;
    w.setMark();
    w.advanceTo(125);
    // Halfway a cubic ease-out has 0.125 of its way left, so the alpha is near an eighth of where
    // hide() started.
    EXPECT_LT(a->alpha, from * 0.2) << "cubic ease-out, halfway";
    w.advanceTo(250 + kFrame);
    // A show() still running would lift the alpha again, so an exact 0 also proves that hide()
    // cancelled it.
    EXPECT_EQ(a->alpha, 0);
    a->show();
    w.world.advance(750 + kFrame);
    EXPECT_EQ(a->alpha, 1);
}

TEST(Arrangement, BaseTakesItsColourAndSwallowsTouches) {
    ArrangementWorld w;
    int behind = 0;
    auto under = display::newRect(display::sceneLayer(), 160, 284, 320, 568);
    under->toBack();
    under->setTouchListener([&](const display::TouchEvent& event) {
        // A tap sends more than one phase; counting only its beginning makes one tap add one.
        if (event.phase == display::TouchPhase::Began) ++behind;
        return true;
    });
    auto a = w.make(kFiveHues);
    a->position();

    w.world.tap(160, 300);
    EXPECT_EQ(behind, 1) << "without a base the touch goes on";

    // Row 3 instead of the usual row 2, so the colour is shown to follow the reference that was
    // set.
    Block* third = a->findBlockAtPosition(3, 1);
    a->base().setBaseReference(third);
    a->base().updateBase();
    ASSERT_TRUE(a->base().getBase());
    EXPECT_TRUE(sameColour(
        a->base().getBase()->fillColor(),
        colors::hslToRGB(colors::clampHue(third->hue().getCurrentHue()), third->hue().getSaturation(),
                         third->hue().getLightness(), third->hue().isPastel())));
    // An explicit colour overrides the one taken from the reference block.
    a->base().updateBase(colors::RGB{0.1, 0.2, 0.3});
    EXPECT_TRUE(sameColour(a->base().getBase()->fillColor(), {0.1, 0.2, 0.3}));
    w.world.tap(160, 300);
    EXPECT_EQ(behind, 1) << "the base swallows it";

    w.setMark();
    a->base().fadeOutBase();
    w.advanceTo(375);
    EXPECT_GT(a->base().getBase()->alpha, 0);
    EXPECT_LT(a->base().getBase()->alpha, 0.2) << "cubic ease-out";
    w.advanceTo(750 + kFrame);
    // Fading out leaves the base in place, only invisible; it takes removeBase() to get rid of it
    // and let touches through again.
    EXPECT_EQ(a->base().getBase()->alpha, 0);
    a->base().removeBase();
    EXPECT_EQ(a->base().getBase(), nullptr);
    w.world.tap(160, 300);
    EXPECT_EQ(behind, 2);
}

TEST(Arrangement, ChangeHueColoursRowsByTheListAndTheBaseBySecond) {
    ArrangementWorld w;
    auto a = w.make(kFiveHues);
    a->position();
    a->base().updateBase();
    const std::vector<colors::RGB> colours{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    a->changeHue(colours);
    for (const auto& block : a->getBlockRegistration()) {
        const int row = block->getRow();
        // Row 1 and the margin rows above it take the first colour, row 2 the second, and the rows
        // from 3 down share the third, the bottom margin included.
        const auto& expected = row <= 1 ? colours[0] : row == 2 ? colours[1] : colours[2];
        EXPECT_TRUE(sameColour(block->getBase()->fillColor(), expected)) << "row " << row;
    }
    EXPECT_TRUE(sameColour(a->base().getBase()->fillColor(), colours[1]));
    // With no second entry to take, the base falls back to the only colour in the list.
    a->changeHue({{0.5, 0.5, 0.5}});
    EXPECT_TRUE(sameColour(a->base().getBase()->fillColor(), {0.5, 0.5, 0.5}))
        << "one colour serves every row";
}

// Follows one save through its stages: caption and contraction done by 750 ms, picture written at
// 2000, page handed back at 2250, old caption gone by 3000.
TEST(Arrangement, WallpaperGoesToThePhotoLibraryAtTheScreensSize) {
    struct Case {
        Device device;
        LevelRef level;
        const char* language;
        // The final opacity of the caption; the holiday level's is fully opaque.
        double captionAlpha;
    };
    const Case cases[] = {
        {kTallPhone, kFiveHues, "en", 0.5},
        {kTablet, kSevenHues, "fr", 0.5},
        {kPhone, kHolidayFiveHues, "en", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.device.width) + " pixels, " + c.language);
        ArrangementWorld w(c.device, c.language);
        w.pace = game::Pace::Play;
        auto a = w.make(c.level);
        a->position();
        a->showBlocksImmediately();
        // Starting from the menu layout matters: the save has to contract the board first and
        // bring the layout back afterwards.
        a->layout().expand("menu");
        w.world.advance(1000);
        const colors::RGB accent{0.9, 0.8, 0.7};
        w.setMark();
        a->saves().saveWallpaper(accent);

        ASSERT_TRUE(a->saves().getWallpaperGroup());
        EXPECT_EQ(a->child(0), a->saves().getWallpaperGroup()) << "behind everything";
        ASSERT_TRUE(a->saves().getCaption());
        const bool english = std::string(c.language) == "en";
        // The English captions have a space at each end, while other languages use the translation
        // as it is looked up.
        const std::string saving =
            english ? " saving wallpaper " : *translations::lookup("saving wallpaper", "fr");
        EXPECT_EQ(a->saves().getCaption()->text(), saving);
        const auto& theme = fonts::getThemes().at(a->getPathName());
        const auto& style = theme.menu.at("arrangement");
        EXPECT_EQ(a->saves().getCaption()->font(), theme.fontOf(style));
        EXPECT_EQ(a->saves().getCaption()->size(), style.size);
        EXPECT_EQ(a->saves().getCaption()->x, display::contentWidth() / 2 + style.xOffset);
        EXPECT_EQ(a->saves().getCaption()->y, 25 + style.yOffset);
        EXPECT_TRUE(sameColour(a->saves().getCaption()->fillColor(), accent));
        w.advanceTo(750 + kFrame);
        EXPECT_DOUBLE_EQ(a->saves().getCaption()->alpha, c.captionAlpha);
        for (const auto& block : a->getBlockRegistration())
            EXPECT_EQ(std::pair(block->x, block->y), *block->motion().getStoredPosition()) << "contracted";

        w.advanceTo(2000 - kFrame);
        EXPECT_TRUE(w.world.native().savedPictures().empty());
        w.advanceTo(2000 + kFrame);
        ASSERT_EQ(w.world.native().savedPictures().size(), 1u);
        EXPECT_TRUE(a->saves().isWallpaperSaved());
        EXPECT_EQ(a->saves().getCaption()->text(),
                  english ? " wallpaper saved " : *translations::lookup("wallpaper saved", "fr"));

        Picture picture(w.world.native().savedPictures()[0]);
        ASSERT_TRUE(picture.surface);
        EXPECT_EQ(picture.surface->w, c.device.width);
        EXPECT_EQ(picture.surface->h, c.device.height);
        // Turns content units into picture pixels. On the 750 pixel phone the scale is 2.34375, so
        // row 3 of the five-hue board has its centre at (124 + 128 + 32) x 2.34375 = 665.6.
        const double scale = display::scaleFactor(), s = a->getBlockSize(), top = a->getBlocksGroup()->y;
        const int n = a->getRowCount();
        // The corners lie outside the board, where the picture must go on in the outer hues: hue 1
        // at the top and hue n at the bottom.
        EXPECT_TRUE(near(picture.at(2, 2), hueRGB(*a, 1)));
        EXPECT_TRUE(near(picture.at(c.device.width - 3, 2), hueRGB(*a, 1)));
        EXPECT_TRUE(near(picture.at(2, c.device.height - 3), hueRGB(*a, n)));
        EXPECT_TRUE(near(picture.at(c.device.width - 3, c.device.height - 3), hueRGB(*a, n)));
        for (int r = 1; r <= n; ++r)
            for (int col : {1, n})
                EXPECT_TRUE(
                    near(picture.at(((col - 1) * s + s / 2) * scale, (top + (r - 1) * s + s / 2) * scale),
                         hueRGB(*a, r)))
                    << "row " << r << " column " << col;

        w.advanceTo(2250 - kFrame);
        EXPECT_TRUE(w.recorder->calls.empty());
        // The picture is already saved, but the group stays another 250 ms and the manager hears
        // nothing until it goes.
        EXPECT_TRUE(a->saves().getWallpaperGroup());
        w.advanceTo(2250 + kFrame);
        EXPECT_EQ(w.recorder->calls, std::vector<std::string>{"hideWallpaper"});
        EXPECT_FALSE(a->saves().getWallpaperGroup());
        EXPECT_FALSE(a->saves().getCaption());
        // The shared pointer keeps the text object alive after it leaves the arrangement, so
        // isRemoved() can still be asked below.
        auto caption = std::dynamic_pointer_cast<display::Text>(a->children().back());
        ASSERT_TRUE(caption) << "the caption fades out on top";
        w.advanceTo(3000 + kFrame);
        EXPECT_TRUE(caption->isRemoved());
        EXPECT_EQ(std::dynamic_pointer_cast<display::Text>(a->children().back()), nullptr);
        // The Play pace puts row 3 at its music height. On the tall phone with five hues: 568 - 21
        // - 38.71 + 32 = 540.29.
        const auto music = display::contentHeight() - globals::FOOTER_SLICE_HEIGHT * (n - 2) -
                           globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET() + s / 2;
        EXPECT_NEAR(stageY(a->findBlockAtPosition(3, 1)), music, 1e-4) << "back in the menu layout";
    }
}

TEST(Arrangement, WallpaperThatCannotBeWrittenIsNotAnnouncedAsSaved) {
    ArrangementWorld w;
    auto a = w.make(kFiveHues);
    a->position();
    // The capture goes through the temporary folder: make it a file so nothing can be written.
    const auto blocked = w.world.documents() / "blocked";
    // A regular file at the path given as a folder makes any write below it fail, without
    // depending on permissions.
    std::ofstream(blocked) << "x";
    files::setDirectory(files::Directory::Temporary, blocked);
    w.setMark();
    a->saves().saveWallpaper({1, 1, 1});
    w.advanceTo(2000 + kFrame);
    EXPECT_TRUE(w.world.native().savedPictures().empty());
    EXPECT_FALSE(a->saves().isWallpaperSaved());
    // The caption must not change to the saved message when nothing was saved.
    EXPECT_EQ(a->saves().getCaption()->text(), " saving wallpaper ");
    w.advanceTo(2250 + kFrame);
    EXPECT_EQ(w.recorder->calls, std::vector<std::string>{"hideWallpaper"}) << "the page still comes back";
}

TEST(Arrangement, ShareImageIsAFramedSquareInTheCaches) {
    struct Case {
        Device device;
        LevelRef level;
        // When absent, prepareTweetImage() is called without numbers and the file name falls back
        // to 1-1, whatever level is shown.
        std::optional<std::pair<int, int>> chapterLevel;
        const char* file;
        // Rounded up to whole pixels: 200 x 750 / 320 = 468.75 gives 469, and 200 x 1536 / 360 =
        // 853.3 gives 854.
        int side;  // 200 content units at the device's scale
    };
    const Case cases[] = {
        {kTallPhone, kSevenHues, std::pair{3, 7}, "tessiva3-tweet-3-7.png", 469},
        {kTablet, kFiveHues, std::nullopt, "tessiva3-tweet-1-1.png", 854},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ArrangementWorld w(c.device, "fr");  // the caption is never translated
        auto a = w.make(c.level);
        a->position();
        a->showBlocksImmediately();
        const colors::RGB accent{0.2, 0.3, 0.4};
        w.setMark();
        if (c.chapterLevel)
            a->saves().prepareTweetImage(accent, c.chapterLevel->first, c.chapterLevel->second);
        else
            a->saves().prepareTweetImage(accent);
        ASSERT_TRUE(a->saves().getShareGroup());
        EXPECT_EQ(a->child(0), a->saves().getShareGroup());
        ASSERT_TRUE(a->saves().getCaption());
        EXPECT_EQ(a->saves().getCaption()->text(), " preparing tweet ");
        const auto& theme = fonts::THEMES().at(a->getPathName());
        EXPECT_EQ(a->saves().getCaption()->font(), theme.fontOf(theme.menu.at("arrangement")));
        // Kept because the caption object is dropped by saves() before its rise is measured.
        const double captionY = a->saves().getCaption()->y;

        const auto file = files::directory(files::Directory::Caches) / c.file;
        w.advanceTo(1000 - kFrame);
        EXPECT_FALSE(std::filesystem::exists(file));
        w.advanceTo(1000 + kFrame);
        ASSERT_TRUE(std::filesystem::exists(file));
        Picture picture(file);
        ASSERT_TRUE(picture.surface);
        EXPECT_EQ(picture.surface->w, c.side);
        EXPECT_EQ(picture.surface->h, c.side);
        // A white frame of 54 in 1024 around the palette, row r in hue r.
        const double unit = c.side / 1024.0, cell = 916.0 / a->getRowCount();
        // The four corners and a point in the middle of the top edge; at 40 it is still inside the
        // 54 of the frame.
        for (auto [x, y] :
             {std::pair{10.0, 10.0}, {1014.0, 10.0}, {10.0, 1014.0}, {1014.0, 1014.0}, {512.0, 40.0}})
            EXPECT_TRUE(near(picture.at(x * unit, y * unit), {1, 1, 1})) << x << "," << y;
        for (int r = 1; r <= a->getRowCount(); ++r)
            for (int col = 1; col <= a->getRowCount(); ++col)
                EXPECT_TRUE(near(picture.at((54 + (col - 0.5) * cell) * unit, (54 + (r - 0.5) * cell) * unit),
                                 hueRGB(*a, r)))
                    << "row " << r << " column " << col;

        w.advanceTo(1500 - kFrame);
        EXPECT_TRUE(w.recorder->calls.empty());
        w.advanceTo(1500 + kFrame);
        // The manager is told once, half a second after the file exists, and gets the bare file
        // name and its folder separately.
        EXPECT_EQ(w.recorder->calls, std::vector<std::string>{"tweet"});
        EXPECT_EQ(w.recorder->fileName, c.file);
        EXPECT_EQ(w.recorder->directory, files::Directory::Caches);
        EXPECT_FALSE(a->saves().getShareGroup());
        auto caption = std::dynamic_pointer_cast<display::Text>(a->children().back());
        ASSERT_TRUE(caption);
        w.advanceTo(2250 - kFrame);
        EXPECT_LT(caption->y, captionY - 45) << "rises as it fades";
        w.advanceTo(2250 + kFrame);
        EXPECT_TRUE(caption->isRemoved());
    }
}

TEST(Arrangement, ShareImageThatCannotBeWrittenIsNotShared) {
    ArrangementWorld w;
    auto a = w.make(kFiveHues);
    a->position();
    const auto blocked = w.world.documents() / "blocked";
    std::ofstream(blocked) << "x";
    files::setDirectory(files::Directory::Caches, blocked);
    w.setMark();
    a->saves().prepareTweetImage({1, 1, 1}, 3, 12);
    w.advanceTo(1500 + kFrame);
    // A failed write ends in hideTweet at the time tweet would have come, so the manager can
    // restore its page and is never offered a file that does not exist.
    EXPECT_EQ(w.recorder->calls, std::vector<std::string>{"hideTweet"});
}

TEST(Arrangement, DestroyInMidAnimationLeavesNothingRunning) {
    ArrangementWorld w;
    // Counted before the arrangement is made, so whatever the world itself runs is not mistaken
    // for a leftover.
    const size_t timers = timer::count(), tweens = transition::count();
    auto a = w.make(kSevenHues);
    a->position();
    a->forceFade();
    a->layout().expand("menu");
    a->dimBlocksInRow(2);
    a->base().fadeOutBase();
    a->hide();
    a->saves().saveWallpaper({1, 1, 1});
    a->saves().prepareTweetImage({1, 1, 1}, 3, 26);
    // Long enough for the animations to be under way, but well before the first save step at 1000
    // ms, so their timers are still pending.
    w.world.advance(100);
    EXPECT_GT(transition::count(), tweens);
    EXPECT_GT(timer::count(), timers);

    // destroy() has to cancel the timers and tweens itself; a callback left behind would later run
    // on an arrangement that is gone.
    a->destroy();
    EXPECT_EQ(timer::count(), timers);
    EXPECT_EQ(transition::count(), tweens);
    EXPECT_TRUE(a->getBlockRegistration().empty());
    EXPECT_FALSE(a->getData());
    EXPECT_FALSE(a->saves().getWallpaperGroup());
    EXPECT_FALSE(a->saves().getShareGroup());
    EXPECT_FALSE(a->base().getBase());
    a->removeSelf();
    a.reset();
    // Runs past the times at which both saves would have written files and called the manager, so
    // a surviving timer would show up in the checks below.
    w.world.advance(5000);
    EXPECT_TRUE(w.recorder->calls.empty());
    EXPECT_TRUE(w.world.native().savedPictures().empty());
    EXPECT_FALSE(
        std::filesystem::exists(files::directory(files::Directory::Caches) / "tessiva3-tweet-3-26.png"));
}

TEST(Arrangement, PathLayoutOfSevenHuesFillsTheScreenInOrder) {
    // Blocks 46 high on slices 50 high: each hue must still show as one band, top to bottom.
    ArrangementWorld w(kTallPhone);
    auto a = w.make(kSevenHues);
    a->position();
    a->showBlocksImmediately();
    a->layout().expand("path", true);
    w.world.advance(1500);
    // The canvas has the pixel size of the device, so canvas rows are screen rows.
    testsupport::Canvas canvas(750, 1334);
    canvas.render();
    std::vector<int> bands;
    // Walks down the middle column of the screen. The first hue that matches a pixel names it, and
    // a hue is noted only when it differs from the one above.
    for (int y = 0; y < 1334; ++y) {
        const SDL_Color pixel = canvas.pixel(375, y);
        int hue = 0;
        for (int id = 1; id <= 7 && !hue; ++id)
            if (near(pixel, hueRGB(*a, id))) hue = id;
        // Unstretched blocks would leave gaps of 50 - 46 = 4 units, about 9 pixels, between
        // slices. A gap showing no hue of the level stops here; one showing another hue adds an
        // extra band to the list.
        ASSERT_NE(hue, 0) << "pixel row " << y << " shows no hue of the level";
        if (bands.empty() || bands.back() != hue) bands.push_back(hue);
    }
    // Each hue once and in order: a hue that reappeared further down would be listed twice.
    EXPECT_EQ(bands, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(testsupport::matchesReference(canvas.surface(), "arrangement-path.png"));
}
