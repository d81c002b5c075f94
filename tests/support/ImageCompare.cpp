/*
 * Checks a drawn surface against a PNG in the source tree's reference folder. matchesReference()
 * loads the reference, lets compareImages() measure the two and holds the result against the
 * tolerance. When they differ too much, the drawn image is saved in the temporary folder and its
 * path goes into the failure message. A missing reference fails too, unless the environment asks
 * for it to be written.
 */
#include "tests/support/ImageCompare.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace testsupport {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// With both images in one format, their bytes can be compared channel by channel whatever format
// each came in. A failed conversion gives an empty pointer.
SurfacePtr asRGBA(SDL_Surface* surface) {
    return {SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface};
}

std::filesystem::path referenceFolder() {
    return std::filesystem::path(TESSIVA_SOURCE_DIR) / "tests" / "reference";
}

// A later failure under the same name replaces the image kept before.
std::filesystem::path keepActual(SDL_Surface* actual, const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / "tessiva3-image-checks";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto file = folder / name;
    IMG_SavePNG(actual, file.c_str());
    return file;
}

}  // namespace

ImageDifference compareImages(SDL_Surface* actual, SDL_Surface* expected, int pixelThreshold) {
    ImageDifference out;
    if (!actual || !expected || actual->w != expected->w || actual->h != expected->h) return out;
    out.sameSize = true;
    SurfacePtr a = asRGBA(actual), b = asRGBA(expected);
    // Returns a fresh result because out already says that the sizes match.
    if (!a || !b) return {};
    double total = 0;
    size_t differing = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* rowA = static_cast<const Uint8*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch;
        auto* rowB = static_cast<const Uint8*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch;
        // x counts bytes, four to a pixel, and c picks the channel.
        for (int x = 0; x < 4 * a->w; x += 4) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                int d = std::abs(rowA[x + c] - rowB[x + c]);
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel, and only above the threshold. Take a 2 x
            // 2 image with one channel off by 12 and a threshold of 10: the mean is 12 / 16 = 0.75
            // and the differing fraction 1 / 4.
            if (worst > pixelThreshold) ++differing;
        }
    }
    // Widened before the multiplication, so a large image cannot overflow an int.
    double pixels = static_cast<double>(a->w) * a->h;
    out.meanDifference = total / (pixels * 4);
    out.differingFraction = differing / pixels;
    return out;
}

::testing::AssertionResult matchesReference(SDL_Surface* actual, const std::string& name,
                                            const Tolerance& tolerance) {
    if (!actual) return ::testing::AssertionFailure() << "no image to compare";
    auto reference = referenceFolder() / name;
    if (!std::filesystem::exists(reference)) {
        const char* update = std::getenv("TESSIVA_UPDATE_REFERENCES");
        // Only a missing reference is written, and only for the exact value "1". An existing one
        // is not overwritten, so renewing it means deleting the file first.
        if (update && std::string(update) == "1") {
            if (IMG_SavePNG(actual, reference.c_str()) != 0)
                return ::testing::AssertionFailure()
                       << "cannot write " << reference << ": " << IMG_GetError();
            return ::testing::AssertionSuccess() << "wrote new reference " << reference;
        }
        return ::testing::AssertionFailure() << "missing reference " << reference
                                             << " (run once with TESSIVA_UPDATE_REFERENCES=1 to write it)";
    }
    SurfacePtr expected(IMG_Load(reference.c_str()), &SDL_FreeSurface);
    if (!expected)
        return ::testing::AssertionFailure() << "cannot read " << reference << ": " << IMG_GetError();
    ImageDifference diff = compareImages(actual, expected.get(), tolerance.pixelThreshold);
    // Both limits must hold, and a value equal to its limit passes. The mean notices a faint
    // change over the whole image, the fraction a strong one in a small area.
    if (diff.sameSize && diff.meanDifference <= tolerance.meanDifference &&
        diff.differingFraction <= tolerance.differingFraction)
        return ::testing::AssertionSuccess();
    auto kept = keepActual(actual, name);
    std::ostringstream why;
    if (!diff.sameSize) {
        why << "size " << actual->w << "x" << actual->h << " differs from the reference's " << expected->w
            << "x" << expected->h;
    } else {
        why << "mean difference " << diff.meanDifference << " (allowed " << tolerance.meanDifference
            << "), differing pixels " << diff.differingFraction * 100 << "% (allowed "
            << tolerance.differingFraction * 100 << "%)";
    }
    return ::testing::AssertionFailure() << name << ": " << why.str() << "; actual image kept at " << kept;
}

}  // namespace testsupport
