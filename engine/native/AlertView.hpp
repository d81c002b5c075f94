#pragma once
// An alert drawn inside the game's own window, above every scene: a dimmed backdrop that takes
// every touch, and a centred panel with the title, the message and one to three buttons. The game
// goes on running behind it. A button answers it when a touch both begins and ends on it; Enter
// answers an alert of one button, Back (Escape) the cancel button, and 1 to 3 the button of that number.
// Alerts shown while one is up wait their turn. The look is an AlertStyle the game installs.
//   native::alert_view::show({"Reset Game", "Are you sure?", {"No", "Yes"}}, [](int b) { ... });
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "engine/display/Rect.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/Backend.hpp"

namespace native {

// Faces (font names; empty: the engine's default face), sizes in content units, and colours.
struct AlertStyle {
    std::string titleFont, messageFont, buttonFont;
    double titleSize = 16, messageSize = 13, buttonSize = 14;
    display::Color backdrop{0, 0, 0, 0.45};
    display::Color panel{1, 1, 1, 1};
    display::Color title{0.1, 0.1, 0.1, 1};
    display::Color message{0.2, 0.2, 0.2, 1};
    display::Color button{0.2, 0.2, 0.2, 1};
    display::Color buttonLabel{1, 1, 1, 1};
    // The player's language for the engine's own notices (English keys); none leaves them English.
    std::function<std::string(const std::string&)> translate;
};

// Asked each time an alert is drawn, so faces can follow a change of language.
using AlertStyleSource = std::function<AlertStyle()>;
// Installs the look of every later alert; null puts back the neutral default.
void setAlertStyle(AlertStyleSource source);
AlertStyle alertStyle();
// An engine notice's English text in the player's language, by the installed style.
std::string localized(const std::string& english);

// The button Back answers: the first of one or two, none of three (a three-way choice such as
// rate / later / never has no button that is safely "cancel").
int cancelButton(const Alert& alert);

// Lines of at most maxWidth content units in the font, broken at blanks (and inside a word longer
// than a line); "\n" breaks a line.
std::vector<std::string> wrapText(const std::string& text, const std::string& font, double size,
                                  double maxWidth);

class AlertView : public display::Group {
  public:
    using Answer = std::function<void(int button)>;

    // Use alert_view::show; public for make_shared.
    AlertView(Alert alert, AlertStyle style, Answer answer);
    ~AlertView() override;

    const Alert& alert() const { return alert_; }
    // The panel and each button, for tests and scripts that look at the layout.
    const display::RectPtr& panel() const { return panel_; }
    const std::vector<display::RectPtr>& buttons() const { return buttons_; }
    const std::vector<display::TextPtr>& texts() const { return texts_; }

    // Answers with a button (from 1) and closes; numbers out of range are ignored.
    void press(int button);
    // Closes without an answer (the answer came another way).
    void close();
    bool isOpen() const { return open_; }
    // Puts the built alert on the stage and takes the keys (the queue calls it when its turn comes).
    void attach();

  private:
    friend std::shared_ptr<AlertView> makeView(const Alert&, Answer);
    void build();
    bool onKey(const std::string& name, bool down);

    Alert alert_;
    AlertStyle style_;
    Answer answer_;
    bool open_ = true;
    uint64_t keyHandle_ = 0;
    display::RectPtr panel_;
    std::vector<display::RectPtr> buttons_;
    std::vector<display::TextPtr> texts_;
};

namespace alert_view {

// Shows an alert in the window now, or after the ones already up or waiting. The answer is
// called once, when a button is chosen.
std::shared_ptr<AlertView> show(const Alert& alert, AlertView::Answer answer);
// The alert on screen, or null.
std::shared_ptr<AlertView> current();

}  // namespace alert_view

}  // namespace native
