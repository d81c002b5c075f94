#pragma once
// Application events from the platform: "applicationStart" once at launch, then
// "applicationSuspend" and "applicationResume" as the app leaves and regains the foreground.
#include <functional>
#include <string>

namespace sys {

// Returns true when the game handled the event.
using SystemEventListener = std::function<bool(const std::string& type)>;

// Installs the game's listener, replacing any earlier one; null removes it.
void setSystemEventListener(SystemEventListener listener);

// Sends an event to the listener; false when there is none or it did not handle it.
bool sendSystemEvent(const std::string& type);

}  // namespace sys
