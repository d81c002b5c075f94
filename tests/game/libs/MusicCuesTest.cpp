// The music-timed cues: when they fire against the track's own clock, and who hears them.
#include <gtest/gtest.h>

#include "tests/support/MusicWorld.hpp"

namespace musictest {
namespace {

// A clock that moves only when told, also by more than a frame at once (a stalled app).
class StallingClock : public runtime::Clock {
  public:
    double now() const override { return t; }
    double t = 0;
};

// Both listeners note the track's elapsed time rather than the wall clock, so a recorded value can
// be compared directly with buffer + n × iteration. The lists they join are emptied by init, which
// is why a test that starts the music again also calls resubscribe.
class MusicCues : public MusicWorld {
  protected:
    void SetUp() override {
        MusicWorld::SetUp();
        music::init();  // clears the lists, so the listeners come after it
        resubscribe();
    }
    void resubscribe() {
        music::subscribePaletteAnimation(palette_);
        music::subscribeAccentAnimation(accent_);
    }
    // Where a cue layer's cue n is due: buffer + n × iteration.
    static std::vector<double> dueTimes(double buffer, double iteration, double until) {
        std::vector<double> out;
        // Counting starts at 1, so the buffer itself is not a due time: (13000, 4800, 40000) gives
        // 17800, 22600, 27400, 32200 and 37000. A time equal to until is left out, because a cue
        // sounds only after it is due. The iteration must be positive or the loop would not end.
        for (int n = 1; buffer + n * iteration < until; ++n) out.push_back(buffer + n * iteration);
        return out;
    }
    // Every cue fired on the first 50 ms tick after it was due.
    static void expectOnFirstTickAfter(const std::vector<double>& heard, const std::vector<double>& due) {
        // Equal sizes make the indexing below valid and also catch an extra or a lost cue. A
        // failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(heard.size(), due.size());
        for (size_t i = 0; i < due.size(); ++i) {
            // The comparison is strict: a tick landing exactly on the due time does not fire. A
            // cue due at 8750 stays silent on the 8750 tick and is heard at 8800, which the upper
            // bound still admits.
            EXPECT_GT(heard[i], due[i]) << "cue " << i + 1;
            EXPECT_LE(heard[i], due[i] + music::CUE_TICK + 1e-6) << "cue " << i + 1;
        }
    }

    std::vector<double> paletteTimes_, accentTimes_;
    music::CueListener palette_ =
        music::makeCueListener([this] { paletteTimes_.push_back(music::getElapsedTime()); });
    music::CueListener accent_ =
        music::makeCueListener([this] { accentTimes_.push_back(music::getElapsedTime()); });
};

TEST_F(MusicCues, AlmostFiresItsFirstAccentOnTheFirstTickAfterThreeSevenFiftyPlusFiveThousand) {
    ASSERT_EQ(music::getCurrentTimingRecord(), "almost");
    ASSERT_TRUE(music::isTimerRunning());
    // This lands exactly on the first accent's due time, 3750 + 5000, to pin down the strict
    // comparison; the next 50 ms tick brings the cue.
    advance(8750);
    EXPECT_TRUE(accentTimes_.empty());
    advance(50);
    ASSERT_EQ(accentTimes_.size(), 1u);
    EXPECT_NEAR(accentTimes_[0], 8800, 1e-6);
    EXPECT_TRUE(paletteTimes_.empty());

    // advance takes a length, not a point in time, so the 8800 ms already spent are subtracted to
    // end at 40000. By then seven accents (8750 to 38750) and five palette cues have fired.
    advance(40000 - 8800);
    expectOnFirstTickAfter(accentTimes_, dueTimes(3750, 5000, 40000));
    expectOnFirstTickAfter(paletteTimes_, dueTimes(13000, 4800, 40000));
    EXPECT_GT(paletteTimes_.front(), 17800);
}

TEST_F(MusicCues, BufferZeroRecordsFireTheirFirstCueAfterOnePeriodNotAtTheStart) {
    // init does nothing while the music is set up, so unload has to come first for the new date
    // and chapter to count.
    music::unload();
    ShellState::setDate(2025, 12, 1);  // holiday season: enlighten's list starts with "remember"
    settings::set("lastPathUsed", 2);
    music::init();
    resubscribe();
    ASSERT_EQ(music::getCurrentTimingRecord(), "remember");
    // Just short of the first palette cue at 0 + 10000. A cue fired at the start because of the
    // zero buffer would already be in the lists.
    advance(9990);
    EXPECT_TRUE(paletteTimes_.empty());
    EXPECT_TRUE(accentTimes_.empty());
    advance(45000 - 9990);
    expectOnFirstTickAfter(paletteTimes_, dueTimes(0, 10000, 45000));
    expectOnFirstTickAfter(accentTimes_, dueTimes(0, 11000, 45000));
}

TEST_F(MusicCues, TheShippedRecordsHoldTheirLayers) {
    struct Case {
        const char* name;
        double paletteBuffer, paletteIteration, accentBuffer, accentIteration;
    };
    // The first cue comes one iteration after the buffer, so "default" starts its palette at 7000
    // and its accent at 8000, while "super" has them at 10000 and 6000.
    for (const Case& c : {Case{"almost", 13000, 4800, 3750, 5000}, Case{"default", 0, 7000, 1000, 7000},
                          Case{"music-box", 2750, 6000, 3750, 6000}, Case{"remember", 0, 10000, 0, 11000},
                          Case{"super", 5000, 5000, 1000, 5000}}) {
        SCOPED_TRACE(c.name);
        auto record = music::loadTimingRecord(c.name);
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->palette && record->accent);
        EXPECT_EQ(record->palette->type, "repeat");
        EXPECT_EQ(record->accent->type, "repeat");
        EXPECT_EQ(record->palette->buffer, c.paletteBuffer);
        EXPECT_EQ(record->palette->iteration, c.paletteIteration);
        EXPECT_EQ(record->accent->buffer, c.accentBuffer);
        EXPECT_EQ(record->accent->iteration, c.accentIteration);
    }
    // Both files exist, so their contents must cause the refusal: one is valid JSON but an array
    // instead of an object, the other breaks off in the middle. The remaining names fail by path,
    // absence, letter case or emptiness.
    writeFile(root_ / "audio" / "data" / "listed.json", "[1, 2]");
    writeFile(root_ / "audio" / "data" / "garbled.json", "{\"palette\": {");
    for (const char* bad : {"../paths", "missing", "Almost", "", "listed", "garbled"})
        EXPECT_FALSE(music::loadTimingRecord(bad)) << bad;
}

TEST_F(MusicCues, ATrackWithoutARecordFiresNoCuesAndTheOldTimerIsGone) {
    // Past the first accent (8800) but well before the second (13750), so the old timer is known
    // to work and no further cue falls into the fade below.
    advance(9000);
    ASSERT_EQ(accentTimes_.size(), 1u);
    music::fadeToNextPath(3);
    advance(3100);
    ASSERT_EQ(music::getCurrentTrackTitle(), "Slow Bloom");
    EXPECT_FALSE(music::getCurrentTimingRecord());
    EXPECT_FALSE(music::isTimerRunning());
    // The counts are taken after the change of track. Had the old timer survived, the next 30
    // seconds would add accents from 13750 on and palette cues from 17800 on.
    size_t palette = paletteTimes_.size(), accent = accentTimes_.size();
    advance(30000);
    EXPECT_EQ(paletteTimes_.size(), palette);
    EXPECT_EQ(accentTimes_.size(), accent);
}

TEST_F(MusicCues, ATrackThatStartsInALevelRunsNoCues) {
    music::unload();
    // The scene has to be in place before init, since the track starts there. The record is still
    // loaded; just its timer stays off.
    showScene("level");
    music::init();
    resubscribe();
    ASSERT_EQ(music::getCurrentTimingRecord(), "almost");
    EXPECT_FALSE(music::isTimerRunning());
    advance(20000);
    EXPECT_TRUE(accentTimes_.empty());
    EXPECT_TRUE(paletteTimes_.empty());
}

TEST_F(MusicCues, ACallbackSubscribedTwiceHearsEachCueTwiceUntilOneIsRemoved) {
    music::clearAccentAnimationListeners();
    std::vector<char> heard;
    auto a = music::makeCueListener([&] { heard.push_back('a'); });
    auto b = music::makeCueListener([&] { heard.push_back('b'); });
    // Registering a on both sides of b shows which entry a removal takes: dropping the later one
    // leaves "ab", dropping the earlier one would leave "ba".
    for (const auto& l : {a, b, a}) music::subscribeAccentAnimation(l);
    music::dispatchAccentAnimation();
    EXPECT_EQ(std::string(heard.begin(), heard.end()), "aba");
    heard.clear();
    music::unsubscribeAccentAnimation(a);  // the most recent "a" goes
    music::dispatchAccentAnimation();
    EXPECT_EQ(std::string(heard.begin(), heard.end()), "ab");
    heard.clear();
    music::unsubscribeAccentAnimation(a);
    music::unsubscribeAccentAnimation(a);  // nothing left to remove
    music::dispatchAccentAnimation();
    EXPECT_EQ(std::string(heard.begin(), heard.end()), "b");
    heard.clear();
    // The lists are apart: the palette list never heard of these.
    music::unsubscribePaletteAnimation(b);
    music::dispatchAccentAnimation();
    EXPECT_EQ(std::string(heard.begin(), heard.end()), "b");
}

TEST_F(MusicCues, AListenerThatLeavesDuringACueIsNotCalledAfterwards) {
    music::clearPaletteAnimationListeners();
    std::string heard;
    music::CueListener second = music::makeCueListener([&] { heard += '2'; });
    // Limits the leaving and rejoining to the first cue. Without it second would move behind the
    // running dispatch again on the next cue and would not be heard there either.
    bool moved = false;
    music::CueListener first = music::makeCueListener([&] {
        heard += '1';
        if (moved) return;
        moved = true;
        music::unsubscribePaletteAnimation(second);
        music::subscribePaletteAnimation(second);  // joins again: heard from the next cue on
    });
    music::subscribePaletteAnimation(first);
    music::subscribePaletteAnimation(second);
    music::dispatchPaletteAnimation();
    EXPECT_EQ(heard, "1");
    music::dispatchPaletteAnimation();
    // The first cue added "1" and the second adds "12": second is back in the list and follows
    // first as before.
    EXPECT_EQ(heard, "112");
}

TEST_F(MusicCues, AfterAStallTheMissedCuesFollowOnePerTick) {
    auto clock = std::make_unique<StallingClock>();
    // The raw pointer is taken before the move, after which clock is null. The runtime owns the
    // object from then on, and the test steers it through this pointer.
    StallingClock* time = clock.get();
    runtime::setClock(std::move(clock));
    music::unload();
    music::init();
    resubscribe();
    const double start = runtime::now();
    auto frames = [&](double until) {
        // Steps whole frames without passing until; the 1e-9 keeps rounding in the summed frame
        // lengths from losing the last one.
        while (time->t + runtime::kFrameMs <= until + 1e-9) {
            time->t += runtime::kFrameMs;
            runtime::frame();
        }
    };
    frames(10000);
    ASSERT_EQ(accentTimes_.size(), 1u);
    ASSERT_TRUE(paletteTimes_.empty());

    time->t = start + 30000;  // 20 seconds without a frame
    runtime::frame();
    const double stalled = music::getElapsedTime();
    // One second is ample for four overdue accents at 50 ms apart, yet ends near 31000, before the
    // next palette cue (32200) and accent (33750), so the counts below hold the backlog alone.
    frames(time->t + 1000);
    // By 30 s the accent owes cues 2 to 5 (13750 ... 28750) and the palette cues 1 to 3 (up to 27400).
    ASSERT_EQ(accentTimes_.size(), 5u);
    ASSERT_EQ(paletteTimes_.size(), 3u);
    // Accent 2 comes on the stalled frame itself, accent 5 three ticks (150 ms) later. Ticks can
    // run only when a frame does, hence the tolerance of one frame.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(accentTimes_[1 + i], stalled + 50.0 * i, runtime::kFrameMs) << "accent " << i + 2;
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(paletteTimes_[i], stalled + 50.0 * i, runtime::kFrameMs);
    // Then the count is right again and the next cues come on time.
    frames(start + 35000);
    ASSERT_EQ(accentTimes_.size(), 6u);
    EXPECT_GT(accentTimes_[5], 33750);
    EXPECT_LE(accentTimes_[5], 33750 + music::CUE_TICK + runtime::kFrameMs);
}

TEST_F(MusicCues, ManualLayersFireAtTheirCheckpointsFromTheTrackStart) {
    // Checkpoints are absolute times with no buffer added. The accent layer has a usable buffer
    // and iteration, so it would fire about every 100 ms if its unknown type were ignored.
    writeFile(root_ / "audio" / "data" / "almost.json",
              R"({"palette": {"type": "manual", "checkpoints": [1000, 2500, 2600]},
                  "accent": {"type": "sometimes", "buffer": 0, "iteration": 100}})");
    music::unload();
    music::init();
    resubscribe();
    advance(10000);
    expectOnFirstTickAfter(paletteTimes_, {1000, 2500, 2600});
    EXPECT_TRUE(accentTimes_.empty());  // an unknown type gives no cues
}

TEST_F(MusicCues, ALayerWithoutAPeriodOrAMissingLayerGivesNoCues) {
    writeFile(root_ / "audio" / "data" / "almost.json", R"({"accent": {"type": "repeat", "buffer": 100}})");
    music::unload();
    music::init();
    resubscribe();
    // The record exists, so the timer runs even though neither layer can fire: the accent has no
    // iteration and the palette is absent.
    EXPECT_TRUE(music::isTimerRunning());
    advance(10000);
    EXPECT_TRUE(paletteTimes_.empty());
    EXPECT_TRUE(accentTimes_.empty());
}

TEST_F(MusicCues, StopTimerSilencesTheCuesUntilTheNextTrack) {
    advance(9000);
    ASSERT_EQ(accentTimes_.size(), 1u);
    music::stopTimer();
    music::stopTimer();  // nothing runs: no effect
    // Reaches 29000, a stretch in which a live timer would have fired four more accents, 13750 to
    // 28750.
    advance(20000);
    EXPECT_EQ(accentTimes_.size(), 1u);
    music::load();  // the next track ("remember") has its own record
    EXPECT_TRUE(music::isTimerRunning());
    EXPECT_EQ(music::getCurrentTimingRecord(), "remember");
}

TEST_F(MusicCues, HeldCuesNeverFireInTheSimulatorButDoOnADevice) {
    globals::setSwitch("DEBUG_HOLD_CUES");
    music::load();
    EXPECT_TRUE(music::isTimerRunning()) << "outside the simulator the switch is off";
    ShellState::setSimulator(true);
    // The track is loaded again because the switch is weighed when a track starts its timer; the
    // one started above would keep running.
    music::load();
    EXPECT_FALSE(music::isTimerRunning());
    advance(40000);
    EXPECT_TRUE(paletteTimes_.empty());
    EXPECT_TRUE(accentTimes_.empty());
}

}  // namespace
}  // namespace musictest
