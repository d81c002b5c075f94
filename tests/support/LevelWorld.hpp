#pragma once
// A headless world for playing levels on the virtual clock: a 320 x 480 content area, fresh
// documents with progress files, a resource tree of its own holding the fixture levels and the
// five chapter files, the level scenes registered, and recorders for the menu and the services.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/classes/Level.hpp"
#include "game/classes/level/LevelMenu.hpp"
#include "game/scenes/level.hpp"
#include "tests/support/TempDocuments.hpp"
#include "tests/support/TempFolder.hpp"

namespace testing_levels {

// A level menu that records what it is asked and raises a real touch shield.
class RecordingMenu : public game::LevelMenu {
  public:
    std::vector<std::string> calls;
    display::TouchListener recorder(const std::string& control) {
        return [this, control](const display::TouchEvent&) {
            calls.push_back("touch:" + control);
            return true;
        };
    }
    display::RectPtr shield;

    void showOverlay() override;
    void hideOverlay() override;
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
    void disableNav() override { calls.push_back("disableNav"); }
    void enableNav() override { calls.push_back("enableNav"); }
    void setHook(Kind kind, std::function<void()> action) override;
    // The recorded controls answer a forwarded touch by counting it.
    display::TouchListener getListener(Kind kind) override;
    void revealHints() override { calls.push_back("revealHints"); }
    void fadeHints() override { calls.push_back("fadeHints"); }
    bool canHintsBeShown() override { return true; }
    void showHintsProcessing(const std::string& text) override { calls.push_back("processing:" + text); }
    // The real callouts remove the shield when they go; these go at once.
    void showHintsWarning() override;
    void showUndoCallout() override;
    void changeHue(const std::vector<colors::RGB>& rows) override { hueRows = rows.size(), ++hueFrames; }
    Point getResumeButtonPosition() const override { return resumePosition; }
    void close() override { calls.push_back("close"); }
    void complete(bool isLastLevel) override { calls.push_back(isLastLevel ? "complete:last" : "complete"); }
    void incomplete() override { calls.push_back("incomplete"); }
    void bounceRestartShortcut() override { calls.push_back("bounceRestartShortcut"); }
    void bounceUndo() override { calls.push_back("bounceUndo"); }
    void destroy() override { calls.push_back("destroy"); }

    int count(const std::string& call) const;
    std::function<void()> pauseHook, undoHook, footerHook;
    Point resumePosition{160, 200};
    size_t hueRows = 0;
    int hueFrames = 0;
};

// What the level sent to the services.
struct ServiceLog {
    std::vector<std::pair<int, int>> scores;
    std::vector<std::string> pathAchievements;
    std::vector<int> gridAchievements;
};

class LevelWorld {
  public:
    // withMenu: the scene makes a RecordingMenu; otherwise the level plays alone.
    explicit LevelWorld(bool withMenu = true);
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Writes a level file into the world's resource tree.
    void addLevel(const nlohmann::json& record);
    // Opens the level scene at once and runs until the board takes touches.
    void open(int pathid, int levelid, bool untilPlayable = true);
    void advance(double ms);
    // Runs frames until the condition holds or the time runs out; true when it held.
    bool advanceUntil(const std::function<bool()>& condition, double limitMs = 10000);
    // Press and release one frame apart at a content point, through the touch queue.
    void tap(double x, double y);
    // A tap at the centre of a cell of the current board.
    void tapCell(int row, int column);
    // Taps the two blocks of the next swap of the solution and waits until the swap has ended.
    void playNextSolutionSwap();
    // Waits until no block is moving and the touch shield is down.
    bool settle();

    game::LevelScene* scene() const;
    game::Level* level() const;
    RecordingMenu* menu() const { return menu_.lock().get(); }
    ServiceLog& services() { return *log_; }
    const TempDocuments& documents() const { return documents_; }
    const std::filesystem::path& resources() const { return resources_.path(); }
    // The design events sent, as "id area value".
    std::vector<std::string> events() const;
    // The progress file of a chapter, as stored.
    nlohmann::json progress(const std::string& pathname) const;

  private:
    TempDocuments documents_;
    testsupport::TempFolder resources_{"levels"};
    std::filesystem::path previousResources_;
    std::weak_ptr<RecordingMenu> menu_;
    std::shared_ptr<ServiceLog> log_;
};

}  // namespace testing_levels
