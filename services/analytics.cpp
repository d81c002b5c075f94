#include "services/analytics.hpp"

#include <cctype>
#include <cstdio>
#include <deque>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

namespace analytics {
namespace {

struct Client {
    bool active = false;
    Config config;
    int session = 0;
    std::deque<nlohmann::json> archive;
    std::filesystem::path eventsFile;
};

Client& client() {
    static Client c;
    return c;
}

std::filesystem::path archivePath() {
    return files::pathFor(kArchiveFile, files::Directory::Documents);
}

void loadArchive() {
    auto& archive = client().archive;
    archive.clear();
    auto text = files::readFile(archivePath());
    if (!text) return;
    auto stored = nlohmann::json::parse(*text, nullptr, false);
    if (!stored.is_array()) {
        logging::print("analytics: archive unreadable, starting a new one");
        return;
    }
    for (auto& event : stored) {
        if (event.is_object()) archive.push_back(std::move(event));
    }
    while (archive.size() > kArchiveLimit) archive.pop_front();
}

void saveArchive() {
    nlohmann::json stored = nlohmann::json::array();
    for (const auto& event : client().archive) stored.push_back(event);
    if (!files::writeFileAtomically(archivePath(),
                                    stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
        logging::print("analytics: could not write the archive");
    }
}

// Keeps an event for sending later; the oldest go once the archive is full.
void archive(nlohmann::json event) {
    Client& c = client();
    if (!c.active) return;
    event["session"] = c.session;
    c.archive.push_back(std::move(event));
    while (c.archive.size() > kArchiveLimit) c.archive.pop_front();
    saveArchive();
}

void appendToEventsFile(const nlohmann::json& event) {
    const auto& file = client().eventsFile;
    if (file.empty()) return;
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) {
        logging::print("analytics: cannot append to " + file.string());
        return;
    }
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
}

}  // namespace

bool isHexKey(const std::string& text, size_t digits) {
    if (text.size() != digits) return false;
    for (unsigned char c : text) {
        if (!std::isxdigit(c)) return false;
    }
    return true;
}

bool configure(const Config& config) {
    Client& c = client();
    c.config = config;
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
    ++c.session;
    archive({{"category", "session_start"}, {"build", c.config.build}, {"device", c.config.device}});
}

void addDesignEvent(const std::string& eventId, const std::string& area,
                    const std::optional<std::string>& value) {
    nlohmann::json event{{"event_id", eventId}, {"area", area}};
    if (value) event["value"] = *value;
    appendToEventsFile(event);
    event["category"] = "design";
    archive(std::move(event));
}

bool setEventsFile(const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) return false;
    std::fclose(out);
    client().eventsFile = file;
    return true;
}

std::vector<nlohmann::json> unsentEvents() {
    const auto& archive = client().archive;
    return {archive.begin(), archive.end()};
}

void reset() {
    client() = Client{};
}

void resetClient() {
    std::filesystem::path eventsFile = std::move(client().eventsFile);
    client() = Client{};
    client().eventsFile = std::move(eventsFile);
}

}  // namespace analytics
