#pragma once
// The falling snow as a hand-written SDL loop draws it over a screen it has drawn already: the
// flakes read once from the game's snow layer (picture, place, size, alpha, drift and fall), each
// picture scaled once at load to every size a flake shows it at (its edges rounded to whole pixels
// make it one pixel wider or taller at some places), then each frame every flake moved by its own
// drift and fall and copied unscaled, faint by its alpha. A flake that has left the
// bottom of the screen comes back in at the top, so the snow stays as thick as the game's.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace bench {

struct PlainFlake {
    std::string path;     // the picture's resource path
    double x = 0, y = 0;  // centre, content units
    double size = 0;      // content units, scale included
    double alpha = 1;
    double drift = 0, fall = 0;  // units a frame
};

// The flakes on the game's snow layer now, bottom to top.
std::vector<PlainFlake> readFlakes();

class PlainSnow {
  public:
    // Draws onto `surface` (already holding the screen under the snow) with a renderer of its own;
    // `scale` device pixels a content unit, the content area from `offsetX`.
    PlainSnow(std::vector<PlainFlake> flakes, SDL_Surface* surface, double scale, double offsetX,
              const std::filesystem::path& resources);
    ~PlainSnow();
    PlainSnow(const PlainSnow&) = delete;
    PlainSnow& operator=(const PlainSnow&) = delete;

    // Every flake one frame on.
    void step();
    // Copies every flake onto the surface.
    void draw();

  private:
    SDL_Texture* texture(const std::string& path, int width, int height);

    std::vector<PlainFlake> flakes_;
    SDL_Surface* surface_;
    double scale_, offsetX_;
    double bottom_;  // content units below which a flake starts again at the top
    std::filesystem::path resources_;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;  // by path and pixel size
};

}  // namespace bench
