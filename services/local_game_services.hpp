#pragma once
// The game services on the desktop: the player's best score on every board and the achievements
// unlocked, kept in "game-services.json" in the documents folder (replaced atomically on every
// change), with screens of its own drawn over the game. Signing in means opening that store: a
// store that exists but cannot be read refuses the sign-in and is never written over; a broken one
// is kept aside and a fresh one started.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "services/game_services.hpp"
#include "services/local_services_screen.hpp"

namespace game_services {

inline constexpr const char* kLocalStoreFile = "game-services.json";

// What the local store holds.
struct LocalStore {
    std::map<std::string, int> boards;   // board id to the best score
    std::set<std::string> achievements;  // ids unlocked
};

// The store in a file's text: boards and achievements within the size and nesting bounds, the
// malformed entries dropped; nullopt (with the reason) when it is no store. Touches no file.
std::optional<LocalStore> parseLocalStore(std::string_view text, std::string* problem = nullptr);
// The file's text for a store.
std::string encodeLocalStore(const LocalStore& store);

class LocalGameServices : public Client {
  public:
    explicit LocalGameServices(ScreenStyle style = {});
    ~LocalGameServices() override;

    void init(const Options& options, Listener listener) override;
    bool isReady() const override { return ready_; }
    bool isSignedIn() const override { return signedIn_; }
    void signIn(bool userInitiated, Listener listener) override;
    void submitScore(const std::string& board, int score) override;
    void unlockAchievement(const std::string& id, Listener listener) override;
    void showLeaderboards(const std::string& board) override;
    void showAchievements() override;
    void openServiceApp() override;

    // What the store holds now.
    const LocalStore& store() const { return store_; }
    // The screen up, or null.
    const std::shared_ptr<LocalServicesScreen>& screen() const { return screen_; }

  private:
    Answer openStore();
    bool saveStore();
    void answerLater(Listener listener, Answer answer);
    std::string titleOf(const std::vector<Entry>& entries, const std::string& id) const;

    ScreenStyle style_;
    Options options_;
    Listener initListener_;
    bool ready_ = false;
    bool signedIn_ = false;
    bool readOnly_ = false;
    LocalStore store_;
    std::shared_ptr<LocalServicesScreen> screen_;
    // Answers still on their way hold this weakly and are dropped once the client is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game_services
