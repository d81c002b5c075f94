#pragma once
// The chapter selector's showcases: for each chapter the solved palette of one of its levels,
// made once in the path layout and kept for the selector's life, with the colour of what is drawn
// over it. One stands in front at a time; during a swipe the next chapter's comes in over it with
// the finger. Marks over a showcase take its colour moved in lightness just far enough to read
// over the rows under them.
//   PathShowcases showcases;
//   showcases.build(layer, paths);
//   showcases.show(2);
//   const auto ink = showcases.over(2, showcases.accent(2), 1, 1);
//
// Ownership: the showcases own the five arrangements; destroy releases them.
#include <array>
#include <memory>

#include "engine/display/Display.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/colors.hpp"

namespace game {

class PathShowcases {
  public:
    // The level whose palette shows a chapter, and the colour of what is drawn over it (0 to 255).
    struct Showcase {
        int pathid = 1, levelid = 1;
        int r = 0, g = 0, b = 0;
    };
    static const std::array<Showcase, globals::PATH_COUNT>& table();

    // Makes every chapter's arrangement in the layer, transparent, its blocks drawn.
    void build(const display::GroupPtr& layer, const std::shared_ptr<ArrangementManager>& manager);
    // Brings the chapter's arrangement to the front and shows it, hiding the one shown before.
    void show(int pathid);
    // The chapter's arrangement comes in over the one shown, to that opacity.
    void preview(int pathid, double alpha);
    // Ends a preview, hiding what came in when asked.
    void forgetPreview(bool hide);
    void destroy();

    // The chapter's colour, and a colour as it reads over the chapter's rows first to last.
    static colors::RGB accent(int pathid);
    colors::RGB over(int pathid, const colors::RGB& colour, int firstRow, int lastRow) const;

    const ArrangementPtr& get(int pathid) const { return arrangements_.at(pathid - 1); }
    const ArrangementPtr& current() const { return current_; }
    const ArrangementPtr& previewed() const { return transitioning_; }

  private:
    std::array<ArrangementPtr, globals::PATH_COUNT> arrangements_{};
    ArrangementPtr current_, transitioning_;
};

}  // namespace game
