#include "game/classes/menu/DailyDays.hpp"

#include <algorithm>
#include <array>

#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/utils.hpp"

namespace game {

namespace {

const utils::Icon kDoneIcon{"assets/img/home/daily-done.png", 12, 10};
constexpr double kRowSpace = 3;         // between a tile's check and the weekday of the tile under it
constexpr double kListCaptionGap = 22;  // from the list's caption to its first weekdays
// The English keys of the translation table, Monday first and January first.
const std::array<const char*, 7> kWeekdays{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const std::array<const char*, 12> kMonths{"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};

display::Bounds boxOf(const display::DisplayObject& object) {
    const double left = object.x - object.anchorX * object.width;
    const double top = object.y - object.anchorY * object.height;
    return {left, top, left + object.width, top + object.height};
}

}  // namespace

double DailyDays::under() const {
    return 0.35 * look_.numberSize + kDoneIcon.h;
}

double DailyDays::rowGapAt(double captionY) const {
    const int rows = (days_ + kColumns - 1) / kColumns;
    return (bottom_ - under() - (captionY + kListCaptionGap + over())) / (rows - 1);
}

bool DailyDays::fits(double captionY) const {
    return rowGapAt(captionY) >= over() + under() + kRowSpace;
}

void DailyDays::fit(double placeY, double highest, double bottom) {
    bottom_ = bottom;
    const double smallest = 0.75 * look_.numberSize;
    double listY = placeY;
    while (!fits(listY) && listY > highest) listY = std::max(highest, listY - 2);
    while (!fits(listY) && look_.numberSize > smallest)
        look_.numberSize = std::max(smallest, look_.numberSize - 0.5);
    captionY_ = listY;
}

display::Bounds DailyDays::addTile(const display::GroupPtr& grid, const colors::RGB& accent,
                                   const calendar::Date& date, int place, double centreX, bool done,
                                   bool monthShown) const {
    const double top = captionY_ + kListCaptionGap + over(), rowGap = std::min(46.0, rowGapAt(captionY_));
    const double columnGap = device::get().isiPad ? 48 : 44;
    const double x = centreX + (place % kColumns - (kColumns - 1) / 2.0) * columnGap;
    const double y = top + (place / kColumns) * rowGap;
    auto number = display::newText(grid, std::to_string(date.day), x, y, look_.font, look_.numberSize);
    number->setFillColor(accent.r, accent.g, accent.b);
    display::Bounds box = boxOf(*number);
    if (done) {
        // Just under the figures: the face's line box is far taller than its digits.
        auto check = display::newImage(grid, kDoneIcon.path, kDoneIcon.w, kDoneIcon.h);
        check->x = x;
        check->y = y + 0.35 * look_.numberSize + kDoneIcon.h / 2;
        check->setFillColor(accent.r, accent.g, accent.b);
        const auto checkBox = boxOf(*check);
        box = {std::min(box.xMin, checkBox.xMin), std::min(box.yMin, checkBox.yMin),
               std::max(box.xMax, checkBox.xMax), std::max(box.yMax, checkBox.yMax)};
    }
    addLabels(grid, *number, date, monthShown);
    // A tile is at least a thumb's width, whatever the number's.
    const double half = std::max(box.width(), 24.0) / 2;
    return {x - half, box.yMin, x + half, box.yMax};
}

// The weekday over a day's number, so the week's climb to Sunday reads along the rows; the month
// stands before it on the tile where it is named. They take the number's own colour, whatever the
// number is drawn in.
void DailyDays::addLabels(const display::GroupPtr& grid, const display::Text& number,
                          const calendar::Date& date, bool monthShown) const {
    const auto& c = number.fillColor();
    const double size = look_.labelSize;
    const double labelY = number.y - 0.35 * look_.numberSize - 0.5 * size - 2;
    const std::string stamp = calendar::formatDate(date);
    auto label = [&](const std::string& english, const std::string& kind) {
        auto text =
            display::newText(grid, globals::translate(english), number.x, labelY, number.font(), size);
        text->setFillColor(c.r, c.g, c.b, c.a);
        text->name = kind + "-" + stamp;
        return text;
    };
    auto weekday = label(kWeekdays[static_cast<size_t>(calendar::weekday(date) - 1)], "weekday");
    if (!monthShown) return;
    auto month = label(kMonths[static_cast<size_t>(date.month - 1)], "month");
    // The pair is centred over the number: month, a small gap, weekday.
    const double gap = 0.7 * size, left = number.x - (month->width + gap + weekday->width) / 2;
    month->x = left + month->width / 2;
    weekday->x = left + month->width + gap + weekday->width / 2;
}

}  // namespace game
