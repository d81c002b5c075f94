#pragma once
// The platform's own interface: alerts, links, the store page, e-mail, the share sheet, the
// photo library and a request to exit. Alert answers arrive on a later frame, on the game's thread.
//   native::showAlert("Reset game?", "All progress will be lost.", {"Reset", "Cancel"},
//                     [](int button) { if (button == 1) reset(); });
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.hpp"
#include "engine/native/Backend.hpp"

namespace native {

using AlertListener = std::function<void(int button)>;

// Installs the platform's backend; answers still pending are dropped.
void setBackend(std::unique_ptr<Backend> backend);
// The backend in use (a recording one until another is installed).
Backend& backend();
// Drops pending answers and any exit request.
void reset();

// An alert with a title, a message and one to three buttons (none gives one "OK"); extra
// buttons are dropped with a log line. The listener hears the button pressed, from 1.
void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
               AlertListener listener);

// Opens a web link or a mailto: link; false for any other kind of URL. When no program takes it
// (no handler, an opener that fails or is missing), an alert shows the link on a later frame.
bool openURL(const std::string& url);
// The same, and `result` hears on a later frame whether a program took it (false when none did:
// no handler, an opener that failed or is missing, a refused URL).
void openURL(const std::string& url, std::function<void(bool opened)> result);
// Opens a new e-mail to an address, with a subject and body, in the system's mail program.
bool composeEmail(const std::string& to, const std::string& subject, const std::string& body);
// The mailto: link composeEmail opens.
std::string mailtoURL(const std::string& to, const std::string& subject, const std::string& body);

// Whether the platform can show its share sheet (the game offers an alert instead when not).
bool canShare();
// Whether notifications can reach the game on this platform (the game offers none where not).
bool canReceivePush();
// Offers a PNG file and a text to the share sheet and reports what became of them: Sent only when
// the platform has taken both; a sheet that cannot be shown sends nothing.
ShareResult share(const std::filesystem::path& picture, const std::string& text);
// Offers a text alone to the platform's share for text, or puts it on the clipboard where there is
// none; Sent only when the platform has taken it.
ShareResult shareText(const std::string& text);
// Renders an object at device resolution and adds it to the photo library.
bool saveToPhotoLibrary(const display::ObjectPtr& object);
// Adds an existing PNG file to the photo library.
bool saveToPhotoLibrary(const std::filesystem::path& picture);

// Asks the backend to end the run after the current frame with an exit code.
void requestExit(int code = 0);
bool exitRequested();
int exitCode();

// Once a frame: delivers the answers of alerts the player has closed.
void update();
// Whether answers wait for the next update.
bool hasPendingAnswers();
// When the module next has work: now with answers waiting, soon while the backend watches
// something it started, else infinity.
double nextWorkTime();

}  // namespace native
