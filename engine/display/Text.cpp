#include "engine/display/Text.hpp"

#include "engine/display/Display.hpp"
#include "engine/display/Fonts.hpp"

namespace display {

Text::Text(std::string text, std::string font, double size)
    : text_(std::move(text)), font_(std::move(font)), size_(size) {
    measure();
}

void Text::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    ++revision_;
    measure();
}

void Text::setFont(const std::string& font) {
    if (font == font_) return;
    font_ = font;
    ++revision_;
    measure();
}

void Text::setSize(double size) {
    if (size == size_) return;
    size_ = size;
    ++revision_;
    measure();
}

void Text::measure() {
    // Measured in the pixels it is drawn in on the device, so the box matches the drawing exactly.
    double scale = scaleFactor();
    int pixels = fonts::pixelSize(size_, scale);
    int w = 0, h = 0;
    if (!fonts::measure(fonts::open(font_, pixels), text_, w, h)) {
        width = height = 0;
        return;
    }
    width = w / scale;
    height = h / scale;
}

}  // namespace display
