#include "game/libs/data/userdata.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Composer.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/loadsavetable.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/globals.hpp"

namespace userdata {
namespace {

using nlohmann::json;

// Chapter names become file names: only plain lower-case names are let through.
bool isPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    }
    return true;
}

bool isNumber(const json& record, const char* field) {
    return record.contains(field) && record[field].is_number();
}

std::string checkFile(const json& record) {
    if (!record.is_object() || !record.contains("levels") || !record["levels"].is_array())
        return "no list \"levels\"";
    for (const auto& entry : record["levels"]) {
        if (!entry.is_object() || !isNumber(entry, "id")) return "an entry lacks its id";
        // An entry without progress or hints counts them as 0; only a wrong type is malformed.
        for (const char* field : {"progress", "hints"}) {
            if (entry.contains(field) && !entry[field].is_number())
                return std::string("an entry's ") + field + " is not a number";
        }
    }
    return "";
}

int whole(const json& value) {
    return static_cast<int>(std::floor(value.get<double>()));
}

// A whole number field of an entry; 0 when the entry has none.
int entryNumber(const json& entry, const char* name) {
    return entry.contains(name) ? whole(entry[name]) : 0;
}

// The loaded file, or a fresh one when it cannot be loaded.
json fileOrFresh(const std::string& name) {
    auto file = loadPathFile(name);
    return file ? std::move(*file) : freshFile();
}

// The entry of a level in a file, or null when it holds none.
json* findEntry(json& file, int levelid) {
    for (auto& entry : file["levels"]) {
        if (entry["id"].get<double>() == levelid) return &entry;
    }
    return nullptr;
}

const json* findEntry(const json& file, int levelid) {
    for (const auto& entry : file["levels"]) {
        if (entry["id"].get<double>() == levelid) return &entry;
    }
    return nullptr;
}

json levelTemplate(int levelid, int progress) {
    return {{"id", levelid}, {"progress", progress}};
}

int countLevels(const json& file) {
    return static_cast<int>(file["levels"].size());
}

// The lowest of the chapter's count levels not yet completed; count + 1 when all are.
int firstUncompleted(const std::string& name, int count) {
    json file = fileOrFresh(name);
    int levelid = 1;
    while (levelid <= count && isLevelCompleted(name, levelid, &file)) ++levelid;
    return levelid;
}

}  // namespace

std::string fileName(const std::string& name) {
    return "path-" + name + "-user.json";
}

json freshFile() {
    return {{"levels", json::array({levelTemplate(1, 0)})}};
}

std::optional<json> loadPathFile(const std::string& name) {
    if (!isPlainName(name)) {
        logging::print("userdata: refused chapter name \"" + name + "\"");
        return std::nullopt;
    }
    auto record = loadsavetable::loadTable(fileName(name));
    if (!record) return std::nullopt;
    std::string problem = checkFile(*record);
    if (!problem.empty()) {
        logging::print("userdata: " + fileName(name) + " is malformed: " + problem);
        return std::nullopt;
    }
    return record;
}

bool writeFile(const std::string& name, const json& record) {
    if (!isPlainName(name)) {
        logging::print("userdata: refused chapter name \"" + name + "\"");
        return false;
    }
    return loadsavetable::saveTable(record, fileName(name));
}

bool resetFile(const std::string& name) {
    return writeFile(name, freshFile());
}

bool initPath(const std::string& name) {
    if (loadPathFile(name)) return true;
    return resetFile(name);
}

json getAllLevels(const std::string& name) {
    return fileOrFresh(name)["levels"];
}

int getCurrentLevelID(const std::string& name) {
    return countLevels(fileOrFresh(name));
}

bool isLatestLevel(const std::string& name, int levelid) {
    return getCurrentLevelID(name) == levelid;
}

bool incrementLevel(const std::string& name) {
    json file = fileOrFresh(name);
    file["levels"].push_back(levelTemplate(countLevels(file) + 1, 0));
    return writeFile(name, file);
}

bool unlockPath(const std::string& name) {
    json file = fileOrFresh(name);
    int count = gamedata::getLevelCount(globals::getPathIDByName(name));
    int progress = globals::switches().ENABLE_ALL_LEVELS ? 100 : 0;
    for (int levelid = countLevels(file) + 1; levelid <= count; ++levelid) {
        file["levels"].push_back(levelTemplate(levelid, progress));
    }
    return writeFile(name, file);
}

int getLevelProgress(const std::string& name, int levelid, const json* file) {
    json loaded = file ? json() : fileOrFresh(name);
    const json* entry = findEntry(file ? *file : loaded, levelid);
    return entry ? entryNumber(*entry, "progress") : 0;
}

bool setLevelProgress(const std::string& name, int levelid, int progress) {
    json file = fileOrFresh(name);
    json* entry = findEntry(file, levelid);
    if (!entry || progress <= entryNumber(*entry, "progress")) return false;
    (*entry)["progress"] = progress;
    return writeFile(name, file);
}

bool isLevelCompleted(const std::string& name, int levelid, const json* file) {
    return getLevelProgress(name, levelid, file) == 100;
}

bool isPathCompleted(const std::string& name) {
    const int count = globals::levelCount(globals::getPathIDByName(name));
    return firstUncompleted(name, count) > count;
}

int getTargetLevel(const std::string& name) {
    const int count = globals::levelCount(globals::getPathIDByName(name));
    return std::min(firstUncompleted(name, count), count);
}

int getLevelHintCount(const std::string& name, int levelid, const json* file) {
    json loaded = file ? json() : fileOrFresh(name);
    const json* entry = findEntry(file ? *file : loaded, levelid);
    return entry ? entryNumber(*entry, "hints") : 0;
}

bool incrementLevelHintCount(const std::string& name, int levelid) {
    json file = fileOrFresh(name);
    json* entry = findEntry(file, levelid);
    if (!entry) return false;
    (*entry)["hints"] = entryNumber(*entry, "hints") + 1;
    return writeFile(name, file);
}

void reset() {
    using globals::translate;
    collaborators::showAlert(translate("Reset Game"), translate("Are you sure you want to reset the game?"),
                             {translate("No"), translate("Yes")}, [](int button) {
                                 if (button == 2) resetGame();
                             });
}

void resetGame() {
    const std::pair<const char*, json> flags[] = {
        {"gameReset", true},
        {"installStamp", globals::localTimeStamp()},
        {"onboarded", false},
        {"onboarded_nav", false},
        {"hintInstructionsShown", false},
        {"introShown", false},
        {"rated", false},
        {"ratePrompts", 0},
        {"lastPathUsed", 1},
        {"language", false},
        {"holidayInitiated", false},
        {"holidayCompleted", false},
        {"enlightenCompleted", false},
        {"embraceCompleted", false},
        {"enraptureCompleted", false},
        {"enduranceCompleted", false},
        {"master3Completed", false},
        {"master4Completed", false},
        {"master5Completed", false},
        {"master6Completed", false},
        {"master7Completed", false},
    };
    for (const auto& [key, value] : flags) settings::set(key, value);
    globals::updateLanguage();
    globals::ONBOARDED = false;
    if (globals::RATING) globals::RATING->reset();
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        std::string name = gamedata::getPathName(pathid);
        resetFile(name.empty() ? globals::pathName(pathid) : name);
    }
    collaborators::call(collaborators::slots().musicReset);
    composer::gotoScene("splash", {.effect = "fade", .time = 1000});
}

}  // namespace userdata
