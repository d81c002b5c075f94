/*
 * Feeds model names and pixel sizes to the device classifier and checks the flags, the content
 * area worked out from them, and the stage and scale that follow. The table tests on classify()
 * pass everything as arguments and touch no shared state. The test of the running device goes
 * through the system facts instead, and has to call device::reload() after each change of them.
 */
#include <gtest/gtest.h>

#include "engine/display/Display.hpp"
#include "game/config.hpp"
#include "game/libs/device.hpp"
#include "game/libs/stage.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

// Flags in a fixed order, so a table row reads as one string: i=iOS o=OSX a=Android A=Apple
// g=Google z=Amazon p=iPad r=iPad retina t=tall n=new s=simulator.
std::string flags(const device::Device& d) {
    std::string out;
    // Each flag fills one place whether on or off, so the string always has 11 characters and a
    // mismatch shows its flag by position.
    auto put = [&](bool on, char c) { out += on ? c : '-'; };
    put(d.isiOS, 'i');
    put(d.isOSX, 'o');
    put(d.isAndroid, 'a');
    put(d.isApple, 'A');
    put(d.isGoogle, 'g');
    put(d.isAmazon, 'z');
    put(d.isiPad, 'p');
    put(d.isiPadRetina, 'r');
    put(d.isTall, 't');
    put(d.isNew, 'n');
    put(d.isSimulator, 's');
    return out;
}

// The width and height are in pixels, the content sizes in content units; flags is written in the
// order of flags().
struct Case {
    const char* model;
    int width, height;
    const char* flags;
    double contentWidth, contentHeight;
};

// Names a row by model and pixel size, a pair that no two rows of the table share.
void PrintTo(const Case& c, std::ostream* out) {
    *out << testsupport::label(std::string(c.model) + " " + std::to_string(c.width) + "x" +
                               std::to_string(c.height));
}

class DeviceProfile : public ::testing::TestWithParam<Case> {};

TEST_P(DeviceProfile, ClassifiesAndSizesTheContentArea) {
    const Case& c = GetParam();
    auto d = device::classify(c.model, c.width, c.height, false);
    EXPECT_EQ(flags(d), c.flags);
    // The size is worked out from the flags just found, so a wrong family can also show up here as
    // a wrong height.
    auto size = config::contentSize(d, c.width, c.height);
    EXPECT_DOUBLE_EQ(size.width, c.contentWidth);
    EXPECT_DOUBLE_EQ(size.height, c.contentHeight);
}

// Phones keep a width of 320. Kindle Fire gets 1024 * 320 / 600, about 546, while Nexus 5, with a
// ratio of 1.78, gets a flat 570 where scaling would give 568.9. A Mac window wider than 2:3 keeps
// a height of 480 and scales its width, so 1440x900 gives 480 * 1.6 = 768. A taller one keeps the
// width of 320 and rounds the height up: 1000x1501 gives 480.32, so 481.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceProfile,
    ::testing::Values(
        // Phones and tablets of each family.
        Case{"iPhone", 750, 1334, "i--A----tn-", 320, 568}, Case{"iPhone", 640, 960, "i--A-------", 320, 480},
        Case{"iPhone", 640, 1136, "i--A----t--", 320, 568},
        Case{"iPod touch", 640, 1136, "i--A----t--", 320, 568},
        Case{"iPad", 1536, 2048, "i--A--pr-n-", 360, 480}, Case{"iPad", 768, 1024, "i--A--p----", 360, 480},
        Case{"iPad Pro", 2048, 2732, "i--A--pr-n-", 360, 480},
        Case{"Nexus 5", 1080, 1920, "--a-g---t--", 320, 570},
        Case{"Nexus 10", 1600, 2560, "--a-g---t--", 320, 512},
        Case{"Galaxy", 480, 800, "--a-g---t--", 320, 1600.0 / 3},
        Case{"Galaxy", 320, 480, "--a-g------", 320, 480},
        Case{"KFTHWI", 1200, 1920, "--a--z--t--", 320, 512},
        Case{"Kindle Fire", 600, 1024, "--a--z--t--", 320, 1024.0 * 320 / 600},
        Case{"WFJWI", 800, 1280, "--a--z--t--", 320, 512}, Case{"Kindle", 800, 1280, "--a-g---t--", 320, 512},
        // Ratio 1.72 exactly is not above 1.72; one pixel more is.
        Case{"Android", 100, 172, "--a-g---t--", 320, 550.4},
        Case{"Android", 100, 173, "--a-g---t--", 320, 570},
        // Desktops: landscape, square and tall windows.
        Case{"Mac", 1440, 900, "-o-A-------", 768, 480}, Case{"MacBook", 1000, 1000, "-o-A-------", 480, 480},
        Case{"Mac", 1000, 1500, "-o-A-------", 320, 480}, Case{"Mac", 1000, 1501, "-o-A----t--", 320, 481},
        Case{"Mac", 1000, 1777, "-o-A----t--", 320, 569}, Case{"Mac", 900, 1000, "-o-A-------", 432, 480}));

TEST(DeviceProfile, TallAndNewNeedBothTheRatioAndTheHeight) {
    // 1.5 exactly is not tall; an iPhone under 1334 pixels high is not new.
    EXPECT_FALSE(device::classify("iPhone", 1000, 1500, false).isTall);
    // One pixel more makes the ratio 1.501, just past the limit.
    EXPECT_TRUE(device::classify("iPhone", 1000, 1501, false).isTall);
    // The table has the same width at 1334 pixels as new, so this is the first height below the
    // limit.
    EXPECT_FALSE(device::classify("iPhone", 750, 1333, false).isNew);
    // Likewise one pixel short of the 1536x2048 iPad that the table counts as retina.
    EXPECT_FALSE(device::classify("iPad", 1536, 2047, false).isiPadRetina);
}

TEST(DeviceProfile, SimulatorFlagComesFromTheFacts) {
    EXPECT_TRUE(device::classify("iPhone", 750, 1334, true).isSimulator);
}

// The three expected values stand in the order Apple, Google, Amazon, the same as the overrides.
struct OverrideCase {
    device::Overrides overrides;
    bool apple, google, amazon;
};

// Prints the forced families by letter, so {false, true, true} reads as -GZ.
void PrintTo(const OverrideCase& c, std::ostream* out) {
    *out << (c.overrides.forceApple ? "A" : "-") << (c.overrides.forceGoogle ? "G" : "-")
         << (c.overrides.forceAmazon ? "Z" : "-");
}

class DeviceOverrides : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(DeviceOverrides, ForceOneStoreFamilyInOrderOfPrecedence) {
    const auto& c = GetParam();
    // One model from each family, so an override has to set its own flag and also clear the one
    // the model name would have given.
    for (const char* model : {"iPhone", "KFTHWI", "Nexus 5"}) {
        auto d = device::classify(model, 1080, 1920, false, c.overrides);
        EXPECT_EQ(d.isApple, c.apple) << model;
        EXPECT_EQ(d.isGoogle, c.google) << model;
        EXPECT_EQ(d.isAmazon, c.amazon) << model;
    }
}

// Apple wins over both others, and Google over Amazon; the rows with several overrides set prove
// the order.
INSTANTIATE_TEST_SUITE_P(Table, DeviceOverrides,
                         ::testing::Values(OverrideCase{{true, false, false}, true, false, false},
                                           OverrideCase{{true, true, true}, true, false, false},
                                           OverrideCase{{false, true, true}, false, true, false},
                                           OverrideCase{{false, false, true}, false, false, true}));

TEST(DeviceProfile, TheRunningDeviceFollowsTheSystemFacts) {
    sys::Facts facts;
    facts.model = "KFTHWI";
    facts.pixelWidth = 1200;
    facts.pixelHeight = 1920;
    // The facts have to be set before the reload, which classifies the running device from them.
    sys::setFacts(facts);
    device::reload();
    EXPECT_TRUE(device::get().isAmazon);
    // 1920 * 320 / 1200 = 512, the same as the table row for this model.
    EXPECT_DOUBLE_EQ(config::contentSize().height, 512);
    // Default facts describe an iOS device with a content height of 568. Going back to them also
    // keeps the Kindle from leaking into later tests.
    sys::setFacts({});
    device::reload();
    EXPECT_TRUE(device::get().isiOS);
    EXPECT_DOUBLE_EQ(config::contentSize().height, 568);
}

}  // namespace

namespace {

// The scale is in pixels per content unit.
struct StageCase {
    const char* model;
    int width, height;
    double contentWidth, contentHeight, scale;
};

void PrintTo(const StageCase& c, std::ostream* out) {
    *out << testsupport::label(std::string(c.model) + " " + std::to_string(c.width) + "x" +
                               std::to_string(c.height));
}

class Stage : public ::testing::TestWithParam<StageCase> {};

TEST_P(Stage, PublishesTheContentAreaTheEngineLetterboxes) {
    const auto& c = GetParam();
    // The world is set up from this case's device before the stage is read, and stays alive until
    // the test ends.
    testsupport::World world({.model = c.model, .pixelWidth = c.width, .pixelHeight = c.height});
    EXPECT_DOUBLE_EQ(stage::width(), c.contentWidth);
    EXPECT_DOUBLE_EQ(stage::height(), c.contentHeight);
    EXPECT_DOUBLE_EQ(stage::halfwidth(), c.contentWidth / 2);
    EXPECT_DOUBLE_EQ(stage::halfheight(), c.contentHeight / 2);
    EXPECT_DOUBLE_EQ(display::scaleFactor(), c.scale);
}

// The scale is the smaller of the width and height ratios, so the whole content area fits on the
// screen. The 750x1334 iPhone has 750 / 320 = 2.344 and 1334 / 568 = 2.349, so the width decides.
// Nexus 5 has 1080 / 320 = 3.375 and 1920 / 570 = 3.368, so there the height decides and narrow
// bars are left at the sides.
INSTANTIATE_TEST_SUITE_P(Table, Stage,
                         ::testing::Values(StageCase{"iPhone", 750, 1334, 320, 568, 750.0 / 320},
                                           StageCase{"iPhone", 640, 960, 320, 480, 2},
                                           StageCase{"iPad", 1536, 2048, 360, 480, 1536.0 / 360},
                                           StageCase{"Nexus 5", 1080, 1920, 320, 570, 1920.0 / 570}));

}  // namespace
