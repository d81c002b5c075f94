#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/backends/sdl/SdlAudio.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/World.hpp"

namespace {

// The mixer's end hooks run on its audio thread; the backend hands their plays to the game's
// thread. SDL's dummy audio driver plays in real time without a sound card.
TEST(SdlAudio, HandsOverANaturalEndButNotAHaltedPlay) {
    testsupport::World world;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto shortFile = world.documents() / "short.wav", longFile = world.documents() / "long.wav";
    auto streamFile = world.documents() / "track.ogg";
    ASSERT_TRUE(testsupport::writeWav(shortFile, 441));
    ASSERT_TRUE(testsupport::writeWav(longFile, 441000));
    ASSERT_TRUE(testsupport::writeOgg(streamFile, 88200));
    auto backend = sdl::SdlAudio::create();
    ASSERT_NE(backend, nullptr) << SDL_GetError();

    auto shortSound = backend->open(shortFile, false);
    auto longSound = backend->open(longFile, false);
    auto stream = backend->open(streamFile, true);
    ASSERT_TRUE(shortSound && longSound && stream);
    EXPECT_NEAR(shortSound->durationMs(), 10, 0.01);
    EXPECT_NEAR(stream->durationMs(), 2000, 1);
    EXPECT_EQ(backend->open(world.documents() / "none.wav", false), nullptr);

    ASSERT_TRUE(backend->start(1, stream, 0, 5));
    ASSERT_TRUE(backend->start(2, longSound, 0, 7));
    EXPECT_FALSE(backend->start(4, stream, 0, 6));  // one stream at a time
    backend->halt(1);
    backend->halt(2);
    ASSERT_TRUE(backend->start(3, shortSound, 0, 8));
    std::vector<uint64_t> ended;
    for (int tries = 0; tries < 1000 && ended.empty(); ++tries) {
        SDL_Delay(5);
        ended = backend->finished();
    }
    EXPECT_EQ(ended, std::vector<uint64_t>{8});
}

}  // namespace
