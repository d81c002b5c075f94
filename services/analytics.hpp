#pragma once
// The analytics client: sessions and design events (event_id, area, optional value). On the
// desktop nothing leaves the machine: events wait in a local archive of the most recent 256
// unsent ones in the documents folder, and `--events FILE` also appends every design event to
// FILE as one JSON object a line. The service keys are held in memory only, never logged or stored.
//   analytics::addDesignEvent("Level:Begin", "embrace", "12");
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

inline constexpr size_t kArchiveLimit = 256;
inline constexpr const char* kArchiveFile = "analytics-archive.json";

struct Config {
    std::string gameKey;    // 32 hexadecimal digits
    std::string secretKey;  // 40 hexadecimal digits
    std::string build;      // the build name sent with every session
    std::string device;     // system information sent with every session
    bool active = true;     // off in the simulator
};

// Configures and starts the client, loading the archive. False, and inactive, when a key is not
// of its form (the log names the key, never its value) or the client is off.
bool configure(const Config& config);
// Whether events are archived.
bool isActive();
// Starts a new session (on launch and on every resume).
void startSession();
// Records one design event.
void addDesignEvent(const std::string& eventId, const std::string& area = "",
                    const std::optional<std::string>& value = std::nullopt);
// Appends every later design event to this file; false when it cannot be opened for appending.
bool setEventsFile(const std::filesystem::path& file);
// The events waiting in the archive, oldest first.
std::vector<nlohmann::json> unsentEvents();
// Forgets the configuration, the events file and the archive in memory (tests).
void reset();
// As reset, but the events file stays: it is asked for on the command line, before the world is
// set up (the game's step in the engine's reset).
void resetClient();

// The events of an archive file's text, the most recent 256 objects, bounded in size and nesting
// first; nullopt when it is no archive. Touches no file.
std::optional<std::vector<nlohmann::json>> parseArchive(std::string_view text);

// Whether a text is exactly `digits` hexadecimal digits.
bool isHexKey(const std::string& text, size_t digits);

}  // namespace analytics
