/*
 * Builds the links the home menu opens, from build settings read at each call. The two checks on
 * the form of an id guard storePageURL, which returns an empty text rather than a link to a
 * malformed page, so callers must expect an empty result.
 */
#include "game/classes/menu/HomeLinks.hpp"

#include <algorithm>
#include <cctype>

#include "engine/native/Native.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/device.hpp"

namespace home_links {

namespace {

bool isWord(const std::string& word) {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0]))) return false;
    return std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

std::string makerURL() {
    return build_settings::get("MAKER_URL");
}

bool isAppID(const std::string& id) {
    return !id.empty() && id.size() <= 12 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isPackageName(const std::string& name) {
    size_t start = 0;
    int words = 0;
    // The bound includes the end of the name so that a last empty word is still tested: "com."
    // runs again with start 4, equal to its size, and fails. For "a.b" start goes 0, 2, 4, giving
    // two words, the least accepted.
    while (start <= name.size()) {
        const size_t dot = std::min(name.find('.', start), name.size());
        if (!isWord(name.substr(start, dot - start))) return false;
        ++words;
        start = dot + 1;
    }
    return words >= 2;
}

std::string storePageURL(const std::string& game) {
    const auto& d = device::get();
    if (!d.isAndroid) {
        const std::string id = build_settings::get(game + "_APP_ID");
        return isAppID(id) ? build_settings::get("STORE_PAGE_APPLE") + id : "";
    }
    const std::string package = build_settings::get(game + "_PACKAGE");
    if (!isPackageName(package)) return "";
    return build_settings::get(d.isAmazon ? "STORE_PAGE_AMAZON" : "STORE_PAGE_GOOGLE") + package;
}

std::string feedbackURL() {
    const std::string address = build_settings::get("SUPPORT_EMAIL");
    return address.empty() ? "" : native::mailtoURL(address, FEEDBACK_SUBJECT, "");
}

}  // namespace home_links
