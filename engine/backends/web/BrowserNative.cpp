/*
 * Carries the game's alerts, links and shares to the page's JavaScript and brings the page's
 * replies back. Outgoing calls go through the EM_JS functions and return at once with whether the
 * page accepted. An alert's answer comes later through tessiva_web_answer, which finds the live
 * object through current and the waiting listener by the alert's number. Clipboard results take
 * the same way back through tessiva_web_copied and end in another alert.
 */
#ifdef __EMSCRIPTEN__
#include "engine/backends/web/BrowserNative.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/files/Files.hpp"
#include "engine/native/AlertView.hpp"
#include "engine/system/Log.hpp"

namespace web {
namespace {

BrowserNative* current = nullptr;

// A shot of the largest screen is a few MB; the page copies the bytes once more to share them.
constexpr size_t kMaxPictureBytes = 64u << 20;

// The page's shell (web/shell.js) draws the alert and calls back tessiva_web_answer. The bodies
// are JavaScript, kept from the C++ formatter.
// clang-format off
EM_JS(void, pageAlert, (int id, const char* json),
      { Module.tessivaShell.alert(id, JSON.parse(UTF8ToString(json))); });
EM_JS(int, pageOpen, (const char* url), { return Module.tessivaShell.open(UTF8ToString(url)) ? 1 : 0; });
// slice copies the bytes out of the program's memory, so the page may keep them after offer()
// returns and frees its buffer.
EM_JS(int, pageShare, (const char* data, int size, const char* text, int download), {
    const bytes = HEAPU8.slice(data, data + size);
    return Module.tessivaShell.share(bytes, UTF8ToString(text), download !== 0) ? 1 : 0;
});
EM_JS(int, pageShareText, (const char* text),
      { return Module.tessivaShell.shareText(UTF8ToString(text)) ? 1 : 0; });
// clang-format on

bool offer(const std::filesystem::path& picture, const std::string& text, bool downloadOnly) {
    auto bytes = files::readFile(picture, kMaxPictureBytes);
    if (!bytes || bytes->empty()) {
        logging::print("share: cannot read " + picture.string());
        return false;
    }
    return pageShare(bytes->data(), static_cast<int>(bytes->size()), text.c_str(), downloadOnly ? 1 : 0) != 0;
}

}  // namespace

BrowserNative::BrowserNative() {
    current = this;
}

BrowserNative::~BrowserNative() {
    // If a newer object has already taken over current, destroying the older one must leave it in
    // place.
    if (current == this) current = nullptr;
}

void BrowserNative::showAlert(const native::Alert& alert, std::function<void(int button)> answer) {
    int id = next_++;
    // Stored before the page is called, so the listener is already there whenever the answer
    // comes.
    waiting_[id] = std::move(answer);
    nlohmann::json shown = {{"title", alert.title}, {"message", alert.message}, {"buttons", alert.buttons}};
    pageAlert(id, shown.dump().c_str());
}

void BrowserNative::answer(int alert, int button) {
    auto it = waiting_.find(alert);
    if (it == waiting_.end()) return;
    // Taken out of the map before it runs: a listener may show another alert, which changes
    // waiting_, and a second answer to the same number finds nothing.
    auto listener = std::move(it->second);
    waiting_.erase(it);
    if (listener) listener(button);
}

bool BrowserNative::openURL(const std::string& url) {
    if (pageOpen(url.c_str())) return true;
    logging::print("open: the browser refused " + url);
    return false;
}

native::ShareResult BrowserNative::share(const std::filesystem::path& picture, const std::string& text) {
    return offer(picture, text, false) ? native::ShareResult::Sent : native::ShareResult::NotSent;
}

native::ShareResult BrowserNative::shareText(const std::string& text) {
    if (pageShareText(text.c_str())) return native::ShareResult::Sent;
    logging::print("share: the browser took no text");
    return native::ShareResult::NotSent;
}

void BrowserNative::copied(bool done) {
    const std::string title = native::localized(done ? "Copied" : "Not copied");
    const std::string message = native::localized(done ? "Your result is on the clipboard, ready to paste."
                                                       : "The clipboard would not take your result.");
    // The null listener still gets an entry, which answer() erases without calling anything.
    showAlert({title, message, {native::localized("OK")}}, nullptr);
}

bool BrowserNative::savePicture(const std::filesystem::path& picture) {
    return offer(picture, "", true);
}

}  // namespace web

// Called only from JavaScript: extern "C" keeps the name unmangled and EMSCRIPTEN_KEEPALIVE stops
// the linker from dropping it.
extern "C" EMSCRIPTEN_KEEPALIVE void tessiva_web_answer(int alert, int button) {
    if (web::current) web::current->answer(alert, button);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tessiva_web_copied(int done) {
    if (web::current) web::current->copied(done != 0);
}
#endif
