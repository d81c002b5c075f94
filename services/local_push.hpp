#pragma once
// The push client on the desktop: nothing is delivered to it, but it keeps a record of what the
// game asked of it in "push-client.json" in the documents folder (replaced atomically): how often
// it was started and with automatic registration on or off, and whether and how often the device
// was registered. The ids it is given are not written down.
#include <optional>
#include <string>
#include <string_view>

#include "services/push.hpp"

namespace push {

inline constexpr const char* kRecordFile = "push-client.json";

struct PushRecord {
    int initializations = 0;
    bool automaticRegistration = false;  // as the last start asked
    int registrations = 0;
    bool registered() const { return registrations > 0; }
};

// The record in a file's text, within the size and nesting bounds; fields of the wrong kind read as
// their starting values. nullopt (with the reason) when it is no record. Touches no file.
std::optional<PushRecord> parsePushRecord(std::string_view text, std::string* problem = nullptr);
// The file's text for a record.
std::string encodePushRecord(const PushRecord& record);

class LocalPush : public Client {
  public:
    void init(const Options& options) override;
    void registerForNotifications() override;

    // The record as last read or written.
    const PushRecord& record() const { return record_; }
    bool isInitialized() const { return initialized_; }

  private:
    // Reads the record again; false when the file exists but cannot be read (never written over).
    bool load();
    void save();

    PushRecord record_;
    bool initialized_ = false;
    bool readOnly_ = false;
};

}  // namespace push
