#pragma once
// What kind of device the game runs on, worked out once from the model name and the screen's
// pixel size. The rest of the game branches on these flags: stores and services, tablet
// layouts, effects for fast screens.
#include <string>

#include "engine/system/System.hpp"

namespace device {

// Build overrides that force one store family; all off in shipped builds.
struct Overrides {
    bool forceApple = false;
    bool forceGoogle = false;
    bool forceAmazon = false;
};

struct Device {
    bool isiOS = false;
    bool isOSX = false;
    bool isAndroid = false;
    bool isApple = false;
    bool isGoogle = false;
    bool isAmazon = false;
    bool isiPad = false;
    bool isiPadRetina = false;
    bool isTall = false;  // more than 1.5 pixels high for each pixel wide
    bool isNew = false;   // a newer high-resolution screen
    bool isSimulator = false;
    bool forceApple = false;
    bool forceGoogle = false;
    bool forceAmazon = false;
};

// Classifies a device from what the platform reports.
Device classify(const std::string& model, int pixelWidth, int pixelHeight, bool simulator,
                const Overrides& overrides = {});

// The running device, classified from the system facts on first use.
const Device& get();

// Classifies the running device again (after the facts change: launch, tests).
void reload();

}  // namespace device
