#include "game/classes/menu/Arrangement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "engine/tween/Easing.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr double kRowStagger = 25;     // ms between rows of a layout change
constexpr double kFadeStagger = 3;     // ms between blocks of a staggered fade-in
constexpr double kBaseScale = 1.5;     // the base reaches well past the content area
constexpr double kTweetSquare = 1024;  // the share picture's frame
constexpr double kTweetGrid = 916;     // the palette inside it
constexpr double kTweetInset = (kTweetSquare - kTweetGrid) / 2;
constexpr double kTweetLargest = 200;  // the share group never stands larger than this
constexpr double kCaptionFade = 750;

const fonts::TextStyle* arrangementStyle(const fonts::Themes& themes, const std::string& pathname,
                                         const fonts::Theme** theme) {
    auto found = themes.find(pathname);
    if (found == themes.end()) return nullptr;
    auto style = found->second.menu.find("arrangement");
    if (style == found->second.menu.end()) return nullptr;
    *theme = &found->second;
    return &style->second;
}

void destroyBlocksIn(const display::Group& group) {
    for (const auto& child : group.children()) {
        if (auto block = std::dynamic_pointer_cast<Block>(child)) block->destroy();
        if (auto inner = std::dynamic_pointer_cast<display::Group>(child)) destroyBlocksIn(*inner);
    }
}

}  // namespace

std::shared_ptr<Arrangement> Arrangement::create(const display::GroupPtr& parent, Properties properties) {
    std::shared_ptr<Arrangement> arrangement(new Arrangement());
    arrangement->build(parent, std::move(properties));
    return arrangement;
}

Arrangement::~Arrangement() {
    // Tweens and timers hold us weakly, but their handles would outlive us: drop them now.
    cancelTimers();
    cancelTransitions();
    transition::cancel(showTween_);
    transition::cancel(floorTween_);
}

void Arrangement::build(const display::GroupPtr& parent, Properties p) {
    name = "arrangement";
    id_ = p.id;
    pace_ = p.pace;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    if (parent) parent->insert(0, self);
    data_ = std::make_shared<Data>(this, std::make_shared<Data::Record>(std::move(p.data)));
    pathid_ = data_->getPathID();
    levelid_ = data_->getID();
    pathname_ = gamedata::getPathName(pathid_, globals::DATA_DIRECTORY());
    n_ = static_cast<int>(data_->getHues().size());
    s_ = n_ > 0 ? std::ceil(display::contentWidth() / n_) : 0;
    m_ = n_ >= 5 ? 4 : 2;
    captionAlpha_ = pathname_ == "holiday" ? 1 : 0.5;

    baseGroup_ = display::newGroup(self);
    baseGroup_->name = "base";
    blocksGroup_ = display::newGroup(self);
    blocksGroup_->name = "blocks";
    blocksGroup_->y = display::contentHeight() / 2 - n_ * s_ / 2;
    blocksGroup_->toFront();
    registerBlocks();
    buildFloor();
}

// The rows stop short of the bottom edge of a screen much taller than the content; the floor
// carries the footer hue on down to it in every layout.
void Arrangement::buildFloor() {
    const double contentH = display::contentHeight(), bottom = display::screenBounds().yMax;
    auto* footer = findBlockAtPosition(n_ + 1, 1);
    if (bottom <= contentH || !footer) return;
    const double floorW = display::contentWidth() * kBaseScale;
    floor_ = display::newRect(blocksGroup_, display::contentWidth() / 2, fromScreen((contentH + bottom) / 2),
                              floorW, bottom - contentH + 1);
    floor_->name = "floor";
    floor_->toBack();
    floor_->alpha = 0;
    const auto colour =
        colors::hslToRGB(colors::clampHue(footer->hue().getCurrentHue()), footer->hue().getSaturation(),
                         footer->hue().getLightness(), footer->hue().isPastel());
    floor_->setFillColor(colour.r, colour.g, colour.b);
}

void Arrangement::fadeFloor(double toAlpha, double time, double delay) {
    if (!floor_) return;
    transition::cancel(floorTween_);
    if (time <= 0) {
        floor_->alpha = toAlpha;
        return;
    }
    floorTween_ =
        transition::to(floor_, {.alpha = toAlpha, .time = time, .delay = delay, .easing = easing::outQuint});
}

BlockPtr Arrangement::makeBlock(const display::GroupPtr& group, int id, int hueid, int index) {
    auto block = Block::create(group, {.data = {{"id", id}, {"hueid", hueid}},
                                       .leveldata = data_,
                                       .size = s_,
                                       .huecount = n_,
                                       .index = index});
    block->setMgr(std::dynamic_pointer_cast<BlockManager>(shared_from_this()));
    return block;
}

// Top margin, the level's blocks, bottom margin: the margins are placed at once, the level's
// blocks wait for position().
void Arrangement::registerBlocks() {
    const int margin = m_ * n_;
    int index = 0;
    for (int k = 0; k < margin; ++k) {
        auto block = makeBlock(blocksGroup_, -margin + k, 1, ++index);
        positionBlock(*block, 1 - m_ + k / n_, k % n_ + 1);
        blocks_.push_back(std::move(block));
    }
    const auto& records = data_->getBlocks();
    for (const auto& record : records)
        blocks_.push_back(makeBlock(blocksGroup_, jsonInt(record, "id"), jsonInt(record, "hueid"), ++index));
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < margin; ++k) {
        auto block = makeBlock(blocksGroup_, count + 1 + k, n_, ++index);
        positionBlock(*block, n_ + 1 + k / n_, k % n_ + 1);
        blocks_.push_back(std::move(block));
    }
}

// ---- lifecycle ----

void Arrangement::cancelTimers() {
    work_.cancelTimers();
}

void Arrangement::cancelTransitions() {
    work_.cancelTweens();
}

void Arrangement::stop() {
    cancelTimers();
    cancelTransitions();
    transition::cancel(showTween_);
    transition::cancel(floorTween_);
    for (auto& block : blocks_) {
        block->cancelTimers();
        block->cancelTransitions();
    }
}

void Arrangement::destroy() {
    cancelTimers();
    cancelTransitions();
    transition::cancel(showTween_);
    for (auto& block : blocks_) {
        block->destroy();
        block->removeSelf();
    }
    blocks_.clear();
    removeSaveGroup(wallpaper_);
    removeSaveGroup(share_);
    if (caption_) caption_->removeSelf();
    caption_.reset();
    removeBase();
    transition::cancel(floorTween_);
    if (floor_) floor_->removeSelf();
    floor_.reset();
    data_.reset();
}

// ---- blocks and cells ----

Block* Arrangement::getBlockByID(int id) const {
    for (const auto& block : blocks_)
        if (block->getID() == id) return block.get();
    return nullptr;
}

Block* Arrangement::findBlockAtPosition(int row, int column) const {
    for (const auto& block : blocks_)
        if (block->getRow() == row && block->getColumn() == column) return block.get();
    return nullptr;
}

std::vector<Block*> Arrangement::getBlocksInRow(int row) const {
    std::vector<Block*> found;
    for (int column = 1; column <= n_; ++column)
        if (auto* block = findBlockAtPosition(row, column)) found.push_back(block);
    return found;
}

std::vector<colors::RGB> Arrangement::getRowColours(int first, int last) const {
    std::vector<colors::RGB> colours;
    for (int row = std::max(first, 1); row <= std::min(last, n_); ++row)
        for (auto* block : getBlocksInRow(row)) colours.push_back(block->hue().getRGB());
    return colours;
}

std::vector<colors::RGB> Arrangement::getColoursUnder(const display::Bounds& box) const {
    // From the cells of the full layout rather than where the blocks are in a glide or a fade;
    // the margin rows above and below repeat the first and last hue.
    std::vector<colors::RGB> colours;
    if (!blocksGroup_) return colours;
    for (int row = 1 - m_; row <= n_ + m_; ++row) {
        double bx = 0, top = 0, bottom = 0;
        const auto [cx, cy] = getPositionAtCoordinate(row, 1);
        blocksGroup_->localToContent(cx, cy - s_ / 2, bx, top);
        blocksGroup_->localToContent(cx, cy + s_ / 2, bx, bottom);
        if (bottom <= box.yMin || top >= box.yMax) continue;
        const int hue = std::clamp(row, 1, n_);
        for (const auto& c : getRowColours(hue, hue)) colours.push_back(c);
    }
    return colours;
}

std::pair<double, double> Arrangement::getPositionAtCoordinate(int row, int column) const {
    return {(column - 1) * s_ + s_ / 2, (row - 1) * s_ + s_ / 2};
}

std::pair<double, double> Arrangement::getStagePositionAtCoordinate(int row, int column) const {
    if (auto* block = findBlockAtPosition(row, column)) return block->motion().getStagePosition();
    auto [cx, cy] = getPositionAtCoordinate(row, column);
    return {cx, cy + blocksGroup_->y};
}

void Arrangement::positionBlock(Block& block, int row, int column) {
    auto [cx, cy] = getPositionAtCoordinate(row, column);
    block.motion().setPosition(cx, cy);
    block.motion().storePosition();
    block.setRow(row);
    block.setColumn(column);
}

void Arrangement::position() {
    if (!data_) return;
    const auto* solved = data_->getMoveByID(1);
    if (!solved || !solved->contains("r") || !(*solved)["r"].is_array()) return;
    const int rows = static_cast<int>((*solved)["r"].size());
    for (int r = 1; r <= rows; ++r) {
        const auto* record = data_->getMoveRowByID(1, r);
        if (!record || !record->contains("b") || !(*record)["b"].is_array()) continue;
        int column = 0;
        for (const auto& id : (*record)["b"]) {
            ++column;
            if (auto* block = id.is_number_integer() ? getBlockByID(id.get<int>()) : nullptr)
                positionBlock(*block, r, column);
        }
    }
}

// ---- showing and fading ----

void Arrangement::show() {
    transition::cancel(showTween_);
    showTween_ = transition::to(shared_from_this(), {.alpha = 1, .time = 750, .easing = easing::inCubic});
}

void Arrangement::hide() {
    transition::cancel(showTween_);
    showTween_ = transition::to(shared_from_this(), {.alpha = 0, .time = 250, .easing = easing::outCubic});
}

void Arrangement::showBlocksImmediately() {
    for (auto& block : blocks_) block->fade().show();
    fadeFloor(1, 0, 0);
}

void Arrangement::hideBlocksImmediately() {
    for (auto& block : blocks_) block->fade().hide();
    fadeFloor(0, 0, 0);
}

void Arrangement::forceFade(bool allAtOnce) {
    for (size_t k = 0; k < blocks_.size(); ++k)
        blocks_[k]->fade().forceFadeIn(allAtOnce ? 0 : static_cast<double>(k) * kFadeStagger);
    // With the last block, the one nearest to it.
    const double last =
        allAtOnce || blocks_.empty() ? 0 : static_cast<double>(blocks_.size() - 1) * kFadeStagger;
    fadeFloor(1, pace_ == Pace::Play ? 250 : 1500, last);
}

void Arrangement::fadeOut() {
    for (auto& block : blocks_) {
        block->fade().undim();
        block->fade().fadeOut();
    }
    fadeFloor(0, 500, 0);
}

void Arrangement::dimBlocksInRow(int row) {
    for (auto* block : getBlocksInRow(row)) block->fade().dim();
}

void Arrangement::undimBlocksInRow(int row) {
    for (auto* block : getBlocksInRow(row)) block->fade().undim();
}

// ---- base ----

void Arrangement::setBaseReference(Block* block) {
    baseReference_ = block ? std::static_pointer_cast<Block>(block->shared_from_this()) : nullptr;
}

Block* Arrangement::getBaseReference() const {
    if (auto reference = baseReference_.lock()) return reference.get();
    return findBlockAtPosition(2, 1);
}

void Arrangement::updateBase(std::optional<colors::RGB> colour) {
    if (!base_) {
        const double contentW = display::contentWidth(), contentH = display::contentHeight();
        base_ = display::newRect(baseGroup_, contentW / 2, contentH / 2, contentW * kBaseScale,
                                 contentH * kBaseScale);
        base_->name = "base";
        // Nothing behind the arrangement hears a touch that lands on its background.
        base_->setTouchListener([](const display::TouchEvent&) { return true; });
    }
    if (!colour) {
        auto* reference = getBaseReference();
        if (!reference) return;
        colour = colors::hslToRGB(colors::clampHue(reference->hue().getCurrentHue()),
                                  reference->hue().getSaturation(), reference->hue().getLightness(),
                                  reference->hue().isPastel());
    }
    base_->setFillColor(colour->r, colour->g, colour->b);
}

void Arrangement::fadeOutBase() {
    if (base_) work_.tween(base_, {.alpha = 0, .time = 750, .easing = easing::outCubic});
}

void Arrangement::removeBase() {
    if (!base_) return;
    transition::cancel(base_);
    base_->removeSelf();
    base_.reset();
}

void Arrangement::changeHue(const std::vector<colors::RGB>& colours) {
    if (colours.empty()) return;
    const int last = static_cast<int>(colours.size());
    for (auto& block : blocks_) {
        const int row = std::clamp(block->getRow(), 1, last);
        block->hue().applyHueAlteration(colours[row - 1]);
    }
    if (floor_) floor_->setFillColor(colours.back().r, colours.back().g, colours.back().b);
    if (base_) {
        const auto& colour = colours[std::min(2, last) - 1];
        base_->setFillColor(colour.r, colour.g, colour.b);
    }
}

// ---- layouts ----

double Arrangement::fromScreen(double screenY) const {
    return screenY - blocksGroup_->y;
}

void Arrangement::moveRow(int row, double toY, double delay) {
    for (auto* block : getBlocksInRow(row)) {
        const double bx = getPositionAtCoordinate(row, block->getColumn()).first;
        block->motion().moveToPosition(bx, toY, delay, true);
    }
}

void Arrangement::stretchRow(int row, double from, double to) {
    for (auto* block : getBlocksInRow(row)) {
        block->motion().drop();
        block->motion().scale((to - from) / s_);
        block->motion().moveToPosition(getPositionAtCoordinate(row, block->getColumn()).first,
                                       (from + to) / 2, 0, true);
    }
}

void Arrangement::expand(const std::string& kind, bool base, std::optional<Band> band) {
    if (base || kind == "menu") {
        setBaseReference(findBlockAtPosition(2, 1));
        updateBase();
    }
    if (kind == "menu") expandToMenu(pace_ == Pace::Play);
    if (kind == "path") expandToPath(band);
}

// Row 1 becomes the header slice, the margin rows leave the top of the screen; row 2 stays over
// the base; rows 3 on pile up at the bottom, each a stripe of FOOTER_SLICE_HEIGHT.
void Arrangement::expandToMenu(bool musicStripe) {
    for (auto& block : blocks_) block->cancelTransitions();
    const double header = std::min(globals::HEADER_SLICE_HEIGHT, s_);
    for (int r = 1 - m_; r <= 1; ++r) {
        for (auto* block : getBlocksInRow(r)) block->motion().drop();
        moveRow(r, fromScreen(r == 1 ? header - s_ / 2 : -s_ / 2), (2 - r) * kRowStagger);
    }
    const double stripe = globals::FOOTER_SLICE_HEIGHT;
    // A screen taller than the content shows what lies below it: there the last row stretches so
    // that the footer hue carries on to the screen's edge instead of ending over the base.
    const double lastTop = display::contentHeight() + stripe * (m_ - 1);
    const double bottom = display::screenBounds().yMax;
    const bool reachEdge = bottom > lastTop + s_;
    for (int r = 3; r <= n_ + m_; ++r) {
        double rise = stripe * (n_ - r + 1);
        if (r == 3 && musicStripe) rise += globals::FOOTER_SLICE_HEIGHT_MUSIC_OFFSET();
        for (auto* block : getBlocksInRow(r)) block->motion().raise();
        if (r == n_ + m_ && reachEdge)
            stretchRow(r, fromScreen(lastTop), fromScreen(bottom));
        else
            moveRow(r, fromScreen(display::contentHeight() - rise + s_ / 2), (r - 3) * kRowStagger);
    }
}

Arrangement::Band Arrangement::getSelectorBand() {
    const double s = std::ceil(display::contentWidth() / 5);
    return {display::contentHeight() / 2 + globals::PATH_CENTER_ROW_Y_OFFSET,
            s + 2 * globals::PATH_CENTER_ROW_PADDING};
}

// Row 1 becomes the header slice, row 3 a wide band moved down, rows 5 to n bottom slices; rows
// 2 and 4 stretch over the gaps between them.
void Arrangement::expandToPath(std::optional<Band> given) {
    for (auto& block : blocks_) block->cancelTransitions();
    const double padding = globals::PATH_CENTER_ROW_PADDING;
    const double slice = globals::HEADER_SLICE_HEIGHT;
    const double band = given ? fromScreen(given->centre)
                              : getPositionAtCoordinate(3, 1).second + globals::PATH_CENTER_ROW_Y_OFFSET;
    const double half = (given ? given->height : s_ + 2 * padding) / 2;
    for (auto* block : getBlocksInRow(3)) {
        block->motion().raise();
        block->motion().scale(2 * half / s_);
    }
    moveRow(3, band, 0);
    for (int r = 1 - m_; r <= 0; ++r) moveRow(r, fromScreen(-s_ / 2), 0);
    if (s_ >= slice)
        moveRow(1, fromScreen(slice - s_ / 2), 0);
    else
        fillSlice(1, 0, 0);
    stretchRow(2, fromScreen(slice), band - half);
    auto sliceTop = [&](int r) { return display::contentHeight() - slice * (n_ - r + 1); };
    for (int r = 5; r <= n_ + m_; ++r) {
        if (s_ < slice && r <= n_)
            fillSlice(r, sliceTop(r), (r - 5) * kRowStagger);
        else
            moveRow(r, fromScreen(sliceTop(r) + s_ / 2), (r - 5) * kRowStagger);
    }
    stretchRow(4, band + half, fromScreen(sliceTop(5)));
}

// Blocks smaller than a slice (seven hues on a narrow screen) are stretched over the slice whose
// top edge is at that screen y, so that nothing behind shows between the slices.
void Arrangement::fillSlice(int row, double screenTop, double delay) {
    const double slice = globals::HEADER_SLICE_HEIGHT;
    for (auto* block : getBlocksInRow(row)) block->motion().scale(slice / s_);
    moveRow(row, fromScreen(screenTop + slice / 2), delay);
}

void Arrangement::contract() {
    for (auto& block : blocks_) {
        block->cancelTransitions();
        block->fade().undim();
        block->motion().unscale();
        if (const auto& home = block->motion().getStoredPosition())
            block->motion().moveToPosition(home->first, home->second);
    }
}

// ---- saving ----

display::GroupPtr Arrangement::buildGrid(const display::GroupPtr& parent) {
    auto grid = display::newGroup(parent);
    for (int r = 1; r <= n_; ++r) {
        for (int c = 1; c <= n_; ++c) {
            auto block = makeBlock(grid, (r - 1) * n_ + c, r, 0);
            positionBlock(*block, r, c);
            block->fade().show();
        }
    }
    return grid;
}

void Arrangement::removeSaveGroup(display::GroupPtr& group) {
    if (!group) return;
    destroyBlocksIn(*group);
    group->removeSelf();
    group.reset();
}

void Arrangement::showCaption(const std::string& text, const std::string& font, double size, double xOffset,
                              double yOffset, const colors::RGB& colour) {
    if (caption_) caption_->removeSelf();
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    caption_ = display::newText(self, text, display::contentWidth() / 2 + xOffset,
                                globals::HEADER_SLICE_HEIGHT / 2 + yOffset, font, size);
    caption_->name = "caption";
    caption_->setFillColor(colour.r, colour.g, colour.b);
    caption_->alpha = 0;
    work_.tween(caption_, {.alpha = captionAlpha_, .time = kCaptionFade, .easing = easing::outQuint});
}

void Arrangement::fadeCaptionOut(double rise) {
    if (!caption_) return;
    std::weak_ptr<display::Text> weak = caption_;
    work_.tween(caption_, {.y = caption_->y - rise,
                           .alpha = 0,
                           .time = kCaptionFade,
                           .easing = easing::outQuint,
                           .onComplete = [weak] {
                               if (auto caption = weak.lock()) caption->removeSelf();
                           }});
    caption_.reset();
}

// Header hue above the board's centre, footer hue below it, to the screen's edges; the palette
// centred like the board. Narrowed to the content width so it is a phone's picture.
void Arrangement::buildWallpaper() {
    if (wallpaper_) return;
    wallpaper_ = display::newGroup(nullptr);
    wallpaper_->name = "wallpaper";
    insert(0, wallpaper_);
    const auto screen = display::screenBounds();
    const double middle = display::contentHeight() / 2;
    double left = screen.xMin, right = screen.xMax;
    const double contentW = display::contentWidth();
    const bool narrow = std::max(right - left, n_ * s_) > contentW;
    if (narrow) left = 0, right = contentW;
    auto half = [&](double top, double bottom, const nlohmann::json* hue) {
        auto rect =
            display::newRect(wallpaper_, (left + right) / 2, (top + bottom) / 2, right - left, bottom - top);
        const auto rgb = hue && hue->contains("rgb") ? (*hue)["rgb"] : nlohmann::json::object();
        rect->setFillColor(rgb.value("r", 0.0), rgb.value("g", 0.0), rgb.value("b", 0.0));
    };
    half(screen.yMin, middle, data_->getHeaderHue());
    half(middle, screen.yMax, data_->getFooterHue());
    auto grid = buildGrid(wallpaper_);
    grid->y = blocksGroup_->y;
    if (narrow) wallpaper_->clip = display::Bounds{0, screen.yMin, contentW, screen.yMax};
}

void Arrangement::saveWallpaper(const colors::RGB& colour) {
    if (!data_) return;
    cancelTransitions();
    buildWallpaper();
    const fonts::Theme* theme = nullptr;
    if (const auto* style = arrangementStyle(fonts::getThemes(), pathname_, &theme))
        showCaption(globals::translate("saving wallpaper", true), theme->fontOf(*style), style->size,
                    style->xOffset, style->yOffset, colour);
    contract();
    wallpaperSaved_ = false;
    work_.after(2000, &Arrangement::captureWallpaper);
}

void Arrangement::captureWallpaper() {
    wallpaperSaved_ = wallpaper_ && native::saveToPhotoLibrary(wallpaper_);
    // Only a picture that reached the library is announced as saved.
    if (!wallpaperSaved_)
        logging::print("arrangement: the wallpaper could not be saved");
    else if (caption_)
        caption_->setText(globals::translate("wallpaper saved", true));
    work_.after(250, &Arrangement::finishWallpaper);
}

void Arrangement::finishWallpaper() {
    removeSaveGroup(wallpaper_);
    fadeCaptionOut(0);
    expandToMenu(true);
    if (auto* mgr = getMgr()) mgr->hideWallpaper();
}

std::string Arrangement::tweetImageName(int chapter, int level) {
    return "tessiva3-tweet-" + std::to_string(chapter) + "-" + std::to_string(level) + ".png";
}

// The palette in a white frame: 916 of a 1024 square, scaled down to stand no larger than the
// content width or 200.
void Arrangement::buildShareImage() {
    if (share_) return;
    share_ = display::newGroup(nullptr);
    share_->name = "share";
    insert(0, share_);
    display::newRect(share_, kTweetSquare / 2, kTweetSquare / 2, kTweetSquare, kTweetSquare)
        ->setFillColor(1, 1, 1);
    auto grid = buildGrid(share_);
    grid->xScale = grid->yScale = n_ > 0 ? kTweetGrid / (n_ * s_) : 1;
    grid->x = grid->y = kTweetInset;
    share_->clip = display::Bounds{0, 0, kTweetSquare, kTweetSquare};
    const double largest = std::min(display::contentWidth(), kTweetLargest);
    if (kTweetSquare > largest) share_->xScale = share_->yScale = largest / kTweetSquare;
}

void Arrangement::prepareTweetImage(const colors::RGB& colour, int chapter, int level) {
    if (!data_) return;
    cancelTransitions();
    buildShareImage();
    const auto& themes = fonts::THEMES();
    const fonts::Theme* theme = nullptr;
    if (const auto* style = arrangementStyle(themes, pathname_, &theme))
        showCaption(" preparing tweet ", theme->fontOf(*style), style->size, style->xOffset, style->yOffset,
                    colour);
    contract();
    work_.after(1000, [chapter, level](Arrangement& self) { self.captureShareImage(chapter, level); });
}

void Arrangement::captureShareImage(int chapter, int level) {
    const std::string fileName = tweetImageName(chapter, level);
    const bool saved = share_ && display::save(share_, files::pathFor(fileName, files::Directory::Caches));
    if (!saved) logging::print("arrangement: the share image could not be saved");
    work_.after(500, [fileName, saved](Arrangement& self) {
        self.removeSaveGroup(self.share_);
        self.fadeCaptionOut(globals::HEADER_SLICE_HEIGHT);
        auto* mgr = self.getMgr();
        if (!mgr) return;
        // A picture that is not there is never handed on to be shared.
        if (saved)
            mgr->tweet(fileName, files::Directory::Caches);
        else
            mgr->hideTweet();
    });
}

}  // namespace game
