// The services' files in the documents folder, each written into the scratch documents folder and
// read by its own loader, then used the way the game uses it, which writes it back.
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/OmbriRating.hpp"
#include "services/daily_queue.hpp"
#include "services/daily_scores.hpp"
#include "services/daily_token.hpp"
#include "services/local_game_services.hpp"
#include "services/local_push.hpp"

namespace fuzz {

int ratingFile(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, OmbriRating::kFile, data, size);
    auto rating = OmbriRating::create({.alert = OmbriRating::AlertCallback([] {})});
    rating->askToRate();  // writes the file back
    rating->reset();
    return 0;
}

int gameServicesStore(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, game_services::kLocalStoreFile, data, size);
    game_services::LocalGameServices services;
    services.init({.boards = {{"board", "Board"}}, .achievementList = {{"done", "Done"}}}, nullptr);
    services.submitScore("board", 42);  // writes the store back
    services.unlockAchievement("done", nullptr);
    return 0;
}

int pushRecord(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, push::kRecordFile, data, size);
    push::LocalPush client;
    client.init({});  // writes the record back
    client.registerForNotifications();
    return 0;
}

int dailyQueue(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, daily_queue::kFileName, data, size);
    const auto file = files::pathFor(daily_queue::kFileName, files::Directory::Documents);
    auto loaded = daily_queue::load(file);
    // What was read goes back as the queue writes it, and reads the same again.
    if (loaded.writable && daily_queue::store(file, loaded.queue)) {
        auto again = daily_queue::load(file);
        if (again.queue != loaded.queue) __builtin_trap();
    }
    return 0;
}

int dailyToken(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, daily_token::kFileName, data, size);
    const auto token = daily_token::load(files::pathFor(daily_token::kFileName, files::Directory::Documents));
    if (token && !daily_token::isToken(*token)) __builtin_trap();
    return 0;
}

int dailyAnswer(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto play = daily_scores::parsePlay(body);
    if (play && play->size() != 64) __builtin_trap();
    const auto standing = daily_scores::parseStanding(body);
    if (standing && (standing->rank < 1 || standing->players < standing->rank)) __builtin_trap();
    return 0;
}

}  // namespace fuzz
