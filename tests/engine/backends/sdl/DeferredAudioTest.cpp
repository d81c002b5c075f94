#include "engine/backends/sdl/DeferredAudio.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// The engine's audio on a deferred backend whose "device" is the clock-keeping headless one.
class DeferredAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app::connectPlatform();  // notices come with the frames
        engine::resetWorld();
        ASSERT_TRUE(testsupport::writeWav(folder / "track.wav", 44100));  // 1000 ms
        ASSERT_TRUE(testsupport::writeWav(folder / "tap.wav", 4410));     // 100 ms
    }
    void TearDown() override {
        audio::setBackend(nullptr);
        engine::resetWorld();
    }

    // Installs a deferred backend; the device is made on the worker (or not, when none).
    sdl::DeferredAudio& install(bool device) {
        auto deferred = std::make_unique<sdl::DeferredAudio>(
            [device, this]() -> std::unique_ptr<audio::Backend> {
                if (!device) return nullptr;
                auto made = std::make_unique<headless::HeadlessAudio>();
                deviceMade = made.get();
                return made;
            },
            [this] {
                auto made = std::make_unique<headless::HeadlessAudio>();
                fallbackMade = made.get();
                return made;
            },
            [this] { ++readyCalls; });
        sdl::DeferredAudio& out = *deferred;
        audio::setBackend(std::move(deferred));
        return out;
    }

    testsupport::TempFolder scratch{"deferred-audio"};
    const std::filesystem::path folder = scratch.path();
    headless::HeadlessAudio* deviceMade = nullptr;
    headless::HeadlessAudio* fallbackMade = nullptr;
    std::atomic<int> readyCalls{0};
};

// Music asked for before the device opens starts on it once it is there, with the volume and
// pause asked for meanwhile, and its end notice arrives as usual.
TEST_F(DeferredAudioTest, WhatWasPlayedBeforeTheDeviceOpensStartsOnItAndEnds) {
    for (bool device : {true, false}) {
        SCOPED_TRACE(device ? "a device" : "no device: the fallback");
        engine::resetWorld();
        deviceMade = fallbackMade = nullptr;
        readyCalls = 0;
        sdl::DeferredAudio& deferred = install(device);
        auto track = audio::loadStream(folder / "track.wav");
        auto tap = audio::loadSound(folder / "tap.wav");
        ASSERT_TRUE(track && tap);
        EXPECT_FALSE(audio::loadSound(folder / "missing.wav"));  // refused at once, not later
        bool trackEnded = false, tapEnded = false;
        ASSERT_EQ(
            audio::play(track, {.channel = 1,
                                .onComplete = [&](const audio::EndEvent& e) { trackEnded = e.completed; }}),
            1);
        audio::setVolume(0.25, 1);
        int tapChannel =
            audio::play(tap, {.onComplete = [&](const audio::EndEvent& e) { tapEnded = !e.completed; }});
        ASSERT_NE(tapChannel, 0);
        audio::pause(tapChannel);
        audio::stop(tapChannel);  // stopped before the device: never starts there
        runtime::advance(500);    // frames go on meanwhile; nothing has ended
        EXPECT_FALSE(trackEnded);
        EXPECT_TRUE(tapEnded);
        EXPECT_FALSE(deferred.isReady());

        deferred.waitUntilReady();
        EXPECT_EQ(readyCalls, 1);
        headless::HeadlessAudio* real = device ? deviceMade : fallbackMade;
        ASSERT_NE(real, nullptr);
        EXPECT_EQ(device ? fallbackMade : deviceMade, nullptr);
        EXPECT_DOUBLE_EQ(real->appliedVolume(1), 0.25);
        EXPECT_TRUE(audio::isChannelPlaying(1));
        // The track starts from its beginning at the hand-over: a whole second from now.
        runtime::advance(900);
        EXPECT_FALSE(trackEnded);
        runtime::advance(200);
        EXPECT_TRUE(trackEnded);
        EXPECT_FALSE(audio::isChannelActive(tapChannel));
        audio::setBackend(nullptr);
    }
}

// Every call after the hand-over goes to the device, sounds opened before it included.
TEST_F(DeferredAudioTest, AfterTheHandOverSoundsOpenedEarlierStillPlay) {
    sdl::DeferredAudio& deferred = install(true);
    auto tap = audio::loadSound(folder / "tap.wav");
    ASSERT_TRUE(tap);
    deferred.startOpening();
    deferred.waitUntilReady();
    EXPECT_TRUE(deferred.isReady());
    int completed = 0;
    for (int i = 0; i < 2; ++i) {
        int channel =
            audio::play(tap, {.onComplete = [&](const audio::EndEvent& e) { completed += e.completed; }});
        ASSERT_NE(channel, 0);
        runtime::advance(150);
    }
    EXPECT_EQ(completed, 2);
}

// A play the device cannot start (its file gone by then) is reported as ended, so nobody waits
// for its notice for ever.
TEST_F(DeferredAudioTest, APlayThatCannotStartOnTheDeviceIsReportedAsEnded) {
    sdl::DeferredAudio& deferred = install(true);
    auto track = audio::loadStream(folder / "track.wav");
    ASSERT_TRUE(track);
    bool ended = false;
    ASSERT_EQ(audio::play(track, {.channel = 2, .onComplete = [&](const audio::EndEvent&) { ended = true; }}),
              2);
    std::filesystem::remove(folder / "track.wav");
    deferred.waitUntilReady();
    EXPECT_LE(runtime::nextWorkTime(), runtime::now());  // the notice is due now
    runtime::advance(runtime::kFrameMs);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(audio::isChannelActive(2));
}

}  // namespace
