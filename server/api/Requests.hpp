#pragma once
// What the score server reads from a request before it touches a level or the store: the
// player's token from the Authorization header, the date in the path and whether it is anyone's
// today, and the submission body with its name and moves. Each check answers with the status and
// message the player's game is told; none of them keeps or logs what it read.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/classes/level/Replay.hpp"
#include "game/libs/calendar.hpp"

namespace scoreapi {

// The largest body a submission may have, in bytes.
inline constexpr size_t kMaxBodyBytes = 16 * 1024;

struct Refusal {
    int status = 400;
    std::string error;
};

// The token of "Bearer <token>": 401 when the header is absent or not of that form, 400 when
// the token is not 32 lowercase hex digits.
std::variant<std::string, Refusal> bearerToken(const std::optional<std::string>& header);

// 32 lowercase hex digits.
bool isToken(std::string_view text);
// n lowercase hex digits.
bool isLowerHex(std::string_view text, size_t n);
// 1 to 16 of ASCII letters, digits, space, '-', '_' and '.'.
bool isPlayerName(std::string_view text);

// The UTC date of a moment.
calendar::Date utcDate(std::chrono::system_clock::time_point when);
// Whether the date is today or within a day of it somewhere on Earth (UTC-12 to UTC+14).
bool isNearToday(const calendar::Date& date, std::chrono::system_clock::time_point now);

struct SubmitBody {
    std::string play;
    std::optional<std::string> name;
    std::vector<game::ReplayMove> moves;
    std::string movesText;  // the moves as JSON, kept with a best score
};

// {"play": "<64 hex>", "name": "..." (optional, or null), "moves": [...]}: 400 for unreadable JSON or a
// wrong field, 403 for a missing play id. Whether the play id is this token's is the caller's.
std::variant<SubmitBody, Refusal> parseSubmitBody(std::string_view body);

// Lowercase hex of the SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);

}  // namespace scoreapi
