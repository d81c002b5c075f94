// What a player's game sends the score server: a submission's body read and checked as the
// server reads it, and a sitting's moves, each replayed on a daily level.
#include <nlohmann/json.hpp>

#include "fuzz/Arguments.hpp"
#include "fuzz/Targets.hpp"
#include "game/classes/level/DailyLevel.hpp"
#include "game/classes/level/Replay.hpp"
#include "server/api/Requests.hpp"
#include "server/api/ServerCommandLine.hpp"

namespace fuzz {

namespace {

// A Sunday's level (a board of 7) from one palette, made once: the design file is not needed.
const nlohmann::json& sundayLevel() {
    static const nlohmann::json level = [] {
        palettes::Design design;
        design.daily = *palettes::parseDailyPalettes(
            R"({"palettes": {"7": [[[10, 50, 25], [20, 50, 35], [30, 50, 45], [40, 50, 55], [50, 50, 65],)"
            R"( [60, 50, 75], [70, 50, 85]]]}})");
        return *generation::makeDailyLevel({2027, 3, 7}, design);
    }();
    return level;
}

void replay(const std::vector<game::ReplayMove>& moves) {
    const auto& level = sundayLevel();
    const auto result = game::Replay(level).play(moves);
    const int swaps = static_cast<int>(level["m"].size()) - 1;
    // A score is never more than a clean solve's, nor below zero; a refusal says where and why.
    using Verdict = game::Replay::Result::Verdict;
    if (result.verdict == Verdict::Complete && (result.score < 0 || result.score > swaps)) __builtin_trap();
    if (result.verdict == Verdict::Illegal && (result.move >= moves.size() || result.why.empty()))
        __builtin_trap();
}

}  // namespace

int scoreSubmission(const uint8_t* data, size_t size) {
    const auto parsed =
        scoreapi::parseSubmitBody(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* body = std::get_if<scoreapi::SubmitBody>(&parsed)) {
        if (body->name && !scoreapi::isPlayerName(*body->name)) __builtin_trap();
        replay(body->moves);
    } else if (std::get<scoreapi::Refusal>(parsed).error.empty()) {
        __builtin_trap();
    }
    return 0;
}

int replayMoves(const uint8_t* data, size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string why;
    if (auto moves = game::parseReplayMoves(json, &why)) replay(*moves);
    return 0;
}

// The server's command line, one argument per line.
int serverCommandLine(const uint8_t* data, size_t size) {
    const auto args = argumentLines(data, size);
    const auto read = scoreapi::readCommandLine(args, "res");
    // A refusal always says why; an accepted line always names a store.
    if (!read.options && !read.help && read.message.empty()) __builtin_trap();
    if (read.options && read.options->db.empty()) __builtin_trap();
    return 0;
}

}  // namespace fuzz
