#pragma once
// The plain SDL program a scene is measured against: it draws a ScenePicture the way a
// hand-written SDL loop would, on a software renderer of its own. Textures are made up front;
// each frame it steps its own animation (hue drift, turning and pulsing dots, a scrolling strip),
// clears, fills the rectangles and copies the pictures and texts, each within its clip box. No
// display tree, no tweens, no timers.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/ScenePicture.hpp"

namespace bench {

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
    // Clears to the background and draws every sprite, then presents.
    void draw();
    SDL_Surface* surface() const { return surface_; }

  private:
    struct Color {
        Uint8 r, g, b;
    };
    SDL_Texture* texture(const std::string& path);
    SDL_Texture* textTexture(const Sprite& sprite);
    // dx: how far the sprite stands from where it was read (the scroll).
    void fill(const Sprite& sprite, double dx, Color color, Uint8 alpha);
    void copy(const Sprite& sprite, double dx, size_t index, Color color, Uint8 alpha);
    void clipTo(int clip);

    ScenePicture picture_;
    double scale_ = 1, offsetX_ = 0;
    std::filesystem::path resources_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;  // by font name and pixel size
    std::vector<SDL_Texture*> textTextures_;
    std::vector<SDL_Texture*> spriteTextures_;  // per sprite, null for fills
    std::vector<double> turned_;                // per turner, degrees since the picture was read
    std::vector<Color> rowColors_;              // per row, once the drift has stepped
    std::vector<SDL_Rect> clips_;               // per clip box, device pixels
    int clip_ = -1;                             // the clip in force while drawing
    double scrolled_ = 0;                       // units the strip moved since it was read
    int scrollFrames_ = 0;                      // frames since the strip last turned
};

}  // namespace bench
