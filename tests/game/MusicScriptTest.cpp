// The soundtrack through the real executable: a swipe in the chapter selector starts the old
// chapter's track fading out, and the music volume stepped in the settings section during that
// fade must not keep the old track playing: once the fade has run out, the new chapter's first
// track is the one that plays, and it stays so. TESSIVA_SHOTS_DIR=DIR keeps the shots there.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FlowScript.hpp"

using testsupport::Flow;
using testsupport::FlowRun;
using testsupport::Places;

namespace {

TEST(MusicScript, AVolumeStepDuringTheFadeOutOfAChangeOfChapterKeepsTheChange) {
    const Flow flow;  // a summer first launch: the music starts on "enlighten"
    const Places p(flow.screen);
    std::ostringstream s;
    s << "wait 1200\nwait 5000\nexpect-scene splash\n"
      << "tap " << p.centre() << "\nexpect-scene definition\nexpect-music Almost Home\n"
      << "wait 13000\nexpect-scene home\n"
      << "tap " << p.play()
      << "\nwait 2000\nexpect-text enlighten\n"
      // Back one chapter, to "holiday": its first track follows a 3 s fade-out.
      << "drag " << p.at(0.2 * p.width, p.height - 50) << " " << p.at(0.8 * p.width, p.height - 50)
      << " 300\nwait 100\nexpect-setting lastPathUsed 1\nexpect-music Almost Home\n"
      << "tap " << p.selectorClose() << "\nwait 900\n"
      << "tap " << p.at(p.settings) << "\nwait 900\nexpect-text music volume\n"
      << "expect-music Almost Home\n"
      << "tap " << p.at(p.music) << "\nexpect-setting musicVolume 0\nshot settings.png\n"
      << "wait 2500\nexpect-music Music Box Snow\n"
      << "wait 10000\nexpect-music Music Box Snow\n";
    FlowRun run("music-chapter");
    EXPECT_TRUE(run.play(flow, s.str(), "chapter")) << s.str();
}

}  // namespace
