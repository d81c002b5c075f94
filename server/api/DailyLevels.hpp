#pragma once
// The daily levels the server replays, made from the date alone with the game's palette design
// (content/palettes/design.json in a resource folder), kept for the few dates that can be
// submitted at any one time. Safe to use from many threads.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "game/classes/palettes/Design.hpp"
#include "game/libs/calendar.hpp"

namespace scoreapi {

class DailyLevels {
  public:
    // Throws std::runtime_error when the folder holds no readable design.
    explicit DailyLevels(const std::filesystem::path& resources);

    // The date's level record, or null when the design has none for it.
    std::shared_ptr<const nlohmann::json> level(const calendar::Date& date);

  private:
    palettes::Design design_;
    std::mutex mutex_;
    std::map<calendar::Date, std::shared_ptr<const nlohmann::json>> kept_;
};

}  // namespace scoreapi
