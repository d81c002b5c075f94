#include "game/libs/collaborators.hpp"

namespace collaborators {

Slots& slots() {
    static Slots s;
    return s;
}

void clear() {
    slots() = Slots{};
}

}  // namespace collaborators
