#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/sdl/DesktopNative.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;

// A clipboard that keeps what it is given, or refuses it.
struct TestClipboard {
    bool works = true;
    std::vector<std::string> texts;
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
    ASSERT_TRUE(desktop.savePicture(picture));
    EXPECT_FALSE(desktop.savePicture(world.documents() / "missing.png"));
    int pngs = 0, notes = 0;
    std::string note;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("Tessiva 3 ", 0), 0u) << name;
        if (entry.path().extension() == ".png") ++pngs;
        if (entry.path().extension() == ".txt") {
            ++notes;
            note = *files::readFile(entry.path());
        }
    }
    EXPECT_EQ(pngs, 3);
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(note, "Look at this\n");
}

TEST(DesktopShare, IsSentOnlyWhenPictureTextAndClipboardAllTookIt) {
    World world;
    auto picture = world.documents() / "capture.png";
    std::ofstream(picture) << "png bytes";
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    struct Case {
        const char* what;
        bool clipboardWorks;
        bool pictureMissing;
        bool folderIsAFile;
    };
    for (const Case& c : {Case{"no clipboard", false, false, false}, Case{"no picture", true, true, false},
                          Case{"folder blocked", true, false, true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.parent_path());
        if (c.folderIsAFile) {
            std::filesystem::create_directories(folder.parent_path());
            std::ofstream(folder) << "not a folder";
        }
        TestClipboard clipboard{c.clipboardWorks, {}};
        sdl::DesktopNative desktop(folder, clipboard.hook());
        EXPECT_EQ(desktop.canShare(), !c.folderIsAFile);
        EXPECT_EQ(desktop.share(c.pictureMissing ? world.documents() / "none.png" : picture, "Look"),
                  native::ShareResult::NotSent);
        EXPECT_TRUE(clipboard.texts.empty());
    }
    // Without a clipboard at all nothing counts as sent either.
    sdl::DesktopNative bare(world.documents() / "Other", nullptr);
    EXPECT_EQ(bare.share(picture, "Look"), native::ShareResult::NotSent);
}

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
