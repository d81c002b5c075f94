/*
 * Drives the analytics module through its life: configure with keys, start sessions, add design
 * events, and read back what is still unsent. The module keeps its state globally, so a reset
 * stands in for a new launch, after which configure loads the archive from the documents folder
 * again. The tests follow events to two places, the capped archive on disk and an optional events
 * file with one object per line. They also cover refused keys and archives that are damaged or
 * cannot be read.
 */
#include "services/analytics.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "tests/support/TempDocuments.hpp"

namespace {

// Well-formed keys are 32 and 40 hex digits, and the capitals here show that either case is
// accepted. The malformed cases below are built by breaking one of these rules.
const std::string kGameKey = "0123456789abcdef0123456789ABCDEF";
const std::string kSecretKey = "fedcba9876543210fedcba9876543210fedcba98";

// The defaults give a configuration that is accepted, so a test names just the part it wants to
// spoil.
analytics::Config config(const std::string& game = kGameKey, const std::string& secret = kSecretKey,
                         bool active = true) {
    analytics::Config c;
    c.gameKey = game;
    c.secretKey = secret;
    c.build = "2.1";
    c.device = "iPhone 750x1334";
    c.active = active;
    return c;
}

std::vector<nlohmann::json> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    // A line that is not complete JSON makes parse throw, which fails the calling test; this is
    // how the one-object-per-line format is checked.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Resets on both sides of a test because the module's state outlives the fixture. The documents
// folder is a member, so it is created before SetUp and still exists during TearDown.
class Analytics : public testing::Test {
  protected:
    void SetUp() override { analytics::reset(); }
    void TearDown() override { analytics::reset(); }
    TempDocuments documents;
};

TEST_F(Analytics, DesignEventsAreArchivedWithTheirSession) {
    ASSERT_TRUE(analytics::configure(config()));
    analytics::startSession();
    analytics::addDesignEvent("Level:Begin", "embrace", "12");
    analytics::startSession();
    analytics::addDesignEvent("Feedback", "Settings");
    auto events = analytics::unsentEvents();
    // Each startSession adds an event of its own, so two sessions with one design event apiece
    // make four.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(
        events[0],
        (nlohmann::json{
            {"category", "session_start"}, {"build", "2.1"}, {"device", "iPhone 750x1334"}, {"session", 1}}));
    EXPECT_EQ(events[1], (nlohmann::json{{"category", "design"},
                                         {"event_id", "Level:Begin"},
                                         {"area", "embrace"},
                                         {"value", "12"},
                                         {"session", 1}}));
    // Without a third argument the "value" key is left out altogether, not stored empty; the
    // comparison would fail on an extra key. The second startSession has raised the session number
    // to 2.
    EXPECT_EQ(events[3],
              (nlohmann::json{
                  {"category", "design"}, {"event_id", "Feedback"}, {"area", "Settings"}, {"session", 2}}));
    // The archive on disk holds the same, and the keys are nowhere in it.
    auto text = files::readFile(documents.file(analytics::kArchiveFile));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(nlohmann::json::parse(*text).size(), 4u);
    EXPECT_EQ(text->find(kGameKey), std::string::npos);
    EXPECT_EQ(text->find(kSecretKey), std::string::npos);
}

TEST_F(Analytics, ArchiveKeepsTheMostRecent256) {
    ASSERT_TRUE(analytics::configure(config()));
    for (int i = 1; i <= 300; ++i) analytics::addDesignEvent("Volume", "Settings", std::to_string(i));
    auto events = analytics::unsentEvents();
    ASSERT_EQ(events.size(), analytics::kArchiveLimit);
    // Of 300 events the oldest 300 - 256 = 44 are dropped, so the first one left has the value 45.
    EXPECT_EQ(events.front()["value"], "45");
    EXPECT_EQ(events.back()["value"], "300");
    analytics::reset();  // a new launch reads the archive back
    ASSERT_TRUE(analytics::configure(config()));
    EXPECT_EQ(analytics::unsentEvents(), events);
}

TEST_F(Analytics, MalformedKeysTurnItOffWithoutLoggingThem) {
    const std::pair<std::string, std::string> cases[] = {
        {"0123456789abcdef0123456789abcde", kSecretKey},   // 31 digits
        {"0123456789abcdef0123456789abcdeg", kSecretKey},  // not hex
        {kGameKey, kSecretKey + "0"},
        {"", ""},
    };
    // The printing switch is shared by the whole process, so its old state is saved here and put
    // back after the loop.
    bool printing = logging::isPrinting();
    logging::setPrinting(true);
    for (const auto& [game, secret] : cases) {
        analytics::reset();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(analytics::configure(config(game, secret)));
        std::string log = testing::internal::GetCapturedStderr();
        // The refusal has to be reported, but the message may quote neither key.
        EXPECT_FALSE(log.empty());
        // Searching for an empty string succeeds at position 0, so the check would fail for an
        // empty key whatever was logged.
        if (!game.empty()) {
            EXPECT_EQ(log.find(game), std::string::npos);
        }
        if (!secret.empty()) {
            EXPECT_EQ(log.find(secret), std::string::npos);
        }
        analytics::addDesignEvent("Reset", "Settings");
        EXPECT_TRUE(analytics::unsentEvents().empty());
    }
    logging::setPrinting(printing);
    // Checked once after the loop: the cases share one documents folder, so a file written by any
    // of them would still be there.
    EXPECT_FALSE(std::filesystem::exists(documents.file(analytics::kArchiveFile)));
}

TEST_F(Analytics, EventsFileGetsOneObjectALine) {
    auto file = documents.file("events.jsonl");
    ASSERT_TRUE(analytics::setEventsFile(file));
    // Off (as in the simulator): nothing is archived, the events file still hears every event.
    EXPECT_FALSE(analytics::configure(config(kGameKey, kSecretKey, /*active=*/false)));
    analytics::startSession();
    analytics::addDesignEvent("Volume", "Settings", "0");
    analytics::addDesignEvent("Link:Quillfen", "About");
    // The session start does not appear, and the objects carry no category or session number,
    // unlike those in the archive.
    EXPECT_EQ(linesOf(file), (std::vector<nlohmann::json>{
                                 {{"event_id", "Volume"}, {"area", "Settings"}, {"value", "0"}},
                                 {{"event_id", "Link:Quillfen"}, {"area", "About"}},
                             }));
    EXPECT_TRUE(analytics::unsentEvents().empty());
    // A missing parent folder is not created; the call reports failure instead.
    EXPECT_FALSE(analytics::setEventsFile(documents.file("no/such/folder/events.jsonl")));
}

TEST_F(Analytics, UnreadableArchiveStartsAfresh) {
    // The temporary stream closes at the end of the statement, so the truncated text is on disk
    // before configure reads it.
    std::ofstream(documents.file(analytics::kArchiveFile)) << "[{\"category\": ";
    ASSERT_TRUE(analytics::configure(config()));
    EXPECT_TRUE(analytics::unsentEvents().empty());
    analytics::addDesignEvent("Reset", "Settings");
    EXPECT_EQ(analytics::unsentEvents().size(), 1u);
}

TEST_F(Analytics, BrokenArchiveIsMovedAsideAndUnreadableOneKept) {
    sys::Facts facts = sys::facts();
    std::tm date{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 December 2026. Fixing the date
    // makes the name of the moved file predictable: it ends in 2026-12-01.
    date.tm_year = 2026 - 1900, date.tm_mon = 11, date.tm_mday = 1;
    facts.date = date;
    sys::setFacts(facts);
    const auto archive = documents.file(analytics::kArchiveFile);
    // The brackets balance, so this is valid JSON by its grammar, but 70000 levels are too deep
    // for the archive reader. It has to be treated as broken without exhausting the stack.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    std::ofstream(archive) << deep;
    ASSERT_TRUE(analytics::configure(config()));
    analytics::addDesignEvent("Reset", "Settings");
    EXPECT_EQ(analytics::unsentEvents().size(), 1u);
    // The old content must survive byte for byte under the new name, while a fresh archive with
    // the one new event takes its place.
    EXPECT_EQ(files::readFile(documents.file("analytics-archive.json.broken-2026-12-01")), deep);
    EXPECT_EQ(nlohmann::json::parse(*files::readFile(archive)).size(), 1u);

    // A folder in its place exists but cannot be read: events stay in memory, nothing replaces it.
    analytics::reset();
    std::filesystem::remove(archive);
    std::filesystem::create_directory(archive);
    ASSERT_TRUE(analytics::configure(config()));
    analytics::addDesignEvent("Volume", "Settings", "0");
    EXPECT_EQ(analytics::unsentEvents().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(archive));
    // The facts are global too; without this the fixed date would carry over into later tests.
    sys::setFacts({});
}

TEST(AnalyticsArchive, ParseKeepsTheLatestObjects) {
    nlohmann::json many = nlohmann::json::array();
    for (int i = 1; i <= 300; ++i) many.push_back({{"value", i}});
    // A count of -1 means the text is refused as a whole, as with an object at the top level or a
    // cut-off array. Inside a valid array, entries that are not objects are skipped one by one, so
    // 2, "x" and null leave two of five.
    const std::pair<std::string, int> cases[] = {
        {"[]", 0},
        {R"([{"a": 1}, 2, "x", null, {"b": 2}])", 2},
        {many.dump(), 256},
        {"{}", -1},
        {"[" + std::string(70000, '[') + std::string(70000, ']') + "]", -1},
        {"[{", -1},
    };
    for (const auto& [text, count] : cases) {
        auto events = analytics::parseArchive(text);
        // Shows just the start of the text, since the deepest case is over 140000 characters long.
        EXPECT_EQ(events ? static_cast<int>(events->size()) : -1, count) << text.substr(0, 30);
    }
    EXPECT_EQ(analytics::parseArchive(many.dump())->front()["value"], 45);
}

}  // namespace
