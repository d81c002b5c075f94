/*
 * Builds the script command that compares the engine's playing state and current title with what a
 * script expects.
 */
#include "game/libs/music_script.hpp"

#include "game/libs/music.hpp"

namespace music {

headless::Command expectMusicCommand() {
    headless::Command command;
    command.name = "expect-music";
    command.synopsis = "expect-music TITLE|silence";
    command.check = [](const std::string& rest) -> std::string {
        return rest.empty() ? "expect-music needs a track title, or silence" : "";
    };
    command.run = [](headless::Session&, const std::string& rest) -> std::string {
        // An empty result means the check holds; other text describes the mismatch.
        if (rest == "silence") return isPlaying() ? "music plays \"" + getCurrentTrackTitle() + "\"" : "";
        if (!isPlaying()) return "no music plays, expected \"" + rest + "\"";
        // The comparison is exact, so "almost home" does not match "Almost Home".
        if (getCurrentTrackTitle() != rest)
            return "music plays \"" + getCurrentTrackTitle() + "\", expected \"" + rest + "\"";
        return "";
    };
    return command;
}

}  // namespace music
