/*
 * Builds one tall sheet of pictures and type samples and saves it to the file named on the command
 * line. The option's callback stores that name, isAsked tests it, and run passes it to
 * display::save, so the option has to be applied before run. The sheet is stacked downwards: each
 * helper is told its top edge and returns the height it used, which places the next one. Inside a
 * band, Flow hands out positions, and the background rectangle takes its final height only once
 * everything has been placed.
 */
#include "game/libs/contact_sheet.hpp"

#include <algorithm>
#include <iostream>
#include <string>

#include "engine/display/Display.hpp"
#include "engine/native/Native.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/images.hpp"

namespace contact_sheet {

namespace {

constexpr double WIDTH = 960;
constexpr double MARGIN = 16;
constexpr double GAP = 14;

// An empty path means no sheet was asked for. Keeping the static inside the function constructs it
// on first use, whichever source file calls first.
std::filesystem::path& askedFile() {
    static std::filesystem::path file;
    return file;
}

struct Hue {
    const char* hex;
    bool darkAccent;  // light hues carry black icons, as blocks and menus do
};
// The intro's red, two chapter hues, a deep holiday red and a pale one that needs black.
const Hue HUES[] = {{"bb1b4c", false}, {"6da09c", false}, {"5e000b", false}, {"ded6a8", true}};

// Places items left to right, wrapping at the sheet's width; returns the height used.
class Flow {
  public:
    explicit Flow(double top) : x_(MARGIN), y_(top), top_(top) {}
    // Where the next item of this size goes.
    void place(double width, double height, double& x, double& y) {
        // Items of width 300 land at x 16, 330 and 644; the third ends exactly at 944, the limit,
        // so it still fits, and the fourth wraps. The second test stops an item wider than the
        // sheet from leaving an empty row above itself.
        if (x_ + width > WIDTH - MARGIN && x_ > MARGIN) {
            x_ = MARGIN;
            y_ += row_ + GAP;
            row_ = 0;
        }
        x = x_;
        y = y_;
        x_ += width + GAP;
        row_ = std::max(row_, height);
    }
    // Counts the tallest item of the row still being filled, with no gap after it.
    double height() const { return y_ + row_ - top_; }

  private:
    double x_, y_, top_, row_ = 0;
};

// One band of the hue with every picture on it, tinted like the game tints it.
double addImageBand(const display::GroupPtr& sheet, double top, const Hue& hue) {
    // The height of 10 is provisional. The rectangle is created before the pictures so that it
    // lies behind them.
    auto band = display::newRect(sheet, 0, top, WIDTH, 10);
    band->anchorX = band->anchorY = 0;
    auto rgb = colors::hexToRGB(hue.hex);
    band->setFillColor(rgb.r, rgb.g, rgb.b);
    Flow flow(top + MARGIN);
    for (const images::Picture& picture : images::all()) {
        // The first size sets both the space reserved and the size drawn, so every picture must
        // list at least one.
        const images::Size& size = picture.sizes.front();
        double x, y;
        flow.place(size.width, size.height, x, y);
        auto image = display::newImage(sheet, picture.path, size.width, size.height);
        image->anchorX = image->anchorY = 0;
        image->x = x;
        image->y = y;
        if (picture.tinted && hue.darkAccent) image->setFillColor(0, 0, 0);
    }
    // The flow began one margin below the top, so two margins leave equal space above and below.
    band->height = flow.height() + 2 * MARGIN;
    return band->height;
}

// One line per theme: each kind of text in its face and size, named by its kind.
double addThemeLines(const display::GroupPtr& sheet, double top, const std::string& key,
                     const fonts::Theme& theme, const std::string& sample) {
    Flow flow(top);
    auto addText = [&](const std::string& kind, const fonts::TextStyle& style) {
        auto text = display::newText(sheet, kind + " " + sample, 0, 0, theme.fontOf(style), style.size);
        text->anchorX = text->anchorY = 0;
        text->setFillColor(0.1, 0.1, 0.1);
        double x, y;
        // The text is created at 0, 0 and moved afterwards, because its width and height are known
        // only once it exists.
        flow.place(text->width, text->height, x, y);
        text->x = x;
        text->y = y;
    };
    auto label = display::newText(sheet, key, 0, 0, fonts::families().raleway.at("bold"), 10);
    label->anchorX = label->anchorY = 0;
    label->setFillColor(0.73, 0.11, 0.3);
    double x, y;
    flow.place(label->width, label->height, x, y);
    label->x = x;
    label->y = y;
    for (const auto& [kind, style] : theme.texts) addText(kind, style);
    for (const auto& [kind, style] : theme.menu) addText("menu " + kind, style);
    // The gap is part of the returned height, so the caller can add up results without spacing the
    // themes itself.
    return flow.height() + GAP;
}

double addTextBand(const display::GroupPtr& sheet, double top) {
    auto band = display::newRect(sheet, 0, top, WIDTH, 10);
    band->anchorX = band->anchorY = 0;
    band->setFillColor(1, 1, 1);
    double y = top + MARGIN;
    for (const auto& [key, theme] : fonts::THEMES()) y += addThemeLines(sheet, y, key, theme, "123");
    // The international records, in each face the international font can be.
    const fonts::Family& noto = fonts::families().noto;
    const std::pair<const char*, const char*> scripts[] = {{"italic", "Crème brûlée, Съешь ещё"},
                                                           {"ja", "日本語の文字"},
                                                           {"ko", "한국어 글자"},
                                                           {"zh", "简体中文"}};
    for (const auto& [style, sample] : scripts) {
        // Works on a copy, so replacing the font leaves the shared international settings as they
        // were.
        fonts::Theme chapter = fonts::INTERNATIONAL().SETTINGS.at("chapter");
        chapter.font = noto.at(style);
        y += addThemeLines(sheet, y, std::string("international ") + style, chapter, sample);
    }
    band->height = y - top + MARGIN;
    return band->height;
}

}  // namespace

app::ExtraOption option() {
    app::ExtraOption extra;
    extra.name = "--contact-sheet";
    extra.valueName = "FILE";
    extra.help = "draw every picture and typographic theme into a PNG, then quit";
    extra.apply = [](const std::string& value) -> std::string {
        // An empty name is refused here because askedFile uses an empty path to mean that nothing
        // was asked.
        if (value.empty()) return "--contact-sheet needs a file name";
        askedFile() = value;
        return "";
    };
    extra.givesHeadlessWork = true;
    return extra;
}

bool isAsked() {
    return !askedFile().empty();
}

display::GroupPtr build() {
    auto sheet = display::newGroup(nullptr);
    double y = 0;
    for (const Hue& hue : HUES) y += addImageBand(sheet, y, hue);
    addTextBand(sheet, y);
    return sheet;
}

void run() {
    bool saved = display::save(build(), askedFile());
    if (!saved) std::cerr << "tessiva3: cannot write the contact sheet " << askedFile() << "\n";
    native::requestExit(saved ? 0 : 1);
}

}  // namespace contact_sheet
