/*
 * Keeps the desktop push client's counts in a JSON file. Starting and registering both follow one
 * path: load the record, change it in memory, write it back. When load() fails, readOnly_ makes
 * save() do nothing, and counting goes on in memory.
 */
#include "services/local_push.hpp"

#include <limits>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"

namespace push {
namespace {

// A few counters; anything far larger is not our record.
constexpr files::JsonLimits kRecordLimits{.maxBytes = 64 << 10};

std::filesystem::path recordPath() {
    return files::pathFor(kRecordFile, files::Directory::Documents);
}

int countOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return 0;
    auto n = it->get<int64_t>();
    // Clamped in 64 bits before narrowing: 3000000000 becomes 2147483647, and -5 becomes 0.
    return n < 0 ? 0 : static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max()));
}

void log(const std::string& line) {
    logging::print("push: " + line);
}

}  // namespace

std::optional<PushRecord> parsePushRecord(std::string_view text, std::string* problem) {
    files::StoredJson stored = files::parseJson(text, kRecordLimits);
    // Valid JSON such as [1] is still no record, so it gets its reason here.
    std::string why = stored.status == files::JsonStatus::Ok ? "it is not an object" : stored.problem;
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object()) {
        if (problem) *problem = why;
        return std::nullopt;
    }
    const auto& value = stored.value;
    PushRecord record;
    record.initializations = countOf(value, "initializations");
    record.registrations = countOf(value, "registrations");
    auto automatic = value.find("automaticRegistration");
    record.automaticRegistration =
        automatic != value.end() && automatic->is_boolean() && automatic->get<bool>();
    return record;
}

std::string encodePushRecord(const PushRecord& record) {
    // "registered" is written for whoever reads the file; parsing ignores it and derives it from
    // the registrations count.
    nlohmann::json value{{"initializations", record.initializations},
                         {"automaticRegistration", record.automaticRegistration},
                         {"registered", record.registered()},
                         {"registrations", record.registrations}};
    return value.dump(2);
}

bool LocalPush::load() {
    files::StoredJson stored = files::loadJson(recordPath(), kRecordLimits);
    // With no file, record_ stays as it is and true lets save() create one.
    if (stored.status == files::JsonStatus::Missing) return true;
    if (stored.status == files::JsonStatus::Unreadable) {
        log("the record exists but " + stored.problem + "; kept in memory only");
        return false;
    }
    std::string problem = stored.problem;
    auto found =
        stored.status == files::JsonStatus::Ok ? parsePushRecord(stored.text, &problem) : std::nullopt;
    if (found) {
        record_ = *found;
        return true;
    }
    // A broken file must be out of the way before anything is saved. If the move fails, false
    // makes the client read-only, so the file is not overwritten.
    auto aside = files::moveAside(recordPath());
    log("the record is broken (" + problem + ")" +
        (aside ? "; kept as " + aside->filename().string() : "; it could not be moved aside"));
    record_ = PushRecord{};
    return aside.has_value();
}

void LocalPush::save() {
    if (readOnly_) return;
    // Rewritten at every launch, and only a stand-in's counts: not worth two flushes to the disk.
    if (!files::replaceFileUnflushed(recordPath(), encodePushRecord(record_)))
        log("could not write " + std::string(kRecordFile));
}

void LocalPush::init(const Options& options) {
    // Loading comes before counting: 3 starts on file are read, then saved as 4.
    readOnly_ = !load();
    initialized_ = true;
    ++record_.initializations;
    record_.automaticRegistration = options.autoRegister;
    save();
    // Comes after save(), because registering reads the file again and would replace a start not
    // yet written.
    if (options.autoRegister) registerForNotifications();
}

void LocalPush::registerForNotifications() {
    if (!initialized_) return log("register before the client was started; ignored");
    // Once read-only, the file is not read again until the next init().
    if (!readOnly_) readOnly_ = !load();
    ++record_.registrations;
    save();
}

}  // namespace push
