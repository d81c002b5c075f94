/*
 * Fixes settings and analytics, puts a call-recording home scene on show, then acts as the player:
 * touches go in as phases at stage points and simulated time is advanced so the menu can answer.
 * The menu is made on first demand in that scene's view and then reused, so finding a control by
 * name needs build() or revealed() to have run. The event helpers read what analytics still holds
 * unsent.
 */
#include "tests/support/HomeWorld.hpp"

#include <ctime>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "services/analytics.hpp"

namespace testing_home {

// onboarded and introShown are not passed on here; the HomeWorld constructor applies them once the
// world exists.
testsupport::WorldOptions worldOptions(const HomeOptions& options) {
    return {.model = options.model,
            .pixelWidth = options.pixelWidth,
            .pixelHeight = options.pixelHeight,
            .language = options.language,
            .simulator = options.simulator,
            .date = testsupport::noonOn(options.year, options.month, options.day)};
}

HomeWorld::HomeWorld(HomeOptions options) : world(worldOptions(options)) {
    globals::setLanguage(options.language);
    globals::setLanguageCache();
    globals::ONBOARDED = options.onboarded;
    if (options.introShown) settings::set("introShown", true);
    settings::set("musicVolume", 2);
    settings::set("effectsVolume", 1);
    analytics::configure({.gameKey = std::string(32, 'a'),
                          .secretKey = std::string(40, 'b'),
                          .build = "test",
                          .device = "test",
                          .active = true});
    composer::registerScene("home", [this] {
        auto scene = std::make_unique<HomeStandIn>();
        // The composer takes ownership; build() borrows this plain pointer for the menu's parent
        // view and host.
        scene_ = scene.get();
        return scene;
    });
    composer::gotoScene("home", {.effect = "", .time = 0});
}

// The menu is destroyed in the body because members, world among them, go only afterwards.
// ONBOARDED is global and would otherwise carry over into the next test.
HomeWorld::~HomeWorld() {
    if (menu_) menu_->destroy();
    menu_.reset();
    globals::ONBOARDED = false;
}

game::Menu& HomeWorld::build() {
    if (!menu_) menu_ = game::Menu::create({.parent = scene_->view, .host = scene_});
    return *menu_;
}

game::Menu& HomeWorld::revealed() {
    auto& menu = build();
    menu.hideLogo(true);
    menu.reveal();
    advance(2300);
    return menu;
}

// Looks among the home controls first, then in the open section, whose positions are local to it.
// An unknown name yields 0, 0 rather than a failure.
Point HomeWorld::centreOf(const std::string& control) const {
    Point p;
    if (const auto* c = menu_->getControl(control)) {
        c->group->localToContent(0, 0, p.x, p.y);
    } else if (const auto& section = menu_->getSection()) {
        if (auto area = section->getControl(control)) section->localToContent(area->x, area->y, p.x, p.y);
    }
    return p;
}

void HomeWorld::press(Point at) {
    world.touch(display::TouchPhase::Began, at.x, at.y);
}
void HomeWorld::move(Point to) {
    world.touch(display::TouchPhase::Moved, to.x, to.y);
}
void HomeWorld::release(Point at) {
    world.touch(display::TouchPhase::Ended, at.x, at.y);
}
void HomeWorld::cancel(Point at) {
    world.touch(display::TouchPhase::Cancelled, at.x, at.y);
}
void HomeWorld::tap(Point at) {
    press(at);
    release(at);
}

void HomeWorld::openSection(const std::string& control) {
    tap(control);
    advance(800);
}

std::vector<std::string> HomeWorld::events() const {
    std::vector<std::string> lines;
    for (const auto& event : analytics::unsentEvents()) {
        if (!event.contains("event_id")) continue;
        std::string line = event["event_id"].get<std::string>() + " " + event.value("area", "");
        // A missing or non-string value adds nothing, so id "a" with area "b" gives "a b" without
        // a trailing space.
        if (event.contains("value") && event["value"].is_string())
            line += " " + event["value"].get<std::string>();
        lines.push_back(line);
    }
    return lines;
}

int HomeWorld::eventCount(const std::string& line) const {
    int n = 0;
    for (const auto& e : events())
        if (e == line) ++n;
    return n;
}

}  // namespace testing_home
