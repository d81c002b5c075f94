#pragma once
// The one client of a platform service a run uses: the installed one, else the desktop's own,
// made on first use. reset forgets it (the world's reset), so the next use starts afresh.
#include <memory>

namespace services {

template <class Client, class Local>
class InstalledClient {
  public:
    Client& get() {
        if (!client_) client_ = std::make_unique<Local>();
        return *client_;
    }
    void set(std::unique_ptr<Client> client) { client_ = std::move(client); }
    void reset() { client_.reset(); }

  private:
    std::unique_ptr<Client> client_;
};

}  // namespace services
