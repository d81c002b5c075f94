// The marker a game reset writes before its first change and removes after its last, as start-up
// finds it.
#include <gtest/gtest.h>

#include <fstream>

#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace keys = settings::keys;

// A reset cut short leaves its marker; the next launch carries the reset through with the time
// the marker holds (or the launch's, when it holds none) and removes the marker last.
TEST(ResetMarker, ALeftMarkerFinishesTheResetAtLaunch) {
    const std::pair<std::string, bool> markers[] = {
        {R"({"installStamp": "Tue Jun  2 08:00:00 2026"})", true}, {"{not json", false}, {"", false}};
    for (const auto& [marker, stamped] : markers) {
        SCOPED_TRACE(marker);
        ShellState state;
        settings::setAll({{"onboarded", true}, {"installStamp", "old"}, {keys::musicVolume, 0}});
        userdata::writeFile("embrace",
                            {{"levels", {{{"id", 1}, {"progress", 100}}, {{"id", 2}, {"progress", 0}}}}});
        EXPECT_FALSE(userdata::finishInterruptedReset());
        EXPECT_TRUE(settings::isTrue("onboarded"));
        std::ofstream(state.documents.file(userdata::kResetMarker)) << marker;
        userdata::unload();
        EXPECT_TRUE(userdata::finishInterruptedReset());
        EXPECT_FALSE(settings::isTrue("onboarded"));
        EXPECT_EQ(settings::getString("installStamp") == "Tue Jun  2 08:00:00 2026", stamped);
        EXPECT_NE(settings::getString("installStamp"), "old");
        EXPECT_EQ(settings::read(keys::musicVolume), 0);
        EXPECT_EQ(userdata::getCurrentLevelID("embrace"), 1);
        EXPECT_FALSE(std::filesystem::exists(state.documents.file(userdata::kResetMarker)));
    }
}

// What no reset wrote is no marker: a folder or a link in its place is left alone, and nothing is reset.
TEST(ResetMarker, OnlyAFileIsAResetMarker) {
    for (bool folder : {true, false}) {
        ShellState state;
        settings::set("onboarded", true);
        const auto marker = state.documents.file(userdata::kResetMarker);
        if (folder) {
            std::filesystem::create_directories(marker / "inside");
        } else {
            std::ofstream(state.documents.file("elsewhere.json")) << "{}";
            std::filesystem::create_symlink("elsewhere.json", marker);
        }
        EXPECT_FALSE(userdata::finishInterruptedReset());
        EXPECT_TRUE(settings::isTrue("onboarded"));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(marker)));
    }
}

}  // namespace
