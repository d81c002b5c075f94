#pragma once
// Builds the solved board of the level at `currentLevel`, stores it, and lets a Level on screen be
// scrambled by the generator: a picture of the solved board, the swaps (each mirrored onto the
// level's blocks and added to the level's data, which writes the level file), a picture of the
// start board, then `next`.
// A level whose file with hues is missing is logged and skipped.
#include <filesystem>

#include "game/classes/Level.hpp"
#include "game/scenes/editor/EditorScene.hpp"

namespace editor {

// Before the solved picture (the dots are hidden first) and before the start picture.
constexpr double PICTURE_DELAY = 100;
constexpr double START_PICTURE_DELAY = 10;

class GenerateScene : public EditorScene {
  public:
    void create(const nlohmann::json& params) override;
    void show(composer::Phase phase, const nlohmann::json& params) override;
    void hide(composer::Phase phase) override;
    void destroy() override;

    // Called when the level's generation is complete: hands the record on to `next`.
    void next();

    // Where the pictures of a level go in the documents directory ("end" or "start").
    static std::filesystem::path picturePath(const std::string& kind, int pathid, const std::string& name,
                                             int levelid);

  private:
    void generateMoves(int difficulty);
    void savePicture(const std::string& kind);
    void destroyLevel();

    Params params_;
    game::LevelPtr level_;
    bool started_ = false;
};

}  // namespace editor
