/*
 * Builds the list of pictures once: a literal table first, then the game tiles, snowflakes, move
 * dots and clear-mark glyphs added by loops. Dot entries get their path from indicatorPath, which
 * callers can use as well, so the list and a request agree on the file. isIndicatorKind checks a
 * name against the same array of kinds that the dot loop runs over.
 */
#include "game/libs/images.hpp"

#include <algorithm>

#include "game/libs/clearmarks.hpp"

namespace images {

namespace {

std::vector<Picture> pictures() {
    std::vector<Picture> p = {
        {"assets/img/close.png", {{17, 17}}},
        {"assets/img/level/undo.png", {{27, 23}}},
        {"assets/img/level/pause.png", {{22, 22}}},
        {"assets/img/level/restart-small.png", {{27, 23}}},
        {"assets/img/level/eye.png", {{31, 23}}},
        {"assets/img/level/hint.png", {{15, 25}}},
        {"assets/img/level/twitter.png", {{31, 25}}},
        {"assets/img/level/wallpaper.png", {{20, 28}}},
        {"assets/img/level/amazon.png", {{31, 25}}},
        {"assets/img/level/google.png", {{25, 25}}},
        {"assets/img/level/itunes.png", {{25, 25}}},
        {"assets/img/level/spotify.png", {{24, 24}}},
        {"assets/img/home/about.png", {{22, 21}}},
        {"assets/img/home/leaderboards.png", {{25, 25}}},
        {"assets/img/home/achievements.png", {{25, 25}}},
        {"assets/img/home/settings.png", {{20, 21}, {19, 21}}},
        {"assets/img/home/daily.png", {{23, 23}}},
        {"assets/img/home/daily-done.png", {{12, 10}}},
        {"assets/img/home/play.png", {{27, 35}}},
        {"assets/img/home/logo.png", {{212, 53}}},
        {"assets/img/home/logo-basic.png", {{212, 53}}},
        {"assets/img/home/logo-3.png", {{212, 53}}},
        {"assets/img/music/itunes.png", {{31, 31}}},
        {"assets/img/music/amazon.png", {{39, 32}}},
        {"assets/img/music/google.png", {{31, 31}}},
        {"assets/img/music/spotify.png", {{31, 31}}},
        {"assets/img/settings/volume-mute.png", {{31, 31}}},
        {"assets/img/settings/volume-low.png", {{25, 31}}},
        {"assets/img/settings/volume-high.png", {{31, 31}}},
        {"assets/img/settings/email.png", {{26, 24}}},
        {"assets/img/settings/tutorial.png", {{25, 25}}},
        {"assets/img/settings/reset.png", {{31, 23}}},
        {"assets/img/settings/clearmarks-off.png", {{31, 31}}},
        {"assets/img/settings/clearmarks-on.png", {{31, 31}}},
        {"assets/img/path/nav-circle.png", {{5, 5}}},
        {"assets/img/path/leaderboards.png", {{42, 42}}},
        {"assets/img/path/lock.png", {{26, 30}}},
        {"assets/img/instructions/callout-arrow.png", {{19, 19}}},
        {"assets/img/splash/headphones.png", {{105, 99}}},
        {"assets/img/block/check.png", {{22, 20}}},
        {"assets/img/block/check-holiday.png", {{14, 12}}},
        {MAKER_LOGO, {{184, 54}, {148, 44}}},
        {ARTIST_LOGO, {{117, 63}, {88, 47}}},
    };
    // The last value clears tinted for these tiles; the other entries keep the default true.
    for (const char* tile : GAME_TILES) p.push_back({tile, {{81, 81}}, false});
    for (const char* flake : {"snowflake1.png", "snowflake2.png", "snowflake3.png"})
        p.push_back({std::string(SNOW_FOLDER) + flake, {{32, 32}}});
    // Six kinds under two prefixes give twelve entries. The prefix becomes a subfolder, as in
    // "indicators/holiday/star.png".
    for (const std::string prefix : {"", "holiday/"}) {
        for (const std::string kind : INDICATOR_KINDS) {
            // The plain circle is drawn as small as its spacing; every other kind, the holiday circle
            // too, at 14, 12 or 11.
            const bool small = prefix.empty() && kind == "circle";
            std::vector<Size> sizes =
                small ? std::vector<Size>{{4, 4}} : std::vector<Size>{{14, 14}, {12, 12}, {11, 11}};
            // Clear marks draw every dot a third larger.
            const size_t plain = sizes.size();
            // The bound is taken before the loop because the body appends to the same vector;
            // testing sizes.size() here would never end. Three plain sizes become six, and the
            // circle's single one becomes two.
            for (size_t k = 0; k < plain; ++k)
                sizes.push_back(
                    {sizes[k].width * clearmarks::kDotGrowth, sizes[k].height * clearmarks::kDotGrowth});
            p.push_back({indicatorPath(prefix + kind), sizes});
        }
    }
    // Glyph files count from 1, so the last number is included. Each glyph is listed at five
    // square sizes, one for each row count from 3 to 7.
    for (int row = 1; row <= clearmarks::kGlyphCount; ++row) {
        std::vector<Size> sizes;
        for (int rows = 3; rows <= 7; ++rows)
            sizes.push_back({clearmarks::glyphSide(rows), clearmarks::glyphSide(rows)});
        p.push_back({clearmarks::glyphPath(row), sizes});
    }
    return p;
}

}  // namespace

bool isIndicatorKind(const std::string& kind) {
    // rfind starting at 0 can match only at the front, which makes it a prefix test.
    // "holiday/star" loses eight characters and becomes "star"; "holiday/" alone leaves an empty
    // name, which matches no kind.
    std::string name = kind.rfind("holiday/", 0) == 0 ? kind.substr(8) : kind;
    return std::find(INDICATOR_KINDS.begin(), INDICATOR_KINDS.end(), name) != INDICATOR_KINDS.end();
}

std::string indicatorPath(const std::string& kind) {
    return "assets/img/block/indicators/" + kind + ".png";
}

const std::vector<Picture>& all() {
    // Built on the first call and kept until the program exits, so callers may hold the returned
    // reference.
    static const std::vector<Picture> list = pictures();
    return list;
}

}  // namespace images
