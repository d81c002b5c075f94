#pragma once
// A resource tree for the services' tests: the built chapter files and translations, and build
// settings of the test's own (the built ones with some values changed), read while it lives.
//   ServiceResources resources({{"REACHABILITY_HOST", "127.0.0.1"}, {"REACHABILITY_PORT", port}});
#include <nlohmann/json.hpp>

#include <filesystem>

#include "tests/support/TempFolder.hpp"

namespace testsupport {

class ServiceResources {
  public:
    explicit ServiceResources(const nlohmann::json& overrides = nlohmann::json::object());
    ~ServiceResources();
    ServiceResources(const ServiceResources&) = delete;
    ServiceResources& operator=(const ServiceResources&) = delete;

    // The build settings in use.
    const nlohmann::json& settings() const { return settings_; }
    // Replaces some build settings (read again on next use).
    void set(const nlohmann::json& overrides);

  private:
    TempFolder folder_{"service-res"};
    std::filesystem::path previous_;
    nlohmann::json settings_;
};

// A TCP listener on 127.0.0.1 at a free port, open while it lives.
class LoopbackListener {
  public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    int port() const { return port_; }
    // Stops listening; the port is then closed.
    void close();

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A port of 127.0.0.1 that nothing listens on (it was bound and closed again).
int closedLoopbackPort();

}  // namespace testsupport
