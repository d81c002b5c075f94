#include "game/libs/data/loadsavetable.hpp"

#include <filesystem>

#include "engine/system/Log.hpp"

namespace loadsavetable {
namespace {

std::string& errorText() {
    static std::string text;
    return text;
}

bool fail(const std::string& why) {
    errorText() = why;
    logging::print(why);
    return false;
}

bool writable(files::Directory location) {
    return location == files::Directory::Documents || location == files::Directory::Caches ||
           location == files::Directory::Temporary;
}

}  // namespace

bool isSafeName(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\\') != std::string::npos) return false;
    std::filesystem::path path(fileName);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    for (const auto& part : path) {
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
    errorText().clear();
    return true;
}

std::optional<nlohmann::json> loadTable(const std::string& fileName, files::Directory location) {
    if (!isSafeName(fileName)) return std::nullopt;
    auto text = files::readFile(files::pathFor(fileName, location));
    if (!text) return std::nullopt;
    auto record = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (record.is_discarded()) {
        logging::print("Not valid JSON: " + fileName);
        return std::nullopt;
    }
    return record;
}

const std::string& lastError() {
    return errorText();
}

}  // namespace loadsavetable
