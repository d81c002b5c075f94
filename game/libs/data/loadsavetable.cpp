/*
 * Saves whole JSON records and reads them back. A save checks the directory and the name before
 * touching the disk, then makes the folder and replaces the file; each refusal goes through fail,
 * which logs the reason and keeps it for lastError. Reads are bounded in size and end in decode,
 * whose discarded value tells a broken file from one that could not be read. The kept reason is
 * the only shared state, and only saveTable changes it.
 */
#include "game/libs/data/loadsavetable.hpp"

#include <filesystem>

#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"

namespace loadsavetable {
namespace {

std::string& errorText() {
    static std::string text;
    return text;
}

// Returns false so that a caller can report and leave in one statement.
bool fail(const std::string& why) {
    errorText() = why;
    logging::print(why);
    return false;
}

// The text decoded, or a discarded value when it is not JSON or nests too deep to parse safely.
nlohmann::json decode(const std::string& text) {
    files::StoredJson stored = files::parseJson(text);
    if (stored.status == files::JsonStatus::Ok) return std::move(stored.value);
    // Discarded differs from null: a file holding just "null" is valid JSON and is returned as a
    // null record.
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

// The file's text decoded: nullopt when it cannot be read, a discarded value when it is not JSON.
std::optional<nlohmann::json> parseFile(const std::string& fileName, files::Directory location) {
    auto text = files::readFile(files::pathFor(fileName, location), files::JsonLimits{}.maxBytes);
    if (!text) return std::nullopt;
    return decode(*text);
}

// Permitted directories are listed, so a new kind stays read-only until it is added here.
bool writable(files::Directory location) {
    return location == files::Directory::Documents || location == files::Directory::Caches ||
           location == files::Directory::Temporary;
}

}  // namespace

bool isSafeName(const std::string& fileName) {
    // Only some platforms treat a backslash as a separator; elsewhere "..\x" would be a single
    // part and pass the test below.
    if (fileName.empty() || fileName.find('\\') != std::string::npos) return false;
    std::filesystem::path path(fileName);
    // On Windows "C:x" is not absolute yet names a drive, hence the separate root tests.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
        // Whole parts are compared: "a/../b" is refused, "a..b" is allowed.
        if (part == "..") return false;
    }
    return true;
}

bool saveTable(const nlohmann::json& record, const std::string& fileName, files::Directory location) {
    if (!writable(location)) return fail(kInvalidLocation);
    if (!isSafeName(fileName)) return fail("Refused to save a table under the name \"" + fileName + "\"");
    auto path = files::pathFor(fileName, location);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!files::writeFileAtomically(path,
                                    record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return fail("Could not write " + path.string());
    // Cleared only after the write, so an old reason does not outlive a success.
    errorText().clear();
    return true;
}

std::optional<nlohmann::json> loadTable(const std::string& fileName, files::Directory location) {
    if (!isSafeName(fileName)) return std::nullopt;
    auto record = parseFile(fileName, location);
    if (record && record->is_discarded()) {
        logging::print("Not valid JSON: " + fileName);
        return std::nullopt;
    }
    return record;
}

std::optional<nlohmann::json> loadResourceObject(const std::string& owner, const std::string& fileName) {
    auto record = parseFile(fileName, files::Directory::Resource);
    // A discarded value is no object either, so broken JSON is logged as "not a JSON object".
    if (record && record->is_object()) return record;
    logging::print(owner + ": " + fileName + (record ? " is not a JSON object" : " is missing"));
    return std::nullopt;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path) {
    auto text = files::readFile(path, files::JsonLimits{}.maxBytes);
    if (!text) return std::nullopt;
    auto record = decode(*text);
    if (record.is_discarded()) return std::nullopt;
    return record;
}

// The reference follows the shared text; copy it to keep a reason beyond the next save.
const std::string& lastError() {
    return errorText();
}

}  // namespace loadsavetable
