#include "game/classes/menu/ArrangementLayout.hpp"

#include <algorithm>
#include <cmath>

#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kRowStagger = 25;  // ms between rows of a layout change

}  // namespace

double ArrangementLayout::fromScreen(double screenY) const {
    return screenY - arrangement_.getBlocksGroup()->y;
}

void ArrangementLayout::moveRow(int row, double toY, double delay) {
    for (auto* block : arrangement_.getBlocksInRow(row)) {
        const double bx = arrangement_.getPositionAtCoordinate(row, block->getColumn()).first;
        block->motion().moveToPosition(bx, toY, delay, true);
    }
}

void ArrangementLayout::stretchRow(int row, double from, double to) {
    const double s = arrangement_.getBlockSize();
    for (auto* block : arrangement_.getBlocksInRow(row)) {
        block->motion().drop();
        block->motion().scale((to - from) / s);
        block->motion().moveToPosition(arrangement_.getPositionAtCoordinate(row, block->getColumn()).first,
                                       (from + to) / 2, 0, true);
    }
}

void ArrangementLayout::expand(const std::string& kind, bool base, std::optional<Band> band) {
    if (base || kind == "menu") {
        arrangement_.base().setBaseReference(arrangement_.findBlockAtPosition(2, 1));
        arrangement_.base().updateBase();
    }
    if (kind == "menu") expandToMenu(arrangement_.getPace() == Pace::Play);
    if (kind == "path") expandToPath(band);
}

// Row 1 becomes the header slice, the margin rows leave the top of the screen; row 2 stays over
// the base; rows 3 on pile up at the bottom, each a stripe of FOOTER_SLICE_HEIGHT.
void ArrangementLayout::expandToMenu(bool musicStripe) {
    const int n = arrangement_.getRowCount(), m = arrangement_.getMarginRowCount();
    const double s = arrangement_.getBlockSize();
    for (auto& block : arrangement_.getBlockRegistration()) block->cancelTransitions();
    const double header = std::min(globals::HEADER_SLICE_HEIGHT, s);
    for (int r = 1 - m; r <= 1; ++r) {
        for (auto* block : arrangement_.getBlocksInRow(r)) block->motion().drop();
        moveRow(r, fromScreen(r == 1 ? header - s / 2 : -s / 2), (2 - r) * kRowStagger);
    }
    const double stripe = globals::FOOTER_SLICE_HEIGHT;
    // A screen taller than the content shows what lies below it: there the last row stretches so
    // that the footer hue carries on to the screen's edge instead of ending over the base.
    const double lastTop = display::contentHeight() + stripe * (m - 1);
    const double bottom = display::screenBounds().yMax;
    const bool reachEdge = bottom > lastTop + s;
    for (int r = 3; r <= n + m; ++r) {
        double rise = stripe * (n - r + 1);
        if (r == 3 && musicStripe) rise += globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
        for (auto* block : arrangement_.getBlocksInRow(r)) block->motion().raise();
        if (r == n + m && reachEdge)
            stretchRow(r, fromScreen(lastTop), fromScreen(bottom));
        else
            moveRow(r, fromScreen(display::contentHeight() - rise + s / 2), (r - 3) * kRowStagger);
    }
}

ArrangementLayout::Band ArrangementLayout::getSelectorBand() {
    const double s = std::ceil(display::contentWidth() / 5);
    return {display::contentHeight() / 2 + globals::PATH_CENTER_ROW_Y_OFFSET,
            s + 2 * globals::PATH_CENTER_ROW_PADDING};
}

// Row 1 becomes the header slice, row 3 a wide band moved down, rows 5 to n bottom slices; rows
// 2 and 4 stretch over the gaps between them.
void ArrangementLayout::expandToPath(std::optional<Band> given) {
    const int n = arrangement_.getRowCount(), m = arrangement_.getMarginRowCount();
    const double s = arrangement_.getBlockSize();
    for (auto& block : arrangement_.getBlockRegistration()) block->cancelTransitions();
    const double padding = globals::PATH_CENTER_ROW_PADDING;
    const double slice = globals::HEADER_SLICE_HEIGHT;
    const double band =
        given ? fromScreen(given->centre)
              : arrangement_.getPositionAtCoordinate(3, 1).second + globals::PATH_CENTER_ROW_Y_OFFSET;
    const double half = (given ? given->height : s + 2 * padding) / 2;
    for (auto* block : arrangement_.getBlocksInRow(3)) {
        block->motion().raise();
        block->motion().scale(2 * half / s);
    }
    moveRow(3, band, 0);
    for (int r = 1 - m; r <= 0; ++r) moveRow(r, fromScreen(-s / 2), 0);
    if (s >= slice)
        moveRow(1, fromScreen(slice - s / 2), 0);
    else
        fillSlice(1, 0, 0);
    stretchRow(2, fromScreen(slice), band - half);
    auto sliceTop = [&](int r) { return display::contentHeight() - slice * (n - r + 1); };
    for (int r = 5; r <= n + m; ++r) {
        if (s < slice && r <= n)
            fillSlice(r, sliceTop(r), (r - 5) * kRowStagger);
        else
            moveRow(r, fromScreen(sliceTop(r) + s / 2), (r - 5) * kRowStagger);
    }
    stretchRow(4, band + half, fromScreen(sliceTop(5)));
}

// Blocks smaller than a slice (seven hues on a narrow screen) are stretched over the slice whose
// top edge is at that screen y, so that nothing behind shows between the slices.
void ArrangementLayout::fillSlice(int row, double screenTop, double delay) {
    const double slice = globals::HEADER_SLICE_HEIGHT;
    for (auto* block : arrangement_.getBlocksInRow(row))
        block->motion().scale(slice / arrangement_.getBlockSize());
    moveRow(row, fromScreen(screenTop + slice / 2), delay);
}

void ArrangementLayout::contract() {
    for (auto& block : arrangement_.getBlockRegistration()) {
        block->cancelTransitions();
        block->fade().undim();
        block->motion().unscale();
        if (const auto& home = block->motion().getStoredPosition())
            block->motion().moveToPosition(home->first, home->second);
    }
}

}  // namespace game
