#pragma once
// The daily section's list of the last days: rows of six, newest first, each day's number under its
// weekday (and the month's name on the newest day shown of each month), with a check under the
// number of a day already solved. The list keeps the place asked for while its rows have room
// above the body's bottom; on a short screen it rises towards the block above it, and only then do
// the numbers shrink, to three quarters at most.
//   DailyDays days({.font = face, .numberSize = 16, .labelSize = 10}, 30);
//   days.fit(placeY, highest, bottom);
//   auto box = days.addTile(grid, accent, date, k, centreX, done, monthShown);
#include <string>

#include "engine/display/Display.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/colors.hpp"

namespace game {

class DailyDays {
  public:
    static constexpr int kColumns = 6;
    static constexpr double kLabelMinSize = 10;
    // The face and sizes of the days' numbers and of their weekday and month labels.
    struct Look {
        std::string font;
        double numberSize = 16, labelSize = 10;
    };

    DailyDays(Look look, int days) : look_(std::move(look)), days_(days) {}

    // Places the list's caption at placeY, or as far up as highest, and shrinks the numbers if the
    // rows still have no room above bottom.
    void fit(double placeY, double highest, double bottom);
    // Where the list's caption stands once fitted.
    double captionY() const { return captionY_; }

    // Draws the day's tile into the grid at its place in the list (from 0, newest first) and
    // returns the box its touch area covers.
    display::Bounds addTile(const display::GroupPtr& grid, const colors::RGB& accent,
                            const calendar::Date& date, int place, double centreX, bool done,
                            bool monthShown) const;

  private:
    // A tile's reach over and under its number's centre: the weekday over the figures, the check
    // under them (the face's line box is far taller than its digits).
    double over() const { return 0.35 * look_.numberSize + 2 + look_.labelSize; }
    double under() const;
    double rowGapAt(double captionY) const;
    bool fits(double captionY) const;
    void addLabels(const display::GroupPtr& grid, const display::Text& number, const calendar::Date& date,
                   bool monthShown) const;

    Look look_;
    int days_;
    double captionY_ = 0, bottom_ = 0;
};

}  // namespace game
