#pragma once
// A level's solved palette drawn edge to edge as blocks, which the menus reshape into their
// layouts: the full board (with margin rows of the first and last hue above and below it), the
// menu layout (a header slice, a body in the second hue over a base, thin footer stripes) and the
// path layout (a header slice, a wide centre band, bottom slices). It also saves the palette as a
// wallpaper to the photo library and as a share image into the caches folder.
//   auto arrangement = Arrangement::create(group, {.data = *gamedata::getLevelData(3, 12), .id = 3});
//   arrangement->setMgr(menu);
//   arrangement->position();
//   arrangement->forceFade();
//   arrangement->layout().expand("menu");
//
// The blocks are ordinary Blocks with the arrangement as their manager: it only moves, stretches,
// fades and colours them. Reshaping never makes a block; the wallpaper and share grids exist only
// while a save is under way. What stands behind the blocks, the layouts and the saves are its
// parts (ArrangementBase, ArrangementLayout, ArrangementSaves).
//
// Ownership: the arrangement owns its Data, its blocks, its parts and every timer and tween it or
// they start (cancelled by stop and destroy); callbacks hold it weakly, so no step of a save runs
// on a destroyed arrangement.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "engine/tween/Transition.hpp"
#include "engine/tween/TweenList.hpp"
#include "game/classes/level/Block.hpp"
#include "game/classes/level/Data.hpp"
#include "game/classes/menu/ArrangementBase.hpp"
#include "game/classes/menu/ArrangementLayout.hpp"
#include "game/classes/menu/ArrangementSaves.hpp"
#include "game/libs/colors.hpp"

namespace game {

// What an arrangement tells the menu that owns it. Both calls come only from saves it was asked for.
class ArrangementManager {
  public:
    virtual ~ArrangementManager() = default;
    // The wallpaper save has ended and the menu layout is back (see ArrangementSaves::isWallpaperSaved).
    virtual void hideWallpaper() {}
    // The share image is ready in that folder under that name.
    virtual void tweet(const std::string& fileName, files::Directory directory) {
        (void)fileName, (void)directory;
    }
    // The share image could not be written: the page goes back without sharing.
    virtual void hideTweet() {}
};

class Arrangement : public display::Group, public BlockManager {
  public:
    // Every member has an initializer so that designated initializers may leave any out.
    struct Properties {
        nlohmann::json data{};    // the level file's record
        std::optional<int> id{};  // the caller's identifier (a showcase index)
        Pace pace = Pace::Plain;  // a home screen's showcase, or the level menu's copy (Play)
    };

    // Builds the arrangement behind the parent's other children, in the full layout, its blocks
    // invisible; the level's own blocks wait for position().
    static std::shared_ptr<Arrangement> create(const display::GroupPtr& parent, Properties properties);
    ~Arrangement() override;

    // Lifecycle.
    void destroy();
    // Nothing of it runs any more (its blocks' too); what it draws stays, for a scene's fade out.
    void stop();

    // Identity and sizes.
    int getID() const { return id_.value_or(0); }
    int getPathID() const override { return pathid_; }
    int getLevelID() const { return levelid_; }
    std::string getPathName() const override { return pathname_; }
    Pace getPace() const override { return pace_; }
    void setPace(Pace pace) { pace_ = pace; }
    // Number of hues, which is also the number of columns.
    int getRowCount() const { return n_; }
    // Side of a block: the content width over the columns, rounded up.
    double getBlockSize() const { return s_; }
    // Margin rows above and below the board: 2, or 4 from five hues on.
    int getMarginRowCount() const { return m_; }
    const std::shared_ptr<Data>& getData() const { return data_; }
    ArrangementManager* getMgr() const { return mgr_.lock().get(); }
    // The manager must be owned by a shared_ptr (it is held weakly).
    void setMgr(const std::shared_ptr<ArrangementManager>& manager) { mgr_ = manager; }
    // The group the blocks stand in (moved down so that rows 1 to n are centred).
    const display::GroupPtr& getBlocksGroup() const { return blocksGroup_; }

    // Blocks and cells. Rows above 1 and below n are the margin rows.
    const std::vector<BlockPtr>& getBlockRegistration() const { return blocks_; }
    Block* getBlockByID(int id) const;
    // The first registered block standing at that cell, or null.
    Block* findBlockAtPosition(int row, int column) const;
    // The blocks found at columns 1 to n of the row, in column order.
    std::vector<Block*> getBlocksInRow(int row) const;
    // The colours of the blocks in rows first to last (kept to 1 to n).
    std::vector<colors::RGB> getRowColours(int first, int last) const;
    // The colours of the rows of the full layout that a content box meets.
    std::vector<colors::RGB> getColoursUnder(const display::Bounds& box) const;
    // Cell centre in the blocks group.
    std::pair<double, double> getPositionAtCoordinate(int row, int column) const;
    // Stage position of the block found at the cell (of the empty cell when none is).
    std::pair<double, double> getStagePositionAtCoordinate(int row, int column) const;
    // Places the level's blocks as in the solved arrangement.
    void position();

    // Showing and fading.
    // Fades the whole arrangement in (750 ms) or out (250 ms), replacing a running show or hide.
    void show();
    void hide();
    void showBlocksImmediately();
    void hideBlocksImmediately();
    // Every block fades in, one after another 3 ms apart unless all at once.
    void forceFade(bool allAtOnce = false);
    // Every block loses its highlight and fades out together over 500 ms.
    void fadeOut();
    void dimBlocksInRow(int row);
    void undimBlocksInRow(int row);

    // One colour per row from the top: rows above the list take the first, rows past it the
    // last; the base takes the second.
    void changeHue(const std::vector<colors::RGB>& colours);

    // A grid of n x n fresh blocks, row r of hue r, visible at once (the saved pictures).
    display::GroupPtr buildGrid(const display::GroupPtr& parent);

    // The parts, which the menus ask directly: what stands behind the blocks (set and faded by the
    // menus), the layouts, and the pictures of the palette (the level menu's saves).
    ArrangementBase& base() { return base_; }
    const ArrangementBase& base() const { return base_; }
    ArrangementLayout& layout() { return layout_; }
    ArrangementSaves& saves() { return saves_; }
    const ArrangementSaves& saves() const { return saves_; }

  private:
    Arrangement() = default;
    void build(const display::GroupPtr& parent, Properties properties);
    void registerBlocks();
    BlockPtr makeBlock(const display::GroupPtr& group, int id, int hueid, int index);
    // Sets the block at the cell's centre, remembered as its home.
    void positionBlock(Block& block, int row, int column);
    void cancelTimers();
    void cancelTransitions();

    std::optional<int> id_;
    std::shared_ptr<Data> data_;
    int pathid_ = 0;
    int levelid_ = 0;
    std::string pathname_;
    Pace pace_ = Pace::Plain;
    int n_ = 0;
    double s_ = 0;
    int m_ = 2;
    std::weak_ptr<ArrangementManager> mgr_;

    display::GroupPtr baseGroup_, blocksGroup_;
    std::vector<BlockPtr> blocks_;
    transition::TweenHandle showTween_;

    // Declared before the parts that start work through it, so that it outlives them.
    owned::Work<Arrangement> work_{*this};
    ArrangementBase base_{*this, work_.tweens()};
    ArrangementLayout layout_{*this};
    ArrangementSaves saves_{*this, work_};
};

using ArrangementPtr = std::shared_ptr<Arrangement>;

}  // namespace game
