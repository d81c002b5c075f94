// The home menu as drawn on every screen shape the game supports, in English and Japanese: the
// entrance, the home state and both sections keep every caption and icon on the screen, inside
// the body between the header slice and the footer stripes, and clear of each other. With
// TESSIVA_SHOTS_DIR set the screens are also kept there as PNGs, with one sheet per device and
// language to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/display/Display.hpp"
#include "game/classes/Menu.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "tests/support/Canvas.hpp"
#include "tests/support/HomeWorld.hpp"
#include "tests/support/TempFolder.hpp"

using testing_home::HomeWorld;

namespace {

struct Profile {
    const char* name;
    const char* model;
    int width, height;
};

constexpr Profile kProfiles[] = {
    {"750x1334", "iPhone", 750, 1334},        {"1125x2436", "iPhone", 1125, 2436},
    {"1536x2048", "iPad", 1536, 2048},        {"content-320x480", "iPhone", 640, 960},
    {"content-320x568", "iPhone", 640, 1136}, {"content-360x480", "iPad", 768, 1024}};

std::string describe(const display::Bounds& b) {
    std::ostringstream out;
    out << "(" << b.xMin << ", " << b.yMin << ")-(" << b.xMax << ", " << b.yMax << ")";
    return out.str();
}

std::string nameOf(const display::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const display::Text*>(&object)) return "\"" + text->text() + "\"";
    if (const auto* image = dynamic_cast<const display::Image*>(&object)) return image->path();
    return object.name.empty() ? "group" : object.name;
}

bool overlaps(const display::Bounds& a, const display::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Every box inside the area and no two boxes over each other.
void expectClearLayout(const std::vector<std::pair<std::string, display::Bounds>>& boxes,
                       const display::Bounds& area, const std::string& where) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& [name, box] = boxes[i];
        EXPECT_TRUE(box.xMin >= area.xMin && box.xMax <= area.xMax && box.yMin >= area.yMin &&
                    box.yMax <= area.yMax)
            << where << ": " << name << " " << describe(box) << " leaves " << describe(area);
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlaps(box, boxes[j].second))
                << where << ": " << name << " " << describe(box) << " is over " << boxes[j].first << " "
                << describe(boxes[j].second);
    }
}

// What an element draws on: a text by the band its glyphs fill (its box holds the font's whole
// line, well above and below the letters), anything else by its box.
display::Bounds inkOf(const display::DisplayObject& object) {
    auto box = object.contentBounds();
    if (const auto* text = dynamic_cast<const display::Text*>(&object)) {
        const double middle = (box.yMin + box.yMax) / 2, half = 0.35 * text->size();
        box.yMin = middle - half;
        box.yMax = middle + half;
    }
    return box;
}

// The section's elements as drawn: the volume groups by their icon in view.
std::vector<std::pair<std::string, display::Bounds>> sectionBoxes(const game::MenuSection& section) {
    std::vector<std::pair<std::string, display::Bounds>> boxes;
    for (const auto& element : section.getElements()) {
        if (auto group = std::dynamic_pointer_cast<display::Group>(element)) {
            for (const auto& icon : group->children())
                if (icon->isVisible) boxes.emplace_back(nameOf(*icon), inkOf(*icon));
            continue;
        }
        boxes.emplace_back(nameOf(*element), inkOf(*element));
    }
    return boxes;
}

class Shots {
  public:
    Shots() {
        if (const char* dir = std::getenv("TESSIVA_SHOTS_DIR")) {
            folder_ = dir;
            std::filesystem::create_directories(folder_);
        } else {
            folder_ = scratch_.path();
        }
    }
    // Draws the stage into NAME.png and remembers it for the sheet. The screen's top and bottom
    // rows must show the palette, not the background behind it.
    void take(HomeWorld& w, const std::string& name) {
        const auto file = folder_ / (name + ".png");
        ASSERT_TRUE(w.world.shot(file)) << file;
        taken_.push_back(file);
        SDL_Surface* picture = IMG_Load(file.c_str());
        ASSERT_TRUE(picture) << file;
        const auto& bg = display::defaultBackground();
        for (int y : {0, picture->h - 1}) {
            for (int x : {0, picture->w / 2, picture->w - 1}) {
                const SDL_Color p = testsupport::pixelOf(picture, x, y);
                const bool background = std::abs(p.r - bg.r * 255) < 1 && std::abs(p.g - bg.g * 255) < 1 &&
                                        std::abs(p.b - bg.b * 255) < 1;
                EXPECT_FALSE(background) << name << ": nothing drawn at " << x << ", " << y;
            }
        }
        SDL_FreeSurface(picture);
    }
    // Puts the shots taken since the last sheet side by side, 8 pixels apart.
    void sheet(const std::string& name) {
        std::vector<SDL_Surface*> pictures;
        int width = 0, height = 0;
        for (const auto& file : taken_) {
            if (SDL_Surface* picture = IMG_Load(file.c_str())) {
                pictures.push_back(picture);
                width += picture->w + 8;
                height = std::max(height, picture->h);
            }
        }
        taken_.clear();
        if (pictures.empty()) return;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 40, 40, 40, 255));
        int x = 0;
        for (SDL_Surface* picture : pictures) {
            SDL_Rect at{x, 0, picture->w, picture->h};
            SDL_BlitSurface(picture, nullptr, out, &at);
            x += picture->w + 8;
            SDL_FreeSurface(picture);
        }
        IMG_SavePNG(out, (folder_ / ("sheet-" + name + ".png")).c_str());
        SDL_FreeSurface(out);
    }

  private:
    testsupport::TempFolder scratch_{"home-shots"};
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> taken_;
};

// The entrance after the intro, halfway through: the word-marks fading over the white veil.
void intro(Shots& shots, const Profile& p, const std::string& language, const std::string& tag) {
    HomeWorld w({.model = p.model,
                 .pixelWidth = p.width,
                 .pixelHeight = p.height,
                 .language = language,
                 .introShown = false});
    const double x = display::contentWidth() / 2 + 1, y = display::contentHeight() / 2 + 2;
    globals::logo = display::newImage(display::overlayLayer(), "assets/img/home/logo-basic.png", 212, 53);
    globals::logo3 = display::newImage(display::overlayLayer(), "assets/img/home/logo-3.png", 212, 53);
    for (const auto& mark : {globals::logo, globals::logo3}) {
        mark->x = x;
        mark->y = y;
        mark->setFillColor(0xbb / 255.0, 0x1b / 255.0, 0x4c / 255.0);
    }
    auto& menu = w.build();
    menu.hideLogo(true);
    menu.reveal();
    w.advance(1800);
    shots.take(w, tag + "-intro");
    globals::logo.reset();
    globals::logo3.reset();
}

}  // namespace

TEST(HomeMenuLook, EveryScreenKeepsItsCaptionsAndIconsClearAndOnTheScreen) {
    Shots shots;
    for (const Profile& p : kProfiles) {
        for (const std::string language : {"en", "ja"}) {
            const std::string tag = std::string(p.name) + "-" + language;
            HomeWorld w(
                {.model = p.model, .pixelWidth = p.width, .pixelHeight = p.height, .language = language});
            auto& menu = w.build();
            menu.hideLogo(true);
            menu.reveal();
            w.advance(900);
            shots.take(w, tag + "-entrance");
            w.advance(2100);
            shots.take(w, tag + "-home");
            const double width = display::contentWidth(), height = display::contentHeight();
            std::vector<std::pair<std::string, display::Bounds>> home;
            for (const auto* c : menu.getHomeControls()) home.emplace_back(c->name, c->icon->contentBounds());
            home.emplace_back("logo", menu.getControl("logo")->icon->contentBounds());
            expectClearLayout(home, {0, 0, width, height}, tag + " home");

            const int rows = menu.getCurrentArrangement()->getRowCount();
            const display::Bounds body{0, globals::HEADER_SLICE_HEIGHT, width,
                                       height - globals::FOOTER_SLICE_HEIGHT * (rows - 2)};
            for (const char* section : {"about", "settings"}) {
                w.openSection(section);
                w.advance(3000);
                shots.take(w, tag + "-" + section);
                auto boxes = sectionBoxes(*menu.getSection());
                // The section icon stands in the body's top, under the close control in the header.
                boxes.emplace_back("close", menu.getControl("close")->icon->contentBounds());
                expectClearLayout(boxes, {0, 0, width, body.yMax}, tag + " " + section);
                w.tap("close");
                w.advance(2500);
            }
            // The showcases of seven and of four hues, whose rows reach least far down.
            for (const auto& [before, screen] : {std::pair{1, "home-7"}, std::pair{3, "home-4"}}) {
                menu.setArrangement(before);
                music::dispatchPaletteAnimation();
                w.advance(2500);
                shots.take(w, tag + "-" + screen);
                if (before == 1) {
                    w.openSection("settings");
                    w.advance(3000);
                    shots.take(w, tag + "-settings-7");
                    w.tap("close");
                    w.advance(2500);
                }
            }
            intro(shots, p, language, tag);
            shots.sheet(tag);
        }
    }
}
