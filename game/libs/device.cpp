/*
 * Turns the platform's model name and pixel size into one kept record of flags. classify fills a
 * fresh record in order: shape, family, then overrides. get and reload share the kept record, and
 * the engine's reset hook refreshes it.
 */
#include "game/libs/device.hpp"

#include "engine/system/Resets.hpp"

namespace device {
namespace {

// The shipped build forces no store family.
constexpr Overrides kOverrides{};

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Reads d.isTall, so classify must set that first. A 750x1334 iPhone is tall (2668 > 2250) and so
// counts as new; a 1536x2048 iPad is not (4096 < 4608) and gets isNew from its own height test.
void classifyFamily(Device& d, const std::string& model, int pixelHeight) {
    if (startsWith(model, "iP")) {
        d.isiOS = d.isApple = true;
        if (d.isTall && pixelHeight >= 1334) d.isNew = true;
        if (startsWith(model, "iPad")) {
            d.isiPad = true;
            if (pixelHeight >= 2048) d.isNew = d.isiPadRetina = true;
        }
    } else if (startsWith(model, "Mac")) {
        d.isOSX = d.isApple = true;
    } else {
        d.isAndroid = true;
        if (model == "Kindle Fire" || model == "WFJWI" || startsWith(model, "KF"))
            d.isAmazon = true;
        else
            d.isGoogle = true;
    }
}

// Changes the store flags only; isiOS, isOSX and isAndroid still describe the hardware. When
// several are forced, Apple wins over Google and Google over Amazon.
void applyOverrides(Device& d, const Overrides& overrides) {
    d.forceApple = overrides.forceApple;
    d.forceGoogle = overrides.forceGoogle;
    d.forceAmazon = overrides.forceAmazon;
    if (!(d.forceApple || d.forceGoogle || d.forceAmazon)) return;
    d.isApple = d.forceApple;
    d.isGoogle = !d.forceApple && d.forceGoogle;
    d.isAmazon = !d.forceApple && !d.forceGoogle;
}

Device& current() {
    static Device running = [] {
        const auto& facts = sys::facts();
        return classify(facts.model, facts.pixelWidth, facts.pixelHeight, facts.simulator, kOverrides);
    }();
    return running;
}

// Classified again from the machine's facts.
[[maybe_unused]] const bool registered = resets::add("device", [] { reload(); });

}  // namespace

Device classify(const std::string& model, int pixelWidth, int pixelHeight, bool simulator,
                const Overrides& overrides) {
    Device d;
    // Exact integer comparison: height / width > 1.5 without rounding.
    d.isTall = pixelWidth > 0 && 2L * pixelHeight > 3L * pixelWidth;
    d.isSimulator = simulator;
    classifyFamily(d, model, pixelHeight);
    applyOverrides(d, overrides);
    return d;
}

const Device& get() {
    return current();
}

void reload() {
    const auto& facts = sys::facts();
    // Assigned in place, so references handed out by get stay valid and show the new flags.
    current() = classify(facts.model, facts.pixelWidth, facts.pixelHeight, facts.simulator, kOverrides);
}

}  // namespace device
