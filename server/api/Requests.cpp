/*
 * Turns the raw parts of a request into checked values, or into a Refusal whose status and text a
 * handler can send unchanged. The functions share no mutable state, so several threads may call
 * them at once. bearerToken and parseSubmitBody return a variant, which the caller must test for a
 * Refusal before taking the value.
 */
#include "server/api/Requests.hpp"

#include <openssl/evp.h>

#include <array>
#include <nlohmann/json.hpp>

namespace scoreapi {

std::variant<std::string, Refusal> bearerToken(const std::optional<std::string>& header) {
    constexpr std::string_view scheme = "Bearer ";
    // The scheme is matched with its case and its space. compare() cuts its count to what the
    // header holds, so a header shorter than the scheme simply differs and gets the 401.
    if (!header || header->compare(0, scheme.size(), scheme) != 0)
        return Refusal{401, "an Authorization header of the form Bearer <token> is needed"};
    std::string token = header->substr(scheme.size());
    if (!isToken(token)) return Refusal{400, "the token is not 32 lowercase hex digits"};
    return token;
}

bool isLowerHex(std::string_view text, size_t n) {
    if (text.size() != n) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool isToken(std::string_view text) {
    return isLowerHex(text, 32);
}

bool isPlayerName(std::string_view text) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == ' ' || c == '-' || c == '_' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

calendar::Date utcDate(std::chrono::system_clock::time_point when) {
    // floor rounds towards the past where a cast would round towards zero: one hour before 1970 is
    // day -1, not day 0.
    const auto days = std::chrono::floor<std::chrono::days>(when.time_since_epoch()).count();
    return calendar::fromDayNumber(days);
}

bool isNearToday(const calendar::Date& date, std::chrono::system_clock::time_point now) {
    using std::chrono::hours;
    const int64_t day = calendar::dayNumber(date);
    // At 11:00 UTC on the 10th, 12 hours back is the 9th and 14 hours on is the 11th, so with the
    // extra day at each end the 8th to the 12th pass.
    const int64_t earliest = calendar::dayNumber(utcDate(now - hours(12))) - 1;
    const int64_t latest = calendar::dayNumber(utcDate(now + hours(14))) + 1;
    return day >= earliest && day <= latest;
}

std::variant<SubmitBody, Refusal> parseSubmitBody(std::string_view body) {
    if (body.size() > kMaxBodyBytes) return Refusal{413, "the body is over 16 KB"};
    // No exceptions and no comments: anything but plain JSON is refused.
    const auto json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (json.is_discarded()) return Refusal{400, "the body is not JSON"};
    if (!json.is_object()) return Refusal{400, "the body is not a JSON object"};
    SubmitBody out;
    const auto play = json.find("play");
    // Looked at before the moves, so a body lacking both is refused with 403.
    if (play == json.end() || play->is_null()) return Refusal{403, "the play id is missing"};
    if (!play->is_string()) return Refusal{400, "play is not text"};
    out.play = play->get<std::string>();
    // A null name is no name, as an absent one.
    if (const auto name = json.find("name"); name != json.end() && !name->is_null()) {
        if (!name->is_string() || !isPlayerName(name->get_ref<const std::string&>()))
            return Refusal{400, "a name is 1 to 16 letters, digits, spaces, '-', '_' or '.'"};
        out.name = name->get<std::string>();
    }
    const auto moves = json.find("moves");
    if (moves == json.end()) return Refusal{400, "moves are missing"};
    std::string why;
    auto parsed = game::parseReplayMoves(*moves, &why);
    if (!parsed) return Refusal{400, why};
    out.moves = std::move(*parsed);
    // Written out again from the parsed value, so the kept text has none of the client's spacing.
    out.movesText = moves->dump();
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xa7 becomes 'a' then '7', and the 32 bytes of a SHA-256 give 64
        // characters.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

}  // namespace scoreapi
