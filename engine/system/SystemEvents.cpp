#include "engine/system/SystemEvents.hpp"

namespace sys {
namespace {

SystemEventListener& listener() {
    static SystemEventListener current;
    return current;
}

}  // namespace

void setSystemEventListener(SystemEventListener newListener) {
    listener() = std::move(newListener);
}

bool sendSystemEvent(const std::string& type) {
    // A copy, so a listener that replaces itself keeps running to its end.
    SystemEventListener current = listener();
    return current ? current(type) : false;
}

}  // namespace sys
