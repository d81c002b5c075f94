/*
 * Builds a temporary resource folder from the built chapter data, translations and settings, and
 * makes the engine read from it. Both cached modules are reloaded whenever the directory or the
 * settings file beneath them changes. The socket helpers share one routine that binds a loopback
 * port: the listener keeps its socket open, while the closed-port helper gives it up at once.
 */
#include "tests/support/ServiceResources.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "engine/files/Files.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/translations.hpp"

namespace testsupport {
namespace {

const std::filesystem::path kBuilt = TESSIVA_RESOURCES_DIR;

// A socket bound to 127.0.0.1 at a port the system picks; its port is written to `port`.
int boundLoopback(int& port) {
    // Close-on-exec keeps a program started by the test from inheriting the socket and holding the
    // port open.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero here, which asks the system for a free one; getsockname then reads
    // back which one it chose.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

ServiceResources::ServiceResources(const nlohmann::json& overrides)
    : previous_(files::directory(files::Directory::Resource)) {
    std::ifstream in(kBuilt / "build-settings.json");
    // Malformed JSON throws here, before the global directory has been changed.
    settings_ = nlohmann::json::parse(in);
    std::filesystem::create_directory_symlink(kBuilt / "data", folder_.path() / "data");
    std::filesystem::copy_file(kBuilt / "translations.json", folder_.path() / "translations.json");
    files::setDirectory(files::Directory::Resource, folder_.path());
    translations::reload();
    set(overrides);
}

ServiceResources::~ServiceResources() {
    // The directory goes back first, so that the reloads no longer refer to the temporary folder.
    files::setDirectory(files::Directory::Resource, previous_);
    build_settings::reload();
    translations::reload();
}

void ServiceResources::set(const nlohmann::json& overrides) {
    // Changes add up over calls: keys set earlier keep their values unless named again. A nested
    // object is replaced whole, not merged.
    settings_.update(overrides);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // reload.
    std::ofstream(folder_.file("build-settings.json")) << settings_.dump(2);
    build_settings::reload();
}

LoopbackListener::LoopbackListener() {
    fd_ = boundLoopback(port_);
    if (listen(fd_, 8) != 0) {
        // The destructor does not run for an object whose constructor throws, so the socket is
        // released here.
        close();
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
}

LoopbackListener::~LoopbackListener() {
    close();
}

void LoopbackListener::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the socket as closed, which makes a second call, or the destructor after a manual
    // close, do nothing.
    fd_ = -1;
}

int closedLoopbackPort() {
    int port = 0;
    ::close(boundLoopback(port));
    return port;
}

}  // namespace testsupport
