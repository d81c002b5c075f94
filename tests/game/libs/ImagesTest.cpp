// Every picture the game can ask for is built at 1x, @2x and @4x with the shape it is drawn in.
#include "game/libs/images.hpp"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

const std::filesystem::path RESOURCES = TESSIVA_RESOURCES_DIR;

std::filesystem::path scaled(const std::string& path, int scale) {
    if (scale == 1) return RESOURCES / path;
    std::string name = path.substr(0, path.size() - 4) + "@" + std::to_string(scale) + "x.png";
    return RESOURCES / name;
}

// Loads a picture and converts it to one pixel format, whatever the file uses, so that at() can
// read it. If loading or converting fails, s stays null, and callers must check it before use. The
// destructor frees the converted surface.
struct Surface {
    SDL_Surface* s = nullptr;
    explicit Surface(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (loaded) s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // The loaded surface is no longer needed once converted. Freeing null does nothing, so a
        // failed load may pass through here.
        SDL_FreeSurface(loaded);
    }
    ~Surface() { SDL_FreeSurface(s); }
    SDL_Color at(int x, int y) const {
        // Rows are pitch bytes apart, which can be more than w * 4 because of padding. RGBA32
        // stores the bytes as red, green, blue, alpha on any byte order. The coordinates are not
        // checked and must lie inside the picture.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace

TEST(Images, EveryPictureExistsAtThreeScalesInItsShape) {
    ASSERT_GE(images::all().size(), 50u);
    for (const images::Picture& picture : images::all()) {
        // The first size in the list decides the pixel size of the files; the other sizes only
        // have to agree in shape.
        const images::Size& design = picture.sizes.front();
        for (int scale : {1, 2, 4}) {
            Surface image(scaled(picture.path, scale));
            ASSERT_NE(image.s, nullptr) << scaled(picture.path, scale) << ": " << IMG_GetError();
            // Design sizes may be fractions, so the product is rounded: a width of 25.5 needs 26
            // pixels at 1x and 51 at @2x.
            EXPECT_EQ(image.s->w, std::lround(design.width * scale)) << picture.path << " @" << scale;
            EXPECT_EQ(image.s->h, std::lround(design.height * scale)) << picture.path << " @" << scale;
            // Drawn at other sizes too, the picture must not look squeezed (within 6 %).
            for (const images::Size& size : picture.sizes) {
                // Compares width-to-height ratios. A square file drawn at 50x48 gives about 1.04
                // and passes, while 50x45 gives about 1.11 and fails.
                double drawn = size.width / size.height, file = double(image.s->w) / image.s->h;
                EXPECT_NEAR(drawn / file, 1.0, 0.06)
                    << picture.path << " drawn " << size.width << "x" << size.height;
            }
        }
    }
}

// Looks at the @4x file alone. Each pixel is sorted by alpha: 0 counts as clear, 128 and above as
// covered, and faint pixels in between as neither, so soft edges do not affect the colour check.
TEST(Images, TintedPicturesAreWhiteOnTransparentAndNotEmpty) {
    for (const images::Picture& picture : images::all()) {
        Surface image(scaled(picture.path, 4));
        ASSERT_NE(image.s, nullptr) << picture.path;
        long covered = 0, coloured = 0, clear = 0;
        for (int y = 0; y < image.s->h; ++y) {
            for (int x = 0; x < image.s->w; ++x) {
                SDL_Color c = image.at(x, y);
                if (c.a == 0) ++clear;
                if (c.a < 128) continue;
                ++covered;
                if (c.r < 250 || c.g < 250 || c.b < 250) ++coloured;
            }
        }
        long pixels = long(image.s->w) * image.s->h;
        // At least half a percent must be covered: a 200x200 picture needs more than 200 such
        // pixels.
        EXPECT_GT(covered, pixels / 200) << picture.path << " is nearly empty";
        if (picture.tinted) {
            EXPECT_EQ(coloured, 0) << picture.path << " is not white, so tinting would change its colours";
            EXPECT_GT(clear, 0) << picture.path << " has no transparent background";
        }
    }
}

// A kind must match a listed name in full. A known folder prefix is not enough, so "holiday/" and
// "holiday/../../x" are refused before a path is made from them.
TEST(Images, LevelFilesMayNameOnlyShippedDotKinds) {
    struct Case {
        const char* kind;
        bool known;
    };
    const Case cases[] = {{"circle", true},         {"holiday/star", true},     {"snow", true},
                          {"holiday/circle", true}, {"holiday/", false},        {"square", false},
                          {"../close", false},      {"holiday/../../x", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(images::isIndicatorKind(c.kind), c.known) << c.kind;
    EXPECT_EQ(images::indicatorPath("holiday/heart"), "assets/img/block/indicators/holiday/heart.png");
}

// Sets are compared, so order and repeats in the text file do not matter, but a name missing on
// either side fails. A list that cannot be opened reads as empty and fails as well.
TEST(Images, ListedDotKindsMatchTheArtSet) {
    std::ifstream list(std::filesystem::path(TESSIVA_SOURCE_DIR) / "content/art/INDICATORS.txt");
    std::set<std::string> listed, shipped(images::INDICATOR_KINDS.begin(), images::INDICATOR_KINDS.end());
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) listed.insert(line);
    EXPECT_EQ(listed, shipped);
}

TEST(Images, EveryDrawingIsAPictureTheGameLoads) {
    std::set<std::string> loaded;
    for (const images::Picture& picture : images::all()) loaded.insert(picture.path);
    const auto art = std::filesystem::path(TESSIVA_SOURCE_DIR) / "content/art";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(art)) {
        if (entry.path().extension() != ".svg") continue;
        // Maps a drawing to the path of its built picture: "block/x.svg" under the art folder
        // becomes "block/x.png", which is looked up below "assets/img/".
        std::string relative =
            std::filesystem::relative(entry.path(), art).replace_extension(".png").string();
        EXPECT_TRUE(loaded.count("assets/img/" + relative)) << relative << " is drawn but never listed";
    }
}
