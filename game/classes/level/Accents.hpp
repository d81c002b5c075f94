#pragma once
// The colours the level menu draws its icons and texts in over each row of a level's palette:
// black or white by the row's lightness (in the holiday chapter a deeper or lighter shade of the
// row's own hue), pushed until it stands out from the row.
//   Accents accents(record, "enlighten");  auto ink = accents.get(1);
//
// A plain value over the level record it is handed; it keeps the record alive, never changes it.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/classes/level/Data.hpp"
#include "game/libs/colors.hpp"

namespace game::level {

class Accents {
  public:
    Accents() = default;
    Accents(Data::RecordPtr record, std::string pathname)
        : record_(std::move(record)), pathname_(std::move(pathname)) {}

    // The colour over that row (rows from 1); white when the record has no such row.
    colors::RGB get(int row) const;
    // The number of rows of the palette.
    int rowCount() const;

  private:
    // The level's hue record of that row, or null.
    const nlohmann::json* findHue(int row) const;

    Data::RecordPtr record_;
    std::string pathname_;
};

}  // namespace game::level
