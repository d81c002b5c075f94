// Writes the headless script that plays a whole chapter: each level opened in turn and solved by
// the swaps its own file gives (its move list walked back from the last arrangement to the start
// board), then the completion page awaited.
//   bench_chapter_script LEVELS_DIR CHAPTER [FIRST LAST]   ->   the script on stdout
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Grid = std::vector<std::vector<int>>;

// One arrangement's rows, top first, as block ids.
Grid rowsOf(const nlohmann::json& arrangement) {
    std::vector<std::pair<int, std::vector<int>>> rows;
    for (const auto& row : arrangement.at("r")) rows.emplace_back(row.at("id").get<int>(), row.at("b"));
    std::sort(rows.begin(), rows.end());
    Grid grid;
    for (auto& [id, blocks] : rows) grid.push_back(blocks);
    return grid;
}

// The taps of one swap: the two cells in which neighbouring arrangements differ.
bool writeSwap(const Grid& from, const Grid& to) {
    int changed = 0;
    for (size_t r = 0; r < from.size() && r < to.size(); ++r)
        for (size_t c = 0; c < from[r].size() && c < to[r].size(); ++c)
            if (from[r][c] != to[r][c]) {
                std::cout << "tap-block " << r + 1 << " " << c + 1 << "\n";
                ++changed;
            }
    std::cout << "wait 800\n";
    return changed == 2;
}

// One level: opened, revealed, solved, its completion page shown (which offers the next level, or
// on the chapter's last to continue). False when the file is unusable.
bool writeLevel(const std::filesystem::path& levels, int chapter, int level, bool last) {
    std::ifstream in(levels / std::to_string(chapter) / ("level-" + std::to_string(level) + ".json"));
    const auto file = nlohmann::json::parse(in, nullptr, false);
    if (file.is_discarded() || !file.contains("m") || file["m"].size() < 2) return false;
    const auto& moves = file["m"];
    // The restart scene, the slices (1 s) and the reveal of up to 49 blocks (2.3 s) are over by then.
    std::cout << "open-level " << chapter << " " << level << "\nwait 4000\nexpect-scene level\n";
    for (size_t k = moves.size() - 1; k > 0; --k)
        if (!writeSwap(rowsOf(moves[k]), rowsOf(moves[k - 1]))) return false;
    // The check marks, the page opening and its items fading in.
    std::cout << "wait 5000\nexpect-text " << (last ? "continue" : "next level") << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s LEVELS_DIR CHAPTER [FIRST LAST]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path levels = argv[1];
    const int chapter = std::atoi(argv[2]);
    const int first = argc == 5 ? std::atoi(argv[3]) : 1;
    int last = argc == 5 ? std::atoi(argv[4]) : 0;
    if (last == 0)
        while (std::filesystem::is_regular_file(levels / std::to_string(chapter) /
                                                ("level-" + std::to_string(last + 1) + ".json")))
            ++last;
    if (chapter < 1 || first < 1 || last < first) {
        std::fprintf(stderr, "no levels %d to %d in chapter %d under %s\n", first, last, chapter, argv[1]);
        return 1;
    }
    try {
        for (int level = first; level <= last; ++level) {
            if (!writeLevel(levels, chapter, level, level == last)) {
                std::fprintf(stderr, "level %d-%d has no usable move list\n", chapter, level);
                return 1;
            }
        }
    } catch (const nlohmann::json::exception& error) {
        std::fprintf(stderr, "a level file of chapter %d is malformed: %s\n", chapter, error.what());
        return 1;
    }
    return 0;
}
