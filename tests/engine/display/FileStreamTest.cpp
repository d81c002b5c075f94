// The shipped-file loaders (pictures, faces, track lengths) take only regular files: a pipe, a
// link to one, a device or a folder in a file's place is refused at once. Each load runs in a child
// with an alarm, so a loader that waits on a pipe fails the test instead of holding the suite up.
#include "engine/display/FileStream.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/audio/TrackLength.hpp"
#include "engine/display/ImageLibrary.hpp"
#include "engine/display/TtfLibrary.hpp"
#include "tests/support/ResourceFolder.hpp"
#include "tests/support/SoundFiles.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Whether `loads` returned true in a child that ended within the alarm; a hang or a crash is false.
::testing::AssertionResult inChild(const std::function<bool()>& loads, bool expected) {
    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        _exit(loads() == expected ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "no child";
    if (WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the load hung or crashed";
    if (WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the load did not give " << expected;
    return ::testing::AssertionSuccess();
}

struct Loader {
    const char* name;
    std::function<bool(const fs::path&)> loads;
    std::function<void(const fs::path&)> writeGood;
};

const Loader kLoaders[] = {
    {"picture",
     [](const fs::path& file) {
         SDL_Surface* picture = display::image_library::load(file.c_str());
         SDL_FreeSurface(picture);
         return picture != nullptr;
     },
     [](const fs::path& file) {
         SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
         display::image_library::savePng(surface, SDL_RWFromFile(file.c_str(), "wb"), 1);
         SDL_FreeSurface(surface);
     }},
    {"face",
     [](const fs::path& file) {
         if (display::ttf_library::init() != 0) return false;
         TTF_Font* face = display::ttf_library::openFont(file.c_str(), 20);
         if (face) display::ttf_library::closeFont(face);
         return face != nullptr;
     },
     [](const fs::path& file) { fs::create_symlink(testsupport::kSystemSans, file); }},
    {"track length", [](const fs::path& file) { return audio::trackLengthMs(file).has_value(); },
     [](const fs::path& file) {
         testsupport::writeWav(file, 4410, {44100, 1, 16, false});
     }},
};

TEST(ShippedFileLoaders, TakeOnlyRegularFiles) {
    if (!fs::exists(testsupport::kSystemSans)) GTEST_SKIP() << "needs " << testsupport::kSystemSans;
    testsupport::TempFolder folder("streams");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    fs::create_symlink(folder.file("pipe"), folder.file("link-to-pipe"));
    fs::create_directory(folder.file("folder"));
    const fs::path standIns[] = {folder.file("pipe"), folder.file("link-to-pipe"), "/dev/zero",
                                 folder.file("folder"), folder.file("missing")};
    for (const Loader& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        const fs::path good = folder.file(std::string("good-") + loader.name);
        loader.writeGood(good);
        EXPECT_TRUE(inChild([&] { return loader.loads(good); }, true));
        for (const fs::path& standIn : standIns)
            EXPECT_TRUE(inChild([&] { return loader.loads(standIn); }, false)) << standIn;
    }
}

TEST(ShippedFileLoaders, SayWhyAFileIsRefused) {
    testsupport::TempFolder folder("streams");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(display::openFileStream(folder.file("pipe")), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()),
              "cannot read " + folder.file("pipe").string() + ": a named pipe, not a regular file");
}

}  // namespace
