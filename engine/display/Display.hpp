#pragma once
// Making display objects and the stage they live on.
//   auto group = display::newGroup(parent);
//   auto rect  = display::newRect(group, x, y, w, h);
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Rect.hpp"
#include "engine/display/Text.hpp"

namespace display {

// Each new object is added on top of its parent; a null parent leaves it unattached.
GroupPtr newGroup(const GroupPtr& parent);
RectPtr newRect(const GroupPtr& parent, double x, double y, double width, double height);
ImagePtr newImage(const GroupPtr& parent, const std::string& path, double width, double height);
TextPtr newText(const GroupPtr& parent, const std::string& text, double x, double y, const std::string& font,
                double size);

// The stage, bottom to top: background layer, scene layer, overlay layer (above every scene).
GroupPtr stage();
GroupPtr backgroundLayer();
GroupPtr sceneLayer();
GroupPtr overlayLayer();

// The logical content area every position is written in.
double contentWidth();
double contentHeight();
void setContentSize(double width, double height);

// The device's screen in pixels; the content area is letterboxed into it. Until it is set (and
// after a size of 0) the screen is taken to be the content area itself.
void setScreenSize(int pixelWidth, int pixelHeight);
// The whole screen in content units, for layouts that must reach its edges. The content area
// runs from 0, 0 to contentWidth(), contentHeight(); the spare space of the letterbox lies
// outside it: on a screen wider than the content the left bound is negative and the right one
// past contentWidth(), on a taller one the bottom bound is past contentHeight() (the top stays 0).
Bounds screenBounds();

// Device pixels per content unit (picks @2x from 1.3, @4x from 2.3).
double scaleFactor();
void setScaleFactor(double factor);

// Colour shown where nothing is drawn.
void setDefaultBackground(double r, double g, double b);
const Color& defaultBackground();

// Throws the whole display tree away and builds an empty stage with fresh layers. Content size,
// screen size, scale factor and background are launch settings and stay as they are.
void resetStage();
// Counts resets; caches built for one world are dropped when it changes.
uint64_t stageGeneration();

// Objects under a content point that have a touch listener, top-most first. An object takes part
// while it is visible with alpha above 0, or when it is hit-testable; the same rule applies to
// every group on the way down, so a hidden scene keeps its touch shields to itself. A group with a
// listener is under the point when one of its taking-part descendants is, and is listed after them.
std::vector<ObjectPtr> hitTest(double x, double y);

// Renders a group alone at device resolution into a PNG file. False when it cannot be written.
bool save(const ObjectPtr& object, const std::filesystem::path& file);

}  // namespace display
