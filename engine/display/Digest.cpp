/*
 * Boils the stage down to one 64-bit number that can be compared between frames to tell whether
 * the picture changed. pictureDigest() hashes the screen-wide values first, then walks the tree
 * from the stage, parents before children. Each word is mixed into the running hash, so the order
 * of the calls counts: swapping two siblings gives another digest.
 */
#include "engine/display/Digest.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/display/Display.hpp"

namespace display {
namespace {

class Fingerprint {
  public:
    void add(uint64_t word) {
        // One multiply-xorshift round a word: cheap, and every bit of the word reaches the rest.
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
    void add(double value) {
        uint64_t bits = 0;
        // The raw bits are hashed, so the smallest change counts, and 0.0 and -0.0 differ.
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(int value) { add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
    // A colour as the renderer turns it into bytes, alpha included.
    void add(const Color& color, double alpha) {
        // Changes too small to alter a byte leave the digest alone: 0.5 and 0.501 both become 128.
        auto byte = [](double v) {
            return static_cast<uint64_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
        };
        // Red takes the lowest 8 bits and alpha the highest, so opaque red packs to 0xFF0000FF.
        add(byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a * alpha) << 24);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

void addObject(Fingerprint& print, const DisplayObject& object, double outerAlpha) {
    // A group's alpha is not hashed itself but reaches the digest through its descendants'
    // colours: an opaque fill at 0.5 inside a group at 0.5 gets 0.25, byte 64.
    const double alpha = outerAlpha * object.alpha;
    // The negated test also hides a NaN alpha. Children are skipped, so changes beneath a hidden
    // group do not alter the digest.
    if (!object.isVisible || !(alpha > 0)) {
        print.add(uint64_t{0});  // a hidden object still holds its place in the order
        return;
    }
    print.add(object.serial());
    for (double value : {object.x, object.y, object.rotation, object.xScale, object.yScale}) print.add(value);
    if (auto* group = dynamic_cast<const Group*>(&object)) {
        if (group->clip) {
            for (double value : {group->clip->xMin, group->clip->yMin, group->clip->xMax, group->clip->yMax})
                print.add(value);
        }
        // The count marks where the group ends, so moving its last child out to become its next
        // sibling changes the digest.
        print.add(static_cast<uint64_t>(group->numChildren()));
        for (const auto& child : group->children()) addObject(print, *child, alpha);
        return;
    }
    for (double value : {object.anchorX, object.anchorY, object.width, object.height}) print.add(value);
    print.add(object.fillColor(), alpha);
    if (auto* rect = dynamic_cast<const Rect*>(&object)) {
        print.add(rect->strokeWidth);
        print.add(rect->strokeColor(), alpha);
    } else if (auto* image = dynamic_cast<const Image*>(&object)) {
        print.add(static_cast<uint64_t>(std::hash<std::string>{}(image->path())));
    } else if (auto* text = dynamic_cast<const Text*>(&object)) {
        print.add(text->revision());
    }
}

}  // namespace

uint64_t pictureDigest() {
    Fingerprint print;
    print.add(stageGeneration());
    print.add(contentWidth());
    print.add(contentHeight());
    const Bounds screen = screenBounds();
    for (double value : {screen.xMin, screen.yMin, screen.xMax, screen.yMax, scaleFactor()}) print.add(value);
    print.add(defaultBackground(), 1.0);
    addObject(print, *stage(), 1.0);
    return print.value();
}

}  // namespace display
