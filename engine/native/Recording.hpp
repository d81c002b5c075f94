#pragma once
// A native backend that does nothing outside the process: it keeps every request for a test or
// a script to inspect, and answers alerts from a queue of button numbers. Its share sheet can be
// shown and sends what it is given, putting the text on its own clipboard, unless told otherwise. An alert
// that finds no answer waiting stays up, drawn in the window as the desktop draws it, until one is
// given (by answer, or by a tap or key on it), and the fault hook hears of it unless it was told to
// hold that alert for the player.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/AlertView.hpp"
#include "engine/native/Backend.hpp"

namespace native {

class Recording : public Backend {
  public:
    struct Shown {
        Alert alert;
        std::optional<int> answer;  // the button given, once answered
    };
    struct Shared {
        std::filesystem::path picture;
        std::string text;
    };

    void showAlert(const Alert& alert, std::function<void(int button)> answer) override;
    bool openURL(const std::string& url) override;
    bool canShare() override { return shareable_; }
    bool canReceivePush() const override { return pushable_; }
    ShareResult share(const std::filesystem::path& picture, const std::string& text) override;
    // Kept like a share with no picture; it follows the same switches.
    ShareResult shareText(const std::string& text) override;
    bool savePicture(const std::filesystem::path& picture) override;

    // Answers the alert that is up, or else the next one to show (button from 1).
    void answer(int button);
    // The next alert that finds no answer before it stays up for taps and keys, with no fault.
    void holdNext();
    // Whether the system's opener takes the URLs it is given.
    void setOpens(bool opens) { opens_ = opens; }
    // Whether the share sheet can be shown, and whether the player sends what it offers.
    void setShareable(bool shareable) { shareable_ = shareable; }
    void setShareSent(bool sent) { shareSent_ = sent; }
    // Whether notifications can reach the game (not in a browser page).
    void setPushable(bool pushable) { pushable_ = pushable; }
    // Called with a message when an alert finds no answer or an answer does not fit.
    void setFaultHook(std::function<void(const std::string& message)> hook) { faultHook_ = std::move(hook); }

    const std::vector<Shown>& alerts() const { return alerts_; }
    // The alert waiting for an answer, if any.
    const Alert* alertUp() const;
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // Every share the sheet was offered, sent or not (a text alone has an empty picture).
    const std::vector<Shared>& shares() const { return shares_; }
    // The text the last share sent put on the clipboard.
    const std::string& clipboard() const { return clipboard_; }
    const std::vector<std::filesystem::path>& savedPictures() const { return saved_; }
    size_t answersWaiting() const { return answers_.size(); }

  private:
    void give(int button);
    void fault(const std::string& message);

    std::vector<Shown> alerts_;
    std::deque<int> answers_;
    std::function<void(int)> waiting_;  // the listener of the alert that is up
    std::shared_ptr<AlertView> view_;   // how it is drawn
    // The drawn alert may outlive this backend; its answer checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void(const std::string&)> faultHook_;
    std::vector<std::string> opened_;
    std::vector<Shared> shares_;
    bool opens_ = true;
    bool shareable_ = true;
    bool shareSent_ = true;
    bool pushable_ = true;
    std::string clipboard_;
    std::vector<std::filesystem::path> saved_;
};

}  // namespace native
