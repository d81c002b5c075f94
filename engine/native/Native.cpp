/*
 * Checks the game's requests, passes them to the installed backend and brings alert and link
 * answers back on a later update. The callbacks given to the backend do not run the game's
 * listener: they append to a shared list that update empties. Each remembers the generation it was
 * made in, so a reset silences requests still open. Sharing, saving pictures and the push query
 * return the backend's result directly.
 */
#include "engine/native/Native.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/display/Display.hpp"
#include "engine/files/Files.hpp"
#include "engine/native/Recording.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"

namespace native {
namespace {

// An alert's button or an opener's outcome, delivered on the next update.
using Answer = std::function<void()>;

struct State {
    // Never null, since backend() dereferences it unchecked; setBackend puts a Recording in place
    // of null.
    std::unique_ptr<Backend> backend = std::make_unique<Recording>();
    // Bumped on every reset, so answers for alerts of an earlier world are dropped.
    uint64_t generation = 0;
    std::vector<Answer> answers;
    bool exitRequested = false;
    int exitCode = 0;
};

State& state() {
    static State s;
    return s;
}

std::string lowered(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only links the game means to open: web pages and e-mail forms, no spaces or control bytes.
bool allowedURL(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = lowered(url.substr(0, colon));
    bool knownScheme = scheme == "http" || scheme == "https" || scheme == "mailto";
    // Bytes from 0x80 up pass, so unescaped UTF-8 is accepted.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    bool hasHost = scheme == "mailto" || url.compare(colon, 3, "://") == 0;
    return knownScheme && clean && hasHost && url.size() > colon + 3;
}

// Works byte by byte, so a multi-byte character becomes several escapes: "é" gives "%C3%A9" and a
// blank "%20". Letters, digits and the characters in `keep` stay as they are.
std::string percentEncoded(const std::string& text, const std::string& keep) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || keep.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

void setBackend(std::unique_ptr<Backend> backend) {
    state().backend = backend ? std::move(backend) : std::make_unique<Recording>();
    // Runs after the swap, so answers the old backend queued are cleared and its later ones no
    // longer match the generation.
    reset();
}

Backend& backend() {
    return *state().backend;
}

// Clears the queued answers, while the new generation stops those the backend has yet to give. The
// backend itself stays.
void reset() {
    ++state().generation;
    state().answers.clear();
    state().exitRequested = false;
    state().exitCode = 0;
}

void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
               AlertListener listener) {
    if (buttons.empty()) buttons.push_back("OK");
    if (buttons.size() > 3) {
        logging::print("alert \"" + title + "\": only three buttons are shown");
        buttons.resize(3);
    }
    uint64_t generation = state().generation;
    backend().showAlert({title, message, buttons}, [generation, listener](int button) {
        // The generation is compared when the backend answers, not when the alert is shown. The
        // listener may be null; then nothing is queued.
        if (generation == state().generation && listener)
            state().answers.push_back([listener, button] { listener(button); });
    });
}

bool openURL(const std::string& url) {
    if (!allowedURL(url)) {
        logging::print("open: refused " + url);
        return false;
    }
    // A link no program takes would otherwise do nothing at all: the player is shown it instead.
    openURL(url, [url](bool opened) {
        if (!opened) showAlert(localized("Cannot open the link"), url, {localized("OK")}, nullptr);
    });
    // True means the request was accepted, not that a program opened it; a failure shows up later
    // as the alert above.
    return true;
}

// The result comes on a later update in every case, even for a refused URL or a backend that
// reports at once, so it never runs inside this call.
void openURL(const std::string& url, std::function<void(bool opened)> result) {
    uint64_t generation = state().generation;
    auto deliver = [generation, result](bool opened) {
        if (generation == state().generation && result)
            state().answers.push_back([result, opened] { result(opened); });
    };
    if (!allowedURL(url)) {
        logging::print("open: refused " + url);
        deliver(false);
        return;
    }
    backend().openURLAndReport(url, deliver);
}

std::string mailtoURL(const std::string& to, const std::string& subject, const std::string& body) {
    std::string url = "mailto:" + percentEncoded(to, "@.-_+");
    // Becomes "&" once a subject is written: subject "A B" with body "C" gives
    // "?subject=A%20B&body=C", and a body alone gives "?body=C".
    std::string separator = "?";
    if (!subject.empty()) {
        url += separator + "subject=" + percentEncoded(subject, "-_.~");
        separator = "&";
    }
    if (!body.empty()) url += separator + "body=" + percentEncoded(body, "-_.~");
    return url;
}

bool composeEmail(const std::string& to, const std::string& subject, const std::string& body) {
    return openURL(mailtoURL(to, subject, body));
}

bool canReceivePush() {
    return backend().canReceivePush();
}

bool canShare() {
    return backend().canShare();
}

ShareResult share(const std::filesystem::path& picture, const std::string& text) {
    if (!backend().canShare()) {
        logging::print("share: the share sheet cannot be shown");
        return ShareResult::NotSent;
    }
    return backend().share(picture, text);
}

ShareResult shareText(const std::string& text) {
    return backend().shareText(text);
}

bool saveToPhotoLibrary(const display::ObjectPtr& object) {
    if (!object) return false;
    // The capture stays in the temporary folder until the next one replaces it.
    auto file = files::pathFor("photo-library.png", files::Directory::Temporary);
    // The picture is handed over only if the capture was written.
    return display::save(object, file) && backend().savePicture(file);
}

bool saveToPhotoLibrary(const std::filesystem::path& picture) {
    return backend().savePicture(picture);
}

// Only records the request; a later call replaces the code, and reset withdraws it.
void requestExit(int code) {
    state().exitRequested = true;
    state().exitCode = code;
}

bool exitRequested() {
    return state().exitRequested;
}

int exitCode() {
    return state().exitCode;
}

bool hasPendingAnswers() {
    return !state().answers.empty();
}

// The time the frame loop must next wake for this module: now when answers wait, infinity when
// there is nothing to do.
double nextWorkTime() {
    if (hasPendingAnswers()) return runtime::now();
    // An opener is polled a few times a second; nothing there needs a frame's precision.
    constexpr double kWatchInterval = 50;
    return backend().busy() ? runtime::now() + kWatchInterval : std::numeric_limits<double>::infinity();
}

void update() {
    // Comes first, so that outcomes the backend reports here are delivered in this same call.
    backend().update();
    std::vector<Answer> due;
    // Answers may queue further answers. Swapping the list out keeps the loop from running over a
    // vector that grows, and leaves the new ones for the next update.
    due.swap(state().answers);
    for (auto& answer : due) answer();
}

}  // namespace native
