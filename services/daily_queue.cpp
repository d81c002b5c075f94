/*
 * Turns the list of unsent solves into JSON text and back, and reads and replaces the file that
 * holds it. load reads the text, and parse checks it from the outer object down to the single
 * cell; one bad entry rejects the whole text. A rejected file is moved aside before an empty queue
 * is handed out, so that a later store does not overwrite it. No state is kept here: the caller
 * holds the queue and must look at Loaded::writable before it calls store, which does not check
 * it.
 */
#include "services/daily_queue.hpp"

#include <algorithm>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"

namespace daily_queue {
namespace {

// A well-formed file nests five levels deep (object, pending list, solve, move list, swap), within
// the eight allowed.
constexpr files::JsonLimits kLimits{.maxBytes = 4u << 20, .maxDepth = 8};

bool isCell(const nlohmann::json& value) {
    if (!value.is_number_integer()) return false;
    // An unsigned number too large for int64_t turns negative here and so fails the lower bound.
    const auto n = value.get<int64_t>();
    return n >= 1 && n <= kMaxCell;
}

bool isMove(const nlohmann::json& move) {
    if (move.is_string()) return move == "undo" || move == "restart";
    return move.is_array() && move.size() == 4 && std::all_of(move.begin(), move.end(), isCell);
}

std::optional<Submission> parseEntry(const nlohmann::json& entry) {
    // Exactly two members, with both names found below, leaves no room for an unknown key.
    if (!entry.is_object() || entry.size() != 2) return std::nullopt;
    const auto date = entry.find("date");
    const auto moves = entry.find("moves");
    if (date == entry.end() || moves == entry.end() || !date->is_string()) return std::nullopt;
    const auto& text = date->get_ref<const std::string&>();
    if (!isDateForm(text) || !isMoveList(*moves)) return std::nullopt;
    return Submission{text, *moves};
}

// Both characters must already be known to be digits; "07" gives 0 * 10 + 7 = 7.
int twoDigits(std::string_view text, size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

bool isDateForm(std::string_view text) {
    // The length is tested first, so the fixed positions below are in range.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = twoDigits(text, 5), day = twoDigits(text, 8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// An empty list passes, since all_of holds for no elements.
bool isMoveList(const nlohmann::json& moves) {
    return moves.is_array() && moves.size() <= kMaxMoves && std::all_of(moves.begin(), moves.end(), isMove);
}

std::optional<std::vector<Submission>> parse(std::string_view text, std::string* problem) {
    auto fail = [problem](const std::string& why) -> std::optional<std::vector<Submission>> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    const files::StoredJson stored = files::parseJson(text, kLimits);
    if (stored.status != files::JsonStatus::Ok) return fail(stored.problem);
    const auto& value = stored.value;
    if (!value.is_object() || value.size() != 1 || !value.contains("pending"))
        return fail("it is not an object of \"pending\" alone");
    const auto& pending = value["pending"];
    if (!pending.is_array() || pending.size() > kMaxEntries)
        return fail("\"pending\" is not a list of solves");
    std::vector<Submission> queue;
    for (const auto& entry : pending) {
        auto submission = parseEntry(entry);
        if (!submission) return fail("a solve in it is not a date and its moves");
        queue.push_back(std::move(*submission));
    }
    return queue;
}

std::string encode(const std::vector<Submission>& queue) {
    nlohmann::json pending = nlohmann::json::array();
    for (const auto& submission : queue)
        pending.push_back({{"date", submission.date}, {"moves", submission.moves}});
    return nlohmann::json{{"pending", pending}}.dump();
}

Loaded load(const std::filesystem::path& file) {
    const files::ReadResult read = files::read(file, kLimits.maxBytes);
    switch (read.status) {
        case files::ReadStatus::Missing:
            return {};
        case files::ReadStatus::Unreadable:
            logging::print("daily scores: " + file.filename().string() + " cannot be read (" + read.error +
                           "); it is kept as it is and nothing is added to it");
            return {.queue = {}, .writable = false};
        // A file that is too large is treated as broken, with the default problem text below;
        // parse overwrites that text when it fails.
        case files::ReadStatus::TooLarge:
        case files::ReadStatus::Ok:
            break;
    }
    std::string problem = "it is too large";
    if (read.status == files::ReadStatus::Ok) {
        if (auto queue = parse(read.text, &problem)) return {.queue = std::move(*queue)};
    }
    const auto aside = files::moveAside(file);
    logging::print(
        "daily scores: " + file.filename().string() + " is broken (" + problem + "); " +
        (aside ? "kept as " + aside->filename().string() : std::string("it could not be kept aside")) +
        ", and the queue starts empty");
    // The broken file is still in place, so the queue is marked unwritable to keep it from being
    // replaced.
    if (!aside) return {.queue = {}, .writable = false};
    return {};
}

bool store(const std::filesystem::path& file, const std::vector<Submission>& queue) {
    return files::writeFileAtomically(file, encode(queue));
}

}  // namespace daily_queue
