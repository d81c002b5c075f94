#include "game/libs/data/settings_keys.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/startup.hpp"
#include "tests/support/ShellState.hpp"

namespace {

using nlohmann::json;
namespace keys = settings::keys;

const settings::WholeKey kEveryKey[] = {keys::musicVolume, keys::effectsVolume, keys::lastPathUsed,
                                        keys::ratePrompts, keys::notificationsAppOpenings};

// How often settings.json is replaced while `work` runs.
template <typename Work>
int settingsWrites(Work work) {
    int writes = 0;
    files::setReplacedListener([&writes](const std::filesystem::path& path) {
        if (path.filename() == settings::kDataFile) ++writes;
    });
    work();
    files::setReplacedListener({});
    return writes;
}

TEST(SettingsKeys, OnlyAWholeNumberInRangeIsRead) {
    ShellState state;
    for (const auto& key : kEveryKey) {
        SCOPED_TRACE(key.name);
        const std::pair<json, int> cases[] = {
            {key.low, key.low},
            {key.high, key.high},
            {static_cast<double>(key.high), key.high},
            {key.low - 1, key.fallback},
            {key.high + 1, key.fallback},
            {1e300, key.fallback},
            {-1e300, key.fallback},
            {2.5, key.fallback},
            {"3", key.fallback},
            {nullptr, key.fallback},
            {true, key.fallback},
            {json::parse("18446744073709551615"), key.fallback},
            {json::parse("-9223372036854775808"), key.fallback},
            {2147483648.0, key.fallback},
            {std::numeric_limits<double>::quiet_NaN(), key.fallback},
        };
        for (const auto& [stored, expected] : cases) {
            EXPECT_EQ(settings::checked(key, stored).value_or(key.fallback), expected) << stored.dump();
            settings::set(key.name, stored);
            EXPECT_EQ(settings::read(key), expected) << stored.dump();
            // A caller's own fallback stands in for the default, never for a good value.
            EXPECT_EQ(settings::read(key, -7),
                      expected == key.fallback && stored != key.fallback ? -7 : expected)
                << stored.dump();
        }
        settings::set(key.name, nullptr);
        EXPECT_EQ(settings::read(key), key.fallback);
    }
}

TEST(SettingsKeys, ChangesMadeTogetherAreWrittenOnce) {
    ShellState state;
    EXPECT_EQ(settingsWrites([] { startup::writeFirstRunSettings(); }), 1);
    EXPECT_EQ(settings::read(keys::musicVolume), 2);
    EXPECT_EQ(settings::read(keys::effectsVolume), 1);
    EXPECT_EQ(settingsWrites([] { settings::setAll({{"onboarded", false}, {keys::lastPathUsed, 3}}); }), 1);
    EXPECT_EQ(settings::read(keys::lastPathUsed), 3);
    // Nothing new: nothing written.
    EXPECT_EQ(settingsWrites([] { settings::setAll({{"onboarded", false}, {keys::lastPathUsed, 3}}); }), 0);
    auto text = files::readFile(state.documents.file(settings::kDataFile));
    ASSERT_TRUE(text);
    EXPECT_EQ(json::parse(*text)["lastPathUsed"], 3);
}

// A reset cut short leaves its marker; the next launch carries the reset through with the time
// the marker holds (or the launch's, when it holds none) and removes the marker last.
TEST(SettingsKeys, ALeftMarkerFinishesTheResetAtLaunch) {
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

}  // namespace
