#pragma once
// A picture from the resource tree, drawn at the content size asked for whatever its pixels.
// "assets/img/x.png" is drawn from "x@2x.png" or "x@4x.png" when the scale factor calls for it.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace display {

class Image : public DisplayObject {
  public:
    explicit Image(std::string path) : path_(std::move(path)) {}
    // The resource path as the game asked for it.
    const std::string& path() const { return path_; }

    // Drawn at one size for many frames on end (a falling flake): the software renderer then
    // copies it from its picture scaled once to that size rather than stretching it every frame.
    // A copy samples the picture smoothly, a stretch texel by texel, so the two differ by a step
    // or two at soft edges; whatever must stay byte for byte as it was leaves this off.
    bool drawnAtOneSize = false;

  private:
    std::string path_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace display
