// One frame of a board-like scene on the software renderer at 750 × 1334: 49 tinted squares,
// each with a turning group of dots, and 49 labels. The engine's frame (tweens turning the dots,
// timers, per-frame listeners, then drawing) is measured against a plain SDL loop that draws the
// same picture by hand, to keep the engine's overhead in sight; the goal is at most 1.3 times.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/backends/SdlHandles.hpp"
#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/timer/Timer.hpp"
#include "engine/tween/Transition.hpp"

namespace {

constexpr int kWidth = 750, kHeight = 1334;
constexpr double kContentWidth = 320, kContentHeight = 568;
constexpr double kScale = kWidth / kContentWidth;
constexpr int kColumns = 7, kRows = 7, kDots = 3;
constexpr double kCell = kContentWidth / kColumns, kSquare = kCell - 4, kDot = 4, kDotOrbit = 10;
constexpr double kLabelSize = 12;
constexpr double kTurnPerFrame = 3;  // degrees
const char* const kFace = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

struct Square {
    double x, y;
    SDL_Color tint;
    std::string label;
};

std::vector<Square> layout() {
    std::vector<Square> squares;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            double x = kCell / 2 + column * kCell, y = 60 + kCell / 2 + row * kCell;
            auto shade = [](int i) { return static_cast<Uint8>(60 + i * 30); };
            squares.push_back(
                {x, y, {shade(row), shade(column), 200, 255}, std::to_string(row * kColumns + column + 1)});
        }
    }
    return squares;
}

// A resource tree with the dot picture at every density and the label face.
class BenchResources {
  public:
    BenchResources() {
        root_ = std::filesystem::temp_directory_path() / ("tessiva3-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "fonts");
        std::filesystem::create_directories(root_ / "assets/img");
        std::error_code ec;
        std::filesystem::create_symlink(kFace, root_ / "fonts/NotoSans-Regular.ttf", ec);
        for (auto [suffix, size] : {std::pair{"", 4}, {"@2x", 8}, {"@4x", 16}})
            writeDot(root_ / (std::string("assets/img/dot") + suffix + ".png"), size);
        files::setDirectory(files::Directory::Resource, root_);
    }
    ~BenchResources() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path dotFile() const { return root_ / "assets/img/dot@4x.png"; }

  private:
    static void writeDot(const std::filesystem::path& file, int size) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
                Uint8 a = dx * dx + dy * dy <= size * size / 4.0 ? 255 : 0;
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, 255, 255, 255, a);
            }
        }
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
    }
    std::filesystem::path root_;
};

struct Target {
    Target() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Target() {
        display::releaseRenderer(sdl::handleOf(renderer));
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// The board through the display API; returns the groups of dots that turn.
std::vector<display::GroupPtr> buildEngineScene() {
    display::setContentSize(kContentWidth, kContentHeight);
    display::setScaleFactor(kScale);
    display::setDefaultBackground(0.1, 0.1, 0.1);
    std::vector<display::GroupPtr> spinners;
    for (const auto& square : layout()) {
        auto block = display::newGroup(display::sceneLayer());
        block->x = square.x;
        block->y = square.y;
        auto face = display::newRect(block, 0, 0, kSquare, kSquare);
        face->setFillColor(square.tint.r / 255.0, square.tint.g / 255.0, square.tint.b / 255.0);
        auto dots = display::newGroup(block);
        for (int i = 0; i < kDots; ++i) {
            auto dot = display::newImage(dots, "assets/img/dot.png", kDot, kDot);
            dot->x = kDotOrbit * std::cos(i * 2 * M_PI / kDots);
            dot->y = kDotOrbit * std::sin(i * 2 * M_PI / kDots);
            dot->setFillColor(1, 1, 0.6);
        }
        spinners.push_back(dots);
        display::newText(block, square.label, 0, kSquare / 2 - 8, "NotoSans-Regular", kLabelSize);
    }
    return spinners;
}

// Drawing only: the dots are turned by hand, as the plain loop does.
void BM_EngineRender(benchmark::State& state) {
    BenchResources resources;
    engine::resetWorld();
    auto spinners = buildEngineScene();
    Target target;
    for (auto _ : state) {
        for (auto& dots : spinners) dots->rotation += kTurnPerFrame;
        display::render(sdl::handleOf(target.renderer), {kWidth, kHeight});
        SDL_RenderFlush(target.renderer);
    }
    engine::resetWorld();
}
BENCHMARK(BM_EngineRender)->Unit(benchmark::kMicrosecond);

// Turns a group of dots a full circle, then again, for ever.
void spin(const std::weak_ptr<display::Group>& weak) {
    auto dots = weak.lock();
    if (!dots) return;
    constexpr double kTurnTime = 360 / kTurnPerFrame * runtime::kFrameMs;  // same speed as by hand
    transition::to(
        dots, {.rotation = dots->rotation + 360, .time = kTurnTime, .onComplete = [weak] { spin(weak); }});
}

// A whole frame as the game runs it: timers, tweens and per-frame listeners, then drawing.
void BM_EngineFrame(benchmark::State& state) {
    BenchResources resources;
    engine::resetWorld();
    auto spinners = buildEngineScene();
    for (auto& dots : spinners) spin(dots);
    int cues = 0;
    timer::performWithDelay(
        50, [&] { ++cues; }, 0);
    runtime::addEnterFrame([&](double) { ++cues; });
    Target target;
    for (auto _ : state) {
        runtime::advance(runtime::kFrameMs);
        display::render(sdl::handleOf(target.renderer), {kWidth, kHeight});
        SDL_RenderFlush(target.renderer);
    }
    benchmark::DoNotOptimize(cues);
    engine::resetWorld();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The same picture drawn straight with SDL: textures made up front, positions worked out by hand.
void BM_PlainSdlRender(benchmark::State& state) {
    BenchResources resources;
    TTF_Init();
    Target target;
    SDL_Renderer* r = target.renderer;
    SDL_Texture* dot = IMG_LoadTexture(r, resources.dotFile().c_str());
    SDL_SetTextureBlendMode(dot, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(dot, 255, 255, 153);
    TTF_Font* font = TTF_OpenFont(kFace, static_cast<int>(std::lround(kLabelSize * kScale)));
    auto squares = layout();
    std::vector<SDL_Texture*> labels;
    std::vector<SDL_FRect> labelRects;
    for (const auto& square : squares) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, square.label.c_str(), {255, 255, 255, 255});
        labels.push_back(SDL_CreateTextureFromSurface(r, s));
        SDL_SetTextureBlendMode(labels.back(), SDL_BLENDMODE_BLEND);
        float cx = square.x * kScale, cy = (square.y + kSquare / 2 - 8) * kScale;
        labelRects.push_back(
            {std::round(cx - s->w / 2.0f), std::round(cy - s->h / 2.0f), float(s->w), float(s->h)});
        SDL_FreeSurface(s);
    }
    double turn = 0;
    const float dotPixels = kDot * kScale, squarePixels = kSquare * kScale;
    for (auto _ : state) {
        turn += kTurnPerFrame;
        SDL_SetRenderDrawColor(r, 26, 26, 26, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i < squares.size(); ++i) {
            const auto& sq = squares[i];
            SDL_SetRenderDrawColor(r, sq.tint.r, sq.tint.g, sq.tint.b, 255);
            SDL_FRect face{std::round(float((sq.x - kSquare / 2) * kScale)),
                           std::round(float((sq.y - kSquare / 2) * kScale)), std::round(squarePixels),
                           std::round(squarePixels)};
            SDL_RenderFillRectF(r, &face);
            for (int d = 0; d < kDots; ++d) {
                double angle = (turn * M_PI / 180) + d * 2 * M_PI / kDots;
                float cx = (sq.x + kDotOrbit * std::cos(angle)) * kScale;
                float cy = (sq.y + kDotOrbit * std::sin(angle)) * kScale;
                // A round dot looks the same at any turn, so a plain copy draws it.
                SDL_FRect where{cx - dotPixels / 2, cy - dotPixels / 2, dotPixels, dotPixels};
                SDL_RenderCopyF(r, dot, nullptr, &where);
            }
            SDL_RenderCopyF(r, labels[i], nullptr, &labelRects[i]);
        }
        SDL_RenderFlush(r);
    }
    for (auto* t : labels) SDL_DestroyTexture(t);
    SDL_DestroyTexture(dot);
    TTF_CloseFont(font);
}
BENCHMARK(BM_PlainSdlRender)->Unit(benchmark::kMicrosecond);

}  // namespace
