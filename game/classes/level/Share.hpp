#pragma once
// Sharing a solved level from its completion page: the text that goes with the picture, whether
// the share sheet can show (if not, the alert that says why is all that happens), and handing the
// picture the arrangement drew to the share sheet. A share that is sent stores "tweeted".
//   if (share::canShow()) arrangement->prepareTweetImage(...);    // then, with the picture:
//   share::send(fileName, files::Directory::Temporary, share::text("embrace", 12, ""));
#include <string>

#include "engine/files/Files.hpp"

namespace game::share {

// The text for a chapter's level (by the number the page shows) or a daily level (by its date,
// "YYYY-MM-DD", when daily is not empty). The handle and the link are build settings.
std::string text(const std::string& pathname, int displayedNumber, const std::string& daily);
// Whether the share sheet can show; when it cannot, the alert saying so is shown.
bool canShow();
// Hands the picture (a bare file name in that folder, nothing that leads out of it) and the text to
// the share sheet; true when it was sent ("tweeted" is then stored).
bool send(const std::string& fileName, files::Directory directory, const std::string& text);

}  // namespace game::share
