/*
 * Writes a chapter's name and series line and marks its place in a row of dots. update swaps both
 * texts at once: the old ones go to a list of leaving objects and fade out while the new ones fade
 * in at the same spot. updateDots makes the dots on its first call and afterwards only restyles
 * them. buildTexts and buildDots must run before these two, since they create the groups the texts
 * and dots go into.
 */
#include "game/classes/menu/PathTitles.hpp"

#include <algorithm>

#include "engine/tween/Easing.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/language.hpp"
#include "game/libs/utils.hpp"

namespace game {

namespace {

constexpr double kDotGap = 14;
constexpr double kTextMargin = 6;  // least room beside the title and series
const utils::Icon kDot{"assets/img/path/nav-circle.png", 5, 5};

// Our faces stand in for the chapters' own and run wider in places: a text whose ink (its copy
// without the padding blanks) would pass the room is scaled down to fit.
void fitWidth(display::Text& text, double room) {
    // The blanks are cut from a copy, so "    embrace    " is measured as "embrace" while the text
    // shown keeps its padding. A copy of blanks alone ends up empty, since npos + 1 wraps to 0.
    std::string copy = text.text();
    copy.erase(0, copy.find_first_not_of(' '));
    copy.erase(copy.find_last_not_of(' ') + 1);
    const double ink = display::newText(nullptr, copy, 0, 0, text.font(), text.size())->width;
    // Shrinks only, and evenly on both axes: ink of 400 in a room of 320 gives a scale of 0.8.
    if (ink > room) text.xScale = text.yScale = room / ink;
}

}  // namespace

void PathTitles::buildTexts(const display::GroupPtr& parent, double titleY,
                            std::weak_ptr<display::DisplayObject> owner) {
    owner_ = std::move(owner);
    titleY_ = titleY;
    titleGroup_ = display::newGroup(parent);
    seriesGroup_ = display::newGroup(parent);
    titleGroup_->alpha = seriesGroup_->alpha = 0;
}

void PathTitles::buildDots(const display::GroupPtr& parent) {
    dotsGroup_ = display::newGroup(parent);
    dotsGroup_->x = display::contentWidth() / 2;
    dotsGroup_->y = display::contentHeight() - globals::HEADER_SLICE_HEIGHT / 2;
    dotsGroup_->alpha = 0;
}

void PathTitles::fadeAndRemove(const display::ObjectPtr& object) {
    outgoing_.push_back(object);
    tweens_.add(
        object,
        {.alpha = 0, .time = 750, .easing = easing::inQuad, .onComplete = [weak = owner_, this, object] {
             object->removeSelf();
             // The list belongs to this object, which may be gone once the owner is; the text is
             // removed in either case.
             if (weak.lock()) std::erase(outgoing_, object);
         }});
}

void PathTitles::dropOutgoing() {
    for (auto& object : outgoing_) object->removeSelf();
    outgoing_.clear();
}

// Outside the international setting the line is only padded with a blank on each side. Otherwise
// the English "chapter " is cut out and the translated word put back, after the rest for "ko" and
// before it for other languages. A series "chapter x" would become "x" plus the word in Korean.
std::string PathTitles::seriesText(int pathid, const std::string& title) const {
    std::string series = gamedata::getPathSeries(pathid);
    if (!globals::isInternational()) return " " + series + " ";
    if (title == "holiday") return globals::translate(series);
    // Ends because each pass shortens the string by eight characters.
    for (size_t at = series.find("chapter "); at != std::string::npos; at = series.find("chapter "))
        series.erase(at, 8);
    const std::string chapter = globals::translate("chapter");
    return globals::getLanguageCache() == "ko" ? series + " " + chapter : chapter + " " + series;
}

// The title doubles as the key into both theme tables, so it must have an entry in each, with a
// "title" style in one and a "series" style in the other.
void PathTitles::update(int pathid, const std::string& title, const colors::RGB& ink) {
    const double midX = display::contentWidth() / 2;
    auto place = [&](const display::GroupPtr& group, display::TextPtr& text, const std::string& copy,
                     const fonts::Theme& theme, const fonts::TextStyle& style) {
        // text refers to the member itself, so the old text must be handed over before the next
        // line replaces it.
        if (text) fadeAndRemove(text);
        text = display::newText(group, copy, midX + style.xOffset, titleY_ + style.yOffset,
                                theme.fontOf(style), style.size);
        utils::setAnchorBottomCenter(text);
        fitWidth(*text, display::contentWidth() - 2 * kTextMargin);
        text->setFillColor(ink.r, ink.g, ink.b);
        text->alpha = 0;
        tweens_.add(text, {.alpha = 1, .time = 1250, .easing = easing::outQuad});
    };
    // The chapter's name keeps its own face in every language; the series line is translated.
    const auto& titleTheme = fonts::THEMES().at(title);
    place(titleGroup_, title_, "    " + title + "    ", titleTheme, titleTheme.texts.at("title"));
    const auto& seriesTheme = fonts::getThemes().at(title);
    place(seriesGroup_, series_, seriesText(pathid, title), seriesTheme, seriesTheme.texts.at("series"));
}

void PathTitles::updateDots(int pathid, const colors::RGB& colour) {
    if (dots_.empty()) {
        const double step = kDot.w + kDotGap;
        // Centres the row on the group's x: with five dots and a step of 5 + 14 = 19 the first
        // stands at -38 and the last at 38.
        const double first = -step * (globals::PATH_COUNT - 1) / 2;
        for (int i = 0; i < globals::PATH_COUNT; ++i)
            dots_.push_back(display::newImage(dotsGroup_, kDot.path, kDot.w, kDot.h));
        for (int i = 0; i < globals::PATH_COUNT; ++i) dots_[i]->x = first + i * step;
    }
    for (int i = 0; i < globals::PATH_COUNT; ++i) {
        auto& dot = dots_[i];
        dot->alpha = i + 1 == pathid ? 1 : kInactiveAlpha;
        dot->xScale = dot->yScale = 1;
        dot->setFillColor(colour.r, colour.g, colour.b);
    }
}

}  // namespace game
