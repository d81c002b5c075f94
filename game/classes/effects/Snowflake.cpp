#include "game/classes/effects/Snowflake.hpp"

#include <algorithm>

#include "engine/system/System.hpp"
#include "game/libs/images.hpp"

namespace game {
namespace {

constexpr double kBaseSpeed = 2.5, kFastBaseSpeed = 3;
constexpr int kMinDriftDivisor = 7, kMaxDriftDivisor = 15;
constexpr int kMinBigScale = 2, kMaxBigScale = 4;
constexpr int kMinTopSpeed = 4, kMaxTopSpeed = 7;
constexpr double kLargeScale = 0.6;  // above it a flake has the larger picture and is never big
constexpr double kBigChance = 0.85;  // a draw at least this makes a small flake big
constexpr double kBigAlpha = 0.1;

}  // namespace

std::shared_ptr<Snowflake> Snowflake::create(Options options) {
    auto flake = std::shared_ptr<Snowflake>(new Snowflake());
    flake->name = "snowflake";
    flake->x = flake->originalX = options.settings.x;
    flake->y = options.settings.y;
    flake->drawValues(options);
    if (options.parent) options.parent->insert(flake);
    return flake;
}

void Snowflake::drawValues(const Options& options) {
    // A draw of 0.7 over a divisor of 7 drifts 0.1 units a frame; the next draw picks the side.
    drift_ = sys::random() / sys::random(kMinDriftDivisor, kMaxDriftDivisor);
    if (sys::random() < 0.5) drift_ = -drift_;
    bigScale_ = sys::random(kMinBigScale, kMaxBigScale);
    topSpeed_ = sys::random(kMinTopSpeed, kMaxTopSpeed);
    baseSpeed_ = options.fast ? kFastBaseSpeed : kBaseSpeed;
    choosePicture(options.settings.scale);
}

void Snowflake::choosePicture(double scale) {
    imageName_ = "snowflake1.png";
    if (scale > kLargeScale) {
        imageName_ = "snowflake2.png";
    } else if (sys::random() >= kBigChance) {
        imageName_ = "snowflake3.png";
        big_ = true;
        scale = bigScale_;
    }
    xScale = yScale = scale;
    alpha = big_ ? kBigAlpha : sys::random(2, 10) / 10.0;
    image_ = display::newImage(std::static_pointer_cast<display::Group>(shared_from_this()),
                               std::string(images::SNOW_FOLDER) + imageName_, SIZE, SIZE);
    // Its size never changes as it falls: drawn from its picture scaled once, the snow costs
    // about what its flakes' pixels cost.
    image_->drawnAtOneSize = true;
}

double Snowflake::getFall() const {
    // Base speed 2.5 at scale 0.4 falls 1 unit a frame; at scale 4 it would fall 10, so topSpeed_
    // (4 to 7) caps it.
    return std::min(baseSpeed_ * xScale, static_cast<double>(topSpeed_));
}

void Snowflake::update() {
    x += drift_;
    y += getFall();
}

}  // namespace game
