#include "services/analytics.hpp"

#include <cctype>
#include <deque>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"

namespace analytics {
namespace {

struct Client {
    bool active = false;
    Config config;
    // Number of startSession() calls since configure(); it is stamped on each archived event, and
    // 0 means no session has begun.
    int session = 0;
    std::deque<nlohmann::json> archive;
    // Empty while no events file has been asked for.
    std::filesystem::path eventsFile;
    // True when the file on disk must not be replaced; saveArchive() then does nothing. Each
    // loadArchive() decides it anew.
    bool readOnly = false;
};

Client& client() {
    static Client c;
    return c;
}

// Unconfigured, with nothing waiting; the events file the command line named stays.
[[maybe_unused]] const bool registered = resets::add("analytics", [] { resetClient(); });

// The most recent events of a decoded archive; nullopt when it is not a list.
std::optional<std::vector<nlohmann::json>> eventsOf(nlohmann::json stored) {
    if (!stored.is_array()) return std::nullopt;
    std::vector<nlohmann::json> events;
    for (auto& event : stored) {
        // An entry that is not an object is dropped without failing the rest of the list.
        if (event.is_object()) events.push_back(std::move(event));
    }
    // Drops from the front, where the oldest are: of 300 events the first 44 go and 256 stay. The
    // size test must come first, because with fewer events end() - kArchiveLimit would point
    // before the beginning.
    if (events.size() > kArchiveLimit) events.erase(events.begin(), events.end() - kArchiveLimit);
    return events;
}

std::filesystem::path archivePath() {
    return files::pathFor(kArchiveFile, files::Directory::Documents);
}

// At most 256 events of a few fields each; anything far past that is not our archive.
constexpr files::JsonLimits kArchiveLimits{.maxBytes = 4 << 20};

// An archive that exists but cannot be read is never written over; events stay in memory.
void keepReadOnly(const std::string& why) {
    logging::print("analytics: the archive " + why + "; new events are kept in memory only");
    client().readOnly = true;
}

// Moves the broken file out of the way so that the next save can create a new one. If the move
// fails, a save would destroy the only copy, so the archive turns read-only instead.
void setAside(const std::string& why) {
    auto aside = files::moveAside(archivePath());
    if (!aside) return keepReadOnly("is broken (" + why + ") and could not be moved aside");
    logging::print("analytics: the archive is broken (" + why + "); kept as " + aside->filename().string() +
                   ", starting a new one");
}

void loadArchive() {
    auto& archive = client().archive;
    // Both are reset before the file is looked at, so every early return below leaves an empty
    // queue, and only a call to keepReadOnly() stops saving.
    archive.clear();
    client().readOnly = false;
    files::StoredJson stored = files::loadJson(archivePath(), kArchiveLimits);
    switch (stored.status) {
        // No file yet is the normal first run: start empty, with saving allowed.
        case files::JsonStatus::Missing:
            return;
        case files::JsonStatus::Unreadable:
            return keepReadOnly("exists but " + stored.problem);
        case files::JsonStatus::Broken:
            return setAside(stored.problem);
        case files::JsonStatus::Ok:
            break;
    }
    auto events = eventsOf(std::move(stored.value));
    // Valid JSON of the wrong shape, such as {}, is treated like a broken file.
    if (!events) return setAside("it is not a list");
    archive.assign(events->begin(), events->end());
}

void saveArchive() {
    if (client().readOnly) return;
    nlohmann::json stored = nlohmann::json::array();
    for (const auto& event : client().archive) stored.push_back(event);
    // Rewritten on every launch and event; a flush to the disk each time is most of a launch's
    // file work, and the archive is only a queue of events waiting to be sent.
    if (!files::replaceFileUnflushed(archivePath(),
                                     stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
        logging::print("analytics: could not write the archive");
    }
}

// Keeps an event for sending later; the oldest go once the archive is full.
void archive(nlohmann::json event) {
    Client& c = client();
    if (!c.active) return;
    // Stamped here, so events loaded from an earlier run keep the session number they were given
    // then.
    event["session"] = c.session;
    c.archive.push_back(std::move(event));
    while (c.archive.size() > kArchiveLimit) c.archive.pop_front();
    saveArchive();
}

void appendToEventsFile(const nlohmann::json& event) {
    const auto& file = client().eventsFile;
    if (file.empty()) return;
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!files::appendToFile(file, line)) logging::print("analytics: cannot append to " + file.string());
}

}  // namespace

std::optional<std::vector<nlohmann::json>> parseArchive(std::string_view text) {
    // The size is checked before any parsing: 4 << 20 is 4194304 bytes.
    if (text.size() > kArchiveLimits.maxBytes) return std::nullopt;
    files::StoredJson stored = files::parseJson(text, kArchiveLimits);
    if (stored.status != files::JsonStatus::Ok) return std::nullopt;
    return eventsOf(std::move(stored.value));
}

bool isHexKey(const std::string& text, size_t digits) {
    if (text.size() != digits) return false;
    // unsigned char matters: isxdigit is undefined for the negative values a plain char can hold.
    for (unsigned char c : text) {
        if (!std::isxdigit(c)) return false;
    }
    return true;
}

bool configure(const Config& config) {
    Client& c = client();
    c.config = config;
    // Switched off before the checks, so a rejected configuration also stops a client that was
    // running. It comes back on only once both keys have passed.
    c.active = false;
    c.session = 0;
    if (!config.active) return false;
    if (!isHexKey(config.gameKey, 32)) {
        logging::print("analytics: the game key is not 32 hexadecimal digits; analytics off");
        return false;
    }
    if (!isHexKey(config.secretKey, 40)) {
        logging::print("analytics: the secret key is not 40 hexadecimal digits; analytics off");
        return false;
    }
    c.active = true;
    loadArchive();
    return true;
}

bool isActive() {
    return client().active;
}

void startSession() {
    Client& c = client();
    // The first session after configure() is therefore number 1.
    ++c.session;
    archive({{"category", "session_start"}, {"build", c.config.build}, {"device", c.config.device}});
}

void addDesignEvent(const std::string& eventId, const std::string& area,
                    const std::optional<std::string>& value) {
    nlohmann::json event{{"event_id", eventId}, {"area", area}};
    if (value) event["value"] = *value;
    // Written before category and session are added, and whether or not the client is active. The
    // header's example gives the line {"area":"embrace","event_id":"Level:Begin","value":"12"};
    // the archived copy also carries the category and session.
    appendToEventsFile(event);
    event["category"] = "design";
    archive(std::move(event));
}

bool setEventsFile(const std::filesystem::path& file) {
    if (!files::appendToFile(file, "")) return false;
    client().eventsFile = file;
    return true;
}

std::vector<nlohmann::json> unsentEvents() {
    const auto& archive = client().archive;
    return {archive.begin(), archive.end()};
}

void reset() {
    // Only memory is cleared; the archive on disk stays and is read again by the next successful
    // configure().
    client() = Client{};
}

void resetClient() {
    // Taken out first, because the assignment below replaces the whole object, path included.
    std::filesystem::path eventsFile = std::move(client().eventsFile);
    client() = Client{};
    client().eventsFile = std::move(eventsFile);
}

}  // namespace analytics
