#pragma once
// Every picture the game loads from the resource tree, with the sizes it is drawn at, and the
// known set of move-dot pictures that level files may name.
//   display::newImage(group, images::indicatorPath("holiday/star"), 14, 14);
#include <array>
#include <string>
#include <vector>

namespace images {

struct Size {
    double width = 0, height = 0;
};

struct Picture {
    std::string path;         // as the game asks for it, "assets/img/....png"
    std::vector<Size> sizes;  // every size it is drawn at
    bool tinted = true;       // drawn white so the game can tint it; false for pictures in colour
};

// The move-dot kinds a level file may name; each exists also as "holiday/" + kind.
inline constexpr std::array<const char*, 6> INDICATOR_KINDS{"circle", "diamond", "star",
                                                            "heart",  "snow",    "drop"};

// Whether a dot kind (as a level's data gives it, with or without "holiday/") names a shipped picture.
bool isIndicatorKind(const std::string& kind);
// "assets/img/block/indicators/" + kind + ".png".
std::string indicatorPath(const std::string& kind);

// Pictures whose names are the game's own choice.
inline constexpr const char* MAKER_LOGO = "assets/img/about/maker.png";
inline constexpr const char* ARTIST_LOGO = "assets/img/about/artist.png";
inline constexpr std::array<const char*, 3> GAME_TILES{
    "assets/img/about/tessiva2.png", "assets/img/about/marrowlight.png", "assets/img/about/cindervale.png"};
// The falling snow's pictures, by name under "assets/img/effects/".
inline constexpr const char* SNOW_FOLDER = "assets/img/effects/";

// Every picture the game can ask for.
const std::vector<Picture>& all();

}  // namespace images
