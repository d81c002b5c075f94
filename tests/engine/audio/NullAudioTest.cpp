/*
 * Checks the audio module with no backend installed: files still have to exist to load and
 * channels still keep their state, but a sound ends only when it is stopped.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/NullAudio.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

// With no platform connected the audio module runs on the silent backend.
class NullAudioTest : public ::testing::Test {
  protected:
    // The backend and module state are global, so both are cleared before each test. The virtual
    // clock lets a test pass a second without waiting.
    void SetUp() override {
        audio::setBackend(nullptr);
        audio::reset();
        runtime::setClock(std::make_unique<runtime::VirtualClock>());
    }
    void TearDown() override { audio::reset(); }
    testsupport::TempFolder scratch{"null-audio"};
    const std::filesystem::path folder = scratch.path();
};

TEST_F(NullAudioTest, IsWhatTheModuleUsesUntilABackendIsInstalled) {
    // The cast looks at the real type behind the reference, so it fails if another backend is
    // still installed.
    EXPECT_NE(dynamic_cast<audio::NullAudio*>(&audio::backend()), nullptr);
}

TEST_F(NullAudioTest, OpensFilesThatExistAndPlaysUntilStopped) {
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(testsupport::writeWav(folder / "tap.wav", 4410));  // a tenth of a second
    auto sound = audio::loadSound(folder / "tap.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(audio::loadSound(folder / "missing.wav"), nullptr);

    std::vector<bool> ends;
    int channel =
        audio::play(sound, {.onComplete = [&](const audio::EndEvent& e) { ends.push_back(e.completed); }});
    ASSERT_GT(channel, 0);
    runtime::advance(1000);  // long past the file's own length: nothing keeps time here
    // Gives the module a chance to report an end; a 100 ms sound is still playing after 1000 ms.
    audio::update();
    EXPECT_TRUE(audio::isChannelPlaying(channel));
    EXPECT_TRUE(ends.empty());
    audio::setVolume(0.5, channel);
    EXPECT_DOUBLE_EQ(audio::getVolume(channel), 0.5);
    audio::stop(channel);
    audio::update();
    EXPECT_FALSE(audio::isChannelActive(channel));
    // The single notice comes from the stop, hence false.
    EXPECT_EQ(ends, std::vector<bool>{false});
}

}  // namespace
