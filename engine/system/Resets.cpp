#include "engine/system/Resets.hpp"

#include <utility>

namespace resets {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
};

// Built on first use: modules register from their own static initialisers, in any order.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

// Where the next first-order entry goes: after the first ones already there.
size_t& firstCount() {
    static size_t count = 0;
    return count;
}

}  // namespace

bool add(const char* name, std::function<void()> reset, Order order) {
    if (!reset) return true;
    auto& list = entries();
    if (order == Order::First) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(firstCount()++), {name, std::move(reset)});
    } else {
        list.push_back({name, std::move(reset)});
    }
    return true;
}

void runAll() {
    for (const auto& entry : entries()) entry.reset();
}

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& entry : entries()) out.push_back(entry.name);
    return out;
}

}  // namespace resets
