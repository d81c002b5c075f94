// The desktop push client's record of what the game asked of it.
#include "services/local_push.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDocuments.hpp"

namespace {

namespace fs = std::filesystem;

// Looks at the record on disk and not in the client, because the file is what has to survive from
// run to run.
class LocalPushRecord : public testing::Test {
  protected:
    fs::path file() const { return documents.file(push::kRecordFile); }
    // A missing file reads as empty text and gives no record, so tests may dereference the result
    // only once a client has written one.
    std::optional<push::PushRecord> stored() const {
        std::ifstream in(file());
        return push::parsePushRecord(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    TempDocuments documents;
};

TEST_F(LocalPushRecord, StartsAndRegistrationsAreCountedAcrossRuns) {
    {
        // The block ends the first client before the next one starts, as between two runs of the
        // game.
        push::LocalPush client;
        client.registerForNotifications();  // before the start: nothing to register with
        EXPECT_FALSE(fs::exists(file()));
        client.init({.serviceID = "5a1c9e3f-7b2d-4e8a-9c6f-1d3b5e7a9c2f", .senderID = "482915736041"});
        EXPECT_EQ(stored()->initializations, 1);
        // The registration asked for before init was dropped, not queued for later.
        EXPECT_FALSE(stored()->registered());
        client.registerForNotifications();
    }
    push::LocalPush later;
    later.init({.autoRegister = true});
    const auto record = stored();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->initializations, 2);
    EXPECT_TRUE(record->automaticRegistration);
    // One registration was asked for by the first client, and the second came from autoRegister
    // during init.
    EXPECT_EQ(record->registrations, 2);
    std::ifstream in(file());
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.find("5a1c9e3f"), std::string::npos) << "ids are not written down";
    EXPECT_EQ(text.find("482915736041"), std::string::npos);
}

TEST_F(LocalPushRecord, ABrokenRecordIsKeptAsideAndOneThatCannotBeReadIsLeftAlone) {
    std::ofstream(file()) << "{\"initializations\": ";
    push::LocalPush client;
    // The broken text counts for nothing, so the count starts again at 1.
    client.init({});
    EXPECT_EQ(stored()->initializations, 1);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(documents.path()))
        aside += entry.path().filename().string().rfind("push-client.json.broken-", 0) == 0;
    EXPECT_EQ(aside, 1);

    fs::remove(file());
    fs::create_directory(file());
    // With a folder in the file's place nothing can be stored, yet the client goes on counting and
    // leaves the folder alone.
    push::LocalPush blocked;
    blocked.init({});
    blocked.registerForNotifications();
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(blocked.record().registrations, 1) << "kept in memory";
}

// Each field is judged alone: the string "3" reads as 0 and the number 1 is not taken for true,
// while the valid 2 beside them is kept and the unknown field is ignored.
TEST(PushRecordText, FieldsOfTheWrongKindReadAsTheirStartingValues) {
    auto record = push::parsePushRecord(
        R"({"initializations": "3", "registrations": 2, "automaticRegistration": 1, "other": true})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->initializations, 0);
    EXPECT_EQ(record->registrations, 2);
    EXPECT_FALSE(record->automaticRegistration);
    // Numbers outside the range of a count, negative or as large as 1e300, fall back to 0 and are
    // not clamped.
    EXPECT_EQ(push::parsePushRecord(R"({"registrations": -4})")->registrations, 0);
    EXPECT_EQ(push::parsePushRecord(R"({"registrations": 1e300})")->registrations, 0);
    // "null" and "[]" are valid JSON but not objects, so they are refused like the truncated text.
    for (const std::string bad : {"[]", "", "null", "{\"a\":"})
        EXPECT_FALSE(push::parsePushRecord(bad)) << bad;
}

}  // namespace
