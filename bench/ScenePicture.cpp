/*
 * Flattens the live display tree into a list of sprites in content units. The level's animated
 * objects are first registered by address with row and turner numbers; a walk from the stage then
 * tags the sprites with them, passing alpha, clip box and scrolling down from parent to child. A
 * single reading has no speeds; those come from comparing two readings of the same board.
 */
#include "bench/ScenePicture.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/display/Display.hpp"
#include "game/classes/Level.hpp"

namespace bench {
namespace {

// Keyed by object address, so it holds only while the level's objects live. Without a level the
// maps stay empty.
struct Roles {
    std::map<const display::DisplayObject*, int> rows;     // object -> board row
    std::map<const display::DisplayObject*, int> turners;  // dot group -> turner
    std::map<const display::DisplayObject*, int> pulses;   // dot holder -> turner
    bool roundDots = false;
    const display::DisplayObject* scrolling = nullptr;
};

double degrees(double radians) {
    return radians * 180 / M_PI;
}

// The board's animated pieces, as the level names them.
Roles rolesOf(const game::Level& level, ScenePicture& picture) {
    Roles roles;
    roles.roundDots = level.getLevelData()->getMoveIndicatorType() == "circle";
    const int rows = level.getBoard().getHueCount();
    // The header is row 1 and the footer the last, while picture.rows is indexed from 0.
    roles.rows[level.getSlices().header().get()] = 1;
    roles.rows[level.getSlices().footer().get()] = rows;
    roles.rows[level.getSlices().backdrop().get()] = rows;
    picture.rows.resize(rows);
    for (const auto& block : level.getBlockRegistration()) {
        roles.rows[block->getBase().get()] = block->getTargetRow();
        const int index = static_cast<int>(picture.turners.size());
        Turner turner;
        block->dots().getDotGroup()->localToContent(0, 0, turner.x, turner.y);
        turner.pulse = block->dots().getDotHolder()->alpha;
        picture.turners.push_back(turner);
        roles.turners[block->dots().getDotGroup().get()] = index;
        roles.pulses[block->dots().getDotHolder().get()] = index;
        // The first block of each row of the solved board leads that row's drift.
        const int id = block->getID();
        // With 3 rows, ids 1, 4 and 7 lead rows 0, 1 and 2; id 10 would give row 3 and is turned
        // away by the second test.
        if ((id - 1) % rows == 0 && (id - 1) / rows < rows) {
            picture.rows[(id - 1) / rows] = {block->hue().getCurrentHue(), block->hue().getHue(),
                                             block->hue().getSaturation(), block->hue().getLightness(),
                                             block->hue().isPastel(),      block->hue().getHuePolarity()};
        }
    }
    return roles;
}

class Reader {
  public:
    Reader(ScenePicture& picture, const Roles& roles) : picture_(picture), roles_(roles) {}

    // Children are read in their group's order, and the sprite list keeps it. Alpha multiplies on
    // the way down: a group at 0.5 holding an image at 0.5 with a fill alpha of 0.8 gives a sprite
    // at 0.2. Turner and clip are indices into the picture's lists, -1 for none; the innermost
    // turner wins.
    void read(const display::DisplayObject& object, double outerAlpha, int turner, int clip = -1,
              bool scrolls = false) {
        if (!object.isVisible) return;
        auto pulse = roles_.pulses.find(&object);
        // The pulse is animated, so it stays out of the sprites' own alpha.
        double alpha = pulse != roles_.pulses.end() ? outerAlpha : outerAlpha * object.alpha;
        // Skips the object with all its children. A pulsing holder's own alpha is not in the
        // product, so it is tested apart.
        if (!(alpha > 0) || (pulse != roles_.pulses.end() && !(object.alpha > 0))) return;
        if (auto found = roles_.turners.find(&object); found != roles_.turners.end()) turner = found->second;
        scrolls = scrolls || &object == roles_.scrolling;
        if (auto* group = dynamic_cast<const display::Group*>(&object)) {
            if (group->clip) clip = addClip(*group, clip);
            for (const auto& child : group->children()) read(*child, alpha, turner, clip, scrolls);
        } else if (auto* rect = dynamic_cast<const display::Rect*>(&object)) {
            if (rect->strokeWidth > 0) throw UnreadableScene("an outlined rectangle (" + rect->name + ")");
            if (rect->fillColor().a > 0) add(*rect, alpha * rect->fillColor().a, false, "", turner);
        } else if (auto* image = dynamic_cast<const display::Image*>(&object)) {
            add(*image, alpha * image->fillColor().a, true, image->path(), turner);
        } else if (auto* text = dynamic_cast<const display::Text*>(&object)) {
            if (text->text().empty()) return;
            add(*text, alpha * text->fillColor().a, false, "", turner);
            Sprite& sprite = picture_.sprites.back();
            sprite.isText = true;
            sprite.text = text->text(), sprite.font = text->font(), sprite.textSize = text->size();
        } else {
            throw UnreadableScene("an object of a kind the plain program does not draw (" + object.name +
                                  ")");
        }
        // True only when this call itself added a sprite. For a group, the children have already
        // raised the count, so their last sprite keeps its own clip box instead of getting the
        // group's.
        if (picture_.sprites.size() > drawn_) {
            picture_.sprites.back().clip = clip;
            picture_.sprites.back().scrolls = scrolls;
            drawn_ = picture_.sprites.size();
        }
    }

  private:
    // The group's clip box in content units, within the one it is drawn in already.
    int addClip(const display::Group& group, int outer) {
        ClipBox box;
        group.localToContent(group.clip->xMin, group.clip->yMin, box.xMin, box.yMin);
        group.localToContent(group.clip->xMax, group.clip->yMax, box.xMax, box.yMax);
        // An inner box from 50 to 150 within one from 0 to 100 becomes 50 to 100, so a sprite
        // needs just the one index.
        if (outer >= 0) {
            const ClipBox& around = picture_.clips[static_cast<size_t>(outer)];
            box = {std::max(box.xMin, around.xMin), std::max(box.yMin, around.yMin),
                   std::min(box.xMax, around.xMax), std::min(box.yMax, around.yMax)};
        }
        picture_.clips.push_back(box);
        return static_cast<int>(picture_.clips.size()) - 1;
    }

    void add(const display::DisplayObject& object, double alpha, bool isPicture, const std::string& path,
             int turner) {
        Sprite sprite;
        sprite.isPicture = isPicture;
        sprite.path = path;
        // Local coordinates start at the anchor, so this is the way from there to the centre: a
        // width of 40 gives 20 for anchor 0, 0 for anchor 0.5 and -20 for anchor 1.
        const double lx = (0.5 - object.anchorX) * object.width, ly = (0.5 - object.anchorY) * object.height;
        object.localToContent(lx, ly, sprite.x, sprite.y);
        double ax, ay, bx, by;
        object.localToContent(lx + object.width, ly, ax, ay);
        object.localToContent(lx, ly + object.height, bx, by);
        // Distances measured after the mapping include the parents' scale: 40 units under a group
        // at half scale come out as 20.
        sprite.width = std::hypot(ax - sprite.x, ay - sprite.y);
        sprite.height = std::hypot(bx - sprite.x, by - sprite.y);
        sprite.angle = degrees(std::atan2(ay - sprite.y, ax - sprite.x));
        const auto& color = object.fillColor();
        sprite.r = color.r, sprite.g = color.g, sprite.b = color.b;
        sprite.alpha = alpha;
        if (auto found = roles_.rows.find(&object); found != roles_.rows.end()) sprite.row = found->second;
        sprite.turner = turner;
        sprite.looksSameTurned = isPicture && turner >= 0 && roles_.roundDots;
        picture_.sprites.push_back(sprite);
    }

    ScenePicture& picture_;
    const Roles& roles_;
    size_t drawn_ = 0;
};

// Maps the origin and a point one unit along x, so the angle includes what the parents add; it
// lies between -180 and 180.
double turned(const display::DisplayObject& group) {
    double x0, y0, x1, y1;
    group.localToContent(0, 0, x0, y0);
    group.localToContent(1, 0, x1, y1);
    return degrees(std::atan2(y1 - y0, x1 - x0));
}

}  // namespace

ScenePicture readScene(const game::Level* level, const display::DisplayObject* scrolling) {
    ScenePicture picture;
    picture.contentWidth = display::contentWidth();
    picture.contentHeight = display::contentHeight();
    const auto& background = display::defaultBackground();
    picture.background[0] = background.r, picture.background[1] = background.g,
    picture.background[2] = background.b;
    Roles roles = level ? rolesOf(*level, picture) : Roles{};
    // The turners' angles count from this reading; keep where each group stands now.
    if (level) {
        // The turners were added in this same block order, so the index matches.
        const auto& blocks = level->getBlockRegistration();
        for (size_t i = 0; i < blocks.size(); ++i)
            picture.turners[i].angle = turned(*blocks[i]->dots().getDotGroup());
    }
    roles.scrolling = scrolling;
    if (scrolling) {
        double y = 0;
        scrolling->localToContent(0, 0, picture.scroller.x, y);
    }
    Reader(picture, roles).read(*display::stage(), 1.0, -1);
    return picture;
}

// Stores in the later reading how far things moved since the earlier one, which is the step per
// frame when the readings are one frame apart. Turners are paired by index, so their counts must
// agree.
void learnSteps(ScenePicture& later, const ScenePicture& earlier) {
    if (later.turners.size() != earlier.turners.size())
        throw UnreadableScene("the board changed between two readings");
    for (size_t i = 0; i < later.turners.size(); ++i) {
        Turner& turner = later.turners[i];
        // Takes the short way round: from 179 to -179 degrees the plain difference is -358, and
        // the remainder makes it 2.
        turner.step = std::remainder(turner.angle - earlier.turners[i].angle, 360.0);
        turner.pulseStep = turner.pulse - earlier.turners[i].pulse;
    }
    for (size_t i = 0; i < later.rows.size() && i < earlier.rows.size(); ++i)
        later.rows[i].step = std::abs(later.rows[i].hue - earlier.rows[i].hue);
    later.scroller.step = later.scroller.x - earlier.scroller.x;
}

}  // namespace bench
