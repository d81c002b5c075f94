#pragma once
// What the native module needs from a platform: dialogs, the URL opener, the share sheet and
// the photo library. The module checks requests and delivers answers on the game's thread.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace native {

// What the share sheet reports when it closes: sent on, or dismissed, failed or never shown.
enum class ShareResult { NotSent, Sent };

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // one to three labels, in order
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Shows an alert; `answer` gets the button pressed (from 1) whenever the player picks one.
    virtual void showAlert(const Alert& alert, std::function<void(int button)> answer) = 0;
    // Opens a checked http, https or mailto URL with the system's opener; false when it cannot start.
    virtual bool openURL(const std::string& url) = 0;
    // The same, telling `report` (now or on a later update) whether a program took the URL. By
    // default what openURL answers.
    virtual void openURLAndReport(const std::string& url, std::function<void(bool opened)> report) {
        report(openURL(url));
    }
    // Once a frame: finishes work the backend started, such as watching an opener it ran.
    virtual void update() {}
    // Whether update() has work waiting, so the frame loop keeps waking for it.
    virtual bool busy() const { return false; }
    // Whether the share sheet can be shown at all.
    virtual bool canShare() = 0;
    // Hands a PNG and a text to the share sheet; Sent only once both have gone out whole.
    virtual ShareResult share(const std::filesystem::path& picture, const std::string& text) = 0;
    // Hands a text alone to the platform's share for text (the clipboard where there is none);
    // Sent once it has gone out whole. The backend tells the player where a copied text went.
    virtual ShareResult shareText(const std::string& text) = 0;
    // Adds a PNG to the photo library.
    virtual bool savePicture(const std::filesystem::path& picture) = 0;
    // Whether notifications can reach the game here at all (a browser page cannot be pushed to).
    virtual bool canReceivePush() const { return true; }
};

}  // namespace native
