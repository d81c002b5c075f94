#pragma once
// The native interface in a browser: alerts drawn by the page over the canvas (answered on a
// later turn), links and mail opened by the browser, the share sheet through the Web Share API
// where the browser has one (otherwise the picture is downloaded and the text copied), a text
// alone through the same API or else the clipboard, and pictures for the photo library offered
// as downloads.
#ifdef __EMSCRIPTEN__
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/native/Backend.hpp"

namespace web {

class BrowserNative : public native::Backend {
  public:
    BrowserNative();
    ~BrowserNative() override;

    void showAlert(const native::Alert& alert, std::function<void(int button)> answer) override;
    bool openURL(const std::string& url) override;
    // The download and the clipboard are always there when the share sheet is not.
    bool canShare() override { return true; }
    // Sent once the browser has taken the picture and the text (to its share sheet, or as a
    // download with the text on the clipboard); what the player then does is the browser's.
    native::ShareResult share(const std::filesystem::path& picture, const std::string& text) override;
    // Sent once the browser has taken the text: to its share sheet (Web Share) where it has one
    // for text, else to the clipboard, which tells copied() how it went.
    native::ShareResult shareText(const std::string& text) override;
    bool savePicture(const std::filesystem::path& picture) override;
    // Nothing is pushed to a page: the game neither asks nor registers.
    bool canReceivePush() const override { return false; }

    // The page's answer to an alert it showed.
    void answer(int alert, int button);
    // The page's word on a text it put on the clipboard: a notice tells the player.
    void copied(bool done);

  private:
    int next_ = 1;
    std::map<int, std::function<void(int)>> waiting_;
};

}  // namespace web
#endif
