#include "game/classes/level/Share.hpp"

#include <filesystem>

#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace game::share {

std::string text(const std::string& pathname, int displayedNumber, const std::string& daily) {
    if (!daily.empty())
        return "I solved the daily level of " + daily + " in " + build_settings::get("SOCIAL_HANDLE") + "! " +
               globals::APP_URL();
    return "I solved " + pathname + " level " + std::to_string(displayedNumber) + " in " +
           build_settings::get("SOCIAL_HANDLE") + "! " + globals::APP_URL();
}

bool canShow() {
    if (native::canShare()) return true;
    native::showAlert("Twitter Installed?", "Twitter must be installed on your device to continue.",
                      {"Ok, thanks!"}, nullptr);
    return false;
}

bool send(const std::string& fileName, files::Directory directory, const std::string& text) {
    // A bare file name only: nothing handed back may lead out of the folder.
    const std::filesystem::path name(fileName);
    const bool bare = !fileName.empty() && name == name.filename() && fileName != "." && fileName != "..";
    if (!bare) {
        logging::print("share: refused the picture name " + fileName);
        return false;
    }
    if (native::share(files::directory(directory) / name, text) != native::ShareResult::Sent) return false;
    settings::set(settings::keys::tweeted, true);
    return true;
}

}  // namespace game::share
