#include "game/classes/level/Menu.hpp"

#include <optional>

#include "game/libs/data/gamedata.hpp"

namespace game::level {

// Construction takes two steps because build calls shared_from_this, which works only once a
// shared pointer owns the menu.
std::shared_ptr<Menu> Menu::create(Properties properties) {
    std::shared_ptr<Menu> menu(new Menu());
    auto parent = properties.parent;
    if (parent) parent->insert(menu);
    menu->build(std::move(properties));
    return menu;
}

Menu::~Menu() {
    work_.cancelTimers();
    work_.cancelTweens();
}

void Menu::build(Properties properties) {
    name = "menu";
    facts_ = MenuFacts::make(properties.pathid, properties.levelid, std::move(properties.leveldata),
                             properties.host);
    controls_.setRestAlpha(facts_.restAlpha);
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    arrangementLayer_ = display::newGroup(self);
    headerLayer_ = display::newGroup(self);
    footerLayer_ = display::newGroup(self);
    closeLayer_ = display::newGroup(self);
    closeLayer_->alpha = 0;
    buildArrangement();
    play_.buildHeader(headerLayer_);
    play_.buildFooter(footerLayer_);
    page_.buildClose(closeLayer_);
}

void Menu::buildArrangement() {
    // A copy of its own, so that reshaping it never touches the level's record. The record handed
    // in is the level being played: a daily level's (pathid, levelid) name a chapter's level
    // whose palette is another one, so only a menu made without a record loads one by number.
    std::optional<nlohmann::json> record;
    if (facts_.leveldata)
        record = *facts_.leveldata;
    else
        record = gamedata::getLevelData(facts_.pathid, facts_.levelid);
    if (!record) return;
    arrangement_ = Arrangement::create(arrangementLayer_, {.data = std::move(*record), .pace = Pace::Play});
    // The page answers for the palette's reports, for as long as the menu lives.
    arrangement_->setMgr(std::shared_ptr<ArrangementManager>(shared_from_this(), &page_));
    arrangement_->position();
}

void Menu::destroy() {
    if (arrangement_) {
        arrangement_->destroy();
        arrangement_->removeSelf();
        arrangement_.reset();
    }
    work_.cancelTimers();
    work_.cancelTweens();
    controls_.cancelBounces();
    callouts_.clear();
    page_.destroy();
    play_.destroy();
}

// --- The controls while the level is played ---

void Menu::show() {
    play_.show();
}

void Menu::hide() {
    play_.hide();
}

void Menu::enableNav() {
    controls_.enableHeader();
    controls_.enable(Kind::Reveal);
}

void Menu::disableNav() {
    controls_.disableHeader();
    controls_.disable(Kind::Reveal);
}

void Menu::bounceUndo() {
    controls_.bounce(Kind::Undo, 0);
}

void Menu::bounceRestartShortcut() {
    controls_.bounce(Kind::Restart, 100);
}

bool Menu::canHintsBeShown() {
    return play_.canHintsBeShown();
}

void Menu::revealHints() {
    play_.revealHints();
}

void Menu::fadeHints() {
    play_.fadeHints();
}

// --- The page ---

void Menu::incomplete() {
    facts_.designEvent("Level:Incomplete");
}

void Menu::complete(bool isLastLevel) {
    page_.complete(isLastLevel);
}

void Menu::close() {
    page_.close();
}

// --- The touch shield, the callouts and the palette ---

void Menu::showOverlay() {
    shield_.show();
}

void Menu::hideOverlay() {
    shield_.hide();
}

void Menu::showUndoCallout() {
    callouts_.showUndo();
}

void Menu::showHintsWarning() {
    callouts_.showWarning();
}

void Menu::showHintsProcessing(const std::string& text) {
    callouts_.showProcessing(text);
}

void Menu::changeHue(const std::vector<colors::RGB>& rows) {
    // Recolours the arrangement only; the icons keep the accents they were given when they were
    // built.
    if (arrangement_) arrangement_->changeHue(rows);
}

}  // namespace game::level
