// The services' files in the documents folder, each written into the scratch documents folder and
// read by its own loader, then used the way the game uses it, which writes it back.
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/OmbriRating.hpp"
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

}  // namespace fuzz
