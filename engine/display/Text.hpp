#pragma once
// One line of text in a named font. Its width and height are its measured extent in content
// units; they follow every change of text, font or size.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace display {

class Text : public DisplayObject {
  public:
    Text(std::string text, std::string font, double size);

    // The text, its font name and its size in content units; each setter measures again.
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& font() const { return font_; }
    void setFont(const std::string& font);
    double size() const { return size_; }
    void setSize(double size);
    // Grows whenever text, font or size change, so drawings of an older state can be dropped.
    uint64_t revision() const { return revision_; }

  private:
    void measure();
    std::string text_;
    std::string font_;
    double size_;
    uint64_t revision_ = 0;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace display
