#pragma once
// Making display objects and the stage they live on.
//   auto group = display::newGroup(parent);
//   auto rect  = display::newRect(group, x, y, w, h);
#include <filesystem>
#include <string>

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

// Device pixels per content unit (picks @2x from 1.3, @4x from 2.3).
double scaleFactor();
void setScaleFactor(double factor);

// Colour shown where nothing is drawn.
void setDefaultBackground(double r, double g, double b);

// Renders a group alone at device resolution into a PNG file. False when it cannot be written.
bool save(const ObjectPtr& object, const std::filesystem::path& file);

}  // namespace display
