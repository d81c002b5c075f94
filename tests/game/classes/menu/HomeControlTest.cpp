// The home screens' controls are acted on by what they are, found from the names their touch
// areas carry: every name a home control or a section item gives is known, and nothing else is.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/classes/Menu.hpp"
#include "game/classes/menu/HomeControl.hpp"
#include "game/classes/menu/MenuSection.hpp"
#include "tests/support/HomeWorld.hpp"

namespace {

using game::HomeControl;
using game::MenuSection;
using testing_home::HomeWorld;

TEST(HomeControl, NamesMapToTheirControlAndNothingElseDoes) {
    const std::pair<std::string, std::optional<HomeControl>> cases[] = {
        {"close", HomeControl::Close},
        {"play", HomeControl::Play},
        {"achievements", HomeControl::Achievements},
        {"daily", HomeControl::Daily},
        {"today", HomeControl::Today},
        {"day-2026-12-24", HomeControl::Day},
        {"tessiva2", HomeControl::Tessiva2},
        {"effects", HomeControl::Effects},
        {"clearmarks", HomeControl::ClearMarks},
        // The logo is drawn as a control but never pressed; case and near-misses count as unknown.
        {"logo", std::nullopt},
        {"", std::nullopt},
        {"Play", std::nullopt},
        {"day", std::nullopt},
        {"play ", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE("\"" + name + "\"");
        EXPECT_EQ(game::home_control::named(name), expected);
    }
}

TEST(HomeControl, EveryControlTheHomeScreensOfferIsKnown) {
    // Android's row has the achievements control too.
    for (const char* model : {"iPhone", "Pixel 7"}) {
        SCOPED_TRACE(model);
        HomeWorld w({.model = model, .pixelWidth = 1080, .pixelHeight = 1920});
        int seen = 0;
        for (const auto* control : w.revealed().getHomeControls()) {
            EXPECT_TRUE(game::home_control::named(control->name)) << control->name;
            ++seen;
        }
        EXPECT_TRUE(game::home_control::named(w.revealed().getControl("close")->name));
        EXPECT_GE(seen, 5);
        for (auto kind : {MenuSection::Kind::About, MenuSection::Kind::Settings, MenuSection::Kind::Daily}) {
            auto section = MenuSection::create({.parent = w.scene().view, .kind = kind});
            ASSERT_FALSE(section->getControls().empty());
            for (const auto& [name, area] : section->getControls())
                EXPECT_TRUE(game::home_control::named(name)) << name;
            section->destroy();
            section->removeSelf();
        }
    }
}

}  // namespace
