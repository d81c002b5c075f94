/*
 * Carries out the home controls that can be finished on the spot. The switch in run turns each one
 * into a call through the collaborators' slots, a link, a stored setting or a data reset, and
 * reports it through designEvent, except for the two leaderboard controls, which just make their
 * call. A false result leaves the control to the caller. The section may be null and is used only
 * to show a new volume or clear-marks state.
 */
#include "game/classes/menu/HomeActions.hpp"

#include "engine/native/Native.hpp"
#include "game/classes/menu/HomeLinks.hpp"
#include "game/classes/menu/MenuSection.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/clearmarks.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/reset_game.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/music.hpp"
#include "services/analytics.hpp"

namespace game::home_actions {

namespace {

// The address is copied into the callback, so the alert needs nothing from this call once it has
// returned. An empty link opens nothing and shows no alert, but the event is still recorded.
void sendFeedback() {
    const std::string url = home_links::feedbackURL();
    // With no mail program to take the link, the player still learns where to write.
    if (!url.empty())
        native::openURL(url, [address = build_settings::get("SUPPORT_EMAIL")](bool opened) {
            if (!opened)
                native::showAlert(globals::translate("send feedback"), address, {globals::translate("OK")},
                                  nullptr);
        });
    designEvent("Feedback", "Settings");
}

// The event goes out before the link and does not depend on it: a tap on a control whose link is
// empty is still counted.
void openLink(const std::string& url, const std::string& event) {
    designEvent(event, "About");
    if (!url.empty()) native::openURL(url);
}

}  // namespace

bool run(HomeControl control, const std::string& name, MenuSection* section) {
    auto& slots = collaborators::slots();
    switch (control) {
        case HomeControl::Leaderboards:
            collaborators::call(slots.leaderboardsShow, std::nullopt, std::nullopt);
            return true;
        case HomeControl::Achievements:
            collaborators::call(slots.leaderboardsShowAchievements);
            return true;
        case HomeControl::Maker:
            openLink(home_links::makerURL(), "Link:Quillfen");
            return true;
        case HomeControl::Tessiva2:
            openLink(home_links::storePageURL("TESSIVA2"), "Link:Tessiva2");
            return true;
        case HomeControl::Marrowlight:
            openLink(home_links::storePageURL("MARROWLIGHT"), "Link:Marrowlight");
            return true;
        case HomeControl::Cindervale:
            openLink(home_links::storePageURL("CINDERVALE"), "Link:Cindervale");
            return true;
        case HomeControl::Download:
            openLink(music::ARTIST_LINK_DOWNLOAD(), "iTunes:Artist");
            return true;
        case HomeControl::Stream:
            openLink(music::ARTIST_LINK_STREAM(), "Spotify:Artist");
            return true;
        case HomeControl::Music:
        case HomeControl::Effects: {
            const int level = toggleVolume(name, section);
            // Comes after toggleVolume, so the new effects level is already stored when the sample
            // is asked for.
            if (control == HomeControl::Effects) music::playEffect();
            designEvent("Volume", "Settings", std::to_string(level));
            return true;
        }
        case HomeControl::Feedback:
            sendFeedback();
            return true;
        case HomeControl::Reset:
            designEvent("Reset", "Settings");
            userdata::reset();
            return true;
        case HomeControl::ClearMarks:
            clearmarks::set(!clearmarks::isOn());
            if (section) section->showClearMarks(clearmarks::isOn());
            designEvent("ClearMarks", "Settings", clearmarks::isOn() ? "1" : "0");
            return true;
        // Close, Play, About, Settings, Daily, Today, Day and Tutorial end up here.
        default:
            return false;
    }
}

// Takes the control's name: "music" is the music volume and anything else counts as effects. A
// stored 0 becomes 1, 1 becomes 2, and 2 becomes (2 + 1) % 3 = 0.
int toggleVolume(const std::string& which, MenuSection* section) {
    const bool isMusic = which == "music";
    const int level = (MenuSection::storedVolume(which) + 1) % 3;
    settings::set(isMusic ? settings::keys::musicVolume : settings::keys::effectsVolume, level);
    // fadeTo is passed no level, so the new one is stored before this call.
    if (isMusic) music::fadeTo();
    if (section) section->showVolume(which, level);
    return level;
}

void designEvent(const std::string& id, const std::string& area, const std::optional<std::string>& value) {
    analytics::addDesignEvent(id, area, value);
}

}  // namespace game::home_actions
