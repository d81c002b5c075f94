// The push prompt: counted home arrivals, one decision on the fourth, and the push client the
// launch starts and the decision registers.
#include "game/libs/notifications.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/files/Files.hpp"
#include "engine/system/SystemEvents.hpp"
#include "game/libs/data/settings.hpp"
#include "game/startup.hpp"
#include "services/local_push.hpp"
#include "tests/support/World.hpp"

namespace {

namespace fs = std::filesystem;

// Reads the push client's state from its file in Documents, not from memory, so the tests see what
// was really stored. Without a file the result is empty, which the tests read as a client that
// never started.
std::optional<push::PushRecord> record() {
    std::ifstream in(files::pathFor(push::kRecordFile, files::Directory::Documents));
    if (!in) return std::nullopt;
    return push::parsePushRecord(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Tests that do not go through startup::launch start the client themselves, before the first
// arrival, so that there is one to register with.
void startPush() {
    push::client().init({.serviceID = "id", .senderID = "sender"});
}

// Arrivals at the home screen, one second apart as the home scene makes them at the earliest.
void arrive(testsupport::World& world, int times) {
    // Each arrival is followed by a full second, so a prompt due half a second after the fourth
    // one is already up when this returns.
    for (int i = 0; i < times; ++i) {
        notifications::init();
        world.advance(1000);
    }
}

TEST(Notifications, OnIOSTheFourthArrivalAsksHalfASecondLater) {
    testsupport::World world({.model = "iPhone"});
    startPush();
    arrive(world, 3);
    EXPECT_TRUE(world.native().alerts().empty());
    EXPECT_EQ(settings::get("notificationsAppOpenings"), 3);
    notifications::init();
    // The decision is stored with the arrival itself, before the alert is shown.
    EXPECT_TRUE(settings::isTrue("notificationsPrompted"));
    // 490 ms and then 20 more close in on the half second: nothing at 490, the alert at 510.
    world.advance(490);
    EXPECT_TRUE(world.native().alerts().empty());
    world.advance(20);
    ASSERT_EQ(world.native().alerts().size(), 1u);
    const auto& alert = world.native().alerts()[0].alert;
    EXPECT_EQ(alert.title, "New Levels Coming");
    EXPECT_EQ(alert.message, "Would you like to know when new levels are available?");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"No", "Yes!"}));
    // Buttons count from 1, so 2 is "Yes!" and 1 is "No". The frame that follows lets the answer
    // take effect before the record is read.
    world.answer(2);
    world.frame();
    EXPECT_TRUE(record()->registered());
}

TEST(Notifications, ANoIsFinal) {
    testsupport::World world({.model = "iPhone"});
    startPush();
    arrive(world, 4);
    world.answer(1);
    world.frame();
    // Dropping the settings from memory makes the next arrivals read them back from storage, so
    // the refusal has to outlive the run.
    settings::unload();  // as on a later launch
    arrive(world, 6);
    EXPECT_EQ(world.native().alerts().size(), 1u);
    // Arrivals go on being counted after the decision, 4 + 6 = 10, while the number of alerts
    // stays at 1.
    EXPECT_EQ(settings::get("notificationsAppOpenings"), 10);
    EXPECT_FALSE(record()->registered());
}

TEST(Notifications, OnAndroidTheFourthArrivalRegistersWithoutAsking) {
    testsupport::World world({.model = "Nexus 5"});
    startPush();
    arrive(world, 3);
    notifications::init();
    world.advance(490);
    EXPECT_FALSE(record()->registered());
    world.advance(20);
    EXPECT_TRUE(record()->registered());
    arrive(world, 3);
    // Three more arrivals must not register the device again.
    EXPECT_EQ(record()->registrations, 1);
    EXPECT_TRUE(world.native().alerts().empty());
}

TEST(Notifications, TheLaunchStartsThePushClientEverywhereButOnAmazon) {
    for (const std::string model : {"iPhone", "Nexus 5", "KFTT"}) {
        testsupport::World world({.model = model});
        startup::wire();
        startup::launch();
        sys::sendSystemEvent("applicationStart");
        world.advance(100);
        auto started = record();
        if (model == "KFTT") {
            EXPECT_FALSE(started) << model;
            continue;
        }
        ASSERT_TRUE(started) << model;
        EXPECT_EQ(started->initializations, 1) << model;
        // The launch only starts the client. Registration is left to the fourth arrival, so it
        // must be neither automatic nor done yet.
        EXPECT_FALSE(started->automaticRegistration) << model;
        EXPECT_FALSE(started->registered()) << model;
    }
}

// A browser page cannot be pushed to: on any device it is played as, the player is neither asked
// nor registered, however often they come home.
class NotificationsWherePushCannotReach : public ::testing::TestWithParam<const char*> {};

TEST_P(NotificationsWherePushCannotReach, NeverAskNorRegister) {
    testsupport::World world({.model = GetParam()});
    // This has to be set before the client starts and the first arrival is counted.
    world.native().setPushable(false);
    startPush();
    arrive(world, 8);
    world.advance(1000);
    EXPECT_TRUE(world.native().alerts().empty());
    EXPECT_FALSE(settings::isTrue("notificationsPrompted"));
    // Either no record at all or one without a registration will do.
    EXPECT_FALSE(record() && record()->registered());
}

INSTANTIATE_TEST_SUITE_P(Devices, NotificationsWherePushCannotReach,
                         ::testing::Values("iPhone", "iPad", "Nexus 5"));

}  // namespace
