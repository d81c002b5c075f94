/*
 * Checks how typed settings keys turn stored JSON into values, and how often changes reach
 * settings.json. Tests that read values store right and wrong JSON under a key, then read it back
 * through the typed key, which falls back to its default when the stored value does not fit. Write
 * counts come from a listener on file replacement that is in place while a piece of work runs. The
 * last test pins the stored names, since those tie the keys to files players already have.
 */
#include "game/libs/data/settings_keys.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "game/startup.hpp"
#include "tests/support/ShellState.hpp"

namespace {

using nlohmann::json;
namespace keys = settings::keys;

// The whole-number keys, each with its own low, high and fallback; the range test builds its cases
// from these, so a key added here is tested with its own limits.
const settings::WholeKey kEveryKey[] = {keys::musicVolume, keys::effectsVolume, keys::lastPathUsed,
                                        keys::ratePrompts, keys::notificationsAppOpenings};

// How often settings.json is replaced while `work` runs.
template <typename Work>
int settingsWrites(Work work) {
    int writes = 0;
    // Other files may be replaced during the work, so the name is compared first. The listener
    // holds a reference to the local counter and has to be removed before this function returns.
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
        // A double is accepted when it is whole and in range, so a high of 3 could be stored as
        // 3.0. The large values go past what an int holds: 18446744073709551615 is the greatest
        // unsigned 64-bit number, and 2147483648.0 is one more than the greatest 32-bit int.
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
            // checked() judges the value by itself and gives nothing when it does not fit; the
            // lines after it send the same value through the settings store.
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
    // First-run setup sets several keys, the two volumes below among them, yet replaces the file
    // once.
    EXPECT_EQ(settingsWrites([] { startup::writeFirstRunSettings(); }), 1);
    EXPECT_EQ(settings::read(keys::musicVolume), 2);
    EXPECT_EQ(settings::read(keys::effectsVolume), 1);
    EXPECT_EQ(settingsWrites([] { settings::setAll({{"onboarded", false}, {keys::lastPathUsed, 3}}); }), 1);
    EXPECT_EQ(settings::read(keys::lastPathUsed), 3);
    // Nothing new: nothing written.
    EXPECT_EQ(settingsWrites([] { settings::setAll({{"onboarded", false}, {keys::lastPathUsed, 3}}); }), 0);
    // Read from disk, so the check does not rest on what settings holds in memory.
    auto text = files::readFile(state.documents.file(settings::kDataFile));
    ASSERT_TRUE(text);
    EXPECT_EQ(json::parse(*text)["lastPathUsed"], 3);
}

TEST(SettingsKeys, AFlagIsTrueOnlyWhenStoredAsTrue) {
    ShellState state;
    // The number 1, the text "true" and a list holding true all read as false; no conversion to a
    // flag takes place.
    const std::pair<json, bool> cases[] = {{true, true},    {false, false},   {1, false},
                                           {"true", false}, {nullptr, false}, {json::array({true}), false}};
    for (const auto& key :
         {keys::introShown, keys::onboarded, keys::onboardedNav, keys::clearMarks, keys::sleepMode}) {
        SCOPED_TRACE(key.name);
        // The key has not been stored yet in this fresh state, so this is the reading of an absent
        // flag.
        EXPECT_FALSE(settings::read(key));
        for (const auto& [stored, expected] : cases) {
            settings::set(key, stored);
            EXPECT_EQ(settings::read(key), expected) << stored.dump();
        }
    }
}

TEST(SettingsKeys, ATextReadsAsItsDefaultUnlessStoredAsText) {
    ShellState state;
    const std::pair<json, std::string> cases[] = {
        {"ja", "ja"}, {"", ""}, {false, ""}, {7, ""}, {nullptr, ""}, {json::object({{"ja", 1}}), ""}};
    for (const auto& [stored, expected] : cases) {
        settings::set(keys::language, stored);
        EXPECT_EQ(settings::read(keys::language), expected) << stored.dump();
    }
}

// The names the player's files already hold: a key renamed in code would lose what they store.
TEST(SettingsKeys, EveryKeyKeepsTheNameStoredFilesHold) {
    // Names are written out as literals because comparing a key with itself would not notice a
    // rename. Some differ from their identifiers, such as onboarded_nav, and the last two are
    // built from a path name and a number.
    const std::pair<std::string, std::string> cases[] = {
        {keys::musicVolume.name, "musicVolume"},
        {keys::effectsVolume.name, "effectsVolume"},
        {keys::lastPathUsed.name, "lastPathUsed"},
        {keys::initialized.name, "initialized"},
        {keys::installStamp.name, "installStamp"},
        {keys::language.name, "language"},
        {keys::introShown.name, "introShown"},
        {keys::onboarded.name, "onboarded"},
        {keys::onboardedNav.name, "onboarded_nav"},
        {keys::hintInstructionsShown.name, "hintInstructionsShown"},
        {keys::holidayInitiated.name, "holidayInitiated"},
        {keys::gameReset.name, "gameReset"},
        {keys::ratingInitialized.name, "ratingInitialized"},
        {keys::ratingEnabled.name, "ratingEnabled"},
        {keys::rated.name, "rated"},
        {keys::gamecenter.name, "gamecenter"},
        {keys::notificationsPrompted.name, "notificationsPrompted"},
        {keys::tweeted.name, "tweeted"},
        {keys::sleepMode.name, "sleepMode"},
        {keys::clearMarks.name, "clearMarks"},
        {keys::completed("embrace"), "embraceCompleted"},
        {keys::masterCompleted(5), "master5Completed"},
    };
    for (const auto& [name, stored] : cases) EXPECT_EQ(name, stored);
}

}  // namespace
