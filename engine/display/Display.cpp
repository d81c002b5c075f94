/*
 * Keeps the one stage of the process, a root group with three layers, together with the launch
 * settings. Functions that hand out the stage or a layer build the tree on first use, while the
 * settings are reached without building it. The factories fill in an object and then insert it
 * into its parent; hit testing walks the same tree from the root down.
 */
#include "engine/display/Display.hpp"

#include "engine/display/Fonts.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Letterbox.hpp"

namespace display {
namespace {

struct Stage {
    GroupPtr root, background, scene, overlay;
    double contentWidth = 320, contentHeight = 480;
    double scaleFactor = 1;
    int screenWidth = 0, screenHeight = 0;  // device pixels; 0 until the launch sets them
    Color background_{0, 0, 0, 1};
    uint64_t generation = 0;
};

Stage& state() {
    static Stage stage;
    return stage;
}

// Insertion order is stacking order: the background goes in first and lies lowest, the overlay
// last and on top.
void build(Stage& s) {
    s.root = std::make_shared<Group>();
    s.root->name = "stage";
    s.background = newGroup(s.root);
    s.background->name = "background";
    s.scene = newGroup(s.root);
    s.scene->name = "scene";
    s.overlay = newGroup(s.root);
    s.overlay->name = "overlay";
}

Stage& stageBuilt() {
    Stage& s = state();
    if (!s.root) build(s);
    return s;
}

// The hit-test rule for one level of the tree.
bool takesPart(const DisplayObject& object) {
    return (object.isVisible && object.alpha > 0) || object.isHitTestable;
}

// Collects hits below `object` top-most first; true when the object or a descendant is hit.
bool collectHits(const ObjectPtr& object, const Affine& outer, double x, double y,
                 std::vector<ObjectPtr>& out) {
    // Ends the whole branch: a visible child with a listener is not reached through a hidden
    // group.
    if (!takesPart(*object)) return false;
    Affine map = outer * placementOf(*object);
    Affine inverse;
    if (!map.invert(inverse)) return false;
    double lx, ly;
    inverse.apply(x, y, lx, ly);
    bool hit = false;
    if (auto* group = dynamic_cast<Group*>(object.get())) {
        const auto& clip = group->clip;
        if (clip && !boxContains(boxOf(*clip), lx, ly)) return false;
        const auto& children = group->children();
        // The test runs before the decrement, so the unsigned index stops at 0: three children are
        // visited as 2, 1, 0. A hit does not end the loop, since objects further down must be
        // listed too.
        for (size_t i = children.size(); i-- > 0;) {
            if (collectHits(children[i], map, x, y, out)) hit = true;
        }
    } else {
        hit = boxContains(localBox(*object), lx, ly);
    }
    // Added after the children, which lists a group behind its descendants. A hit without a
    // listener still returns true, so a plain rectangle makes its listening group count as hit.
    if (hit && object->hasTouchListener()) out.push_back(object);
    return hit;
}

}  // namespace

GroupPtr newGroup(const GroupPtr& parent) {
    auto group = std::make_shared<Group>();
    if (parent) parent->insert(group);
    return group;
}

// The position is that of the anchor, by default the centre: x 100, y 50, width 40, height 20
// covers 80 to 120 across and 40 to 60 down.
RectPtr newRect(const GroupPtr& parent, double x, double y, double width, double height) {
    auto rect = std::make_shared<Rect>();
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    if (parent) parent->insert(rect);
    return rect;
}

ImagePtr newImage(const GroupPtr& parent, const std::string& path, double width, double height) {
    auto image = std::make_shared<Image>(path);
    image->width = width;
    image->height = height;
    if (parent) parent->insert(image);
    return image;
}

TextPtr newText(const GroupPtr& parent, const std::string& text, double x, double y, const std::string& font,
                double size) {
    auto label = std::make_shared<Text>(text, font, size);
    label->x = x;
    label->y = y;
    if (parent) parent->insert(label);
    return label;
}

GroupPtr stage() {
    return stageBuilt().root;
}
GroupPtr backgroundLayer() {
    return stageBuilt().background;
}
GroupPtr sceneLayer() {
    return stageBuilt().scene;
}
GroupPtr overlayLayer() {
    return stageBuilt().overlay;
}

double contentWidth() {
    return state().contentWidth;
}
double contentHeight() {
    return state().contentHeight;
}
void setContentSize(double width, double height) {
    if (width > 0 && height > 0) {
        state().contentWidth = width;
        state().contentHeight = height;
    }
}

// One side of 0 or less clears both: 1080 by 0 is stored as 0 by 0, and screenBounds() then
// returns the content area.
void setScreenSize(int pixelWidth, int pixelHeight) {
    bool known = pixelWidth > 0 && pixelHeight > 0;
    state().screenWidth = known ? pixelWidth : 0;
    state().screenHeight = known ? pixelHeight : 0;
}

Bounds screenBounds() {
    const Stage& s = state();
    if (s.screenWidth <= 0 || s.screenHeight <= 0) return {0, 0, s.contentWidth, s.contentHeight};
    Letterbox box = letterbox(Viewport{s.screenWidth, s.screenHeight});
    Bounds bounds;
    box.toContent(0, 0, bounds.xMin, bounds.yMin);
    box.toContent(s.screenWidth, s.screenHeight, bounds.xMax, bounds.yMax);
    return bounds;
}

double scaleFactor() {
    return state().scaleFactor;
}
void setScaleFactor(double factor) {
    if (factor > 0) state().scaleFactor = factor;
}

void setDefaultBackground(double r, double g, double b) {
    state().background_ = {r, g, b, 1};
}
const Color& defaultBackground() {
    return state().background_;
}

void resetStage() {
    Stage& s = state();
    // Moving the root out keeps the old tree whole while the new one is built, so anything its
    // destruction runs already finds the new stage and generation.
    GroupPtr old = std::move(s.root);
    build(s);
    ++s.generation;
    old.reset();  // the old tree goes now; objects kept elsewhere become detached
    fonts::reset();
}

uint64_t stageGeneration() {
    return state().generation;
}

std::vector<ObjectPtr> hitTest(double x, double y) {
    std::vector<ObjectPtr> hits;
    collectHits(stage(), Affine{}, x, y, hits);
    return hits;
}

}  // namespace display
