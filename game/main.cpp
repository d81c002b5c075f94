// The game's entry: the engine's runner with the game's start-up.
#include "game/startup.hpp"

int main(int argc, char** argv) {
    return app::run(argc, argv, startup::hooks());
}
