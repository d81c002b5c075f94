#include "game/libs/contrast_marks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/display/Display.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Letterbox.hpp"
#include "engine/display/Text.hpp"

namespace contrast_marks {
namespace {

// The share of a mark's box allowed to be lower than the reported contrast: a few stray pixels
// of an edge do not make a mark unreadable, a whole row under it does.
constexpr double kWorstShare = 0.1;
constexpr int kSamplesAcross = 24;

// Where an image covers less than this share of its most covered pixel, its edge or nothing of it
// is drawn there.
constexpr double kCoveredShare = 0.5;
// What an image draws at its most covered pixel, as a share of its opacity, for a white picture:
// less is a picture of its own colours (or one covered by something opaque).
constexpr double kWhitePicture = 0.9;

struct Found {
    display::ObjectPtr object;
    std::string name;
    double alpha = 1;  // its opacity with its groups'
    bool image = false;
};

bool isWhite(const display::Color& c) {
    return c.r >= 1 && c.g >= 1 && c.b >= 1;
}

std::string nameOf(const display::ObjectPtr& object) {
    std::string own = object->name;
    if (own.empty()) {
        if (auto text = object->as<display::Text>()) own = "\"" + text->text() + "\"";
        if (auto image = object->as<display::Image>()) own = image->path();
    }
    for (auto* up = object->parent(); up; up = up->parent())
        if (!up->name.empty()) return up->name + ": " + own;
    return own;
}

void collect(const display::ObjectPtr& object, double alpha, std::vector<Found>& marks,
             std::vector<display::ObjectPtr>& snow) {
    if (!object->isVisible) return;
    alpha *= object->alpha;
    if (object->name == "snow") {
        snow.push_back(object);
        return;
    }
    if (auto group = object->as<display::Group>()) {
        for (const auto& child : group->children()) collect(child, alpha, marks, snow);
        return;
    }
    // What is not drawn at all is not seen; a dimmed mark still counts, at full opacity.
    if (alpha <= 0) return;
    const bool text = static_cast<bool>(object->as<display::Text>());
    const bool image = static_cast<bool>(object->as<display::Image>());
    // Every image is a candidate: a white icon is told from a picture of its own colours by
    // what it draws (see measure).
    if (text || image) marks.push_back({object, nameOf(object), alpha, image});
}

colors::RGB pixelAt(const display::RgbaPixels& p, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(p.pixels) + static_cast<size_t>(y) * p.pitch;
    const auto* px = row + static_cast<size_t>(x) * 4;
    return {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0};
}

// A copy of a drawing's pixels (the next drawing reuses them).
std::vector<std::uint8_t> copyOf(const display::RgbaPixels& p) {
    const auto* first = static_cast<const std::uint8_t*>(p.pixels);
    return {first, first + static_cast<size_t>(p.pitch) * p.height};
}

// The pixels of a box an image covers, from the stage drawn with the images in black and in
// white (everything else as without the marks): there the two differ by the image's coverage.
struct Cover {
    std::vector<std::pair<int, int>> pixels;  // those at least kCoveredShare covered
    double most = 0;                          // the highest coverage, 0 to 1
    bool grey = true;                         // whether it draws the same in every channel
};

Cover coverOf(const std::vector<std::uint8_t>& black, const std::vector<std::uint8_t>& white, int pitch,
              int left, int top, int right, int bottom) {
    Cover cover;
    auto at = [&](int x, int y, int c) {
        const size_t i = static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4 + c;
        return (static_cast<int>(white[i]) - static_cast<int>(black[i])) / 255.0;
    };
    auto coverage = [&](int x, int y) { return (at(x, y, 0) + at(x, y, 1) + at(x, y, 2)) / 3; };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) cover.most = std::max(cover.most, coverage(x, y));
    if (cover.most <= 0) return cover;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (coverage(x, y) < kCoveredShare * cover.most) continue;
            cover.pixels.emplace_back(x, y);
            const double r = at(x, y, 0), g = at(x, y, 1), b = at(x, y, 2);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 0.1 * cover.most) cover.grey = false;
        }
    }
    return cover;
}

// Whether any pixel of the box differs between the screen with its marks and without.
bool showsIn(const std::vector<std::uint8_t>& shown, const display::RgbaPixels& bare, int left, int top,
             int right, int bottom) {
    const auto* without = static_cast<const std::uint8_t*>(bare.pixels);
    for (int y = top; y < bottom; ++y) {
        const size_t row = static_cast<size_t>(y) * bare.pitch;
        for (int x = left * 4; x < right * 4; ++x)
            if (shown[row + x] != without[row + x]) return true;
    }
    return false;
}

}  // namespace

std::vector<Mark> measure(const std::function<display::RgbaPixels()>& draw) {
    std::vector<Found> found;
    std::vector<display::ObjectPtr> snow;
    collect(display::stage(), 1, found, snow);
    for (const auto& s : snow) s->isVisible = false;
    // The screen as drawn, to leave out marks that something opaque covers.
    const auto shown = copyOf(draw());
    // The images alone, once in black and once in white, to find the pixels each covers.
    std::vector<display::Color> fills;
    for (const auto& f : found) {
        fills.push_back(f.object->fillColor());
        f.object->isVisible = f.image;
    }
    auto tintImages = [&](double level) {
        for (size_t i = 0; i < found.size(); ++i)
            if (found[i].image) found[i].object->setFillColor(level, level, level, fills[i].a);
    };
    tintImages(0);
    const auto inBlack = copyOf(draw());
    tintImages(1);
    const auto inWhite = copyOf(draw());
    for (size_t i = 0; i < found.size(); ++i) {
        const auto& c = fills[i];
        found[i].object->setFillColor(c.r, c.g, c.b, c.a);
        found[i].object->isVisible = false;
    }
    const auto pixels = draw();
    const auto box = display::letterbox({pixels.width, pixels.height});

    std::vector<Mark> marks;
    for (const auto& f : found) {
        const auto bounds = f.object->contentBounds();
        double x0, y0, x1, y1;
        box.toPixels(bounds.xMin, bounds.yMin, x0, y0);
        box.toPixels(bounds.xMax, bounds.yMax, x1, y1);
        const int left = std::max(0, static_cast<int>(std::floor(x0)));
        const int top = std::max(0, static_cast<int>(std::floor(y0)));
        const int right = std::min(pixels.width, static_cast<int>(std::ceil(x1)));
        const int bottom = std::min(pixels.height, static_cast<int>(std::ceil(y1)));
        if (right <= left || bottom <= top) continue;  // off the screen
        if (!showsIn(shown, pixels, left, top, right, bottom)) continue;

        Mark mark;
        mark.name = f.name;
        const auto& fill = f.object->fillColor();
        mark.colour = {fill.r, fill.g, fill.b};
        mark.x = left;
        mark.y = top;
        mark.width = right - left;
        mark.height = bottom - top;
        std::vector<std::pair<double, colors::RGB>> samples;
        auto sample = [&](int x, int y) {
            const auto under = pixelAt(pixels, x, y);
            samples.emplace_back(colors::contrastRatio(mark.colour, under), under);
        };
        if (f.image) {
            // An image is measured where its picture covers, not over the corners of its box.
            const auto cover = coverOf(inBlack, inWhite, pixels.pitch, left, top, right, bottom);
            if (cover.pixels.empty()) continue;
            // An untinted image is a mark when its picture is white (an icon drawn in white);
            // a picture of its own colours is not.
            if (isWhite(fill) && !(cover.grey && cover.most >= kWhitePicture * f.alpha)) continue;
            const size_t step = std::max<size_t>(1, cover.pixels.size() / (kSamplesAcross * kSamplesAcross));
            for (size_t k = 0; k < cover.pixels.size(); k += step)
                sample(cover.pixels[k].first, cover.pixels[k].second);
        } else {
            for (int i = 0; i < kSamplesAcross; ++i) {
                for (int j = 0; j < kSamplesAcross; ++j)
                    sample(left + (right - left) * (2 * i + 1) / (2 * kSamplesAcross),
                           top + (bottom - top) * (2 * j + 1) / (2 * kSamplesAcross));
            }
        }
        std::sort(samples.begin(), samples.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto& worst = samples[static_cast<size_t>(kWorstShare * static_cast<double>(samples.size()))];
        mark.ratio = worst.first;
        mark.background = worst.second;
        marks.push_back(mark);
    }
    for (const auto& f : found) f.object->isVisible = true;
    for (const auto& s : snow) s->isVisible = true;
    return marks;
}

namespace {
void findNamed(const display::ObjectPtr& object, const std::string& prefix, std::string& found) {
    if (!object->isVisible || object->alpha <= 0) return;
    // Two at once (one fading over the other) read "showcase 3+4", the top one last.
    if (object->name.rfind(prefix, 0) == 0)
        found = found.empty() ? object->name : found + "+" + object->name.substr(prefix.size());
    if (auto group = object->as<display::Group>())
        for (const auto& child : group->children()) findNamed(child, prefix, found);
}
}  // namespace

std::string topmostNamed(const std::string& prefix) {
    std::string found;
    findNamed(display::stage(), prefix, found);
    return found;
}

std::string hex(const colors::RGB& colour) {
    auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", byte(colour.r), byte(colour.g), byte(colour.b));
    return text;
}

std::string describe(const std::string& label, const Mark& mark) {
    auto clean = [](std::string s) {
        for (char& c : s)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        return s;
    };
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", mark.ratio);
    return clean(label) + "\t" + clean(mark.name) + "\t" + hex(mark.colour) + "\t" + hex(mark.background) +
           "\t" + ratio + "\t" + std::to_string(mark.x) + " " + std::to_string(mark.y) + " " +
           std::to_string(mark.width) + " " + std::to_string(mark.height);
}

}  // namespace contrast_marks
