// The files the game ships, each written into the scratch resource tree and read by the game's
// own loader and the accessors that read it.
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/music_cues.hpp"
#include "game/libs/translations.hpp"

namespace fuzz {

int levelFile(const uint8_t* data, size_t size) {
    freshFolders();
    // The path is asked for with the same numbers that getLevelData() gets below, so the bytes lie
    // where the loader looks.
    put(files::Directory::Resource, gamedata::levelFilePath(1, 1), data, size);
    // Input that yields no level ends here; the accessors need one to work on.
    if (auto level = gamedata::getLevelData(1, 1)) {
        gamedata::getIndicatorKind(1, *level);
        gamedata::getIndicatorPicture(2, *level);
    }
    return 0;
}

int chapterList(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Resource, gamedata::pathsFilePath(), data, size);
    gamedata::loadAllPathsFile();
    return 0;
}

int chapterFile(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Resource, gamedata::pathFilePath(1), data, size);
    gamedata::loadPath(1);
    // The count follows from the input, so isLastLevel() is asked about the very end of whatever
    // chapter was read, including an empty one.
    int count = gamedata::getLevelCount(1);
    gamedata::getPathName(1);
    gamedata::getPathSeries(1);
    gamedata::isLastLevel(1, count);
    return 0;
}

int timingRecord(const uint8_t* data, size_t size) {
    freshFolders();
    // Appended rather than added: GCC 12 warns falsely (-Warray-bounds) on literal + string here.
    std::string file = music::DATA_PATH;
    file += "fuzz.json";
    put(files::Directory::Resource, file, data, size);
    music::loadTimingRecord("fuzz");
    return 0;
}

int translationTable(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Resource, "translations.json", data, size);
    translations::reload();
    translations::hasEntry("Play");
    translations::lookup("Play", "fr");
    translations::lookup("Level", "zh-Hans");
    translations::table();
    // Whatever text the direct reading takes, it must read as the full JSON reader does.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto plain = translations::readPlain(text); plain && plain != translations::readFull(text))
        __builtin_trap();
    return 0;
}

int buildSettings(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Resource, "build-settings.json", data, size);
    build_settings::reload();
    build_settings::get("APP_ID");
    // Asks for the same key as text and as a number, so one value passes through both accessors
    // whatever type the input gave it.
    build_settings::getNumber("APP_ID");
    build_settings::has("SUPPORT_EMAIL");
    return 0;
}

}  // namespace fuzz
