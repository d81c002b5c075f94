/*
 * Signs in to the device's game service, sends scores and unlocks, and opens the service's
 * screens, choosing the platform from the device flags on each call. Ids come from the build
 * settings on first use and stay in one State, beside the flags, the timers and the network test.
 * Opening a screen and Amazon's sign-in go through testNetwork first; posting a score does not.
 * Sign-in answers arrive in callbacks: onSignIn stores the outcome in the "gamecenter" setting,
 * which the iOS paths read later, and follow-up steps run through later() so that reset can cancel
 * them.
 */
#include "game/libs/leaderboards.hpp"

#include <cctype>
#include <functional>

#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"
#include "engine/timer/Timer.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/device.hpp"
#include "game/libs/globals.hpp"
#include "services/game_services.hpp"
#include "services/reachability.hpp"

namespace leaderboards {
namespace {

using game_services::Answer;
using game_services::client;

// Both lists are built together by loadTables and are not changed afterwards.
struct Tables {
    std::vector<Board> boards;
    std::vector<Achievement> achievements;
};

struct State {
    Flags flags;
    std::optional<Tables> tables;
    std::vector<timer::TimerHandle> timers;
    // Zero means no test is running; testNetwork relies on this to avoid starting a second one.
    reachability::CheckHandle check = 0;             // the network test under way
    std::vector<std::function<void(bool)>> waiting;  // what waits for its answer
};

State& state() {
    static State s;
    return s;
}

// Its timers and network check cancelled, its flags cleared.
[[maybe_unused]] const bool registered = resets::add("leaderboards", [] { reset(); });

// Delays of the steps that wait for a sign-in answer.
constexpr double kShowDelay = 100;
constexpr double kRetryDelay = 10;

// Runs a step after a delay and keeps its timer handle so that reset can cancel it. Handles of
// timers no longer active are dropped first, which stops the list from growing over a long run.
void later(double ms, std::function<void()> step) {
    auto& timers = state().timers;
    std::erase_if(timers, [](timer::TimerHandle t) { return !timer::isActive(t); });
    timers.push_back(timer::performWithDelay(ms, std::move(step)));
}

std::string upper(std::string text) {
    // The cast to unsigned char matters because toupper is undefined for negative char values.
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string titled(std::string name) {
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Which column of the build settings this device reads.
std::string family() {
    const auto& d = device::get();
    if (d.isAmazon) return "AMAZON";
    if (d.isGoogle) return "GOOGLE";
    return "GAME_CENTER";
}

// A board or achievement whose id the build settings lack is left out: nothing is sent for it.
Tables loadTables() {
    // Keys are put together from the family and the upper-case chapter name: on Google, "embrace"
    // is looked up as LEADERBOARD_GOOGLE_EMBRACE and ACHIEVEMENT_GOOGLE_EMBRACE. The chapter's own
    // spelling is kept as the path, because the lookups below compare against it.
    Tables t;
    const std::string column = family();
    // Only Game Center ids get a prefix; for the other families it is empty and the id is used as
    // configured.
    const std::string prefix = column == "GAME_CENTER" ? build_settings::get("GAME_CENTER_PREFIX") : "";
    for (const char* name : globals::PATH_NAMES) {
        std::string id = build_settings::get("LEADERBOARD_" + column + "_" + upper(name));
        if (!id.empty()) t.boards.push_back({name, prefix + id});
    }
    if (std::string id = build_settings::get("LEADERBOARD_" + column + "_DAILY"); !id.empty())
        t.boards.push_back({DAILY_BOARD, prefix + id});
    if (column == "GAME_CENTER") return t;
    for (const char* name : globals::PATH_NAMES) {
        std::string id = build_settings::get("ACHIEVEMENT_" + column + "_" + upper(name));
        if (!id.empty()) t.achievements.push_back({.id = id, .path = name});
    }
    // Sizes run from 3 to MAX_COLORS, so with 7 colours the keys end in MASTER3 up to MASTER7.
    for (int size = 3; size <= globals::MAX_COLORS; ++size) {
        std::string id = build_settings::get("ACHIEVEMENT_" + column + "_MASTER" + std::to_string(size));
        if (!id.empty()) t.achievements.push_back({.id = id, .size = size, .master = true});
    }
    return t;
}

// Loads the tables once and keeps them until reset replaces the State. References handed out by
// IDS and ACHIEVEMENTS do not outlive that reset.
const Tables& tables() {
    if (!state().tables) state().tables = loadTables();
    return *state().tables;
}

// What the service is told the app registered, with the titles its screens show.
game_services::Options serviceOptions(game_services::Family which) {
    game_services::Options options{.family = which};
    for (const auto& board : IDS()) options.boards.push_back({board.id, titled(board.path)});
    for (const auto& a : ACHIEVEMENTS()) {
        // A master of size 5 is titled "5x5 Master"; the chapter "embrace" gives "Completed
        // Embrace".
        std::string title = a.master ? std::to_string(a.size) + "x" + std::to_string(a.size) + " Master"
                                     : "Completed " + titled(a.path);
        options.achievementList.push_back({a.id, title});
    }
    return options;
}

void showOfflineAlert() {
    collaborators::showAlert("Offline?", "Please check your network connection and try again.",
                             {"Ok, thanks!"}, nullptr);
}

void showRedirectAlert() {
    collaborators::showAlert(
        "Redirecting",
        "Press OK to visit the Game Center app to login. After logging in simply return to the game.",
        {"Cancel", "OK"}, [](int button) {
            // Buttons count from 1 in the order listed, so 2 is "OK"; any other answer does
            // nothing.
            if (button == 2) client().openServiceApp();
        });
}

void showGoogleErrorAlert() {
    collaborators::showAlert("Oops!",
                             "Sorry, but there has been an error connecting to Google Play Game Services.  "
                             "Please try again.",
                             {"OK"}, nullptr);
}

// Handles the answer to init's sign-in on iOS and Google; Amazon's init passes no callback. On iOS
// either outcome is stored, so a failure also stops submit from sending scores until a sign-in
// succeeds. On Google an error is only logged and the stored setting stays as it was.
void onSignIn(const Answer& answer) {
    auto& f = flags();
    if (device::get().isiOS) {
        if (answer.signedIn) {
            settings::set(settings::keys::gamecenter, true);
            f.ATTEMPTED = false;
            if (f.SHOW_UPON_INIT) {
                // Cleared before the step is scheduled, so that the next successful sign-in, such
                // as one on resume, does not open the leaderboards again.
                f.SHOW_UPON_INIT = false;
                later(kShowDelay, [] { show(); });
            }
        } else {
            f.ATTEMPTED = true;
            f.SHOW_UPON_INIT = false;
            settings::set(settings::keys::gamecenter, false);
        }
    } else if (device::get().isGoogle) {
        if (!answer.error) {
            settings::set(settings::keys::gamecenter, true);
        } else {
            logging::print("Game Services Error: " + answer.message + " (" + std::to_string(answer.code) +
                           ")");
        }
    }
}

// Google: runs the step now when connected, else after a silent sign-in, whatever it answers.
void whenConnected(std::function<void()> step) {
    if (client().isSignedIn()) return step();
    // The step is moved into the callback because the answer may come after this function has
    // returned. It also runs after a failed sign-in, so steps passed here must cope with not being
    // connected.
    client().signIn(false, [step = std::move(step)](const Answer&) { later(kRetryDelay, step); });
}

// Google: opens a screen now when connected, else after a sign-in the player asked for.
void openAfterSignIn(std::function<void()> open) {
    if (client().isSignedIn()) return open();
    client().signIn(true, [open = std::move(open)](const Answer& answer) {
        // Unlike whenConnected, a failed sign-in ends here with an alert, since the player is
        // waiting for a screen.
        if (answer.error) return showGoogleErrorAlert();
        later(kShowDelay, open);
    });
}

// The key names the setting that marks this achievement as done; once it is true nothing more is
// sent. An achievement without a configured id arrives as nullopt and is skipped.
void unlock(const std::optional<Achievement>& achievement, const std::string& key) {
    if (!achievement || settings::isTrue(key)) return;
    const auto& d = device::get();
    // Copied because the callbacks below can run after the caller's achievement is gone.
    const std::string id = achievement->id;
    if (d.isGoogle) {
        whenConnected([id, key] {
            client().unlockAchievement(id, [key](const Answer& answer) {
                // The mark is set only when the answer names an achievement, so an unlock that
                // failed is tried again on the next call.
                if (!answer.achievementID.empty()) settings::set(key, true);
            });
        });
    } else if (d.isAmazon && client().isReady() && client().isSignedIn()) {
        client().unlockAchievement(id, nullptr);
    }
}

// A service that is not ready ends the call silently, while a player who is not signed in sees the
// offline alert. The score is sent only when the chapter has a board; without one the screen is
// opened with an empty board id.
void showAmazon(std::optional<int> pathid, std::optional<int> score) {
    if (!client().isReady()) return;
    if (!client().isSignedIn()) return showOfflineAlert();
    std::string board;
    if (pathid) {
        board = getLeaderboardID(*pathid).value_or("");
        if (score && !board.empty()) client().submitScore(board, *score);
    }
    later(kShowDelay, [board] { client().showLeaderboards(board); });
}

// Picks one of three ways from the stored sign-in state. When signed in, it opens the screen, on
// the chapter's board only if both arguments are given. When not signed in and no attempt has
// failed yet, it starts a sign-in, and onSignIn then calls show without a chapter. After a failed
// attempt it offers to open the service's app instead.
void showGameCenter(std::optional<int> pathid, std::optional<int> score) {
    auto& f = flags();
    if (settings::read(settings::keys::gamecenter)) {
        auto board = pathid && score ? getLeaderboardID(*pathid) : std::nullopt;
        client().showLeaderboards(board.value_or(""));
    } else if (!f.ATTEMPTED) {
        // Must be set before init, because the sign-in answer reads it to decide whether to open
        // the leaderboards.
        f.SHOW_UPON_INIT = true;
        init();
    } else {
        showRedirectAlert();
    }
}

}  // namespace

Flags& flags() {
    return state().flags;
}

const std::vector<Board>& IDS() {
    return tables().boards;
}

const std::vector<Achievement>& ACHIEVEMENTS() {
    return tables().achievements;
}

void init() {
    const auto& d = device::get();
    if (d.isAmazon) {
        // Without a network nothing is started here, and the client stays as it was until init is
        // called again.
        testNetwork([](bool online) {
            if (online) client().init(serviceOptions(game_services::Family::Amazon), nullptr);
        });
        return;
    }
    auto which = d.isGoogle ? game_services::Family::Google : game_services::Family::GameCenter;
    client().init(serviceOptions(which), onSignIn);
}

void post(int pathid, int score) {
    submit(getLeaderboardID(pathid), score);
}

void postDaily(int score) {
    submit(getDailyLeaderboardID(), score);
}

// Sends nothing for a missing board. iOS needs the stored sign-in, Google tries a silent sign-in
// first if it is not connected, and Amazon has no branch because showAmazon sends its scores.
void submit(const std::optional<std::string>& board, int score) {
    if (!board) return;
    const auto& d = device::get();
    if (d.isiOS) {
        if (settings::read(settings::keys::gamecenter)) client().submitScore(*board, score);
    } else if (d.isGoogle) {
        // The id is copied into the step, which may run after a sign-in, when the caller's board
        // no longer exists.
        whenConnected([id = *board, score] { client().submitScore(id, score); });
    }
}

// Checks the network first, then hands over to the platform's own path. Google ignores the chapter
// and score and passes an empty board id.
void show(std::optional<int> pathid, std::optional<int> score) {
    testNetwork([pathid, score](bool online) {
        if (!online) return showOfflineAlert();
        const auto& d = device::get();
        if (d.isiOS) return showGameCenter(pathid, score);
        if (d.isGoogle) return openAfterSignIn([] { client().showLeaderboards(""); });
        if (d.isAmazon) showAmazon(pathid, score);
    });
}

void postPathAchievement(const std::string& pathname) {
    unlock(getPathAchievement(pathname), settings::keys::completed(pathname));
}

void postMasterAchievement(int size) {
    unlock(getMasterAchievement(size), settings::keys::masterCompleted(size));
}

// Does nothing on iOS once the network test has passed, as no achievements are loaded there. On
// Amazon a client that is not ready is also passed over without an alert.
void showAchievements() {
    testNetwork([](bool online) {
        if (!online) return showOfflineAlert();
        const auto& d = device::get();
        if (d.isGoogle) return openAfterSignIn([] { client().showAchievements(); });
        if (d.isAmazon && client().isReady()) {
            if (client().isSignedIn()) return client().showAchievements();
            showOfflineAlert();
        }
    });
}

std::optional<std::string> getDailyLeaderboardID() {
    for (const auto& board : IDS())
        if (board.path == DAILY_BOARD) return board.id;
    return std::nullopt;
}

std::optional<std::string> getLeaderboardID(int pathid) {
    const std::string name = gamedata::getPathName(pathid);
    if (name.empty()) return std::nullopt;
    for (const auto& board : IDS())
        if (board.path == name) return board.id;
    return std::nullopt;
}

std::optional<Achievement> getPathAchievement(const std::string& pathname) {
    // Master achievements have an empty path, so without the master test an empty name would match
    // one of them.
    for (const auto& a : ACHIEVEMENTS())
        if (!a.master && a.path == pathname) return a;
    return std::nullopt;
}

std::optional<Achievement> getMasterAchievement(int size) {
    // Chapter achievements have size 0, so without the master test a size of 0 would match one of
    // them.
    for (const auto& a : ACHIEVEMENTS())
        if (a.master && a.size == size) return a;
    return std::nullopt;
}

void testNetwork(std::function<void(bool online)> then) {
    auto& s = state();
    // Only success is remembered, until reset; after a failed test the next call starts a new one.
    if (s.flags.ONLINE) return then(true);
    s.waiting.push_back(std::move(then));
    if (s.check) return;  // one test at a time; its answer serves everyone waiting
    const std::string host = build_settings::get("REACHABILITY_HOST");
    const double port = build_settings::getNumber("REACHABILITY_PORT", 80);
    // Checked before the cast because converting a double outside int's range is undefined. A port
    // of 70000 is passed on as 0, and NaN fails both comparisons and does the same.
    const bool valid = port >= 1 && port <= 65535;  // anything else is refused, never cast
    s.check = reachability::check(host, valid ? static_cast<int>(port) : 0, [](bool online) {
        auto& current = state();
        current.check = 0;
        if (online) current.flags.ONLINE = true;
        // The list is moved out before any step runs, because a step may call testNetwork again
        // and add to it, which would break the loop. The check is zeroed earlier for the same
        // reason: such a call can then start a fresh test.
        auto waiting = std::move(current.waiting);
        current.waiting.clear();
        for (auto& step : waiting) step(online);
    });
}

// Timers and the network test are cancelled before the State is replaced, since their handles are
// lost with it. Callers still waiting for a network answer are dropped without being called.
void reset() {
    for (auto t : state().timers) timer::cancel(t);
    reachability::cancel(state().check);
    state() = State{};
}

}  // namespace leaderboards
