// Tracks fetched when first played: a track that is not there yet plays once it has come (from
// its beginning, ending a whole play later, heard only then), a fetch that fails leaves its channel
// silent with no end notice and is asked again after a back-off or when the browser is back
// online, a track stopped meanwhile stays stopped, and each file is fetched once at a time.
#include "engine/backends/web/FetchedTracks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/scene/Runtime.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;
using web::FetchedTracks;

// The engine's audio over fetched tracks over the clock-keeping headless backend, with a
// network the test answers by hand.
class FetchedTracksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app::connectPlatform();
        engine::resetWorld();
        ASSERT_TRUE(testsupport::writeWav(folder / "here.wav", 44100));  // 1000 ms
        auto backend = std::make_unique<web::FetchedTracks>(
            std::make_unique<headless::HeadlessAudio>(),
            [this](const fs::path& path, std::function<void(bool)> done) {
                asked.push_back(path);
                waiting[path] = std::move(done);
            });
        tracks = backend.get();
        audio::setBackend(std::move(backend));
    }
    void TearDown() override {
        audio::setBackend(nullptr);
        engine::resetWorld();
    }

    // The network's answer: the file written whole, then the notice; or only the failure.
    void arrive(const fs::path& path, bool ok) {
        if (ok) {
            ASSERT_TRUE(testsupport::writeWav(path, 44100));
        }
        auto done = std::move(waiting.at(path));
        waiting.erase(path);
        done(ok);
    }

    // Plays a stream on channel 1; `ended` turns true on its completed end notice.
    void play(const audio::SoundPtr& sound, bool& ended) {
        ASSERT_EQ(
            audio::play(sound, {.channel = 1,
                                .onComplete = [&ended](const audio::EndEvent& e) { ended = e.completed; }}),
            1);
    }

    testsupport::TempFolder scratch{"fetched-tracks"};
    const fs::path folder = scratch.path();
    web::FetchedTracks* tracks = nullptr;
    std::vector<fs::path> asked;
    std::map<fs::path, std::function<void(bool)>> waiting;
};

TEST_F(FetchedTracksTest, ATrackThatIsNotThereYetPlaysFromItsBeginningOnceItHasCome) {
    auto here = audio::loadStream(folder / "here.wav");
    auto later = audio::loadStream(folder / "later.wav");
    ASSERT_TRUE(here && later);
    EXPECT_EQ(asked, std::vector<fs::path>{folder / "later.wav"});  // the file there is not fetched
    bool ended = false;
    play(later, ended);
    runtime::advance(1500);  // silence while it comes: nothing to end
    tracks->update();
    EXPECT_FALSE(ended);
    arrive(folder / "later.wav", true);
    tracks->update();
    runtime::advance(900);
    EXPECT_FALSE(ended);
    runtime::advance(200);
    EXPECT_TRUE(ended);
    // Come once, it is opened at once from then on.
    EXPECT_TRUE(audio::loadStream(folder / "later.wav"));
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FetchedTracksTest, AFailedFetchLeavesSilenceAndNoEndUntilAskedAgainAfterItsBackOff) {
    auto later = audio::loadStream(folder / "later.wav");
    ASSERT_TRUE(later);
    bool ended = false;
    play(later, ended);
    arrive(folder / "later.wav", false);
    tracks->update();
    // Each failure waits twice as long as the one before, up to a minute.
    const double waits[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (double wait : waits) {
        const size_t before = asked.size();
        runtime::advance(wait - 1);
        tracks->update();
        EXPECT_EQ(asked.size(), before) << "asked again before " << wait << " ms";
        EXPECT_FALSE(ended);
        EXPECT_FALSE(tracks->isSounding(1));
        runtime::advance(1);
        tracks->update();
        ASSERT_EQ(asked.size(), before + 1) << "not asked again after " << wait << " ms";
        EXPECT_EQ(asked.back(), folder / "later.wav");
        tracks->update();  // one fetch at a time
        EXPECT_EQ(asked.size(), before + 1);
        arrive(folder / "later.wav", false);
        tracks->update();
    }
    EXPECT_FALSE(ended);
}

TEST_F(FetchedTracksTest, AFailedTrackPlaysOnceItComesBackAndIsHeardOnlyThen) {
    auto later = audio::loadStream(folder / "later.wav");
    ASSERT_TRUE(later);
    arrive(folder / "later.wav", false);
    // Opened again after the failure (the next play of it), it is held until it comes.
    auto again = audio::loadStream(folder / "later.wav");
    ASSERT_TRUE(again);
    bool ended = false;
    int heard = 0;
    ASSERT_EQ(audio::play(again, {.channel = 1,
                                  .onComplete = [&ended](const audio::EndEvent& e) { ended = e.completed; },
                                  .onSounding = [&heard] { ++heard; }}),
              1);
    audio::update();
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(audio::isChannelPlaying(1));
    runtime::advance(FetchedTracks::kFirstRetryMs);
    tracks->update();
    ASSERT_EQ(asked.size(), 2u);
    arrive(folder / "later.wav", true);
    tracks->update();
    audio::update();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(tracks->isSounding(1));
    runtime::advance(900);
    audio::update();
    EXPECT_FALSE(ended);
    runtime::advance(200);
    audio::update();
    EXPECT_TRUE(ended);
    EXPECT_EQ(heard, 1);
}

TEST_F(FetchedTracksTest, OfflineNothingIsAskedAgainAndBackOnlineEveryFailedTrackIsAskedAtOnce) {
    auto later = audio::loadStream(folder / "later.wav");
    audio::prefetch(folder / "next.wav");
    ASSERT_TRUE(later);
    bool ended = false;
    play(later, ended);
    tracks->setOnline(false);
    arrive(folder / "later.wav", false);
    arrive(folder / "next.wav", false);
    runtime::advance(10 * FetchedTracks::kLongestRetryMs);
    tracks->update();
    EXPECT_EQ(asked.size(), 2u);
    tracks->setOnline(true);
    tracks->update();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(std::set<fs::path>(asked.begin() + 2, asked.end()),
              (std::set<fs::path>{folder / "later.wav", folder / "next.wav"}));
    arrive(folder / "later.wav", true);
    arrive(folder / "next.wav", true);
    tracks->update();
    EXPECT_TRUE(tracks->isSounding(1));
    runtime::advance(1100);
    audio::update();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(audio::loadStream(folder / "next.wav"));
    EXPECT_EQ(asked.size(), 4u);
}

TEST_F(FetchedTracksTest, ATrackStoppedBeforeItCameStaysStoppedAndAPrefetchIsFetchedOnce) {
    audio::prefetch(folder / "later.wav");
    audio::prefetch(folder / "here.wav");  // there already
    auto later = audio::loadStream(folder / "later.wav");
    ASSERT_TRUE(later);
    EXPECT_EQ(asked, std::vector<fs::path>{folder / "later.wav"});
    bool ended = false;
    play(later, ended);
    audio::stop(1);
    arrive(folder / "later.wav", true);
    tracks->update();
    runtime::advance(2000);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(audio::isChannelActive(1));
}

}  // namespace
