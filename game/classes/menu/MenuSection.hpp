#pragma once
// The content of one of the home menu's sections, laid over the arrangement's menu layout: the
// about section (the maker, our other games, the music's artist with its store and stream links)
// or the settings section (music and effects volume, feedback, the tutorial, reset, clear marks), or
// the daily section (today's level, the streak, and the last 30 days to choose from, today first,
// each under its weekday and the month named where it changes).
// It draws and fades; the home menu listens to its controls and acts.
//   auto section = MenuSection::create({.parent = layer, .kind = MenuSection::Kind::Settings,
//                                       .accent = accent, .rowCount = 5});
//   section->getControl("music")->setTouchListener(...);
//   section->reveal();
//
// Ownership: the section owns its elements and the tweens it starts; destroy cancels them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Display.hpp"
#include "engine/tween/Transition.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/utils.hpp"

namespace game {

class MenuSection : public display::Group {
  public:
    enum class Kind { About, Settings, Daily };
    // How many days the daily section offers, today included.
    static constexpr int DAILY_DAYS = 30;
    struct Properties {
        display::GroupPtr parent{};
        Kind kind = Kind::About;
        colors::RGB accent{1, 1, 1};  // every caption and icon but the game tiles
        int rowCount = 5;             // of the arrangement below: its footer stripes set the body
    };

    // Controls by name: about "maker", "tessiva2", "marrowlight", "cindervale" (not on Amazon),
    // "download", "stream"; settings "music", "effects", "feedback", "tutorial" (once onboarded),
    // "reset", "clearmarks"; daily "today" and "day-YYYY-MM-DD" for each day offered.
    static std::shared_ptr<MenuSection> create(Properties properties);
    ~MenuSection() override;
    void destroy();

    Kind getKind() const { return kind_; }
    // Height of the body between the header slice and the footer stripes.
    double getBodyHeight() const { return body_; }
    std::shared_ptr<utils::HitArea> getControl(const std::string& control) const;
    const std::map<std::string, std::shared_ptr<utils::HitArea>>& getControls() const { return controls_; }
    // Captions and icons in the order they were made, which is the order they come in.
    const std::vector<display::ObjectPtr>& getElements() const { return elements_; }
    // The captions by their English text.
    display::TextPtr getCaption(const std::string& english) const;

    // The stored level of "music" ("musicVolume") or "effects" ("effectsVolume"): 0, 1 or 2.
    static int storedVolume(const std::string& which);
    // Shows only the icon of the level (0 mute, 1 low, 2 high) of "music" or "effects".
    void showVolume(const std::string& which, int level);
    // The level whose icon shows, or -1.
    int getShownVolume(const std::string& which) const;
    // Shows the clear-marks icon of that state; which one shows (false before the section has one).
    void showClearMarks(bool on);
    bool getShownClearMarks() const;

    // The entrance: the section icon rises 10 into place while fading in, every other element
    // fades in where it stands, each 100 ms after the one before.
    void reveal();
    // Fades the whole section out; removes it once faded when asked.
    void fadeOut(double ms, bool thenRemove);

  private:
    MenuSection() = default;
    void build(Properties properties);
    void buildAbout();
    void buildSettings();
    void buildDaily();
    const fonts::Theme& theme() const;
    display::TextPtr addCaption(const std::string& english, double centreX, double centreY,
                                const std::string& style);
    display::ImagePtr addIcon(const display::GroupPtr& group, const utils::Icon& icon, double centreX,
                              double centreY, bool tinted = true);
    void addControl(const std::string& control, const display::Bounds& box, double padding);
    void addSectionIcon(const utils::Icon& icon);
    void addLink(const std::string& control, const utils::Icon& icon, const std::string& caption,
                 double centreX, double centreY);
    void addSetting(const std::string& control, const std::string& caption, double centreX, double centreY);
    void addVolume(const std::string& control, const std::string& caption, double centreX, double centreY);
    void addClearMarks(double centreX, double centreY);
    double iconGap() const;
    void tween(const display::ObjectPtr& object, transition::Params params);

    Kind kind_ = Kind::About;
    colors::RGB accent_{1, 1, 1};
    double body_ = 0;
    display::ImagePtr sectionIcon_;
    std::vector<display::ObjectPtr> elements_;
    std::map<std::string, display::TextPtr> captions_;
    std::map<std::string, std::shared_ptr<utils::HitArea>> controls_;
    std::map<std::string, std::vector<display::ImagePtr>> volumes_;
    std::vector<display::ImagePtr> clearMarks_;  // off, on
    std::vector<transition::TweenHandle> tweens_;
};

using MenuSectionPtr = std::shared_ptr<MenuSection>;

}  // namespace game
