// The music engine on the headless backend: which track plays, when, and how loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/backends/headless/Session.hpp"
#include "engine/display/Display.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music_script.hpp"
#include "game/startup.hpp"
#include "tests/support/MusicWorld.hpp"

namespace musictest {
namespace {

// Volumes read in mid-fade are compared with this tolerance, since a fade moves in whole frames
// and a sample can be one frame off the straight line. At 60 frames a second that is 16.7 of 3000
// ms, about 0.0056 of full volume.
constexpr double kFrameStep = 1.0 / 180.0;  // a 3000 ms fade moves this much in one frame

using MusicEngine = MusicWorld;

TEST_F(MusicEngine, FirstLaunchFadesTheInitialChaptersFirstTrackInOverThreeSeconds) {
    struct Case {
        int year, month, day;
        int lastPath;
        const char* set;
        const char* second;  // the chapter's own first track, after "almost"
    };
    for (const Case& c : {Case{2025, 3, 10, 2, "enlighten", "Remember the Light"},
                          Case{2025, 12, 1, 1, "holiday", "Music Box Snow"}}) {
        SCOPED_TRACE(c.set);
        // A second init on an engine already set up changes nothing, so each case needs a fresh
        // world before it sets its date and chapter. Both must be in place before init, which
        // picks the chapter from them.
        engine::resetWorld();
        ShellState::setDate(c.year, c.month, c.day);
        settings::set("lastPathUsed", c.lastPath);
        music::init();
        ASSERT_NE(music::getCurrentPathSet(), nullptr);
        EXPECT_EQ(music::getCurrentPathSet()->name, c.set);
        // getTrackIndex counts from 1 and titles from 0. With track 1 playing, titles.at(1) is
        // therefore the track after it, which tells the two chapters apart although both open with
        // the same title.
        EXPECT_EQ(music::getCurrentPathSet()->titles.at(1), c.second);
        EXPECT_EQ(music::getTrackIndex(), 1);
        EXPECT_EQ(music::getCurrentTrackTitle(), "Almost Home");
        EXPECT_TRUE(music::isPlaying());
        EXPECT_EQ(volume(), 0);
        // The samples fall at a quarter, a half and three quarters of the fade: 750 / 3000 = 0.25,
        // then 0.5 and 0.75.
        for (double at : {750.0, 1500.0, 2250.0}) {
            advance(750);
            EXPECT_NEAR(volume(), at / 3000.0, kFrameStep) << at;
        }
        // This brings the clock to 3050 ms, just past the end of the fade, so the volume can be
        // compared exactly instead of within a frame.
        advance(800);
        EXPECT_DOUBLE_EQ(volume(), 1.0);
        EXPECT_FALSE(audio::isFading(music::CHANNEL));
    }
}

// A random start needs three things together: the initial chapter, an intro already shown and a
// finished onboarding. The first loop meets them all and expects the whole range of tracks; the
// second takes away one at a time and expects the plain start.
TEST_F(MusicEngine, OnlyTheInitialChapterStartsAReturningPlayerAtARandomTrack) {
    settings::set("introShown", true);
    globals::ONBOARDED = true;
    music::init();
    const int count = music::getPathSetByName("enlighten")->count();
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        sys::seedRandom(seed);
        // start leaves the index one below the track that the next load will play, because load
        // steps forward first. The 1 added below turns it into a track number.
        music::start("enlighten");
        seen.insert(music::getTrackIndex() + 1);
    }
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), count);
    // Lowest 1, highest count and exactly count different values together prove that no track in
    // between is left out. The 200 fixed seeds make the draw repeatable.
    EXPECT_EQ(static_cast<int>(seen.size()), count);

    struct Case {
        const char* name;
        bool intro, onboarded;
    };
    // Each row breaks one condition: another chapter, the intro not yet shown, onboarding not
    // finished. Index 0 then means that the chapter's first track comes next.
    for (const Case& c :
         {Case{"embrace", true, true}, Case{"enlighten", false, true}, Case{"enlighten", true, false}}) {
        settings::set("introShown", c.intro);
        globals::ONBOARDED = c.onboarded;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            sys::seedRandom(seed);
            music::start(c.name);
            EXPECT_EQ(music::getTrackIndex(), 0)
                << c.name << " intro " << c.intro << " onboarded " << c.onboarded;
        }
    }
}

// When a track ends on the home scene the chapter goes back to track 1, but chapter 1, the holiday
// one, moves on to track 2. On the level and splash scenes the end of track 1 leads to track 2 as
// well.
TEST_F(MusicEngine, HomeSceneReplaysTheFirstTrackExceptInTheHolidayChapter) {
    struct Case {
        const char* scene;
        int lastPath;
        int fadeTo;  // chapter whose music plays
        int after;   // index once the first track has ended
    };
    for (const Case& c :
         {Case{"home", 3, 3, 1}, Case{"home", 1, 1, 2}, Case{"level", 3, 3, 2}, Case{"splash", 4, 4, 2}}) {
        SCOPED_TRACE(std::string(c.scene) + " chapter " + std::to_string(c.fadeTo));
        engine::resetWorld();
        // The scene has to be up before the track ends, since the choice between replaying and
        // moving on depends on it.
        showScene(c.scene);
        settings::set("lastPathUsed", c.lastPath);
        music::init();
        ASSERT_EQ(music::getCurrentPathSet()->id, c.lastPath);
        // Starting from track 1 is what gives the later check its meaning: 1 is then a replay and
        // 2 a step forward.
        ASSERT_EQ(music::getTrackIndex(), 1);
        playToEnd();
        EXPECT_EQ(music::getTrackIndex(), c.after);
        EXPECT_TRUE(music::isPlaying());
        EXPECT_EQ(music::getCurrentTrackTitle(), music::getCurrentPathSet()->titles.at(c.after - 1));
    }
}

// The date decides which chapter is the initial one. Only 1 December with chapter 1 is both
// initial and holiday; in March chapter 2 is initial but not holiday, and chapter 1 is holiday but
// not initial, so both start at track 1.
TEST_F(MusicEngine, OnTheHomeSceneOnlyASwipeToTheInitialHolidayChapterStartsAtRandom) {
    struct Case {
        int year, month, day;
        int pathid;  // the chapter swiped to, also the last one used
        bool random;
    };
    for (const Case& c : {Case{2025, 12, 1, 1, true}, Case{2025, 12, 1, 2, false},
                          Case{2025, 3, 10, 2, false}, Case{2025, 3, 10, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.month) + " chapter " + std::to_string(c.pathid));
        engine::resetWorld();
        ShellState::setDate(c.year, c.month, c.day);
        showScene("home");
        // With the intro shown and onboarding done, a returning player's random start is possible,
        // so a fixed first track in a case comes from the scene and the chapter alone.
        settings::set("introShown", true);
        globals::ONBOARDED = true;
        music::init();
        settings::set("lastPathUsed", c.pathid);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            sys::seedRandom(seed);
            music::stop();  // nothing plays, so the swipe loads at once
            music::fadeToNextPath(c.pathid);
            ASSERT_EQ(music::getCurrentPathSet()->id, c.pathid);
            seen.insert(music::getTrackIndex());
        }
        std::set<int> expected{1};
        // The random flag sits in the loop condition, so a case without it keeps the set {1}. With
        // it the set grows to 1 up to count, and the comparison then demands that the 100 seeds
        // reach each track of the chapter.
        for (int i = 2; c.random && i <= music::getCurrentPathSet()->count(); ++i) expected.insert(i);
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(MusicEngine, InALevelTheTracksFollowInOrderAndWrapAround) {
    showScene("level");
    settings::set("lastPathUsed", 5);
    music::init();
    const music::PathSet* set = music::getCurrentPathSet();
    ASSERT_EQ(set->name, "endurance");
    // The list opens with the track that init started, and the loop adds one entry for each track
    // of the set. Four tracks thus give five entries, the last of them showing the step from 4
    // back to 1.
    std::vector<int> order{music::getTrackIndex()};
    for (int i = 0; i < set->count(); ++i) {
        playToEnd();
        order.push_back(music::getTrackIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1}));
    // A completed track fades nothing: the next one starts at the volume already set.
    EXPECT_DOUBLE_EQ(volume(), 1.0);
}

// Ids 6 and 0 both lead to enlighten, so a swipe past either end still finds music. The chapter,
// title and volume are followed through the whole change: 3000 ms out, then 3000 ms in.
TEST_F(MusicEngine, FadeToNextPathFadesOutThenTheNewChapterFadesIn) {
    struct Case {
        int pathid;
        const char* set;
        const char* title;
    };
    for (const Case& c : {Case{3, "embrace", "Slow Bloom"}, Case{6, "enlighten", "Almost Home"},
                          Case{0, "enlighten", "Almost Home"}}) {
        SCOPED_TRACE(c.pathid);
        engine::resetWorld();
        settings::set("lastPathUsed", 4);
        music::init();
        // The first fade-in must be over before the swipe; the fade-out then starts at full volume
        // and the halfway value of 0.5 holds.
        advance(3100);
        ASSERT_EQ(music::getCurrentPathSet()->name, "enrapture");
        ASSERT_DOUBLE_EQ(volume(), 1.0);

        music::fadeToNextPath(c.pathid);
        EXPECT_EQ(music::getCurrentTrackTitle(), "Paper Tide");  // still the old track, fading
        advance(1500);
        EXPECT_NEAR(volume(), 0.5, kFrameStep);
        EXPECT_EQ(music::getCurrentTrackTitle(), "Paper Tide");
        // The clock is now 3050 ms after the swipe. The old track has stopped, the new one is
        // about 50 ms into its fade-in, and 50 / 3000 is about 0.017, below the limit of 0.05.
        advance(1550);
        EXPECT_EQ(music::getCurrentPathSet()->name, c.set);
        EXPECT_EQ(music::getCurrentTrackTitle(), c.title);
        EXPECT_EQ(music::getTrackIndex(), 1);
        EXPECT_TRUE(music::isPlaying());
        EXPECT_LT(volume(), 0.05);
        advance(1500);
        // The new fade-in has run for about 1550 ms, which gives roughly 0.517. The wider
        // tolerance of 0.03 takes in those extra 50 ms.
        EXPECT_NEAR(volume(), 0.5, 0.03);
        advance(1600);
        EXPECT_DOUBLE_EQ(volume(), 1.0);
    }
}

// A volume step, a suspend and resume or a regained focus during the fade-out of a change of
// chapter: the old track still stops when its fade ends, and the new chapter's first track fades
// in to the volume of the setting as it stands then.
TEST_F(MusicEngine, AChangeOfChapterSurvivesVolumeChangesDuringItsFadeOut) {
    struct Case {
        const char* name;
        std::function<void()> during;  // 1000 ms into the fade-out
        double target;
    };
    // A volume setting of 0, 1 or 2 stands for a target of 0, 0.5 or 1. The first two rows change
    // the setting during the fade-out, the others leave it at 2 and disturb the fade in other
    // ways.
    const Case cases[] = {
        {"volume step to half",
         [] {
             settings::set("musicVolume", 1);
             music::fadeTo();
         },
         0.5},
        {"volume step to off",
         [] {
             settings::set("musicVolume", 0);
             music::fadeTo();
         },
         0},
        {"suspend and resume",
         [] {
             music::setQuiet();
             EXPECT_EQ(volume(), 0);  // silent at once
             advance(500);
             music::fadeIn();
         },
         1},
        {"focus regained", [] { music::fadeIn(); }, 1},
        {"volume set at once", [] { music::updateVolume(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::resetWorld();
        // The rows that do not touch the setting expect a target of 1, which holds only if each
        // case begins at the highest step.
        settings::set("musicVolume", 2);
        settings::set("lastPathUsed", 4);
        music::init();
        advance(3100);
        ASSERT_EQ(music::getCurrentTrackTitle(), "Paper Tide");

        music::fadeToNextPath(3);
        advance(1000);
        // The time is taken before the disturbance because one of the cases advances the clock
        // itself.
        const double start = runtime::now();
        c.during();
        // What is left of the 2050 ms is played here: after the suspend case, which used 500, that
        // is 1550. Each case is thus sampled 3050 ms after the swipe, 50 ms past the end of the
        // undisturbed fade-out.
        advance(start + 2050 - runtime::now());
        EXPECT_EQ(music::getCurrentPathSet()->name, "embrace");
        EXPECT_EQ(music::getCurrentTrackTitle(), "Slow Bloom");
        EXPECT_TRUE(music::isPlaying());
        // The new track must not be louder than its target. With the music off the target is 0,
        // and the limit becomes 0.05 instead.
        EXPECT_LE(volume(), std::max(c.target, 0.05));
        advance(3100);
        EXPECT_DOUBLE_EQ(volume(), c.target);
        EXPECT_EQ(music::getCurrentTrackTitle(), "Slow Bloom");
    }
}

TEST_F(MusicEngine, FadeToNextPathWithNothingPlayingLoadsAtOnce) {
    music::init();
    // Without a track to fade out there is nothing to wait for, so the new title must be there
    // right after the call, with no time passing in between. The fade-in still starts from
    // silence.
    music::stop();
    advance(100);
    ASSERT_FALSE(music::isPlaying());
    music::fadeToNextPath(4);
    EXPECT_EQ(music::getCurrentTrackTitle(), "Paper Tide");
    EXPECT_TRUE(music::isPlaying());
    EXPECT_EQ(volume(), 0);
    advance(3050);
    EXPECT_DOUBLE_EQ(volume(), 1.0);
}

// The end of a track has two meanings: a completed one asks for the next, a stopped one does not.
// The second half checks that the end of a replaced track is not taken for the first kind.
TEST_F(MusicEngine, AStoppedTrackStartsNothingButACompletedOneLoadsTheNext) {
    showScene("level");
    music::init();
    music::stop();
    // The time the track would have needed goes by, yet the index stays at 1 because the stop was
    // not a completion.
    playToEnd();
    EXPECT_FALSE(music::isPlaying());
    EXPECT_EQ(music::getTrackIndex(), 1);
    // A load stops the old play; its end notice, arriving after a chapter change has set the
    // next-ready flag, is stale and must not chain a load of its own.
    music::load();
    // Each load steps one track on, from 1 to 2 and then to 3, so two tracks have been cut off
    // before the change of chapter begins.
    music::load();
    ASSERT_EQ(music::getTrackIndex(), 3);
    music::fadeToNextPath(2);
    advance(100);
    // The change resets the index to 0 at once, while the title still belongs to the third track,
    // which is fading. A stale end notice acted upon would already have loaded track 1 within
    // these 100 ms.
    EXPECT_EQ(music::getTrackIndex(), 0);
    EXPECT_EQ(music::getCurrentTrackTitle(), "Dawn Chorus");
    // Now 3100 ms have passed since the change. The fade-out has ended and its load has moved the
    // index from 0 to 1.
    advance(3000);
    EXPECT_EQ(music::getTrackIndex(), 1);
    EXPECT_EQ(music::getCurrentTrackTitle(), "Almost Home");
}

TEST_F(MusicEngine, MusicVolumeTogglesFadeOverOneAndAHalfSeconds) {
    music::init();
    advance(3100);
    struct Step {
        int setting;
        double target;
    };
    // Each step fades from where the last one ended, so the volume halfway is the mean of both
    // ends. From 1.0 to 0 it is 0.5, from 0 to 0.5 it is 0.25, and for the last two steps 0.75.
    double from = 1.0;
    for (const Step& s : {Step{0, 0.0}, Step{1, 0.5}, Step{2, 1.0}, Step{1, 0.5}}) {
        SCOPED_TRACE(s.setting);
        settings::set("musicVolume", s.setting);
        music::fadeTo();
        advance(750);
        EXPECT_NEAR(volume(), (from + s.target) / 2, 0.01);
        advance(800);
        EXPECT_DOUBLE_EQ(volume(), s.target);
        EXPECT_TRUE(music::isPlaying());  // silence keeps the track running
        from = s.target;
    }
    settings::set("musicVolume", 2);
    // Unlike fadeTo, updateVolume sets the volume of the setting without a fade; no time passes
    // before the check.
    music::updateVolume();
    EXPECT_DOUBLE_EQ(volume(), 1.0);
}

TEST_F(MusicEngine, SuspendSilencesAtOnceAndResumeFadesBackIn) {
    settings::set("musicVolume", 1);
    music::init();
    advance(3100);
    ASSERT_DOUBLE_EQ(volume(), 0.5);
    music::setQuiet();
    EXPECT_EQ(volume(), 0);
    EXPECT_TRUE(music::isQuiet());
    advance(1000);
    music::fadeIn();
    // The way back takes 3000 ms and ends at the setting's 0.5, not at full volume, so half the
    // time gives 0.25.
    advance(1500);
    EXPECT_NEAR(volume(), 0.25, 0.01);
    advance(1550);
    EXPECT_DOUBLE_EQ(volume(), 0.5);
    EXPECT_FALSE(music::isQuiet());

    // A plain fadeOut ends in silence with the track still running, whereas the fade-out of
    // fadeToNextPath ends in a load.
    music::fadeOut();
    advance(1550);
    EXPECT_EQ(volume(), 0);
    EXPECT_TRUE(music::isPlaying());
}

TEST_F(MusicEngine, TheTapSoundPlaysAtTheEffectsVolumeOnAFreeChannelNeverTheMusicOne) {
    // Before init nothing is reserved: the tap must still keep off the music channel.
    music::playEffect();
    EXPECT_FALSE(audio::isChannelActive(music::CHANNEL));
    EXPECT_TRUE(audio::isChannelPlaying(2));
    // 500 ms outlast the tap sound, which gives its channel back. The rounds below rely on this:
    // with channels 2 and 3 still taken, the next pair of taps would land elsewhere.
    advance(500);
    EXPECT_FALSE(audio::isChannelActive(2));

    music::init();
    for (int level : {0, 1, 2}) {
        music::setEffectsVolume(level);
        // The default of -1 is no valid level, so a setting that was never stored cannot pass for
        // level 0.
        EXPECT_EQ(settings::getNumber("effectsVolume", -1), level);
        music::playEffect();
        music::playEffect();  // a second press while the first still sounds takes another channel
        EXPECT_TRUE(audio::isChannelPlaying(2));
        EXPECT_TRUE(audio::isChannelPlaying(3));
        EXPECT_DOUBLE_EQ(audio::getVolume(2), music::VOLUME_LEVELS_EFFECTS[level]);
        EXPECT_DOUBLE_EQ(audio::getVolume(3), music::VOLUME_LEVELS_EFFECTS[level]);
        advance(500);
        EXPECT_FALSE(audio::isChannelActive(2));
    }
    // The music channel goes on with its own fade-in, untouched by the taps.
    EXPECT_TRUE(music::isPlaying());
    // Three rounds of 500 ms make 1500 of the 3000 ms fade-in, hence 0.5.
    EXPECT_NEAR(volume(), 0.5, kFrameStep);
}

TEST_F(MusicEngine, LabelsShowTheTitleInQuotesAndTheAlbumAndGoneLabelsAreSkipped) {
    auto track = display::newText(nullptr, "", 0, 0, "Raleway-Light", 12);
    auto album = display::newText(nullptr, "", 0, 0, "Raleway-Light", 12);
    music::setTrackLabel(track);
    music::setAlbumLabel(album);
    music::init();
    EXPECT_EQ(track->text(), "\"Almost Home\"");
    EXPECT_EQ(album->text(), "Unreleased");

    // Dropping this pointer takes the label away without telling the engine, whose next load must
    // still update the track label.
    album.reset();  // the menu page went away
    music::fadeToNextPath(3);
    advance(3100);
    EXPECT_EQ(track->text(), "\"Slow Bloom\"");

    // A null label ends the updates: the title moves on to the next chapter while the old text
    // object keeps what it last showed.
    music::setTrackLabel(nullptr);
    music::fadeToNextPath(4);
    advance(3100);
    EXPECT_EQ(music::getCurrentTrackTitle(), "Paper Tide");
    EXPECT_EQ(track->text(), "\"Slow Bloom\"");
}

TEST_F(MusicEngine, AlbumLinksComeFromTheBuildSettings) {
    auto links = music::LINKS();
    ASSERT_EQ(links.size(), 10u);
    EXPECT_EQ(links[0].album, "Unreleased");
    std::set<std::string> albums;
    for (const auto& l : links) {
        albums.insert(l.album);
        EXPECT_EQ(l.amazon, music::ARTIST_LINK_DOWNLOAD()) << l.album;
        EXPECT_FALSE(l.itunes.empty());
        EXPECT_FALSE(l.spotify.empty());
    }
    // Ten links and ten different names mean that no album is listed twice.
    EXPECT_EQ(albums.size(), 10u);
    EXPECT_EQ(links[0].itunes, build_settings::get("ARTIST_LINK_DOWNLOAD"));
    EXPECT_EQ(links[0].google, links[0].itunes);
    EXPECT_EQ(links[0].spotify, build_settings::get("ARTIST_LINK_STREAM"));
    EXPECT_EQ(links[1].itunes, build_settings::get("ALBUM_WINTER_ROOMS_ITUNES"));
    // A track whose album had no link of its own would silently get the fallback checked below, so
    // each album named by a track must be in the list.
    for (const auto& track : music::TRACKS()) EXPECT_TRUE(albums.count(track.album)) << track.title;
    EXPECT_EQ(music::getAlbumLinks("Paper Tides").spotify, build_settings::get("ALBUM_PAPER_TIDES_SPOTIFY"));
    // An unknown album gets the first entry, the one for unreleased music, so a caller always has
    // links to show.
    EXPECT_EQ(music::getAlbumLinks("No Such Album").album, "Unreleased");
    EXPECT_EQ(music::getAlbumLinks("No Such Album").spotify, links[0].spotify);

    music::init();
    EXPECT_EQ(music::getCurrentAlbumLinks().album, "Unreleased");
    music::fadeToNextPath(3);
    advance(3100);
    EXPECT_EQ(music::getCurrentAlbumLinks().album, "Slow Bloom");
    EXPECT_EQ(music::getCurrentAlbumLinks().spotify, build_settings::get("ALBUM_SLOW_BLOOM_SPOTIFY"));
}

TEST_F(MusicEngine, TheDownloadLinkFollowsTheDevicesStore) {
    struct Case {
        const char* model;
        const char* key;
    };
    for (const Case& c : {Case{"iPhone", "ARTIST_LINK_DOWNLOAD"}, Case{"KFTT", "ARTIST_LINK_DOWNLOAD_AMAZON"},
                          Case{"Pixel 7", "ARTIST_LINK_DOWNLOAD_GOOGLE"}}) {
        sys::Facts facts = sys::facts();
        facts.model = c.model;
        sys::setFacts(facts);
        // The device module has to take up the new facts before the link is asked for; the link is
        // worked out at each call, so no init of the music is needed.
        device::reload();
        EXPECT_EQ(music::ARTIST_LINK_DOWNLOAD(), build_settings::get(c.key)) << c.model;
    }
}

TEST_F(MusicEngine, AnUnknownShortcutLeavesTheRunWithoutMusicButWithTheTap) {
    auto lists = chapterMusic();
    // One shortcut without a track behind it is added to the third chapter's list. That is enough
    // to leave the run without any chapter, not just without this one.
    lists[2].second.push_back("nowhere");
    writeChapters(lists);
    logging::setPrinting(true);
    // The capture must enclose init, because the error is printed while the chapters are being
    // read.
    testing::internal::CaptureStderr();
    music::init();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("music load error: bloom, silk, willow, meadow, amber, nowhere"), std::string::npos)
        << log;
    EXPECT_NE(log.find("music load error!"), std::string::npos) << log;
    EXPECT_TRUE(music::isInitialized());
    EXPECT_EQ(music::getCurrentPathSet(), nullptr);
    EXPECT_FALSE(music::isPlaying());
    // With no chapter set, a swipe and a load must both do nothing, even when time passes.
    music::fadeToNextPath(3);
    music::load();
    advance(100);
    EXPECT_FALSE(music::isPlaying());
    music::playEffect();
    EXPECT_TRUE(audio::isChannelPlaying(2));

    // Only a reset lets init try again.
    writeChapters(chapterMusic());
    // The failed attempt counts as initialized, so this call returns without reading the corrected
    // chapters.
    music::init();
    EXPECT_EQ(music::getCurrentPathSet(), nullptr);
    music::reset();
    music::init();
    ASSERT_NE(music::getCurrentPathSet(), nullptr);
    EXPECT_TRUE(music::isPlaying());
}

TEST_F(MusicEngine, InitRunsOnceUntilResetAndEmptiesTheCueListeners) {
    int heard = 0;
    auto listener = music::makeCueListener([&] { ++heard; });
    music::init();
    // The subscription comes after init, since a fresh init empties the listeners and would drop
    // it.
    music::subscribeAccentAnimation(listener);
    music::init();  // already set up: keeps everything
    music::dispatchAccentAnimation();
    EXPECT_EQ(heard, 1);
    music::reset();
    EXPECT_FALSE(music::isInitialized());
    music::init();
    music::dispatchAccentAnimation();
    // The count stays at 1 although the listener is still held here, so it was taken off the list
    // by the reset and the new init.
    EXPECT_EQ(heard, 1);
}

TEST_F(MusicEngine, TheSlotsCarryStartUpAndTheGameReset) {
    // wire fills the slots, through which the rest of the test reaches the engine, so it has to
    // come before their first use.
    startup::wire();
    auto& slots = collaborators::slots();
    slots.musicInit();
    advance(3100);
    ASSERT_DOUBLE_EQ(volume(), 1.0);
    slots.musicQuiet();
    EXPECT_EQ(volume(), 0);
    slots.musicFadeIn();
    advance(3100);
    EXPECT_DOUBLE_EQ(volume(), 1.0);
    slots.musicReset();
    // The reset clears the set-up state at once, and the sound is gone by 1550 ms later.
    EXPECT_FALSE(music::isInitialized());
    advance(1550);
    EXPECT_EQ(volume(), 0);
}

TEST_F(MusicEngine, TheScriptCommandNamesWhatPlays) {
    headless::Session session;
    headless::Command command = music::expectMusicCommand();
    // check judges the argument before a run and run judges the music; both answer with an empty
    // text when all is well and with a message otherwise. The word "silence" stands for no music
    // at all.
    EXPECT_NE(command.check(""), "");
    EXPECT_EQ(command.check("Almost Home"), "");
    EXPECT_EQ(command.run(session, "silence"), "");
    EXPECT_EQ(command.run(session, "Almost Home"), "no music plays, expected \"Almost Home\"");
    music::init();
    EXPECT_EQ(command.run(session, "Almost Home"), "");
    EXPECT_EQ(command.run(session, "Drift"), "music plays \"Almost Home\", expected \"Drift\"");
    EXPECT_EQ(command.run(session, "silence"), "music plays \"Almost Home\"");
}

}  // namespace
}  // namespace musictest
