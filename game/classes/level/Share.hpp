#pragma once
// Sharing a solved level from its completion page. A chapter's level goes out as the picture the
// arrangement drew with a line of text; whether the share sheet can show is asked first (if not,
// the alert that says why is all that happens). A daily level goes out as a short text alone, the
// result a player pastes to friends: the date, the swaps used of the level's swaps, the hints, the
// streak, a row of coloured squares (one per row of the level) and the link. A share that is sent
// stores "tweeted".
//   if (share::canShow()) arrangement->saves().prepareTweetImage(...);    // then, with the picture:
//   share::send(fileName, files::Directory::Temporary, share::text("embrace", 12, ""));
//   share::sendText(share::dailyText(share::dailyResult(level)));  // a daily level
#include <string>
#include <vector>

#include "engine/files/Files.hpp"
#include "game/libs/colors.hpp"

namespace game {
class Level;
}

namespace game::share {

// The text for a chapter's level (by the number the page shows) or a daily level (by its date,
// "YYYY-MM-DD", when daily is not empty). The handle and the link are build settings.
std::string text(const std::string& pathname, int displayedNumber, const std::string& daily);
// Whether the share sheet can show; when it cannot, the alert saying so is shown.
bool canShow();
// Hands the picture (a bare file name in that folder, nothing that leads out of it) and the text to
// the share sheet; true when it was sent ("tweeted" is then stored).
bool send(const std::string& fileName, files::Directory directory, const std::string& text);

// What a solved daily level's shared result says.
struct DailyResult {
    std::string date;               // "YYYY-MM-DD"
    int swapsUsed = 0;              // the sitting's swaps, the hints' among them, over every attempt
    int swaps = 0;                  // the level's own swap count
    int hints = 0;                  // hints played in the sitting
    int streak = 0;                 // the daily streak as the page shows it
    std::vector<colors::RGB> rows;  // each row's colour, from the top
};

// The result of the daily level a level plays, as the sitting stands.
DailyResult dailyResult(const Level& level);
// The emoji square (🟥🟧🟨🟩🟦🟪🟫⬛⬜) that looks nearest to a colour.
std::string square(const colors::RGB& colour);
// The result as text, its words in the player's language (figures, date and squares as they are):
// "Tessiva 3 · daily 2027-01-04\n9 of 12 swaps · 0 hints · streak 3\n🟦🟩🟨🟧🟥\nLINK".
std::string dailyText(const DailyResult& result);
// Hands a text alone to the platform's share (the clipboard where there is no share for text);
// true when it went out ("tweeted" is then stored).
bool sendText(const std::string& text);

}  // namespace game::share
