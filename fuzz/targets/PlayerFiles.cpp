// The player's files, each written into the scratch documents folder and read by the game's own
// loader, then used the way the game uses it: read back, changed and saved.
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/data/dailydata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "services/analytics.hpp"

namespace fuzz {

// The file is in place before the load, and unloading first keeps settings from an earlier input
// from standing in for it. The reads come before the set, so they meet the file's own values.
int settingsFile(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, settings::kDataFile, data, size);
    settings::unload();
    settings::load();
    settings::isTrue("introShown");
    for (const auto& key :
         {settings::keys::musicVolume, settings::keys::effectsVolume, settings::keys::lastPathUsed,
          settings::keys::ratePrompts, settings::keys::notificationsAppOpenings})
        settings::read(key);
    settings::getString("language");
    settings::get("lastPathUsed");
    settings::set("onboarded", true);  // writes the whole map back
    settings::unload();
    return 0;
}

// Settings and progress are both unloaded on either side of the reset, so it starts without state
// from an earlier input and leaves none to the next.
int resetMarker(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, userdata::kResetMarker, data, size);
    settings::unload();
    userdata::unload();
    userdata::finishInterruptedReset();  // whatever the marker holds, the reset is carried through
    settings::unload();
    userdata::unload();
    return 0;
}

int progressFile(const uint8_t* data, size_t size) {
    freshFolders();
    const std::string chapter = "embrace";
    put(files::Directory::Documents, userdata::fileName(chapter), data, size);
    userdata::loadPathFile(chapter);
    userdata::getAllLevels(chapter);
    // This number comes out of the input, so the loop below asks about a level the file chose as
    // well as the fixed 0, 1 and 2.
    int current = userdata::getCurrentLevelID(chapter);
    userdata::isLatestLevel(chapter, current);
    for (int level : {0, 1, 2, current}) {
        userdata::getLevelProgress(chapter, level);
        userdata::isLevelCompleted(chapter, level);
        userdata::getLevelHintCount(chapter, level);
    }
    userdata::isPathCompleted(chapter);
    userdata::getTargetLevel(chapter);
    // The changes come last, so that the queries above see the progress as it was loaded.
    userdata::setLevelProgress(chapter, 1, 100);
    userdata::incrementLevelHintCount(chapter, 1);
    userdata::incrementLevel(chapter);
    return 0;
}

// The same bytes are read twice: parsed straight from memory, with their length since they need
// not end in a null, and then loaded from the file.
int dailyFile(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, dailydata::fileName(), data, size);
    dailydata::parseDaily(std::string_view(reinterpret_cast<const char*>(data), size));
    dailydata::load();
    dailydata::completedDates();
    // A fixed date, not today's, so that an input gives the same streaks whenever it is run again.
    const calendar::Date day{2027, 3, 14};
    dailydata::isCompleted(day);
    dailydata::currentStreak(day);
    dailydata::bestStreak();
    dailydata::complete(day, day, true);
    // The day before, 13 March, is completed second, so the dates arrive out of order while the
    // current day stays the 14th.
    dailydata::complete(calendar::addDays(day, -1), day, false);
    return 0;
}

// The archive is written before configure, and reset clears the way for it, so the events asked
// for next can come from this input. The closing reset keeps the added event from reaching the
// next one.
int analyticsArchive(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Documents, analytics::kArchiveFile, data, size);
    analytics::reset();
    analytics::configure({.gameKey = std::string(32, 'a'),
                          .secretKey = std::string(40, 'b'),
                          .build = "fuzz",
                          .device = "fuzz",
                          .active = true});
    analytics::unsentEvents();
    analytics::addDesignEvent("Level:Begin", "embrace", "12");  // writes the archive back
    analytics::reset();
    return 0;
}

}  // namespace fuzz
