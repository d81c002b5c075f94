/*
 * Places three coloured rectangles around and behind the board and moves them through its opening.
 * They are made hidden, prepare() shows them and brings them to the middle, and open() then draws
 * the header and footer back to the board's edges. The stored row count and size decide where they
 * meet, so make() has to run before the others.
 */
#include "game/classes/level/Slices.hpp"

#include "engine/tween/Easing.hpp"

namespace game::level {

void Slices::make(const display::GroupPtr& group, const Data& data, int huecount, double size) {
    huecount_ = huecount;
    size_ = size;
    const double contentW = display::contentWidth(), contentH = display::contentHeight();
    backdrop_ = display::newRect(group, contentW / 2, 0, contentW, contentH * 1.5);
    header_ = display::newRect(group, contentW / 2, 0, contentW, contentH);
    footer_ = display::newRect(group, contentW / 2, 0, contentW, contentH);
    const auto* header = data.getHeaderHue();
    const auto* footer = data.getFooterHue();
    // A missing hue leaves the rectangle with the colour it was made with, and a missing channel
    // counts as 0.
    auto fill = [](const display::RectPtr& rect, const nlohmann::json* hue) {
        if (!hue) return;
        const auto& rgb = (*hue)["rgb"];
        rect->setFillColor(rgb.value("r", 0.0), rgb.value("g", 0.0), rgb.value("b", 0.0));
    };
    fill(header_, header);
    fill(footer_, footer);
    fill(backdrop_, footer);
    // The header hangs from its bottom edge and the other two from their top edge, so y below is
    // the edge facing the board. With a content height of 480 and 5 rows of 64, those edges are at
    // 80 and 400.
    header_->anchorY = 1;
    footer_->anchorY = 0;
    backdrop_->anchorY = 0;
    const double top = contentH / 2 - huecount_ * size_ / 2;
    const double bottom = contentH / 2 + huecount_ * size_ / 2;
    header_->y = top;
    footer_->y = backdrop_->y = bottom;
    for (auto& slice : {header_, footer_, backdrop_}) slice->alpha = 0;
}

double Slices::prepare(bool immediate, transition::TweenList& tweens) {
    const double contentH = display::contentHeight();
    // An odd count has a middle row, and header and footer both cover it; an even count lets them
    // meet at the centre. With height 480 and size 64, 5 rows give rests of 272 and 208, while 4
    // rows give 240 for both.
    const double half = (huecount_ % 2 == 1) ? size_ / 2 : 0;
    const double headerRest = contentH / 2 + half, footerRest = contentH / 2 - half;
    backdrop_->isVisible = true;
    if (immediate) {
        header_->alpha = 1;
        footer_->alpha = 0.75;
        backdrop_->alpha = 1;
        header_->y = headerRest;
        footer_->y = footerRest;
        backdrop_->y = 0;
        return 0;
    }
    header_->alpha = 1;
    footer_->alpha = 0.5;
    backdrop_->alpha = 1;
    header_->y = 0;
    footer_->y = backdrop_->y = contentH;
    const easing::Function curve = huecount_ % 2 == 0 ? easing::outBack : easing::outExpo;
    tweens.add(header_, {.y = headerRest, .time = 1000, .easing = curve});
    tweens.add(footer_, {.y = footerRest, .time = 1000, .easing = curve});
    tweens.add(backdrop_, {.y = footerRest, .time = 1000, .easing = curve});
    return 1000;
}

void Slices::open() {
    const double contentH = display::contentHeight(), contentW = display::contentWidth();
    footer_->alpha = 1;
    backdrop_->alpha = 0.25;
    // The board is as wide as the content and square, so its edges lie half a width from the
    // centre; the 1 lets each slice reach just inside them. For 320 by 480 that is 81 and 399.
    header_->y = contentH / 2 - contentW / 2 + 1;
    footer_->y = contentH / 2 + contentW / 2 - 1;
}

void Slices::tint(const colors::RGB& top, const colors::RGB& bottom) {
    header_->setFillColor(top.r, top.g, top.b);
    footer_->setFillColor(bottom.r, bottom.g, bottom.b);
    backdrop_->setFillColor(bottom.r, bottom.g, bottom.b);
}

}  // namespace game::level
