#pragma once
// The plain SDL program a scene is measured against: it draws a ScenePicture the way a competent
// hand-written SDL loop would, on a software renderer of its own. Everything costly is done up
// front: every picture and text is scaled once to its size on screen (no rescale in a frame),
// texts are set once, and what an opaque rectangle drawn later hides is left out, as is the clear
// when opaque rectangles cover the whole screen. Each frame it steps its own animation (hue drift,
// turning and pulsing dots, a scrolling strip), fills the rectangles (the opaque ones without
// blending) and copies the pictures and texts, each within its clip box. No display tree, no
// tweens, no timers.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/ScenePicture.hpp"

namespace bench {

// "a/b.png" as "a/b@4x.png" and so on: the densest file the scale asks for that exists.
std::filesystem::path densest(const std::filesystem::path& file, double scale);

class PlainPicture {
  public:
    // Draws into a surface of that pixel size; pictures are read from the resource folder.
    PlainPicture(ScenePicture picture, int width, int height, const std::filesystem::path& resources);
    ~PlainPicture();
    PlainPicture(const PlainPicture&) = delete;
    PlainPicture& operator=(const PlainPicture&) = delete;

    // One frame of animation: each row's hue moves on, each dot group turns and pulses, the strip
    // moves.
    void step();
    // Clears to the background (unless opaque rectangles cover it all) and draws every sprite that
    // can show, then presents.
    void draw();
    // How many sprites it leaves out as hidden, and whether it clears; for the report.
    int hiddenSprites() const;
    bool clears() const { return clears_; }
    SDL_Surface* surface() const { return surface_; }

  private:
    struct Color {
        Uint8 r, g, b;
    };
    // A sprite's whole-pixel rectangle with its centre at (x, y) content units.
    SDL_Rect pixelRect(double x, double y, double width, double height) const;
    // The picture or text of a sprite scaled once to w x h pixels.
    SDL_Texture* scaledTexture(const Sprite& sprite, int w, int h);
    SDL_Surface* source(const Sprite& sprite);
    // Marks the sprites that opaque still rectangles drawn after them cover, and whether the
    // clear shows anywhere.
    void findHidden(int width, int height);
    // dx: how far the sprite stands from where it was read (the scroll).
    void fill(const Sprite& sprite, double dx, Color color, Uint8 alpha);
    void copy(const Sprite& sprite, double dx, size_t index, Color color, Uint8 alpha);
    void clipTo(int clip);
    // Whether a rectangle shows at all within a clip box (-1: the screen).
    bool showsIn(const SDL_Rect& where, int clip) const;

    ScenePicture picture_;
    double scale_ = 1, offsetX_ = 0;
    std::filesystem::path resources_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, SDL_Surface*> sources_;  // loaded pictures and set texts, until scaled
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;  // by source and pixel size
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;              // by font name and pixel size
    std::vector<SDL_Texture*> spriteTextures_;                            // per sprite, null for fills
    std::vector<SDL_Point> spriteSizes_;     // per sprite, its texture's pixel size
    std::set<SDL_Texture*> opaqueTextures_;  // without a transparent pixel
    std::vector<bool> hidden_;               // per sprite: never shows
    bool clears_ = true;
    SDL_Rect screen_{0, 0, 0, 0};
    std::vector<double> turned_;    // per turner, degrees since the picture was read
    std::vector<Color> rowColors_;  // per row, once the drift has stepped
    std::vector<SDL_Rect> clips_;   // per clip box, device pixels
    int clip_ = -1;                 // the clip in force while drawing
    double scrolled_ = 0;           // units the strip moved since it was read
    int scrollFrames_ = 0;          // frames since the strip last turned
};

}  // namespace bench
