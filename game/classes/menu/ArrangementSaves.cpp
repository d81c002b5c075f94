/*
 * Runs two timed sequences that turn the palette into a picture. Each builds a temporary group
 * inside the arrangement, shows a caption if the theme has a style for it, contracts the layout,
 * and captures the group after a delay; a second delay leads to the clean-up and the call to the
 * manager. The steps are chained through the arrangement's work object, and what they share is
 * kept in the group and caption members. Both sequences use the same caption, so a new one
 * replaces the old.
 */
#include "game/classes/menu/ArrangementSaves.hpp"

#include <algorithm>

#include "engine/files/Files.hpp"
#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/classes/menu/Arrangement.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kTweetSquare = 1024;  // the share picture's frame
constexpr double kTweetGrid = 916;     // the palette inside it
// (1024 - 916) / 2 leaves a border of 54 on each side.
constexpr double kTweetInset = (kTweetSquare - kTweetGrid) / 2;
constexpr double kTweetLargest = 200;  // the share group never stands larger than this
constexpr double kCaptionFade = 750;

// Returns null when the path has no theme or the theme has no "arrangement" menu style; theme is
// written only on success. Both results point into the map passed in and last no longer than it
// does.
const fonts::TextStyle* arrangementStyle(const fonts::Themes& themes, const std::string& pathname,
                                         const fonts::Theme** theme) {
    auto found = themes.find(pathname);
    if (found == themes.end()) return nullptr;
    auto style = found->second.menu.find("arrangement");
    if (style == found->second.menu.end()) return nullptr;
    *theme = &found->second;
    return &style->second;
}

// Goes down through nested groups, because the grid is a group inside the save group. A block that
// is itself a group is destroyed and then searched as well.
void destroyBlocksIn(const display::Group& group) {
    for (const auto& child : group.children()) {
        if (auto block = std::dynamic_pointer_cast<Block>(child)) block->destroy();
        if (auto inner = std::dynamic_pointer_cast<display::Group>(child)) destroyBlocksIn(*inner);
    }
}

}  // namespace

void ArrangementSaves::destroy() {
    removeSaveGroup(wallpaper_);
    removeSaveGroup(share_);
    if (caption_) caption_->removeSelf();
    caption_.reset();
}

// Takes the member by reference so that the reset clears it. The build methods return early while
// their group is set, so without this the next save would reuse the old picture.
void ArrangementSaves::removeSaveGroup(display::GroupPtr& group) {
    if (!group) return;
    destroyBlocksIn(*group);
    group->removeSelf();
    group.reset();
}

void ArrangementSaves::showCaption(const std::string& text, const std::string& font, double size,
                                   double xOffset, double yOffset, const colors::RGB& colour) {
    if (caption_) caption_->removeSelf();
    // The caption belongs to the arrangement itself and not to a save group, so it stays out of
    // the picture and outlives the group's removal.
    auto owner = std::static_pointer_cast<display::Group>(arrangement_.shared_from_this());
    caption_ = display::newText(owner, text, display::contentWidth() / 2 + xOffset,
                                globals::HEADER_SLICE_HEIGHT / 2 + yOffset, font, size);
    caption_->name = "caption";
    caption_->setFillColor(colour.r, colour.g, colour.b);
    caption_->alpha = 0;
    const double alpha = arrangement_.getPathName() == "holiday" ? 1 : 0.5;
    work_.tween(caption_, {.alpha = alpha, .time = kCaptionFade, .easing = easing::outQuint});
}

// Fades the caption while moving it up by rise; 0 fades it in place.
void ArrangementSaves::fadeCaptionOut(double rise) {
    if (!caption_) return;
    // A weak pointer keeps the callback from holding the text alive, and lets it do nothing if the
    // text has already gone.
    std::weak_ptr<display::Text> weak = caption_;
    work_.tween(caption_, {.y = caption_->y - rise,
                           .alpha = 0,
                           .time = kCaptionFade,
                           .easing = easing::outQuint,
                           .onComplete = [weak] {
                               if (auto caption = weak.lock()) caption->removeSelf();
                           }});
    // Let go at once, not when the fade ends, so that a caption shown meanwhile does not remove
    // this one halfway.
    caption_.reset();
}

// Header hue above the board's centre, footer hue below it, to the screen's edges; the palette
// centred like the board. Narrowed to the content width so it is a phone's picture.
void ArrangementSaves::buildWallpaper() {
    if (wallpaper_) return;
    const auto& data = arrangement_.getData();
    const int n = arrangement_.getRowCount();
    wallpaper_ = display::newGroup(nullptr);
    wallpaper_->name = "wallpaper";
    arrangement_.insert(0, wallpaper_);
    const auto screen = display::screenBounds();
    const double middle = display::contentHeight() / 2;
    double left = screen.xMin, right = screen.xMax;
    const double contentW = display::contentWidth();
    // Compares the wider of screen and palette with the content. With content 320 wide, a 360
    // screen makes it narrow and the halves run from 0 to 320; the clip below then cuts off any
    // blocks that stick out.
    const bool narrow = std::max(right - left, n * arrangement_.getBlockSize()) > contentW;
    if (narrow) left = 0, right = contentW;
    auto half = [&](double top, double bottom, const nlohmann::json* hue) {
        auto rect =
            display::newRect(wallpaper_, (left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
        // A missing hue, or one without "rgb", gives black, and a missing channel counts as 0.
        const auto rgb = hue && hue->contains("rgb") ? (*hue)["rgb"] : nlohmann::json::object();
        rect->setFillColor(rgb.value("r", 0.0), rgb.value("g", 0.0), rgb.value("b", 0.0));
    };
    half(screen.yMin, middle, data->getHeaderHue());
    half(middle, screen.yMax, data->getFooterHue());
    auto grid = arrangement_.buildGrid(wallpaper_);
    // Puts the copy at the same height as the real board.
    grid->y = arrangement_.getBlocksGroup()->y;
    if (narrow) wallpaper_->clip = display::Bounds{0, screen.yMin, contentW, screen.yMax};
}

void ArrangementSaves::saveWallpaper(const colors::RGB& colour) {
    if (!arrangement_.getData()) return;
    // Has to come before showCaption, whose fade-in runs in the same work object and would be
    // cancelled with the rest.
    work_.cancelTweens();
    buildWallpaper();
    const fonts::Theme* theme = nullptr;
    if (const auto* style = arrangementStyle(fonts::getThemes(), arrangement_.getPathName(), &theme))
        showCaption(globals::translate("saving wallpaper", true), theme->fontOf(*style), style->size,
                    style->xOffset, style->yOffset, colour);
    arrangement_.layout().contract();
    // Cleared now so that an earlier success is not reported while this save is still waiting.
    wallpaperSaved_ = false;
    // The wait also covers the caption's 750 ms fade-in, leaving it readable before the capture.
    work_.after(2000, [this](Arrangement&) { captureWallpaper(); });
}

void ArrangementSaves::captureWallpaper() {
    // A group that no longer exists counts as a failed save.
    wallpaperSaved_ = wallpaper_ && native::saveToPhotoLibrary(wallpaper_);
    // Only a picture that reached the library is announced as saved.
    if (!wallpaperSaved_)
        logging::print("arrangement: the wallpaper could not be saved");
    else if (caption_)
        caption_->setText(globals::translate("wallpaper saved", true));
    // Scheduled after a failure too, so the clean-up and hideWallpaper do not depend on the
    // result.
    work_.after(250, [this](Arrangement&) { finishWallpaper(); });
}

void ArrangementSaves::finishWallpaper() {
    removeSaveGroup(wallpaper_);
    fadeCaptionOut(0);
    // Undoes the contract() from the start of the save, with the music stripe's extra height on
    // row 3.
    arrangement_.layout().expandToMenu(true);
    if (auto* mgr = arrangement_.getMgr()) mgr->hideWallpaper();
}

// The name depends only on the two numbers, so the same level gives the same file name each time:
// chapter 2, level 7 ends in "-2-7.png".
std::string ArrangementSaves::tweetImageName(int chapter, int level) {
    return "tessiva3-tweet-" + std::to_string(chapter) + "-" + std::to_string(level) + ".png";
}

// The palette in a white frame: 916 of a 1024 square, scaled down to stand no larger than the
// content width or 200.
void ArrangementSaves::buildShareImage() {
    if (share_) return;
    const int n = arrangement_.getRowCount();
    share_ = display::newGroup(nullptr);
    share_->name = "share";
    arrangement_.insert(0, share_);
    display::newRect(share_, kTweetSquare / 2, kTweetSquare / 2, kTweetSquare, kTweetSquare)
        ->setFillColor(1, 1, 1);
    auto grid = arrangement_.buildGrid(share_);
    // Scales the board to the palette's size: five blocks of 64 make 320, so the scale is 916 /
    // 320, about 2.86. An empty board keeps scale 1 and avoids dividing by zero.
    grid->xScale = grid->yScale = n > 0 ? kTweetGrid / (n * arrangement_.getBlockSize()) : 1;
    grid->x = grid->y = kTweetInset;
    share_->clip = display::Bounds{0, 0, kTweetSquare, kTweetSquare};
    const double largest = std::min(display::contentWidth(), kTweetLargest);
    // The group is laid out in the full 1024 units and only then scaled as a whole: on content 320
    // wide the limit is 200, so the scale is about 0.195.
    if (kTweetSquare > largest) share_->xScale = share_->yScale = largest / kTweetSquare;
}

void ArrangementSaves::prepareTweetImage(const colors::RGB& colour, int chapter, int level) {
    if (!arrangement_.getData()) return;
    work_.cancelTweens();
    buildShareImage();
    const auto& themes = fonts::THEMES();
    const fonts::Theme* theme = nullptr;
    if (const auto* style = arrangementStyle(themes, arrangement_.getPathName(), &theme))
        showCaption(" preparing tweet ", theme->fontOf(*style), style->size, style->xOffset, style->yOffset,
                    colour);
    arrangement_.layout().contract();
    // Chapter and level travel in the callback, as no member stores them.
    work_.after(1000, [this, chapter, level](Arrangement&) { captureShareImage(chapter, level); });
}

void ArrangementSaves::captureShareImage(int chapter, int level) {
    const std::string fileName = tweetImageName(chapter, level);
    const bool saved = share_ && display::save(share_, files::pathFor(fileName, files::Directory::Caches));
    if (!saved) logging::print("arrangement: the share image could not be saved");
    // The result is copied into the callback, which chooses between tweet and hideTweet half a
    // second later. By then the group can go, since the manager gets only the file's name and
    // folder. Unlike the wallpaper's ending, this one leaves the layout contracted.
    work_.after(500, [this, fileName, saved](Arrangement&) {
        removeSaveGroup(share_);
        fadeCaptionOut(globals::HEADER_SLICE_HEIGHT);
        auto* mgr = arrangement_.getMgr();
        if (!mgr) return;
        // A picture that is not there is never handed on to be shared.
        if (saved)
            mgr->tweet(fileName, files::Directory::Caches);
        else
            mgr->hideTweet();
    });
}

}  // namespace game
