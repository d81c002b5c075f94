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

    // A round picture looks the same however it is turned: it is then drawn upright where its
    // turned self would stand, which a renderer copies far more cheaply than a turned quad.
    bool drawnUpright = false;
    // Drawn at one size for many frames on end (a falling flake), and many of it at once at
    // sizes of their own: the copies of its picture scaled once are then kept for as many sizes
    // as are held, each made once it was asked two frames in a row, so that a size that changes
    // every frame (a pulse) is never made.
    bool drawnAtOneSize = false;

  private:
    std::string path_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace display
