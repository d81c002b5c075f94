// The drawings in content/art read as intended: every dot kind keeps its own silhouette when small,
// every line is drawn at one weight, and the logo's figure stands on the word-mark's baseline.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/libs/images.hpp"

namespace {

const std::filesystem::path RESOURCES = TESSIVA_RESOURCES_DIR;
const std::filesystem::path ART = std::filesystem::path(TESSIVA_SOURCE_DIR) / "content/art";

// The alpha channel of a built picture at @4x, four pixels to a unit.
struct Alpha {
    int width = 0, height = 0;
    std::vector<double> values;  // 0 to 1, row by row

    explicit Alpha(const std::string& picture) {
        std::string file = picture.substr(0, picture.size() - 4) + "@4x.png";
        SDL_Surface* loaded = IMG_Load((RESOURCES / file).c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(loaded);
        if (!s) return;
        width = s->w, height = s->h;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                values.push_back(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] / 255.0);
        SDL_FreeSurface(s);
    }
    double at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : values[y * width + x];
    }
    // The lowest row with solid ink among columns [from, to), or -1.
    int inkBottom(int from, int to) const {
        for (int y = height - 1; y >= 0; --y)
            for (int x = from; x < to; ++x)
                if (at(x, y) >= 0.5) return y;
        return -1;
    }
};

// A dot as a player meets it at 4 units, four pixels to the unit: its ink scaled to fill a 16 x 16
// square (so a dot that is only a smaller or shifted copy of another still counts as the same),
// each pixel the average coverage of its area, solid from one half.
constexpr int GRID = 16;
std::vector<bool> silhouette(const Alpha& a) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) > 0.1) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    std::vector<bool> cells(GRID * GRID, false);
    if (right < 0) return cells;
    double side = std::max(right - left + 1, bottom - top + 1), cell = side / GRID;
    double x0 = (left + right + 1 - side) / 2, y0 = (top + bottom + 1 - side) / 2;
    for (int j = 0; j < GRID; ++j) {
        for (int i = 0; i < GRID; ++i) {
            double ax = x0 + i * cell, ay = y0 + j * cell, sum = 0;
            for (int y = int(std::floor(ay)); y < std::ceil(ay + cell); ++y) {
                for (int x = int(std::floor(ax)); x < std::ceil(ax + cell); ++x) {
                    double w = std::min(ax + cell, x + 1.0) - std::max(ax, double(x));
                    double h = std::min(ay + cell, y + 1.0) - std::max(ay, double(y));
                    if (w > 0 && h > 0) sum += a.at(x, y) * w * h;
                }
            }
            cells[j * GRID + i] = sum / (cell * cell) >= 0.5;
        }
    }
    return cells;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string attribute(const std::string& attributes, const std::string& name) {
    static std::map<std::string, std::regex> patterns;  // compiled once per name: the art has many tags
    auto [it, added] = patterns.try_emplace(name);
    if (added) it->second = std::regex("(?:^|\\s)" + name + "\\s*=\\s*\"([^\"]*)\"");
    std::smatch found;
    return std::regex_search(attributes, found, it->second) ? found[1].str() : "";
}

}  // namespace

TEST(Art, DotKindsKeepTheirOwnSilhouetteAtFourUnits) {
    // An eighth of the square: more than edge noise, well under what two different shapes differ by.
    constexpr int MARGIN = GRID * GRID / 8;
    struct Dot {
        std::string kind, name;
        std::vector<bool> cells;
    };
    std::vector<Dot> dots;
    for (const std::string prefix : {"", "holiday/"}) {
        for (const std::string kind : images::INDICATOR_KINDS) {
            Alpha alpha(images::indicatorPath(prefix + kind));
            ASSERT_GT(alpha.width, 0) << prefix + kind << " is not built";
            dots.push_back({kind, prefix + kind, silhouette(alpha)});
        }
    }
    // Chapter 1 shows the plain circle beside the holiday kinds, so the sets are compared across too;
    // only the two pictures of one kind may look alike.
    for (size_t a = 0; a < dots.size(); ++a) {
        for (size_t b = a + 1; b < dots.size(); ++b) {
            if (dots[a].kind == dots[b].kind) continue;
            int differing = 0;
            for (int i = 0; i < GRID * GRID; ++i) differing += dots[a].cells[i] != dots[b].cells[i];
            EXPECT_GE(differing, MARGIN) << dots[a].name << " and " << dots[b].name << " look alike";
        }
    }
}

TEST(Art, EveryStrokeIsTwoUnits) {
    // Tags in order; a stroke and its width are inherited from the enclosing groups, and a scaling
    // transform or a view box other than the drawing's size would change the weight on screen.
    static const std::regex tag(R"(<(/?)([A-Za-z][\w:-]*)([^>]*?)(/?)>)");
    static const std::regex comment(R"(<!--[\s\S]*?-->)");
    static const std::regex scaling("scale|matrix|skew");
    static const std::vector<std::string> shapes = {"path",    "circle",  "rect", "line", "polyline",
                                                    "polygon", "ellipse", "use",  "text"};
    struct Paint {
        std::string stroke, width;
        bool scaled = false;
    };
    int strokes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ART)) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = std::filesystem::relative(entry.path(), ART).string();
        const std::string svg = std::regex_replace(readFile(entry.path()), comment, "");
        std::vector<Paint> stack = {{}};
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
             ++it) {
            const std::smatch& m = *it;
            if (m[1] == "/") {
                if (stack.size() > 1) stack.pop_back();
                continue;
            }
            const std::string element = m[2], attributes = m[3];
            Paint paint = stack.back();
            if (std::string s = attribute(attributes, "stroke"); !s.empty()) paint.stroke = s;
            if (std::string w = attribute(attributes, "stroke-width"); !w.empty()) {
                EXPECT_EQ(w, "2") << name << ": <" << element << "> declares stroke-width " << w;
                paint.width = w;
            }
            EXPECT_EQ(attribute(attributes, "style").find("stroke"), std::string::npos)
                << name << ": a stroke set through style escapes this check";
            if (std::regex_search(attribute(attributes, "transform"), scaling)) paint.scaled = true;
            if (element == "svg") {
                std::string size =
                    "0 0 " + attribute(attributes, "width") + " " + attribute(attributes, "height");
                EXPECT_EQ(attribute(attributes, "viewBox"), size)
                    << name << ": the view box scales the drawing";
            }
            const bool stroked = !paint.stroke.empty() && paint.stroke != "none";
            if (stroked && std::find(shapes.begin(), shapes.end(), element) != shapes.end()) {
                ++strokes;
                EXPECT_EQ(paint.width, "2") << name << ": a <" << element << "> stroked at "
                                            << (paint.width.empty() ? "the default 1" : paint.width);
                EXPECT_FALSE(paint.scaled)
                    << name << ": a <" << element << "> stroked under a scaling transform";
            }
            if (m[4] != "/") stack.push_back(paint);
        }
    }
    EXPECT_GT(strokes, 40);  // the line icons were found at all
}

TEST(Art, LogoFigureStandsOnTheWordMarkBaseline) {
    // The splash shows the word-mark and the figure as two marks laid over each other; the home menu
    // shows the logo where they were. All three are one figure on one baseline.
    Alpha logo("assets/img/home/logo.png"), word("assets/img/home/logo-basic.png"),
        figure("assets/img/home/logo-3.png");
    ASSERT_GT(logo.width, 0);
    ASSERT_EQ(word.width, logo.width);
    ASSERT_EQ(figure.width, logo.width);
    int figureLeft = figure.width;
    for (int x = 0; x < figure.width && figureLeft == figure.width; ++x)
        if (figure.inkBottom(x, x + 1) >= 0) figureLeft = x;
    ASSERT_LT(figureLeft, figure.width) << "logo-3 is empty";
    EXPECT_LT(word.inkBottom(figureLeft, word.width), 0) << "the word-mark runs into the figure";

    const int baseline = word.inkBottom(0, word.width), UNIT = 4;
    // Round letters overshoot the baseline by a fraction of a unit; a figure below it by more.
    EXPECT_NEAR(figure.inkBottom(figureLeft, figure.width), baseline, UNIT) << "logo-3";
    EXPECT_NEAR(logo.inkBottom(figureLeft, logo.width), baseline, UNIT) << "logo's figure";
    EXPECT_NEAR(logo.inkBottom(0, figureLeft), baseline, UNIT) << "logo's word";

    double largest = 0;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x)
            largest = std::max(largest, std::abs(logo.at(x, y) - std::max(word.at(x, y), figure.at(x, y))));
    EXPECT_LT(largest, 0.1) << "the two intro marks together are not the home logo";
}
