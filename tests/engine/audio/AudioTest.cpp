/*
 * Plays short generated sounds on numbered channels and checks when they end, how they end and how
 * loud they are meanwhile. The fixture writes the files into the World's documents folder, loads
 * them and, through record(), hands out listeners that log each end with its time. The tests move
 * the clock themselves with world.advance() and world.frame(), so ends fall on known frames. A
 * stop takes effect at once, but its notice waits for a following frame. The last tests do without
 * the fixture and compare trackLengthMs() with the number of frames written to a file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>

#include "engine/audio/Audio.hpp"
#include "engine/audio/TrackLength.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;

// One frame in milliseconds at 60 frames a second. Tests advance to one frame short of a deadline,
// check that nothing has happened, then advance by this much.
constexpr double kFrame = 1000.0 / 60.0;

// A world with a one-second sound and a two-second stream in its documents folder.
class Audio : public ::testing::Test {
  protected:
    // The files have to exist before they are loaded. A failed ASSERT in SetUp keeps the test body
    // from running, so the tests can use both sounds without checking them.
    void SetUp() override {
        ASSERT_TRUE(testsupport::writeWav(world.documents() / "tap.wav", 44100));
        ASSERT_TRUE(testsupport::writeOgg(world.documents() / "track.ogg", 88200));
        sound = audio::loadSound(world.documents() / "tap.wav");
        track = audio::loadStream(world.documents() / "track.ogg");
        ASSERT_TRUE(sound && track);
    }
    // The listener captures the fixture and stamps the runtime clock at the moment it is called,
    // so the logged time is that of the notice, not of the stop that caused it.
    audio::EndListener record() {
        return [this](const audio::EndEvent& e) { ends.push_back({e.channel, e.completed, runtime::now()}); };
    }
    struct End {
        int channel;
        bool completed;
        double at;
    };
    World world;
    audio::SoundPtr sound, track;
    std::vector<End> ends;
};

TEST_F(Audio, ASoundThatRunsOutSaysCompletedOnTheFrameItEnds) {
    int channel = audio::play(sound, {.onComplete = record()});
    ASSERT_EQ(channel, 1);
    world.advance(1000 - kFrame);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(audio::isChannelPlaying(channel));
    world.advance(kFrame);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].channel, 1);
    EXPECT_TRUE(ends[0].completed);
    EXPECT_DOUBLE_EQ(ends[0].at, 1000);
    EXPECT_FALSE(audio::isChannelActive(channel));
}

// The 3000 ms after the stop run well past the track's natural end at 2000 ms, which would show a
// second, completed notice if the stop had left one behind.
TEST_F(Audio, AStoppedSoundSaysNotCompletedOnceAndNeverAgain) {
    int channel = audio::play(track, {.channel = 3, .onComplete = record()});
    ASSERT_EQ(channel, 3);
    world.advance(500);
    audio::stop(3);
    EXPECT_FALSE(audio::isChannelActive(3));
    EXPECT_TRUE(ends.empty());  // notices arrive with the frame
    world.frame();
    world.advance(3000);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].completed);
    EXPECT_EQ(ends[0].channel, 3);
}

TEST_F(Audio, PlayingOnABusyChannelStopsWhatPlayedThere) {
    audio::play(track, {.channel = 1, .onComplete = record()});
    world.advance(100);
    // The second sound starts at 100 ms and lasts 1000, so its own end is due at 1100. The track
    // it displaces reports first, as not completed.
    audio::play(sound, {.channel = 1, .onComplete = record()});
    world.advance(1000);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(ends[0].completed);
    EXPECT_TRUE(ends[1].completed);
    EXPECT_NEAR(ends[1].at, 1100, kFrame);
}

TEST_F(Audio, AStreamLastsAsLongAsItsOggFileAndLoopsRepeatIt) {
    EXPECT_DOUBLE_EQ(track->durationMs(), 2000);
    // The loops value counts repeats after the first pass: 1 means two passes of 2000 ms, with a
    // single notice at 4000 and none between them.
    audio::play(track, {.channel = 1, .loops = 1, .onComplete = record()});
    world.advance(4000 - kFrame);
    EXPECT_TRUE(ends.empty());
    world.advance(kFrame);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_DOUBLE_EQ(ends[0].at, 4000);
}

TEST_F(Audio, APauseHoldsTheEndBack) {
    // Of the sound's 1000 ms, 500 play before the pause and 500 after it. The 1000 ms paused in
    // between move the end to 2000.
    audio::play(sound, {.channel = 2, .onComplete = record()});
    world.advance(500);
    audio::pause(2);
    EXPECT_TRUE(audio::isChannelPaused(2));
    EXPECT_EQ(audio::findFreeChannel(2), 3);  // a paused channel is not free
    world.advance(1000);
    EXPECT_TRUE(ends.empty());
    audio::resume(2);
    world.advance(500);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_DOUBLE_EQ(ends[0].at, 2000);
}

// Reserving takes channels from the low end out of the automatic choice. With one reserved,
// unnumbered plays get 2, 3 and so on up to kChannelCount, while a play that names channel 1 still
// works.
TEST_F(Audio, ReservedChannelsAreNeverHandedOut) {
    EXPECT_EQ(audio::reserveChannels(1), 1);
    EXPECT_EQ(audio::findFreeChannel(), 2);
    EXPECT_EQ(audio::play(sound), 2);
    EXPECT_EQ(audio::play(sound), 3);
    EXPECT_EQ(audio::play(track, {.channel = 1}), 1);  // by number it plays
    for (int i = 4; i <= audio::kChannelCount; ++i) EXPECT_EQ(audio::play(sound), i);
    // Channel numbers start at 1, so 0 is the answer for "none free", both from the search and
    // from a play that found no place.
    EXPECT_EQ(audio::findFreeChannel(), 0);
    EXPECT_EQ(audio::play(sound), 0);
    audio::stop(1);
    EXPECT_EQ(audio::findFreeChannel(), 0);  // channel 1 is free but reserved
    audio::stop(7);
    EXPECT_EQ(audio::findFreeChannel(), 7);
}

TEST_F(Audio, AFadeMovesTheVolumeLinearlyAndKeepsTheSoundPlaying) {
    // Mind the argument order: setVolume() takes the volume and then the channel, while fade()
    // takes the channel, the duration and then the volume.
    audio::setVolume(0, 1);
    audio::play(track, {.channel = 1, .onComplete = record()});
    audio::fade(1, 1500, 1.0);
    // Half of the 1500 ms from 0 to 1 gives 0.5. Both the volume the channel reports and the one
    // applied to the output must agree during the fade.
    world.advance(750);
    EXPECT_NEAR(audio::getVolume(1), 0.5, 1e-9);
    EXPECT_NEAR(world.audio().appliedVolume(1), 0.5, 1e-9);
    EXPECT_TRUE(audio::isFading(1));
    world.advance(750);
    EXPECT_DOUBLE_EQ(audio::getVolume(1), 1.0);
    EXPECT_FALSE(audio::isFading(1));
    EXPECT_TRUE(audio::isChannelPlaying(1));
    EXPECT_TRUE(ends.empty());
}

TEST_F(Audio, SettingAVolumeEndsAFadeAndVolumesStayWithTheirChannel) {
    audio::play(track, {.channel = 1});
    audio::fade(1, 1000, 0);
    world.advance(500);
    audio::setVolume(0.8, 1);
    // This runs past the moment the old fade would have reached 0. The volume staying at 0.8 shows
    // that the fade was ended, not merely overwritten for one frame.
    world.advance(1000);
    EXPECT_DOUBLE_EQ(audio::getVolume(1), 0.8);
    audio::stop(1);
    // A new sound brings no volume of its own: it starts at the 0.8 left on the channel.
    audio::play(sound, {.channel = 1});
    EXPECT_DOUBLE_EQ(world.audio().appliedVolume(1), 0.8);
    audio::setVolume(7, 2);
    EXPECT_DOUBLE_EQ(audio::getVolume(2), 1.0);  // clamped
}

// Unlike a plain fade to 0, a fade-out also stops the sound. With no other volume asked for, the
// channel is left at 0, so a later sound there would be silent until the volume is set.
TEST_F(Audio, AFadeOutStopsTheSoundAtItsEnd) {
    audio::play(track, {.channel = 1, .onComplete = record()});
    audio::fadeOut(1, 1000);
    world.advance(1000 - kFrame);
    EXPECT_TRUE(audio::isChannelPlaying(1));
    EXPECT_GT(audio::getVolume(1), 0);
    world.advance(kFrame);
    EXPECT_FALSE(audio::isChannelActive(1));
    EXPECT_DOUBLE_EQ(audio::getVolume(1), 0);
    // The stop came with the last frame of the fade; one more frame makes sure that its notice has
    // been delivered.
    world.frame();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].completed);
}

// Whatever is asked of a channel while it fades out to stop, the stop comes when the fade ends,
// the listener hears it as stopped, and the volume last asked for is the channel's for the next
// sound. A lower volume set meanwhile is heard at once; nothing makes the dying sound louder.
struct DuringFadeOut {
    const char* name;
    std::function<void()> act;  // 400 ms into a 1000 ms fade-out, from 1 (so at 0.6)
    double heardAfter;          // the volume just after the act
    double next;                // the channel's volume once the sound has stopped
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DuringFadeOut& c, std::ostream* out) {
    *out << c.name;
}

class AudioFadeOut : public Audio, public ::testing::WithParamInterface<DuringFadeOut> {};

// Each case acts at 400 ms, is looked at again at 700 and must stop at 1000, the end of the first
// fade-out. The steps 400 + 300 + (300 - kFrame) + kFrame add up to that.
TEST_P(AudioFadeOut, StillStopsWhenTheFadeEnds) {
    const DuringFadeOut& c = GetParam();
    audio::play(track, {.channel = 1, .onComplete = record()});
    audio::fadeOut(1, 1000);
    world.advance(400);
    c.act();
    EXPECT_NEAR(audio::getVolume(1), c.heardAfter, 1e-9);
    world.advance(300);
    // From 0.6 at 400 ms, half of the remaining 600 ms leaves at most 0.3. Cases that were made
    // quieter lie below it, so this is an upper bound.
    EXPECT_LE(audio::getVolume(1), 0.6 * 0.5 + 1e-9);  // still on its way down
    // The pause case stays paused from 400 to 700 ms and is resumed here. Its stop is still due at
    // 1000, so a pause does not hold a fade-out back as it does a sound's natural end.
    if (audio::isChannelPaused(1)) audio::resume(1);
    world.advance(300 - kFrame);
    EXPECT_TRUE(audio::isChannelActive(1));
    world.advance(kFrame);
    EXPECT_FALSE(audio::isChannelActive(1));
    world.frame();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].completed);
    EXPECT_NEAR(ends[0].at, 1000, kFrame);
    EXPECT_DOUBLE_EQ(audio::getVolume(1), c.next);
    world.advance(2000);  // long past the track's own end: no second notice
    EXPECT_EQ(ends.size(), 1u);
    // Played after the stop to show that the volume asked for during the fade-out reaches the
    // output with the next sound.
    audio::play(sound, {.channel = 1});
    EXPECT_DOUBLE_EQ(world.audio().appliedVolume(1), c.next);
}

// The two numbers are the volume right after the act and the one left for the next sound. Asking
// for 1 at 0.6 is not heard (0.6) but kept (1); asking for 0.25 is both heard and kept. Pausing or
// resuming asks for no volume, so the fade-out's own 0 remains.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioFadeOut,
    ::testing::Values(DuringFadeOut{"SetLouder", [] { audio::setVolume(1, 1); }, 0.6, 1},
                      DuringFadeOut{"SetLower", [] { audio::setVolume(0.25, 1); }, 0.25, 0.25},
                      DuringFadeOut{"SetSilent", [] { audio::setVolume(0, 1); }, 0, 0},
                      DuringFadeOut{"FadeUp", [] { audio::fade(1, 1500, 0.8); }, 0.6, 0.8},
                      DuringFadeOut{"FadeDownQuickly", [] { audio::fade(1, 100, 0.5); }, 0.6, 0.5},
                      DuringFadeOut{"SilentThenFadeUp",
                                    [] {
                                        // Silence is heard at once, and the fade up that follows
                                        // must not bring the dying sound back: it stays at 0,
                                        // while the 1 is kept for the next sound.
                                        audio::setVolume(0, 1);
                                        audio::fade(1, 3000, 1);
                                    },
                                    0, 1},
                      DuringFadeOut{"SetThenFadeOutAgain",
                                    [] {
                                        // The second fade-out starts at 400 ms and lasts 600, so
                                        // it ends at 1000 like the first. It must not replace the
                                        // 0.8 asked for just before with its own 0.
                                        audio::setVolume(0.8, 1);
                                        audio::fadeOut(1, 600);
                                    },
                                    0.6, 0.8},
                      DuringFadeOut{"PauseThenResume", [] { audio::pause(1); }, 0.6, 0},
                      DuringFadeOut{"ResumeUnpaused", [] { audio::resume(1); }, 0.6, 0}),
    [](const ::testing::TestParamInfo<DuringFadeOut>& caseInfo) { return std::string(caseInfo.param.name); });

// At 1500 ms the track has 500 left, less than the 3000 of the fade-out. In one pass it runs out
// at 2000, in the other it is stopped by hand. Either way the channel must jump to the 0.9 asked
// for, not keep the level the fade had reached.
TEST_F(Audio, ASoundThatEndsOrIsStoppedDuringItsFadeOutLeavesTheVolumeAskedFor) {
    for (bool completes : {true, false}) {
        SCOPED_TRACE(completes);
        // Both passes share the fixture, and the first leaves a logged end and a volume of 0.9, so
        // the log and the volume are reset.
        ends.clear();
        audio::setVolume(1, 1);
        audio::play(track, {.channel = 1, .onComplete = record()});
        world.advance(1500);
        audio::fadeOut(1, 3000);  // longer than what is left of the track
        audio::fade(1, 5000, 0.9);
        if (!completes) audio::stop(1);
        world.advance(600);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].completed, completes);
        EXPECT_DOUBLE_EQ(audio::getVolume(1), 0.9);
        EXPECT_FALSE(audio::isFading(1));
    }
}

TEST_F(Audio, AListenerCanChainTheNextTrack) {
    int played = 0;
    // The listener refers to itself through the captured reference to next, so that variable must
    // outlive the playing. An end that was not completed returns before it is counted, and the
    // third completed one starts nothing more.
    std::function<void(const audio::EndEvent&)> next = [&](const audio::EndEvent& e) {
        if (!e.completed || ++played == 3) return;
        audio::play(track, {.channel = 1, .onComplete = next});
    };
    audio::play(track, {.channel = 1, .onComplete = next});
    // Three tracks of 2000 ms fill this exactly. Each must start on the frame the one before it
    // ended; a frame lost between them would leave the third unfinished.
    world.advance(6000);
    EXPECT_EQ(played, 3);
    EXPECT_FALSE(audio::isChannelActive(1));
}

// The stop has queued a notice that no frame has delivered yet when the reset comes. Advancing
// afterwards gives it every chance to arrive, and it must not.
TEST_F(Audio, AResetDropsPendingNoticesAndReservations) {
    audio::reserveChannels(2);
    audio::play(sound, {.channel = 1, .onComplete = record()});
    audio::stop(1);
    engine::resetWorld();
    world.advance(2000);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(audio::reservedChannels(), 0);
    EXPECT_EQ(audio::findFreeChannel(), 1);
}

TEST_F(Audio, FilesThatAreNotSoundLoadAsNothing) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(world.documents() / "notes.wav") << "not a sound";
    EXPECT_EQ(audio::loadSound(world.documents() / "notes.wav"), nullptr);
    EXPECT_EQ(audio::loadStream(world.documents() / "missing.ogg"), nullptr);
    EXPECT_EQ(audio::play(nullptr), 0);
}

// The length follows from frames divided by the sample rate, where a frame is one sample for every
// channel.
struct LengthCase {
    const char* name;
    long frames;
    testsupport::WavFormat format;
    double ms;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
    *out << c.name;
}

class TrackLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TrackLength, ComesFromTheWavHeader) {
    World world;
    auto file = world.documents() / GetParam().name;
    ASSERT_TRUE(testsupport::writeWav(file, GetParam().frames, GetParam().format));
    auto length = audio::trackLengthMs(file);
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(length.has_value());
    EXPECT_DOUBLE_EQ(*length, GetParam().ms);
}

// Channels and sample width must not change the length: 22050 stereo frames at 44100 Hz are 500
// ms, and 12000 eight-bit frames at 8000 Hz are 1500. A file with no frames has a length of 0,
// which differs from having none.
INSTANTIATE_TEST_SUITE_P(Table, TrackLength,
                         ::testing::Values(LengthCase{"mono.wav", 44100, {44100, 1, 16, false}, 1000},
                                           LengthCase{"stereo.wav", 22050, {44100, 2, 16, false}, 500},
                                           LengthCase{"byte.wav", 12000, {8000, 1, 8, false}, 1500},
                                           LengthCase{"listed.wav", 4410, {44100, 2, 16, true}, 100},
                                           LengthCase{"empty.wav", 0, {44100, 1, 16, false}, 0}));

TEST(TrackLengthOgg, ComesFromTheVorbisStream) {
    World world;
    // At 44100 Hz these last 1000, 1500 and about 22.68 ms; the last does not come out even, hence
    // the small tolerance.
    for (long frames : {44100L, 66150L, 1000L}) {
        auto file = world.documents() / ("t" + std::to_string(frames) + ".ogg");
        ASSERT_TRUE(testsupport::writeOgg(file, frames));
        auto length = audio::trackLengthMs(file);
        ASSERT_TRUE(length.has_value());
        EXPECT_NEAR(*length, frames * 1000.0 / 44100, 1e-6);
    }
    // The text begins with the real Ogg page marker, so looking at the first four bytes would not
    // be enough to refuse it.
    std::ofstream(world.documents() / "bad.ogg") << "OggS but nothing else";
    EXPECT_FALSE(audio::trackLengthMs(world.documents() / "bad.ogg").has_value());
}

}  // namespace
