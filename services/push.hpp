#pragma once
// The push-notification client: started once at launch with automatic registration off, and asked
// to register the device later, when the game decides to. On a device it is the platform's push
// service; on the desktop it is the local client of services/local_push.
//   push::client().init({.serviceID = id, .senderID = sender});
//   push::client().registerForNotifications();
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace push {

struct Options {
    std::string serviceID{};  // the push service's app id (36 characters)
    std::string senderID{};   // the sender's project number
    bool autoRegister = false;
    // Hears every notification that arrives, with what it carries.
    std::function<void(const nlohmann::json& notification)> onNotification{};
};

class Client {
  public:
    virtual ~Client() = default;
    // Starts the client.
    virtual void init(const Options& options) = 0;
    // Registers the device for notifications (the platform asks the player where it must).
    virtual void registerForNotifications() = 0;
};

// The client in use (the local one until another is installed).
Client& client();
// Installs a client; null puts a fresh local one back.
void setClient(std::unique_ptr<Client> client);
// A fresh local client, as at launch.
void reset();

}  // namespace push
