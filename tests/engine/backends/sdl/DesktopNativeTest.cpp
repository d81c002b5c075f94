/*
 * Checks how the desktop shares pictures and texts, saves pictures, opens links and picks its
 * pictures folder. DesktopNative receives its folder, clipboard function and opener program from
 * outside, so a test can make each of them fail alone. What the player is told arrives as alerts
 * recorded in the World, and the tests read their titles and messages back from there. A link's
 * outcome comes later than the call, through a callback that follows from calling update
 * repeatedly.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/DesktopNative.hpp"
#include "engine/files/Files.hpp"
#include "engine/native/Recording.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;

// A clipboard that keeps what it is given, or refuses it.
struct TestClipboard {
    // When false, the hook reports failure and keeps nothing, like a system clipboard that rejects
    // the text.
    bool works = true;
    std::vector<std::string> texts;
    // The returned function points back at this object, so the clipboard must outlive the
    // DesktopNative that holds it; the tests declare it first for that reason.
    sdl::Clipboard hook() {
        return [this](const std::string& text) {
            if (works) texts.push_back(text);
            return works;
        };
    }
};

TEST(DesktopShare, WritesNewFilesIntoThePicturesFolderWithoutOverwriting) {
    World world;
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    TestClipboard clipboard;
    sdl::DesktopNative desktop(folder, clipboard.hook());
    auto picture = world.documents() / "capture.png";
    std::ofstream(picture) << "png bytes";
    ASSERT_TRUE(desktop.canShare());
    ASSERT_EQ(desktop.share(picture, "Look at this"), native::ShareResult::Sent);
    EXPECT_EQ(clipboard.texts, std::vector<std::string>{"Look at this"});
    ASSERT_TRUE(desktop.savePicture(picture));
    // The same picture is saved a second time to show that it gets a file name of its own and does
    // not replace the first copy.
    ASSERT_TRUE(desktop.savePicture(picture));
    EXPECT_FALSE(desktop.savePicture(world.documents() / "missing.png"));
    int pngs = 0, notes = 0;
    std::string note;
    // Directory entries come in no fixed order, so the files are counted by kind and not compared
    // as a list.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("Tessiva 3 ", 0), 0u) << name;
        if (entry.path().extension() == ".png") ++pngs;
        if (entry.path().extension() == ".txt") {
            ++notes;
            note = *files::readFile(entry.path());
        }
    }
    // One picture from the share and two from the saves make three; the missing source adds none.
    // Only the share carries a text, so there is one note.
    EXPECT_EQ(pngs, 3);
    EXPECT_EQ(notes, 1);
    // The note file ends its text with a newline, while the clipboard received the text without
    // one.
    EXPECT_EQ(note, "Look at this\n");
}

TEST(DesktopShare, IsSentOnlyWhenPictureTextAndClipboardAllTookIt) {
    World world;
    auto picture = world.documents() / "capture.png";
    std::ofstream(picture) << "png bytes";
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    // Each case breaks exactly one of the three things a share needs, so a NotSent can be traced
    // to that one.
    struct Case {
        const char* what;
        bool clipboardWorks;
        bool pictureMissing;
        bool folderIsAFile;
    };
    for (const Case& c : {Case{"no clipboard", false, false, false}, Case{"no picture", true, true, false},
                          Case{"folder blocked", true, false, true}}) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, including the plain file that stood in the folder's
        // place.
        std::filesystem::remove_all(folder.parent_path());
        if (c.folderIsAFile) {
            std::filesystem::create_directories(folder.parent_path());
            // A plain file under the folder's name keeps a directory from being made there.
            std::ofstream(folder) << "not a folder";
        }
        TestClipboard clipboard{c.clipboardWorks, {}};
        sdl::DesktopNative desktop(folder, clipboard.hook());
        // Only the blocked folder is known beforehand. A failing clipboard or a missing picture
        // shows up in the share itself, so canShare is still true for those.
        EXPECT_EQ(desktop.canShare(), !c.folderIsAFile);
        EXPECT_EQ(desktop.share(c.pictureMissing ? world.documents() / "none.png" : picture, "Look"),
                  native::ShareResult::NotSent);
        // In the last two cases the clipboard works, so this shows that the text is not copied
        // when the picture could not be stored.
        EXPECT_TRUE(clipboard.texts.empty());
    }
    // Without a clipboard at all nothing counts as sent either.
    sdl::DesktopNative bare(world.documents() / "Other", nullptr);
    EXPECT_EQ(bare.share(picture, "Look"), native::ShareResult::NotSent);
}

// The share and the photo library tell the player where the picture went, or that it could not go
// there; a share not sent leaves no file behind.
TEST(DesktopShare, TellsWhereThePictureWentAndLeavesNothingWhenNotSent) {
    World world;
    auto picture = world.documents() / "capture.png";
    std::ofstream(picture) << "png bytes";
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    for (bool clipboardWorks : {true, false}) {
        SCOPED_TRACE(clipboardWorks ? "sent" : "no clipboard");
        std::filesystem::remove_all(folder);
        TestClipboard clipboard{clipboardWorks, {}};
        sdl::DesktopNative desktop(folder, clipboard.hook());
        // Queued before the share because the notice is shown during it: the recorded alert is
        // read right after the call returns.
        world.answer(1);
        auto result = desktop.share(picture, "Look");
        EXPECT_EQ(result == native::ShareResult::Sent, clipboardWorks);
        ASSERT_FALSE(world.native().alerts().empty());
        const auto& told = world.native().alerts().back().alert;
        EXPECT_EQ(told.title, clipboardWorks ? "Picture saved" : "Not shared");
        EXPECT_NE(told.message.find(folder.string()), std::string::npos) << told.message;
        int files = 0;
        // The iterator throws if the folder does not exist, so the folder itself is expected to be
        // there even after a share that was not sent; only its files must be gone.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files += entry.is_regular_file();
        // A sent share leaves the picture and its note, two files; one that failed must take back
        // whatever it had already written.
        EXPECT_EQ(files, clipboardWorks ? 2 : 0);
    }
    // A picture saved for the photo library, or not: the notice names the folder either way.
    for (bool saved : {true, false}) {
        // Saving a picture needs no clipboard, so the missing one must not turn a good save into a
        // failure.
        sdl::DesktopNative desktop(folder, nullptr);
        world.answer(1);
        EXPECT_EQ(desktop.savePicture(saved ? picture : world.documents() / "none.png"), saved);
        const auto& told = world.native().alerts().back().alert;
        EXPECT_EQ(told.title, saved ? "Picture saved" : "Not saved");
        EXPECT_NE(told.message.find(folder.string()), std::string::npos) << told.message;
    }
    EXPECT_TRUE(world.takeFaults().empty());
}

// A text shared alone goes on the clipboard, and nothing else: no file in the pictures folder,
// a short notice saying it was copied, or that it was not.
TEST(DesktopShare, ATextAloneGoesOnTheClipboardWithANotice) {
    World world;
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    // Line breaks and characters outside ASCII are included because the clipboard must receive the
    // text unchanged.
    const std::string text = "Tessiva 3 · daily 2027-01-04\n9 of 12 swaps\n🟦🟩🟨🟧🟥";
    for (bool clipboardWorks : {true, false}) {
        SCOPED_TRACE(clipboardWorks ? "copied" : "no clipboard");
        TestClipboard clipboard{clipboardWorks, {}};
        sdl::DesktopNative desktop(folder, clipboard.hook());
        world.answer(1);
        EXPECT_EQ(desktop.shareText(text) == native::ShareResult::Sent, clipboardWorks);
        EXPECT_EQ(clipboard.texts,
                  clipboardWorks ? std::vector<std::string>{text} : std::vector<std::string>{});
        ASSERT_FALSE(world.native().alerts().empty());
        EXPECT_EQ(world.native().alerts().back().alert.title, clipboardWorks ? "Copied" : "Not copied");
        // Sharing a text alone must not even create the pictures folder.
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    // Having no clipboard function at all must count the same as one that refuses.
    sdl::DesktopNative none(folder, nullptr);
    world.answer(1);
    EXPECT_EQ(none.shareText(text), native::ShareResult::NotSent);
    EXPECT_TRUE(world.takeFaults().empty());
}

// How an opener behaves and what the callback must report for it.
struct OpenerCase {
    const char* what;
    const char* script;  // the opener's body; null: no such program
    bool opened;
};

// The system's opener is run, never waited for, with the URL as its one argument; whether it took
// the link is told once it ends.
TEST(DesktopOpener, ReportsWhetherTheOpenerTookTheLink) {
    World world;
    // Contains characters a shell would act on, such as the ampersand, the semicolon, $(id) and
    // the backticks. They must reach the opener as plain text.
    const std::string url = "mailto:help@tessiva.example?subject=a%20b&x=$(id);`id`";
    for (const OpenerCase& c :
         {OpenerCase{"took it", "exit 0", true}, OpenerCase{"no handler for the link", "exit 3", false},
          OpenerCase{"killed", "kill -9 $$", false}, OpenerCase{"missing", nullptr, false}}) {
        SCOPED_TRACE(c.what);
        auto opener = world.documents() / "opener";
        auto seen = world.documents() / "seen";
        // Both files are removed for each case: the missing-program case must find no opener, and
        // an old record must not pass for a new one.
        std::filesystem::remove(opener);
        std::filesystem::remove(seen);
        if (c.script) {
            // The opener first records its argument count and first argument, then acts out the
            // case, so the record exists even when it kills itself. The URL is an argument of
            // printf and not its format, which keeps its percent signs intact.
            std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n"
                                  << c.script << "\n";
            // The stream creates a file without execute permission, and without that the opener
            // could not be started.
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        sdl::DesktopNative desktop(world.documents(), nullptr, opener.string());
        std::optional<bool> told;
        desktop.openURLAndReport(url, [&](bool opened) { told = opened; });
        // Waits at most about ten seconds, 1000 turns of 10 ms, so an opener that is never
        // reported fails the test and does not hang it. A result given before the first update is
        // accepted too.
        for (int i = 0; i < 1000 && !told; ++i) {
            desktop.update();
            if (!told) SDL_Delay(10);
        }
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, c.opened);
        // Once the outcome is told, nothing may be left pending.
        EXPECT_FALSE(desktop.busy());
        if (c.script) {
            // The 1 is the argument count: the URL arrived whole, neither split nor expanded.
            EXPECT_EQ(files::readFile(seen).value_or(""), "1|" + url);
        }
    }
}

// Settings that may each be absent, and the folder they must lead to; an empty optional means that
// the setting does not exist.
struct FolderCase {
    std::optional<std::string> environment;
    std::optional<std::string> userDirs;
    const char* folder;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << testsupport::label(c.folder);
}

class Pictures : public ::testing::TestWithParam<FolderCase> {};

TEST_P(Pictures, FolderFollowsTheUsersSettings) {
    EXPECT_EQ(sdl::picturesFolder("/home/ada", GetParam().environment, GetParam().userDirs),
              std::filesystem::path(GetParam().folder));
}

// The environment wins over the user's settings text, whose $HOME stands for the home folder
// passed in and whose comment lines are skipped. A relative path in either is ignored, which leads
// back to Pictures in the home folder. The same subfolder is added at the end whichever source
// decided.
INSTANTIATE_TEST_SUITE_P(
    Table, Pictures,
    ::testing::Values(FolderCase{std::nullopt, std::nullopt, "/home/ada/Pictures/Tessiva 3"},
                      FolderCase{"/data/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/data/pics/Tessiva 3"},
                      FolderCase{std::nullopt, "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                                 "/home/ada/Bilder/Tessiva 3"},
                      FolderCase{std::nullopt, "XDG_PICTURES_DIR=\"/srv/images\"", "/srv/images/Tessiva 3"},
                      FolderCase{std::nullopt, "XDG_PICTURES_DIR=\"relative/path\"",
                                 "/home/ada/Pictures/Tessiva 3"},
                      FolderCase{"relative", std::nullopt, "/home/ada/Pictures/Tessiva 3"}));

}  // namespace
