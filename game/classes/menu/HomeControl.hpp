#pragma once
// The controls of the home screens by what they do: the home menu's own row and play, and the
// about, settings and daily sections' items, each known by the name its touch area carries
// ("play", "about", "day-2026-12-24"). The menu acts on the control, never on the string.
//   if (auto control = home_control::named(name)) act(*control, name);
#include <optional>
#include <string>

namespace game {

enum class HomeControl {
    Close,
    Play,
    Leaderboards,
    Achievements,
    About,
    Settings,
    Daily,
    Today,
    Day,  // one day of the daily section: "day-YYYY-MM-DD"
    Maker,
    Tessiva2,
    Marrowlight,
    Cindervale,
    Download,
    Stream,
    Music,
    Effects,
    Feedback,
    Tutorial,
    Reset,
    ClearMarks,
};

namespace home_control {

// The control of that name, or none for a name no home screen gives.
std::optional<HomeControl> named(const std::string& name);

}  // namespace home_control

}  // namespace game
