#pragma once
// One falling flake of the holiday snow. It draws its own look when it is made (drift, speeds,
// picture, alpha) and moves one step each time the snow module updates it; the module removes
// it once it has left the screen.
//   auto flake = Snowflake::create({.parent = layer, .settings = {.x = 40, .y = -10, .scale = 0.4}});
//   flake->update();  // once a frame
#include <memory>
#include <string>

#include "engine/display/Display.hpp"

namespace game {

class Snowflake : public display::Group {
  public:
    struct Settings {
        double x = 0, y = 0;
        double scale = 1;  // of the 32-unit picture
    };

    struct Options {
        display::GroupPtr parent{};
        Settings settings{};
        bool fast = false;  // the newer devices' quicker fall
    };

    // The size every flake picture is drawn at before its scale.
    static constexpr double SIZE = 32;

    // Makes a flake at its place in the parent with values of its own.
    static std::shared_ptr<Snowflake> create(Options options);

    // One frame: across by the drift, down by the smaller of base speed × scale and top speed.
    void update();

    // What the flake drew when it was made.
    double getDrift() const { return drift_; }
    int getBigScale() const { return bigScale_; }
    int getTopSpeed() const { return topSpeed_; }
    double getBaseSpeed() const { return baseSpeed_; }
    // The scale it is drawn at: the one asked for, or its big scale for a big faint flake.
    double getScale() const { return xScale; }
    // "snowflake1.png", "snowflake2.png" or "snowflake3.png".
    const std::string& getImageName() const { return imageName_; }
    bool isBig() const { return big_; }
    // How far it falls each frame.
    double getFall() const;
    const display::ImagePtr& getImage() const { return image_; }

  private:
    Snowflake() = default;
    void drawValues(const Options& options);
    void choosePicture(double scale);

    double drift_ = 0;
    int bigScale_ = 0, topSpeed_ = 0;
    double baseSpeed_ = 0;
    bool big_ = false;
    std::string imageName_;
    display::ImagePtr image_;
};

using SnowflakePtr = std::shared_ptr<Snowflake>;

}  // namespace game
