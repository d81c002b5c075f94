#include "engine/display/PngFile.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "tests/support/TempFolder.hpp"

namespace {

// A noisy picture, so that its PNG is tens of kilobytes and cannot fit in one small write.
SDL_Surface* noise(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) pixels[i] = state = state * 1664525u + 1013904223u;
    return surface;
}

display::RgbaPixels pixelsOf(SDL_Surface* surface) {
    return {surface->w, surface->h, surface->pitch, surface->pixels};
}

TEST(PngFile, WritesAPictureThatReadsBack) {
    testsupport::TempFolder folder("png");
    SDL_Surface* surface = noise(64, 48);
    auto file = folder.path() / "noise.png";
    EXPECT_EQ(display::writePng(pixelsOf(surface), file), "");
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 64);
    EXPECT_EQ(back->h, 48);
    SDL_FreeSurface(back);
    SDL_FreeSurface(surface);
}

// A file size limit lets some of the first write through and refuses the rest: the failure must
// show, not a truncated picture reported as written.
TEST(PngFile, AShortWriteIsAFailure) {
    testsupport::TempFolder folder("png");
    auto file = folder.path() / "short.png";
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SDL_Surface* surface = noise(128, 128);
        std::string problem = display::writePng(pixelsOf(surface), file);
        bool named =
            problem.rfind("cannot write " + file.string() + ": File too large after 4096 of ", 0) == 0;
        ::_exit(named ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 4096u);
}

TEST(PngFile, AFullDiskIsAFailure) {
    SDL_Surface* surface = noise(16, 16);
    std::string problem = display::writePng(pixelsOf(surface), "/dev/full");
    EXPECT_EQ(problem.rfind("cannot write /dev/full: No space left on device after 0 of ", 0), 0u) << problem;
    SDL_FreeSurface(surface);
}

}  // namespace
