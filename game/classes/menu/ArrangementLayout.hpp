#pragma once
// The layouts an arrangement's rows glide into: the menu layout (row 1 a header slice, the margin
// rows off the top, row 2 over the base, rows 3 on piled up as thin footer stripes), the path
// layout (row 1 a header slice, row 3 a wide band moved down, rows 5 on bottom slices, rows 2 and
// 4 stretched over the gaps) and back to the full board.
//   arrangement.layout().expand("path", false, Arrangement::getSelectorBand());
//
// A part of its arrangement, made with it: it holds no state; the glides are the blocks' own.
#include <optional>
#include <string>

namespace game {

class Arrangement;

class ArrangementLayout {
  public:
    explicit ArrangementLayout(Arrangement& arrangement) : arrangement_(arrangement) {}
    ArrangementLayout(const ArrangementLayout&) = delete;
    ArrangementLayout& operator=(const ArrangementLayout&) = delete;

    // The path layout's band: its centre's screen y and its height.
    struct Band {
        double centre = 0, height = 0;
    };
    // The chapter selector's band: row 3 of a five-hue board, PATH_CENTER_ROW_Y_OFFSET below the
    // content centre; a showcase of any hue count that hands over to the selector lays its band there.
    static Band getSelectorBand();

    // kind "menu" (always with a base) or "path" (with a base when asked; on the band given, else
    // on row 3 moved PATH_CENTER_ROW_Y_OFFSET down and padded).
    void expand(const std::string& kind, bool base = false, std::optional<Band> band = std::nullopt);
    void expandToMenu(bool musicStripe);
    void expandToPath(std::optional<Band> band = std::nullopt);
    // Back to the full layout.
    void contract();

  private:
    // Screen y of a point, in the blocks group's coordinates.
    double fromScreen(double screenY) const;
    // Moves every block of the row to y (blocks group), keeping the column, staying where it lands.
    void moveRow(int row, double toY, double delay);
    // Stretches the row over the path slice whose top edge is at that screen y.
    void fillSlice(int row, double screenTop, double delay);
    // Sends the row back and stretches it over the gap between two y of the blocks group.
    void stretchRow(int row, double from, double to);

    Arrangement& arrangement_;
};

}  // namespace game
