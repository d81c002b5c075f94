#pragma once
// What a scene shows, read once from the display tree into plain data: every rectangle, picture
// and text the stage draws, in draw order and in content units, the boxes that clip them, and what
// moves from frame to frame (on a level the dot groups that turn and pulse and the rows whose hue
// drifts; on the chapter selector the strip that scrolls). A plain program draws it.
#include <stdexcept>
#include <string>
#include <vector>

namespace display {
class DisplayObject;
}
namespace game {
class Level;
}

namespace bench {

// One thing drawn: a filled rectangle, a picture tinted by its colour, or a line of text.
struct Sprite {
    bool isPicture = false;
    std::string path;  // the picture's resource path
    bool isText = false;
    std::string text, font;        // a text's words and font name
    double textSize = 0;           // content units
    double x = 0, y = 0;           // centre, content units
    double width = 0, height = 0;  // content units, scaling included
    double angle = 0;              // degrees, clockwise
    double r = 1, g = 1, b = 1;    // fill or tint
    double alpha = 1;              // with every group's alpha but the pulse of its dot group
    int row = 0;                   // takes the drifting colour of this board row (0: fixed)
    int turner = -1;               // turns and pulses with this dot group (-1: still)
    bool looksSameTurned = false;  // a round dot: drawn upright wherever it turns to
    int clip = -1;                 // drawn within this clip box (-1: the whole screen)
    bool scrolls = false;          // moves sideways with the scroller
};

// A box that its group's drawing stays within, content units.
struct ClipBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A strip dragged sideways: it moves step units a frame and turns back every `period` frames.
struct Scroller {
    double x = 0;     // where the scrolling group stood when read, content units
    double step = 0;  // units a frame
    int period = 0;   // frames between turns (0: never turns)
};

// A block's dots: they turn about the block's centre and their alpha pulses.
struct Turner {
    double x = 0, y = 0;   // the pivot, content units
    double angle = 0;      // degrees the group is turned on screen when read
    double step = 0;       // degrees a frame
    double pulse = 1;      // alpha of the pulsing group
    double pulseStep = 0;  // signed alpha change a frame
};

// A row's drifting hue (HUSL degrees) and the colour it is drawn in.
struct RowHue {
    double hue = 0, baseHue = 0, saturation = 0, lightness = 0;
    bool pastel = false;
    int polarity = 1;
    double step = 0;  // degrees a frame
};

struct ScenePicture {
    double contentWidth = 320, contentHeight = 480;
    double background[3] = {1, 1, 1};  // shown where nothing is drawn
    std::vector<Sprite> sprites;       // bottom to top
    std::vector<Turner> turners;
    std::vector<RowHue> rows;  // row 1 first
    std::vector<ClipBox> clips;
    Scroller scroller;
};

// The stage drew something this reader does not know how to draw plainly.
struct UnreadableScene : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the stage as it is now; the level (when given) tells which objects animate, and what is
// inside `scrolling` (when given) moves with the scroller.
ScenePicture readScene(const game::Level* level, const display::DisplayObject* scrolling = nullptr);

// The per-frame steps of the turners, the rows and the scroller, from two readings one frame apart.
void learnSteps(ScenePicture& later, const ScenePicture& earlier);

}  // namespace bench
