#pragma once
// The daily solves still to be sent to the score server, kept in the documents folder
// ("daily-queue.json") so that none is lost to a crash, a closed game or a missing network: a
// solve is written here before it is sent, and leaves only once the server has answered it.
//   {"pending": [{"date": "2027-01-04", "moves": [[1, 2, 1, 4], "undo", [3, 1, 2, 1], "restart"]}]}
// A move is a swap of two cells [row1, column1, row2, column2] (the board's numbering, from 1),
// "undo" or "restart". The file is read strictly: anything else in it is a broken file.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daily_queue {

inline constexpr const char* kFileName = "daily-queue.json";
// Bounds of what the file may hold; far above what a player queues (one solve a day, a few
// hundred moves at most), so that a larger file is not ours.
inline constexpr size_t kMaxEntries = 256;
inline constexpr size_t kMaxMoves = 4096;
inline constexpr int kMaxCell = 64;

struct Submission {
    std::string date;      // "YYYY-MM-DD"
    nlohmann::json moves;  // an array of moves as above
    bool operator==(const Submission&) const = default;
};

// Whether the text has the form of a date, "YYYY-MM-DD" with a month of 1-12 and a day of 1-31
// (the server judges the calendar).
bool isDateForm(std::string_view text);
// Whether the value is a list of moves as above, within the bounds.
bool isMoveList(const nlohmann::json& moves);

// The queue a file's text holds, or nothing (with the reason) when it is anything else.
std::optional<std::vector<Submission>> parse(std::string_view text, std::string* problem = nullptr);
// The file's text for a queue.
std::string encode(const std::vector<Submission>& queue);

// What loading the file found.
struct Loaded {
    std::vector<Submission> queue;
    bool writable = true;  // false when the file exists but cannot be read: it is never replaced
};
// Reads the file: a missing one is an empty queue; a broken one is moved aside (logged) and the
// queue starts empty.
Loaded load(const std::filesystem::path& file);
// Replaces the file atomically; false when that fails.
bool store(const std::filesystem::path& file, const std::vector<Submission>& queue);

}  // namespace daily_queue
