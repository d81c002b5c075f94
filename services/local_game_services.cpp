/*
 * Answers the game-services interface from a JSON file on this machine. init() and signIn() both
 * go through openStore(), which loads the file and decides whether the player counts as signed in;
 * submitScore() and unlockAchievement() then change the store in memory and write it out whole.
 * Answers to listeners go through answerLater(), so a listener runs after the call that caused it
 * has returned. init() must come first, because its options supply the titles and the list of
 * achievements that can be unlocked.
 */
#include "services/local_game_services.hpp"

#include <limits>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "engine/timer/Timer.hpp"

namespace game_services {
namespace {

// Ten boards and ten achievements; anything far past this size is not our store.
constexpr files::JsonLimits kStoreLimits{.maxBytes = 1 << 20};

std::filesystem::path storePath() {
    return files::pathFor(kLocalStoreFile, files::Directory::Documents);
}

// Accepts whole numbers that fit an int, so the later get<int>() keeps the value: 3000000000 is
// refused because it exceeds 2147483647, and 12.5 because it is not an integer.
bool isScore(const nlohmann::json& value) {
    if (!value.is_number_integer()) return false;
    auto n = value.get<int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

void log(const std::string& line) {
    logging::print("game services: " + line);
}

}  // namespace

std::optional<LocalStore> parseLocalStore(std::string_view text, std::string* problem) {
    files::StoredJson stored = files::parseJson(text, kStoreLimits);
    // The reason is written only when the caller passed somewhere to put it.
    auto fail = [problem](const std::string& why) -> std::optional<LocalStore> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (stored.status != files::JsonStatus::Ok) return fail(stored.problem);
    if (!stored.value.is_object()) return fail("it is not an object");
    LocalStore store;
    // A section that is absent or of the wrong type leaves that part empty and does not fail the
    // store. For example, {"boards":{"a":5,"b":"x"}} yields a = 5 and no achievements.
    if (auto boards = stored.value.find("boards"); boards != stored.value.end() && boards->is_object()) {
        for (const auto& [id, best] : boards->items())
            if (isScore(best)) store.boards[id] = best.get<int>();
    }
    if (auto unlocked = stored.value.find("achievements");
        unlocked != stored.value.end() && unlocked->is_array()) {
        for (const auto& id : *unlocked)
            if (id.is_string()) store.achievements.insert(id.get<std::string>());
    }
    return store;
}

std::string encodeLocalStore(const LocalStore& store) {
    nlohmann::json record{{"boards", store.boards}, {"achievements", store.achievements}};
    return record.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

LocalGameServices::LocalGameServices(ScreenStyle style) : style_(std::move(style)) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::init(const Options& options, Listener listener) {
    options_ = options;
    initListener_ = std::move(listener);
    ready_ = true;
    // openStore() runs right here, so isSignedIn() is already up to date when init() returns; only
    // the listener waits. The member is copied, not moved, because openServiceApp() needs it
    // again.
    answerLater(initListener_, openStore());
}

// Silent and player-requested sign-ins are handled alike. This listener hears one answer and does
// not replace the one given to init().
void LocalGameServices::signIn(bool, Listener listener) {
    answerLater(std::move(listener), openStore());
}

// Reads the store afresh, as a sign-in on a device fetches the player's records.
Answer LocalGameServices::openStore() {
    // Decided anew at each sign-in, so a store that has become readable can be written again.
    readOnly_ = false;
    files::StoredJson stored = files::loadJson(storePath(), kStoreLimits);
    std::string problem = stored.problem;
    std::optional<LocalStore> found;
    // The text goes through parseLocalStore() so that its shape checks apply here too. JSON that
    // parses but is not an object leaves found empty, with the reason in problem, and is handled
    // as broken below.
    if (stored.status == files::JsonStatus::Ok) found = parseLocalStore(stored.text, &problem);
    // Returns before store_ is replaced and without moving the file, whose content may still be
    // good.
    if (stored.status == files::JsonStatus::Unreadable) {
        readOnly_ = true;
        signedIn_ = false;
        log("the store exists but " + problem + "; not signed in");
        return {.error = true, .message = "The local game services store cannot be read.", .code = 1};
    }
    if (stored.status != files::JsonStatus::Missing && !found) {
        auto aside = files::moveAside(storePath());
        log("the store is broken (" + problem + ")" +
            (aside ? "; kept as " + aside->filename().string() : "; it could not be moved aside"));
        // If the broken file could not be moved, it must not be overwritten: the player is still
        // signed in, but changes stay in memory.
        readOnly_ = !aside;
    }
    // A missing file ends up here as well and gives an empty store, as at the first sign-in.
    store_ = found ? std::move(*found) : LocalStore{};
    signedIn_ = true;
    return {.signedIn = true};
}

// False means the change is not on disk, whether writing was barred or failed. unlockAchievement()
// relies on that to take its change back.
bool LocalGameServices::saveStore() {
    if (readOnly_) return false;
    if (files::writeFileAtomically(storePath(), encodeLocalStore(store_))) return true;
    log("could not write " + storePath().filename().string());
    return false;
}

void LocalGameServices::answerLater(Listener listener, Answer answer) {
    if (!listener) return;
    // The callback captures this weak pointer and its own copies, never the client itself, so it
    // can fire after the client is destroyed and then simply does nothing.
    std::weak_ptr<bool> alive = alive_;
    timer::performWithDelay(0, [alive, listener = std::move(listener), answer = std::move(answer)] {
        if (!alive.expired()) listener(answer);
    });
}

void LocalGameServices::submitScore(const std::string& board, int score) {
    if (!signedIn_) return log("not signed in; the score was not sent");
    // A board without a score takes the first one as it is, even zero or less. After that only a
    // higher score counts: with a best of 40, 42 is stored, while 40 or 30 returns without writing
    // the file.
    auto [best, added] = store_.boards.try_emplace(board, score);
    if (!added && best->second >= score) return;
    best->second = score;
    saveStore();
}

void LocalGameServices::unlockAchievement(const std::string& id, Listener listener) {
    Answer answer;
    if (!signedIn_) {
        // titleOf() returns empty text for an unknown id, which serves as the membership test; an
        // entry registered with an empty title is refused too.
        answer = {.error = true, .message = "Not signed in.", .code = 2};
    } else if (titleOf(options_.achievementList, id).empty()) {
        // insert() reports false for an achievement already held, so a repeated unlock skips the
        // write and is confirmed again below.
        answer = {.error = true, .message = "No such achievement.", .code = 3};
    } else if (store_.achievements.insert(id).second && !saveStore()) {
        store_.achievements.erase(id);  // not kept, so not confirmed
        answer = {.error = true, .message = "The unlock could not be stored.", .code = 4};
    } else {
        answer = {.signedIn = true, .achievementID = id};
    }
    answerLater(std::move(listener), answer);
}

std::string LocalGameServices::titleOf(const std::vector<Entry>& entries, const std::string& id) const {
    for (const auto& entry : entries)
        if (entry.id == id) return entry.title;
    return "";
}

void LocalGameServices::showLeaderboards(const std::string& board) {
    ScreenContent content{.title = board.empty() ? "Leaderboards" : titleOf(options_.boards, board),
                          .subtitle = signedIn_ ? "Your best scores" : "Not signed in",
                          .style = style_};
    // A board id that is not in the options has no title and falls back to the general one; no row
    // is highlighted then.
    if (content.title.empty()) content.title = "Leaderboards";
    for (const auto& entry : options_.boards) {
        auto best = store_.boards.find(entry.id);
        content.rows.push_back({.label = entry.title,
                                .value = best == store_.boards.end() ? "-" : std::to_string(best->second),
                                .highlighted = !board.empty() && entry.id == board});
    }
    screen_ = LocalServicesScreen::open(content);
}

void LocalGameServices::showAchievements() {
    size_t unlocked = 0;
    ScreenContent content{.title = "Achievements", .style = style_};
    for (const auto& entry : options_.achievementList) {
        // Only achievements in the options are counted, so the subtitle, such as "3 of 10
        // unlocked", matches the rows shown even if the store holds other ids.
        bool done = store_.achievements.count(entry.id) > 0;
        unlocked += done ? 1 : 0;
        content.rows.push_back({.label = entry.title, .value = done ? "Unlocked" : "-", .highlighted = done});
    }
    content.subtitle =
        signedIn_ ? std::to_string(unlocked) + " of " + std::to_string(content.rows.size()) + " unlocked"
                  : "Not signed in";
    screen_ = LocalServicesScreen::open(content);
}

// The service's app is where the player logs in; here that is opening the store again, which the
// service reports to the game as a sign-in of its own.
void LocalGameServices::openServiceApp() {
    // Reopening comes before the screen is built, so the screen shows the scores and sign-in state
    // just loaded.
    answerLater(initListener_, openStore());
    showLeaderboards("");
}

}  // namespace game_services
