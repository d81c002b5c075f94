/*
 * Keeps what it is asked to do for later inspection, and settles alerts from a queue of button
 * numbers or by leaving them up. An alert that finds a number at the front of the queue is
 * answered inside showAlert itself; otherwise it is drawn and waits for answer or a tap. Both ways
 * end in give, which calls the listener. waiting_ holds that listener while the alert is up, and
 * the last entry of alerts_ is the alert it belongs to.
 */
#include "engine/native/Recording.hpp"

#include <utility>

#include "engine/system/Log.hpp"

namespace native {
namespace {

// In the answer queue: leave the next alert up for the player.
constexpr int kHold = 0;

}  // namespace

void Recording::showAlert(const Alert& alert, std::function<void(int button)> answer) {
    logging::print("alert: " + alert.title);
    if (waiting_)
        fault("alert \"" + alert.title + "\" showed while \"" + alertUp()->title + "\" was still up");
    alerts_.push_back({alert, std::nullopt});
    waiting_ = std::move(answer);
    // A hold counts when it has reached the front: with 2 and then a hold queued, the first alert
    // takes button 2 and the second stays up.
    const bool held = !answers_.empty() && answers_.front() == kHold;
    if (answers_.empty() || held) {
        if (held) answers_.pop_front();
        // Drawn as the desktop draws it; a tap or key on it answers like a script's answer.
        if (view_) view_->close();
        view_ = alert_view::show(alert, [this, alive = std::weak_ptr<bool>(alive_)](int button) {
            if (alive.expired()) return;
            // The view is already answering, so give must find no view left to close.
            view_ = nullptr;
            if (waiting_) give(button);
        });
        if (!held) fault("alert \"" + alert.title + "\" showed with no answer waiting");
        return;
    }
    int button = answers_.front();
    // The number leaves the queue before the listener runs, since the listener may show another
    // alert, which must find the number after it.
    answers_.pop_front();
    give(button);
}

void Recording::holdNext() {
    answers_.push_back(kHold);
}

bool Recording::openURL(const std::string& url) {
    logging::print("open: " + url);
    opened_.push_back(url);
    return opens_;
}

ShareResult Recording::share(const std::filesystem::path& picture, const std::string& text) {
    std::error_code ec;
    // With the error code a path that cannot be examined counts as no file instead of throwing.
    if (!shareable_ || !std::filesystem::is_regular_file(picture, ec)) return ShareResult::NotSent;
    logging::print("share: " + picture.string());
    shares_.push_back({picture, text});
    if (!shareSent_) return ShareResult::NotSent;
    clipboard_ = text;
    return ShareResult::Sent;
}

ShareResult Recording::shareText(const std::string& text) {
    if (!shareable_) return ShareResult::NotSent;
    logging::print("share: a text alone");
    shares_.push_back({{}, text});
    if (!shareSent_) return ShareResult::NotSent;
    clipboard_ = text;
    return ShareResult::Sent;
}

bool Recording::savePicture(const std::filesystem::path& picture) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(picture, ec)) return false;
    logging::print("photo library: " + picture.string());
    saved_.push_back(picture);
    return true;
}

void Recording::answer(int button) {
    if (waiting_)
        give(button);
    else
        answers_.push_back(button);
}

const Alert* Recording::alertUp() const {
    return waiting_ && !alerts_.empty() ? &alerts_.back().alert : nullptr;
}

void Recording::give(int button) {
    Shown& shown = alerts_.back();
    int count = static_cast<int>(shown.alert.buttons.size());
    // A number that does not fit is used up but leaves the alert and its listener in place, so a
    // later answer can still settle it: 3 for an alert of two buttons is a fault, and a following
    // 2 is taken.
    if (button < 1 || button > count) {
        fault("answer " + std::to_string(button) + " does not fit alert \"" + shown.alert.title + "\" with " +
              std::to_string(count) + (count == 1 ? " button" : " buttons"));
        return;
    }
    shown.answer = button;
    if (auto view = std::exchange(view_, nullptr)) view->close();
    // The listener is taken out before it is called, so that it can show the next alert without
    // finding this one still up. That alert may grow alerts_, so the reference to the shown entry
    // must not be used after the call.
    auto listener = std::move(waiting_);
    waiting_ = nullptr;
    listener(button);
}

void Recording::fault(const std::string& message) {
    logging::print("alert fault: " + message);
    if (faultHook_) faultHook_(message);
}

}  // namespace native
