#pragma once
// Small helpers the game builds its display with: anchoring, groups, texts, buttons with
// enlarged touch areas, and two helpers for JSON records (a copy and a one-line print for logs).
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/Display.hpp"

namespace utils {

// Anchors: the point of the object (fractions of its width and height) its position refers to.
void setAnchor(const display::ObjectPtr& object, double x, double y);
void setAnchorTopLeft(const display::ObjectPtr& object);
void setAnchorTopCenter(const display::ObjectPtr& object);
void setAnchorTopRight(const display::ObjectPtr& object);
void setAnchorCenterLeft(const display::ObjectPtr& object);
void setAnchorCenter(const display::ObjectPtr& object);
void setAnchorCenterRight(const display::ObjectPtr& object);
void setAnchorBottomLeft(const display::ObjectPtr& object);
void setAnchorBottomCenter(const display::ObjectPtr& object);
void setAnchorBottomRight(const display::ObjectPtr& object);

// A new empty group in the parent; no parent gives no group.
display::GroupPtr createGroup(const display::GroupPtr& parent);

struct TextOptions {
    display::GroupPtr parent{};
    std::string copy{};  // the text
    double x = 0, y = 0;
    std::string font{};
    double size = 0;
    std::optional<std::string> color{};  // six-digit hex; without it the default fill stays
    // Each pair applies only when both halves are given.
    std::optional<double> anchorX{}, anchorY{};
    std::optional<double> offsetX{}, offsetY{};
};

// A text whose anchor point stands at (x, y), remembered as its original position, then moved
// by the offsets.
display::TextPtr createText(const TextOptions& options);

// An invisible rectangle that takes touches for a smaller object.
class HitArea : public display::Rect {
  public:
    // The object that handles the area's touches, for the handler to reach.
    std::weak_ptr<display::DisplayObject> manager;
};

// A hit area in the parent, centred on the object's position, padding larger than the object in
// each direction (half on each side). Visible at alpha 0.1 only in the simulator with debug on.
std::shared_ptr<HitArea> createHitArea(const display::GroupPtr& parent, const display::ObjectPtr& object,
                                       double padding, bool debug = false);

struct Icon {
    std::string path{};
    double w = 0, h = 0;
};

struct ButtonOptions {
    display::GroupPtr parent{};  // a group made for the button; it is moved to (x, y)
    Icon icon{};
    double iconalpha = 1;
    double buffer = 20;  // the hit area's padding
    bool debug = false;
    std::weak_ptr<display::DisplayObject> manager{};
    double x = 0, y = 0;
};

struct Button {
    std::shared_ptr<HitArea> hitArea;  // attach the touch handler here
    display::ImagePtr icon;
};

// An icon button: the icon at the group's origin with a hit area over it. No parent, no button.
Button createButton(const ButtonOptions& options);

// A copy of a record. JSON values never share or contain themselves, so a plain copy is already
// a deep one with every nested record copied.
nlohmann::json deepcopy(const nlohmann::json& value);

// One line for logs: "{" list values in order, then key=value entries, joined by "," "}".
// JSON has no table with both a list part and keyed entries, so the list part of an object is
// read from its keys "1", "2", ... counted up from 1 while present; an array is all list part.
// Identifier keys are written bare, others in brackets (integers as numbers, the rest quoted).
// Texts go in double quotes with inner ones escaped, or in single quotes when they hold double
// quotes and no single quote; line breaks are written as \n.
std::string printTable(const nlohmann::json& value);

}  // namespace utils
