// settings.json that is broken, too deep or too large is kept aside; one that cannot be read is
// never written over; numbers read from it are range-checked before they become ints.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/system/Log.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/ShellState.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// For depth 2 this gives "[[]]"; the caller wraps it in an object where one is needed.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Writes settings.json by hand and reads log and disk afterwards. Printing is switched on for the
// test, since the checks look for the messages on stderr, and TearDown restores the old switch.
class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        // Fixes the ending .broken-2026-12-01 that the tests look for.
        ShellState::setDate(2026, 12, 1);
        printing = logging::isPrinting();
        logging::setPrinting(true);
    }
    void TearDown() override { logging::setPrinting(printing); }
    fs::path settingsFile() const { return state.documents.file("settings.json"); }
    void write(const std::string& text) const { std::ofstream(settingsFile(), std::ios::binary) << text; }

    ShellState state;
    bool printing = false;
};

// The order matters: the bad file must be put aside while it is read, because the next set()
// writes a new settings.json under the same name.
TEST_F(SettingsFile, BrokenFileIsKeptAsideBeforeDefaultsReplaceIt) {
    const std::pair<std::string, const char*> cases[] = {
        {"{\"musicVolume\": " + nested(70000) + "}", "nests deeper than 64"},
        {"[\"musicVolume\", 0]", "not a JSON object"},
        {"42", "not a JSON object"},
        {"{\"musicVolume\": 0,", "not valid JSON"},
        {"{\"pad\": \"" + std::string(2 << 20, 'x') + "\"}", "larger than"},
    };
    for (const auto& [text, why] : cases) {
        fs::remove_all(state.documents.path());
        fs::create_directories(state.documents.path());
        // Drops the settings held in memory from the case before, so that isEmpty() has to read
        // the new file.
        settings::unload();
        write(text);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(settings::isEmpty());
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(why), std::string::npos) << log;
        EXPECT_NE(log.find("settings.json.broken-2026-12-01"), std::string::npos) << log;
        EXPECT_EQ(files::readFile(state.documents.file("settings.json.broken-2026-12-01")), text);
        EXPECT_TRUE(settings::set("musicVolume", 1));
        // The exact text shows that the new file starts from nothing: no key or value of the
        // refused file has slipped in.
        EXPECT_EQ(files::readFile(settingsFile()), "{\"musicVolume\":1}");
    }
}

TEST_F(SettingsFile, UnreadableFileIsNeverWrittenOver) {
    // A folder in the file's place, or a link to itself: both exist, neither can be read, as root too.
    for (bool folder : {true, false}) {
        settings::unload();
        // On the second pass this removes the folder left by the first, which would otherwise
        // block the link.
        fs::remove_all(settingsFile());
        if (folder) {
            fs::create_directory(settingsFile());
        } else {
            fs::create_symlink("settings.json", settingsFile());
        }
        testing::internal::CaptureStderr();
        settings::load();
        settings::load();  // start-up loads twice; it is said once
        // set() reports that nothing was saved, yet the value is kept for this run, as the
        // getNumber check below shows.
        EXPECT_TRUE(settings::set("musicVolume", 0) == false);
        EXPECT_TRUE(settings::set("onboarded", true) == false);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("settings.json exists but it cannot be read"), std::string::npos) << log;
        EXPECT_EQ(log.find("cannot be read"), log.rfind("cannot be read")) << log;
        // The run goes on with the settings in memory; nothing on disk changed.
        EXPECT_TRUE(settings::isReadOnly());
        EXPECT_EQ(settings::getNumber("musicVolume", 2), 0);
        EXPECT_TRUE(settings::isTrue("onboarded"));
        EXPECT_EQ(fs::is_directory(fs::symlink_status(settingsFile())), folder);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(settingsFile())), !folder);
        // A count of 1 rules out set-aside copies and temporary files.
        EXPECT_EQ(std::distance(fs::directory_iterator(state.documents.path()), fs::directory_iterator()), 1);
    }
}

TEST_F(SettingsFile, AGoodFileKeepsEveryKey) {
    write(R"({"musicVolume": 0, "customKey": "kept", "onboarded": true})");
    EXPECT_EQ(settings::getNumber("musicVolume", 2), 0);
    // This save writes the whole object again, so "customKey" survives only if the reader kept a
    // key it does not know.
    settings::set("effectsVolume", 2);
    EXPECT_EQ(settings::parse(*files::readFile(settingsFile())),
              (json{{"musicVolume", 0}, {"customKey", "kept"}, {"onboarded", true}, {"effectsVolume", 2}}));
    EXPECT_FALSE(settings::isReadOnly());
}

TEST_F(SettingsFile, ParseTakesOnlyABoundedObject) {
    // The limit of 64 counts the outer object too: "a" holding 64 nested lists makes 65 levels and
    // is refused, while [[1]] inside an object makes 3 and passes.
    const std::pair<std::string, bool> cases[] = {
        {"{}", true},          {R"({"a": [[1]]})", true},
        {"[]", false},         {"null", false},
        {"", false},           {"{" + std::string("\"a\":") + nested(64) + "}", false},
        {nested(70000), false}};
    for (const auto& [text, ok] : cases) {
        std::string problem;
        auto parsed = settings::parse(text, &problem);
        // The message is cut to 30 characters because one of the texts is 140,000 long.
        EXPECT_EQ(parsed.has_value(), ok) << text.substr(0, 30);
        EXPECT_EQ(problem.empty(), ok) << text.substr(0, 30);
    }
}

TEST_F(SettingsFile, StoredChapterNumberIsRangeCheckedFirst) {
    // Chapters 1 to 5 are accepted and everything else gives 1. 0 and 6 lie just outside the
    // range, and 2147483648 is one more than a 32-bit int can hold. Converting such a double to
    // int before checking it would be undefined behaviour.
    const std::pair<json, int> cases[] = {{3, 3}, {5, 5}, {1e300, 1}, {-1e300, 1},      {2.5, 1},
                                          {0, 1}, {6, 1}, {"3", 1},   {2147483648.0, 1}};
    for (const auto& [stored, pathid] : cases) {
        settings::set("lastPathUsed", stored);
        EXPECT_EQ(globals::getCurrentPathID(), pathid) << stored;
    }
}

}  // namespace

namespace {

TEST(SwitchNumbers, OnlyAWholeTextIsANumber) {
    // std::stoi would read "7abc" as 7 and " 3" as 3, so the whole text has to be checked, not
    // just its start. 99999999999 does not fit an int and also falls back to 1.
    const std::pair<const char*, int> cases[] = {
        {"4", 4}, {"7abc", 1}, {"", 1}, {" 3", 1}, {"99999999999", 1}};
    for (auto [text, pathid] : cases) {
        ShellState state;
        // A copy is edited and set again as a whole, so the facts not named here keep their
        // values.
        sys::Facts facts = sys::facts();
        facts.simulator = true;
        facts.switches = {{"DEBUG", "true"}, {"DEBUG_PATH", text}};
        sys::setFacts(facts);
        EXPECT_EQ(globals::switches().DEBUG_PATH, pathid) << text;
    }
}

}  // namespace
