#pragma once
// The two pictures an arrangement saves of its palette: the wallpaper (the palette over its
// header and footer hues, to the photo library, with a caption that says so) and the share image
// (the palette in a white frame, into the caches folder, then handed to the manager to share).
// Each gathers the arrangement to the full board first and tells the manager when it is done; a
// picture that was not written is never announced as saved nor handed on.
//   arrangement.saves().saveWallpaper(ink);
//
// A part of its arrangement, made with it: it owns the save groups and the caption while they
// exist; its timers and tweens are the arrangement's own, so a save's steps stop with it.
#include <string>

#include "engine/display/Display.hpp"
#include "engine/tween/OwnedWork.hpp"
#include "game/libs/colors.hpp"

namespace game {

class Arrangement;

class ArrangementSaves {
  public:
    ArrangementSaves(Arrangement& arrangement, owned::Work<Arrangement>& work)
        : arrangement_(arrangement), work_(work) {}
    ArrangementSaves(const ArrangementSaves&) = delete;
    ArrangementSaves& operator=(const ArrangementSaves&) = delete;

    // Removes the save groups and the caption.
    void destroy();

    // Saves the palette to the photo library, with captions in the colour; calls back
    // hideWallpaper when done.
    void saveWallpaper(const colors::RGB& colour);
    // Whether the last wallpaper save reached the photo library.
    bool isWallpaperSaved() const { return wallpaperSaved_; }
    // Saves the share image into the caches folder and hands it to the manager's tweet.
    void prepareTweetImage(const colors::RGB& colour, int chapter = 1, int level = 1);
    // The share image's file name for a chapter and level.
    static std::string tweetImageName(int chapter, int level);

    // The save groups and the caption while they exist (tests).
    const display::GroupPtr& getWallpaperGroup() const { return wallpaper_; }
    const display::GroupPtr& getShareGroup() const { return share_; }
    const display::TextPtr& getCaption() const { return caption_; }

  private:
    void showCaption(const std::string& text, const std::string& font, double size, double xOffset,
                     double yOffset, const colors::RGB& colour);
    void fadeCaptionOut(double rise);
    void buildWallpaper();
    void captureWallpaper();
    void finishWallpaper();
    void buildShareImage();
    void captureShareImage(int chapter, int level);
    void removeSaveGroup(display::GroupPtr& group);

    Arrangement& arrangement_;
    owned::Work<Arrangement>& work_;
    display::GroupPtr wallpaper_, share_;
    display::TextPtr caption_;
    bool wallpaperSaved_ = false;
};

}  // namespace game
