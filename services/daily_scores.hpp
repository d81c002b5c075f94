#pragma once
// The daily scores client: a solved daily level's moves go to the score server, which replays
// them and ranks the player among everyone who solved that date. Each solve is queued in the
// documents folder before anything is sent (daily_queue), sent in order, and leaves the queue
// once the server has answered it: a 200 keeps the player's standing for the completion page, any
// other 4xx is final (dropped, with the reason logged); no answer, a 5xx or a 429 keeps it for a
// later try, with a growing wait, and at the next launch. Nothing is sent without a server.
//   daily_scores::configure("http://127.0.0.1:8080");  // or "" for none; "/" is a page's own origin
//   daily_scores::submit("2027-01-04", moves);
//   if (auto s = daily_scores::standing("2027-01-04")) show(s->rank, s->players, s->top);
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace daily_scores {

// Where the server is: its base URL ("http://host[:port]" with an optional path prefix; in a
// browser "/" for the page's own origin). Empty: there is none. Sends what the queue holds.
// False (and no server) for a URL that is not one of those forms.
bool configure(const std::string& baseUrl);
// Whether a server is configured.
bool enabled();
// Whether the text is a base URL configure takes (empty included).
bool isServerUrl(std::string_view url);

// A daily level solved, with the moves of its whole sitting: queued, written, then sent.
void submit(const std::string& date, const nlohmann::json& moves);
// Sends what the queue holds now, unless a send is under way (at launch, and when the network
// is back).
void resume();

// The player's standing on a date, as the server last answered it.
struct Standing {
    int score = 0, best = 0, rank = 0, players = 0, top = 0;
    bool operator==(const Standing&) const = default;
};
std::optional<Standing> standing(const std::string& date);
// Hears each standing as it arrives (one listener; an empty one removes it).
void setStandingListener(std::function<void(const std::string& date, const Standing&)> listener);

// A play id answer's id (64 lowercase hex characters); nothing for anything else.
std::optional<std::string> parsePlay(std::string_view body);
// A 200 answer's standing; nothing unless it holds the five whole numbers in range.
std::optional<Standing> parseStanding(std::string_view body);

}  // namespace daily_scores
