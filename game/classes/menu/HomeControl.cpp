/*
 * Turns the name on a touch area into a HomeControl, first by a whole-name search of a fixed table
 * and then by the "day-" prefix for names that carry a date.
 */
#include "game/classes/menu/HomeControl.hpp"

#include <utility>

namespace game::home_control {

namespace {

// Every name a home screen's control carries but the days, which carry their date.
constexpr std::pair<const char*, HomeControl> kNames[] = {
    {"close", HomeControl::Close},
    {"play", HomeControl::Play},
    {"leaderboards", HomeControl::Leaderboards},
    {"achievements", HomeControl::Achievements},
    {"about", HomeControl::About},
    {"settings", HomeControl::Settings},
    {"daily", HomeControl::Daily},
    {"today", HomeControl::Today},
    {"maker", HomeControl::Maker},
    {"tessiva2", HomeControl::Tessiva2},
    {"marrowlight", HomeControl::Marrowlight},
    {"cindervale", HomeControl::Cindervale},
    {"download", HomeControl::Download},
    {"stream", HomeControl::Stream},
    {"music", HomeControl::Music},
    {"effects", HomeControl::Effects},
    {"feedback", HomeControl::Feedback},
    {"tutorial", HomeControl::Tutorial},
    {"reset", HomeControl::Reset},
    {"clearmarks", HomeControl::ClearMarks},
};

}  // namespace

std::optional<HomeControl> named(const std::string& name) {
    for (const auto& [text, control] : kNames)
        if (name == text) return control;
    // Only the prefix is tested, so "day-" followed by anything gives Day, and whoever uses the
    // date has to parse and check it. "daily" lacks the hyphen and is matched by the table above.
    if (name.starts_with("day-")) return HomeControl::Day;
    return std::nullopt;
}

}  // namespace game::home_control
