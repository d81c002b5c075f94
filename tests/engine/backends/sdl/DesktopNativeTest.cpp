#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/backends/sdl/DesktopNative.hpp"
#include "engine/files/Files.hpp"
#include "tests/support/Label.hpp"
#include "tests/support/World.hpp"

namespace {

using testsupport::World;

TEST(DesktopShare, WritesNewFilesIntoThePicturesFolderWithoutOverwriting) {
    World world;
    auto folder = world.documents() / "Pictures" / "Tessiva 3";
    sdl::DesktopNative desktop(nullptr, folder);
    auto picture = world.documents() / "capture.png";
    std::ofstream(picture) << "png bytes";
    ASSERT_TRUE(desktop.share(picture, "Look at this"));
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
