// Clear marks on a level being played: each block's row glyph goes with it through swaps, undo,
// hints and restarts; the dots stand still, opaque and larger; the setting applies at once.
#include <gtest/gtest.h>

#include <set>

#include "game/libs/clearmarks.hpp"
#include "game/libs/data/userdata.hpp"
#include "tests/support/LevelWorld.hpp"
#include "tests/support/Levels.hpp"

using namespace testing_levels;
using game::Block;

namespace {

// Every block shows the glyph of its own target row, inside its own square; one glyph per row.
void expectGlyphsFollowTheirBlocks(const game::Level& level, const std::string& when) {
    // seen gathers the distinct glyph pictures and byRow the first picture met for each target
    // row. Together they check both directions: blocks of one row share a picture, and two rows
    // sharing one would leave seen short of the hue count at the end.
    std::set<std::string> seen;
    std::map<int, std::string> byRow;
    for (const auto& block : level.getBlockRegistration()) {
        const auto& glyph = block->dots().getGlyph();
        // A failed assert returns from this helper only and the calling test carries on, so the
        // text in when tells which step went wrong.
        ASSERT_TRUE(glyph) << when << " block " << block->getID();
        EXPECT_EQ(glyph->path(), clearmarks::glyphPath(block->getTargetRow())) << when;
        const auto placed = byRow.emplace(block->getTargetRow(), glyph->path());
        EXPECT_EQ(placed.first->second, glyph->path()) << when;
        seen.insert(glyph->path());
        double gx = 0, gy = 0, bx = 0, by = 0;
        glyph->localToContent(0, 0, gx, gy);
        block->localToContent(0, 0, bx, by);
        const double half = block->getSize() / 2;
        EXPECT_LT(std::abs(gx - bx), half) << when;
        EXPECT_LT(std::abs(gy - by), half) << when;
        // The glyph is a child of the dot group, so the two rotations add up: a turned group
        // passes as long as the glyph is turned back by the same angle and stays upright.
        EXPECT_DOUBLE_EQ(glyph->rotation + block->dots().getDotGroup()->rotation, 0) << when;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), level.getBoard().getHueCount()) << when;
}

}  // namespace

TEST(ClearMarks, GlyphsFollowTheirBlocksThroughSwapsUndoHintsAndRestart) {
    LevelWorld world;
    clearmarks::set(true);
    userdata::incrementLevel("embrace");
    world.open(3, 2);
    auto* level = world.level();
    expectGlyphsFollowTheirBlocks(*level, "start");
    world.tapCell(1, 1);
    world.advance(100);
    world.tapCell(1, 2);
    world.settle();
    expectGlyphsFollowTheirBlocks(*level, "swap");
    ASSERT_TRUE(level->undo());
    world.settle();
    expectGlyphsFollowTheirBlocks(*level, "undo");
    level->hint();
    world.settle();
    // The fixture starts at move id 10: the swap took it to 9, the undo back to 10, and the hint's
    // own swap to 9 again.
    EXPECT_EQ(level->getBoard().getCurrentMoveID(), 9);
    expectGlyphsFollowTheirBlocks(*level, "hint");
    level->restart();
    world.advance(5000);
    world.settle();
    expectGlyphsFollowTheirBlocks(*level, "restart");
}

TEST(ClearMarks, DotsStandStillOpaqueAndAThirdLargerInEveryLayout) {
    LevelWorld world;
    clearmarks::set(true);
    world.open(3, 3);  // 7 x 7, its dots rotate and pulse without clear marks
    // Gives rotation and pulsing time to show if they were still running; right after opening, the
    // angle could be zero anyway.
    world.advance(3000);
    std::set<int> counts;
    for (const auto& block : world.level()->getBlockRegistration()) {
        EXPECT_DOUBLE_EQ(block->dots().getDotGroup()->rotation, 0);
        EXPECT_DOUBLE_EQ(block->dots().getDotGroup()->alpha, 1);
        EXPECT_DOUBLE_EQ(block->dots().getDotHolder()->alpha, 1);
        ASSERT_EQ(static_cast<int>(block->dots().getDotCount()), block->getMoveCount());
        counts.insert(block->getMoveCount());
        // The glyph and every dot: black or white.
        for (const auto& child : block->dots().getDotGroup()->children()) {
            const auto fill = child->fillColor();
            EXPECT_TRUE(fill.r == fill.g && fill.g == fill.b && (fill.r == 0 || fill.r == 1));
        }
    }
    // At least two move counts must have turned up, or the checks above would have covered a
    // single arrangement of dots.
    EXPECT_GE(counts.size(), 2u);
}

TEST(ClearMarks, SwitchingDuringALevelRedrawsAtOnceAndLeavesTheLevelAsItWas) {
    LevelWorld world;
    world.open(3, 3);
    world.playNextSolutionSwap();
    world.advance(1000);
    auto* level = world.level();
    const auto before = cells(level->getBoard());
    const int moveID = level->getBoard().getCurrentMoveID();
    std::vector<int> moves;
    for (const auto& block : level->getBlockRegistration()) moves.push_back(block->getMoveCount());
    const auto expectSameLevel = [&] {
        EXPECT_EQ(cells(level->getBoard()), before);
        EXPECT_EQ(level->getBoard().getCurrentMoveID(), moveID);
        std::vector<int> now;
        for (const auto& block : level->getBlockRegistration()) now.push_back(block->getMoveCount());
        EXPECT_EQ(now, moves);
    };
    // Without clear marks getGlyph is null and no child is skipped; with them the glyph is left
    // out. Both lists then hold the dots alone, in block and child order, and can be compared
    // index by index.
    const auto dotWidths = [&] {
        std::vector<double> widths;
        for (const auto& block : level->getBlockRegistration())
            for (const auto& child : block->dots().getDotGroup()->children())
                if (child != block->dots().getGlyph()) widths.push_back(child->width);
        return widths;
    };
    const auto plain = dotWidths();
    ASSERT_FALSE(plain.empty());
    struct Case {
        bool on;
        double alpha, growth;
    };
    // Both rounds measure against the plain widths taken before any switch, so growth does not
    // build up: a dot 6 wide must be 8 with marks on and 6 again with them off.
    for (const Case c : {Case{true, 1, 4.0 / 3}, Case{false, 0.35, 1}}) {
        clearmarks::set(c.on);
        // No frame has run: the redraw happened inside the change.
        for (const auto& block : level->getBlockRegistration()) {
            EXPECT_EQ(block->dots().getGlyph() != nullptr, c.on);
            EXPECT_DOUBLE_EQ(block->dots().getDotGroup()->alpha, c.alpha);
        }
        const auto widths = dotWidths();
        ASSERT_EQ(widths.size(), plain.size());
        for (size_t k = 0; k < widths.size(); ++k) EXPECT_NEAR(widths[k], plain[k] * c.growth, 1e-9);
        expectSameLevel();
        world.advance(500);
    }
}

TEST(ClearMarks, AVeiledBlockKeepsAWhiteGlyphUntilTheUndoLiftsTheVeil) {
    LevelWorld world;
    clearmarks::set(true);
    world.open(3, 2);
    auto* level = world.level();
    // A block with one move left, swapped off its row, locks invalidated.
    Block* lone = nullptr;
    Block* other = nullptr;
    // The partner must share a row or column with the block and stand outside the block's target
    // row. With one move left and target row 2, say, a swap with a partner in row 3 leaves the
    // block with no moves in the wrong row.
    for (const auto& a : level->getBlockRegistration()) {
        // The break below leaves just the inner loop, so testing lone here keeps the first pair
        // found.
        if (a->getMoveCount() != 1 || lone) continue;
        for (const auto& b : level->getBlockRegistration())
            if (a != b && (a->getRow() == b->getRow() || a->getColumn() == b->getColumn()) &&
                b->getRow() != a->getTargetRow()) {
                lone = a.get(), other = b.get();
                break;
            }
    }
    ASSERT_TRUE(lone && other);
    world.tapCell(lone->getRow(), lone->getColumn());
    world.advance(100);
    world.tapCell(other->getRow(), other->getColumn());
    world.advance(2000);
    ASSERT_TRUE(lone->isInvalidated());
    EXPECT_EQ(lone->dots().getGlyph()->fillColor().r, 1);
    EXPECT_EQ(lone->dots().getGlyph()->fillColor().b, 1);
    ASSERT_TRUE(level->undo());
    world.settle();
    // The undo hands the move back, so the glyph returns from white to the accent colour of the
    // block's own hue.
    const auto ink = lone->hue().getAccentRGB();
    EXPECT_EQ(lone->dots().getGlyph()->fillColor().r, ink.r);
}
