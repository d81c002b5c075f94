#pragma once
// Small chapter and level files for tests, written into a resource tree of the test's own.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/Files.hpp"
#include "game/libs/globals.hpp"

namespace levelfiles {

// A JSON file as read; a discarded value when it is missing or does not parse.
inline nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The move-dot kinds the art has drawings for, from the list beside the drawings.
inline std::set<std::string> indicatorKinds() {
    std::set<std::string> kinds;
    std::ifstream in(std::filesystem::path(TESSIVA_SOURCE_DIR) / "content" / "art" / "INDICATORS.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) kinds.insert(line);
    return kinds;
}

inline void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A level of h rows solved in move 1, then one swap per pair (cell indices, row-major).
inline nlohmann::json level(int pathid, int id, int h, const std::vector<std::pair<int, int>>& swaps) {
    nlohmann::json hues = nlohmann::json::array(), blocks = nlohmann::json::array();
    for (int r = 1; r <= h; ++r) {
        hues.push_back({{"id", r},
                        {"rgb", {{"r", 0.5}, {"g", 0.2}, {"b", 0.1 * r}}},
                        {"hsl", {{"h", 30.0 * r}, {"s", 80}, {"l", 50}}}});
    }
    for (int k = 1; k <= h * h; ++k) blocks.push_back({{"id", k}, {"hueid", (k + h - 1) / h}});
    std::vector<int> grid(static_cast<size_t>(h * h));
    for (int k = 0; k < h * h; ++k) grid[static_cast<size_t>(k)] = k + 1;
    auto arrangement = [&](int moveid) {
        nlohmann::json rows = nlohmann::json::array();
        for (int r = 0; r < h; ++r) {
            nlohmann::json cells = nlohmann::json::array();
            for (int c = 0; c < h; ++c) cells.push_back(grid[static_cast<size_t>(r * h + c)]);
            rows.push_back({{"id", r + 1}, {"b", cells}});
        }
        return nlohmann::json{{"id", moveid}, {"r", rows}};
    };
    nlohmann::json moves = nlohmann::json::array({arrangement(1)});
    for (auto [a, b] : swaps) {
        std::swap(grid[static_cast<size_t>(a)], grid[static_cast<size_t>(b)]);
        moves.push_back(arrangement(static_cast<int>(moves.size()) + 1));
    }
    return {{"pathid", pathid}, {"id", id}, {"h", hues}, {"b", blocks}, {"m", moves}};
}

// Chapter files for the five chapters, and level 1 of each, under root/data/levels.
inline void writeChapters(const std::filesystem::path& root) {
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        nlohmann::json chapter{
            {"id", pathid},
            {"name", globals::PATH_NAMES[pathid - 1]},
            {"levels", globals::LEVEL_COUNT[pathid - 1]},
            {"series", pathid == 1 ? "a winter collection" : "chapter " + std::to_string(pathid)}};
        write(root / "data/levels" / ("path-" + std::to_string(pathid) + ".json"), chapter.dump());
        write(root / "data/levels" / std::to_string(pathid) / "level-1.json",
              level(pathid, 1, 3, {{0, 3}, {1, 2}}).dump());
    }
}

}  // namespace levelfiles
