// The music engine over tracks a browser fetches: a track is named on the pages only once it is
// heard, never while it is on its way or failing to come, and a track that failed plays once a
// later fetch brings it, the next one after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/backends/web/FetchedTracks.hpp"
#include "tests/support/MusicWorld.hpp"

namespace musictest {
namespace {

namespace fs = std::filesystem;

class MusicFetched : public MusicWorld {
  protected:
    void SetUp() override {
        MusicWorld::SetUp();
        // No track in the first download: each one is fetched when wanted.
        fs::remove(root_ / "audio" / "music");
        fs::create_directories(root_ / "audio" / "music");
        auto backend = std::make_unique<web::FetchedTracks>(
            std::make_unique<headless::HeadlessAudio>(),
            [this](const fs::path& path, std::function<void(bool)> done) {
                waiting[path] = std::move(done);
            });
        tracks = backend.get();
        audio::setBackend(std::move(backend));
    }

    // The current track's file, answered by the network: come whole, or failed.
    void answer(bool ok) {
        const auto& set = *music::getCurrentPathSet();
        const fs::path file =
            root_ / "audio" / "music" / set.filepaths.at(size_t(music::getTrackIndex() - 1));
        ASSERT_TRUE(waiting.count(file)) << file;
        if (ok) fs::copy_file(built_ / "audio" / "music" / file.filename(), file);
        auto done = std::move(waiting[file]);
        waiting.erase(file);
        done(ok);
    }

    // A frame of the page: the fetched tracks first, then the engine's audio.
    void frame(double ms = 16) {
        advance(ms);
        tracks->update();
        audio::update();
    }

    web::FetchedTracks* tracks = nullptr;
    std::map<fs::path, std::function<void(bool)>> waiting;
};

TEST_F(MusicFetched, ATrackIsNamedOnlyOnceItIsHeard) {
    music::init();
    ASSERT_EQ(music::getCurrentTrackTitle(), "Almost Home");
    frame();
    EXPECT_EQ(music::getShownTrackTitle(), "");
    EXPECT_EQ(music::getShownAlbumTitle(), "");
    answer(true);
    frame();
    EXPECT_EQ(music::getShownTrackTitle(), "\"Almost Home\"");
    EXPECT_FALSE(music::getShownAlbumTitle().empty());
}

TEST_F(MusicFetched, AFailedTrackStaysUnnamedThenPlaysWhenItComesAndTheNextFollows) {
    music::init();
    tracks->setOnline(false);
    answer(false);
    frame(10 * web::FetchedTracks::kLongestRetryMs);
    EXPECT_EQ(music::getShownTrackTitle(), "");
    EXPECT_FALSE(audio::backend().isSounding(music::CHANNEL));
    tracks->setOnline(true);
    frame();
    answer(true);
    frame();
    EXPECT_EQ(music::getShownTrackTitle(), "\"Almost Home\"");
    // Played to its end, the chapter's next track is wanted and named once it is heard.
    frame(lengthOf("Almost Home") + 100);
    frame();
    EXPECT_EQ(music::getTrackIndex(), 2);
    EXPECT_EQ(music::getShownTrackTitle(), "");
    answer(true);
    frame();
    EXPECT_EQ(music::getShownTrackTitle(), "\"" + music::getCurrentTrackTitle() + "\"");
    EXPECT_NE(music::getCurrentTrackTitle(), "Almost Home");
}

}  // namespace
}  // namespace musictest
