#pragma once
// The resets of the game's stateful modules, each registered beside the state it puts back, so
// that no hand-kept list has to name them all: the game's step of the world reset runs them.
//   namespace {
//   [[maybe_unused]] const bool registered = resets::add("snow", [] { state() = State{}; });
//   }
//   resets::runAll();   // every module as at launch
// A module registers when its file is linked in, before main; a module the program does not
// link has no state to put back.
#include <functional>
#include <string>
#include <vector>

namespace resets {

// When a reset runs: first, for what the others must no longer call into (the wiring between
// modules); otherwise with the rest, in the order they registered.
enum class Order { First, Any };

// Adds a module's reset under its name; true, so that a module can register at namespace scope.
bool add(const char* name, std::function<void()> reset, Order order = Order::Any);
// Runs every reset, the first ones first.
void runAll();
// The registered names in the order they run, for checks.
std::vector<std::string> names();

}  // namespace resets
