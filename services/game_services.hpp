#pragma once
// The platform's game services as the game sees them: sign-in, scores, achievements and the
// service's own leaderboard and achievement screens. One client serves the run; on a device it
// would be Apple's, Google's or Amazon's, on the desktop it is the local store of
// services/local_game_services. Answers arrive on a later frame, on the game's thread.
//   game_services::client().submitScore("com.example.LeaderboardEmbrace", 42);
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game_services {

// Which platform service the game is talking to; the three behave differently at sign-in.
enum class Family { GameCenter, Google, Amazon };

// A board or an achievement as the app registered it with the service.
struct Entry {
    std::string id{};
    std::string title{};
};

struct Options {
    Family family = Family::GameCenter;
    bool leaderboards = true;
    bool achievements = true;
    bool savedGames = false;  // saved-game synchronisation
    std::vector<Entry> boards{};
    std::vector<Entry> achievementList{};
};

// What the service answers to a sign-in or an unlock.
struct Answer {
    bool error = false;
    std::string message{};  // the service's error text
    int code = 0;           // the service's error code
    bool signedIn = false;
    std::string achievementID{};  // the achievement an unlock confirmed; empty when none was
};
using Listener = std::function<void(const Answer&)>;

class Client {
  public:
    virtual ~Client() = default;
    // Starts the client and signs the player in; the listener hears this sign-in and every later
    // one the service makes by itself (after the player logged in through the service's app).
    virtual void init(const Options& options, Listener listener) = 0;
    // Whether the client has started and can be used.
    virtual bool isReady() const = 0;
    // Whether a player is signed in.
    virtual bool isSignedIn() const = 0;
    // Signs in again: silently, or as the player asked (the listener hears the answer).
    virtual void signIn(bool userInitiated, Listener listener) = 0;
    // Sends a score to a board; the service keeps the player's best.
    virtual void submitScore(const std::string& board, int score) = 0;
    // Unlocks an achievement; the answer names it when the service confirmed it.
    virtual void unlockAchievement(const std::string& id, Listener listener) = 0;
    // The service's leaderboard screen, on one board, or on all of them for an empty id.
    virtual void showLeaderboards(const std::string& board) = 0;
    // The service's achievement screen.
    virtual void showAchievements() = 0;
    // The service's own app, where the player logs in.
    virtual void openServiceApp() = 0;
};

// The client in use (the local one until another is installed).
Client& client();
// Installs a client; null puts a fresh local one back.
void setClient(std::unique_ptr<Client> client);
// A fresh local client, as at launch.
void reset();

}  // namespace game_services
