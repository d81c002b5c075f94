/*
 * Takes one level from its solved board to its scrambled start, on screen. create builds the
 * level, the Will phase of show starts the work, and two chained timers carry it through the
 * solved picture, the swaps, the start picture and the hop. A null level_ marks a level to skip,
 * which goes on to the next scene once shown.
 */
#include "game/scenes/editor/generate.hpp"

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/System.hpp"
#include "game/libs/data/gamedata.hpp"

namespace editor {

void GenerateScene::create(const nlohmann::json& params) {
    params_ = params;
    auto level = prepareLevel(params_);
    if (!level) return;
    level_ = game::Level::create(view, std::make_shared<nlohmann::json>(std::move(*level)));
}

void GenerateScene::show(composer::Phase phase, const nlohmann::json&) {
    if (phase == composer::Phase::Did) {
        discardPrevious();
        if (!level_) next();  // skipped: nothing to generate
        return;
    }
    // Work starts in the Will phase and started_ keeps a repeated one from scrambling the board
    // again.
    if (!level_ || started_) return;
    started_ = true;
    level_->repositionToStart();
    generateMoves(plannedDifficulty(params_));
}

// The move counts stay hidden until the solved picture is saved and come back before the swaps, so
// the start picture has them. The 100 ms wait outlasts the 10 ms scene change.
void GenerateScene::generateMoves(int difficulty) {
    level_->hideAllMoveCounts();
    later(PICTURE_DELAY, [this, difficulty] {
        savePicture("end");
        level_->showAllMoveCounts();
        auto onSwap = [this](const generation::GeneratorBlock& first,
                             const generation::GeneratorBlock& second) {
            // The same swap on the level on screen: in editor mode both gain a move and jump.
            auto* a = level_->getBlockByID(first.id);
            auto* b = level_->getBlockByID(second.id);
            // Both blocks must be found before either is activated, or one would gain a move
            // without its partner.
            if (!a || !b) return;
            level_->activateBlock(*a, false, false);
            level_->activateBlock(*b, false, false);
        };
        level_->getBoard().clearSwapBlocks();
        generateLevel(*level_->getLevelData(), difficulty, sys::facts().seed.value_or(1), onSwap);
        for (const auto& block : level_->getBlockRegistration()) block->dots().updateMoveCount(true);
        later(START_PICTURE_DELAY, [this] {
            savePicture("start");
            next();
        });
    });
}

void GenerateScene::next() {
    hop("next", params_);
}

// For kind "end", path 3, name "dawn" and level 7 this gives levels/images/end/3/dawn-7.png below
// ROOT_PATH.
std::filesystem::path GenerateScene::picturePath(const std::string& kind, int pathid, const std::string& name,
                                                 int levelid) {
    // Appended rather than added: GCC 12 warns falsely (-Warray-bounds) on the sum of these.
    std::string file = gamedata::ROOT_PATH;
    file +=
        "levels/images/" + kind + "/" + std::to_string(pathid) + "/" + name + "-" + std::to_string(levelid);
    file += ".png";
    return files::pathFor(file, files::Directory::Documents);
}

// The record must hold "path" as an object, since value() throws on other types; fields missing
// inside it fall back to 0 or an empty name.
void GenerateScene::savePicture(const std::string& kind) {
    const auto& path = params_["path"];
    auto file = picturePath(kind, path.value("id", 0), path.value("name", std::string()),
                            path.value("currentLevel", 0));
    // The error code keeps a failed directory creation from throwing; the save then fails and is
    // logged, and the pass goes on.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!display::save(level_, file)) logging::print("level editor: could not save " + file.string());
}

void GenerateScene::hide(composer::Phase phase) {
    // The level's own timers and tweens end as the scene starts to go.
    if (phase == composer::Phase::Will) destroyLevel();
}

void GenerateScene::destroy() {
    destroyLevel();
    EditorScene::destroy();
}

// Resetting the pointer lets hide and destroy both call this; the second call finds nothing to do.
void GenerateScene::destroyLevel() {
    if (!level_) return;
    level_->destroy();
    level_->removeSelf();
    level_.reset();
}

}  // namespace editor
