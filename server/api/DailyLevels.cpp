#include "server/api/DailyLevels.hpp"

#include <stdexcept>

#include "game/classes/level/DailyLevel.hpp"

namespace scoreapi {

namespace {

// More than the dates a submission can name at once (about four), so the window's days stay made.
constexpr size_t kMostKept = 8;

}  // namespace

DailyLevels::DailyLevels(const std::filesystem::path& resources) {
    const auto file = resources / "content" / "palettes" / "design.json";
    auto read = palettes::readDesign(file.string());
    if (!read) throw std::runtime_error("no palette design in " + file.string());
    design_ = std::move(*read);
}

std::shared_ptr<const nlohmann::json> DailyLevels::level(const calendar::Date& date) {
    std::lock_guard lock(mutex_);
    if (auto it = kept_.find(date); it != kept_.end()) return it->second;
    auto made = generation::makeDailyLevel(date, design_);
    std::shared_ptr<const nlohmann::json> level;
    if (made) level = std::make_shared<const nlohmann::json>(std::move(*made));
    // The oldest date goes first: the window only moves forward.
    if (kept_.size() >= kMostKept) kept_.erase(kept_.begin());
    kept_.emplace(date, level);
    return level;
}

}  // namespace scoreapi
