#include "game/config.hpp"

#include "engine/system/System.hpp"

namespace config {
namespace {

// ⌈numerator / denominator⌉ for positive whole numbers, without floating-point error.
long ceilDivide(long numerator, long denominator) {
    return (numerator + denominator - 1) / denominator;
}

// The ratio is pixel height over pixel width; these compare it exactly.
bool ratioAbove(int width, int height, long num, long den) {
    return height * den > width * num;
}

}  // namespace

ContentSize contentSize(const device::Device& device, int pixelWidth, int pixelHeight) {
    ContentSize size;
    if (pixelWidth <= 0 || pixelHeight <= 0) return size;
    long w = pixelWidth, h = pixelHeight;
    if (device.isOSX) {
        size.width = ratioAbove(pixelWidth, pixelHeight, 3, 2) ? 320 : ceilDivide(480 * w, h);
        bool below = h * 2 < w * 3;
        size.height = below ? 480 : ceilDivide(320 * h, w);
    } else if (device.isiPad) {
        size.width = 360;
    } else if (device.isiOS && device.isTall) {
        size.height = 568;
    } else {
        size.height = ratioAbove(pixelWidth, pixelHeight, 172, 100) ? 570 : 320.0 * h / w;
    }
    return size;
}

ContentSize contentSize() {
    const auto& facts = sys::facts();
    return contentSize(device::get(), facts.pixelWidth, facts.pixelHeight);
}

}  // namespace config
