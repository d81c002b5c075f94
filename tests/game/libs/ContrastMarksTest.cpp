// The marks' measure on a drawn stage: an image is measured over the pixels its picture covers,
// a white icon as much as a tinted one, a picture of its own colours not at all.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/display/Display.hpp"
#include "game/libs/contrast_marks.hpp"
#include "tests/support/ResourceFolder.hpp"
#include "tests/support/World.hpp"

namespace {

constexpr int kSide = 60;

double fromCentre(int x, int y) {
    return std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0);
}

// A white ring, as the game's icons are drawn; a small white disc in a wide clear box; a picture
// of two colours of its own.
void paintPictures(testsupport::ResourceFolder& res) {
    ASSERT_TRUE(res.addImage("ring.png", kSide, kSide, [](int x, int y) {
        const double r = fromCentre(x, y);
        return SDL_Color{255, 255, 255, static_cast<Uint8>(r > 14 && r < 26 ? 255 : 0)};
    }));
    ASSERT_TRUE(res.addImage("dot.png", kSide, kSide, [](int x, int y) {
        return SDL_Color{255, 255, 255, static_cast<Uint8>(fromCentre(x, y) < 8 ? 255 : 0)};
    }));
    ASSERT_TRUE(res.addImage("picture.png", kSide, kSide, [](int x, int) {
        return x < kSide / 2 ? SDL_Color{200, 40, 40, 255} : SDL_Color{40, 40, 200, 255};
    }));
}

struct Stand {
    const char* picture;
    std::optional<colors::RGB> tint;  // none: drawn as the picture is
    colors::RGB ground, spot;         // the stage, and a square under the picture's middle
    bool measured;
    double least, most;  // the contrast reported
};

}  // namespace

TEST(ContrastMarks, ImagesAreMeasuredWhereTheirPictureCovers) {
    const colors::RGB light{0.94, 0.94, 0.94}, dark{0.1, 0.1, 0.1}, white{1, 1, 1};
    const Stand stands[] = {
        // a white icon on a light band is caught...
        {"ring.png", std::nullopt, light, light, true, 1, 1.2},
        // ...and on a dark one it reads
        {"ring.png", std::nullopt, dark, dark, true, 15, 21},
        // a tinted icon as before
        {"ring.png", colors::RGB{0, 0, 0}, light, light, true, 15, 21},
        {"ring.png", colors::RGB{0.8, 0.8, 0.8}, light, light, true, 1.3, 1.5},
        // a white dot over the dark spot it stands on, whatever lies in the clear rest of its box
        {"dot.png", colors::RGB{1, 1, 1}, white, dark, true, 15, 21},
        {"dot.png", std::nullopt, white, dark, true, 15, 21},
        // a picture drawn in its own colours is no mark of one colour
        {"picture.png", std::nullopt, light, light, false, 0, 0},
    };
    for (const auto& s : stands) {
        testsupport::ResourceFolder res;
        paintPictures(res);
        testsupport::World world;
        auto layer = display::newGroup(display::sceneLayer());
        const double w = display::contentWidth(), h = display::contentHeight();
        auto ground = display::newRect(layer, w / 2, h / 2, w, h);
        ground->setFillColor(s.ground.r, s.ground.g, s.ground.b);
        auto spot = display::newRect(layer, w / 2, h / 2, 24, 24);
        spot->setFillColor(s.spot.r, s.spot.g, s.spot.b);
        auto image = display::newImage(layer, s.picture, kSide, kSide);
        image->x = w / 2;
        image->y = h / 2;
        if (s.tint) image->setFillColor(s.tint->r, s.tint->g, s.tint->b);
        world.frame();
        const auto marks = contrast_marks::measure([&] { return world.session().draw(); });
        const contrast_marks::Mark* found = nullptr;
        for (const auto& m : marks)
            if (m.name.find(s.picture) != std::string::npos) found = &m;
        const std::string which = std::string(s.picture) + (s.tint ? " tinted" : "") + " on " +
                                  contrast_marks::hex(s.ground) + "/" + contrast_marks::hex(s.spot);
        ASSERT_EQ(found != nullptr, s.measured) << which;
        if (found) {
            EXPECT_GE(found->ratio, s.least) << which;
            EXPECT_LE(found->ratio, s.most) << which;
        }
        // the stage is as it was
        EXPECT_TRUE(image->isVisible) << which;
        EXPECT_DOUBLE_EQ(image->fillColor().r, s.tint ? s.tint->r : 1) << which;
    }
}
