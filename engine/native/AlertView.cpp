/*
 * Lays out an alert as a group of rectangles and texts, and keeps a queue so that one alert is up
 * at a time. show builds a view at once and queues it, and showNext puts the first open one on the
 * stage when nothing else is up. A button touch or a key ends in press, which closes the view
 * before running its answer, and close calls showNext for the next in line. The queue is tied to
 * the stage's generation, and open_ is the flag that touches, keys and queue all consult.
 */
#include "engine/native/AlertView.hpp"

#include <algorithm>
#include <deque>
#include <utility>

#include "engine/display/Display.hpp"
#include "engine/input/Touch.hpp"

namespace native {
namespace {

constexpr double kMaxPanelWidth = 280;
constexpr double kScreenMargin = 20;
constexpr double kPadding = 18;
constexpr double kTitleGap = 8;
constexpr double kButtonsGap = 16;
constexpr double kButtonHeight = 36;
constexpr double kButtonSpacing = 8;
constexpr double kShadowOffset = 3;
constexpr double kShadowAlpha = 0.2;
constexpr double kPressedAlpha = 0.75;

AlertStyleSource& styleSource() {
    static AlertStyleSource source;
    return source;
}

// `up` is the view on the stage and is no longer in `waiting`. It may briefly point to a closed
// view, until showNext replaces it, so readers test isOpen as well.
struct Queue {
    uint64_t generation = 0;
    std::shared_ptr<AlertView> up;
    std::deque<std::shared_ptr<AlertView>> waiting;
};

// One queue per world: a reset of the stage drops what it held.
Queue& queue() {
    static Queue q;
    // Checked on each access, so callers must go through queue() and not keep the reference across
    // a stage reset. Assigning {} also zeroes the generation, which is why it is stored
    // afterwards.
    if (q.generation != display::stageGeneration()) {
        q = {};
        q.generation = display::stageGeneration();
    }
    return q;
}

// Called after an alert is queued and after one closes. It does nothing while an alert is open, so
// a second show only waits.
void showNext() {
    Queue& q = queue();
    if (q.up && q.up->isOpen()) return;
    q.up = nullptr;
    while (!q.waiting.empty() && !q.up) {
        auto next = q.waiting.front();
        q.waiting.pop_front();
        // A view can be closed while it waits; it is skipped here and never reaches the stage.
        if (!next->isOpen()) continue;
        next->attach();
        q.up = next;
    }
}

// Builds a throwaway Text for each call, and wrapping calls this for every word, or every code
// point of a long one.
double measure(const std::string& text, const std::string& font, double size) {
    display::Text probe(text, font, size);
    return probe.width;
}

// Cuts a word too long for a line at code point boundaries.
void splitLongWord(const std::string& word, const std::string& font, double size, double maxWidth,
                   std::vector<std::string>& lines) {
    std::string line;
    for (size_t i = 0; i < word.size();) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so a step takes a lead byte and all
        // that follow it: "é" (C3 A9) moves i by 2.
        size_t next = i + 1;
        while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
        std::string grown = line + word.substr(i, next - i);
        // The test for an empty line lets a single character wider than maxWidth have a line to
        // itself, rather than pushing an empty line before it.
        if (!line.empty() && measure(grown, font, size) > maxWidth) {
            lines.push_back(line);
            grown = word.substr(i, next - i);
        }
        line = grown;
        i = next;
    }
    if (!line.empty()) lines.push_back(line);
}

void setColor(display::DisplayObject& object, const display::Color& c) {
    object.setFillColor(c.r, c.g, c.b, c.a);
}

}  // namespace

void setAlertStyle(AlertStyleSource source) {
    styleSource() = std::move(source);
}

AlertStyle alertStyle() {
    return styleSource() ? styleSource()() : AlertStyle{};
}

std::string localized(const std::string& english) {
    const AlertStyle style = alertStyle();
    return style.translate ? style.translate(english) : english;
}

int cancelButton(const Alert& alert) {
    return alert.buttons.size() <= 2 ? 1 : 0;
}

// Fills lines greedily: a word joins the current line while the result still fits, otherwise it
// starts a new one. An empty paragraph adds no line, so empty text gives an empty list.
std::vector<std::string> wrapText(const std::string& text, const std::string& font, double size,
                                  double maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            size_t blank = paragraph.find(' ', at);
            std::string word =
                paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            at = blank == std::string::npos ? paragraph.size() : blank + 1;
            // Neighbouring blanks give empty words. Skipping them turns "a  b" into "a b" and
            // drops leading blanks.
            if (word.empty()) continue;
            std::string grown = line.empty() ? word : line + " " + word;
            if (measure(grown, font, size) <= maxWidth) {
                line = grown;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (measure(word, font, size) <= maxWidth) {
                line = word;
            } else {
                splitLongWord(word, font, size, maxWidth, lines);
                // The last piece of a cut word becomes the current line again, so the next words
                // can follow it. The word is not empty, so at least one piece was pushed.
                line = lines.back();
                lines.pop_back();
            }
        }
        if (!line.empty()) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

AlertView::AlertView(Alert alert, AlertStyle style, Answer answer)
    : alert_(std::move(alert)), style_(std::move(style)), answer_(std::move(answer)) {
    // At least one button is needed: build divides by the count and subtracts 1 from it as an
    // unsigned number.
    if (alert_.buttons.empty()) alert_.buttons.push_back("OK");
}

AlertView::~AlertView() {
    // Still set when a view is dropped without close, as when the queue is emptied by a stage
    // reset. Handles start at 1, so 0 means none.
    if (keyHandle_) input::removeKeyListener(keyHandle_);
}

// Needs a shared_ptr to own the view already, because of shared_from_this, so the constructor
// cannot call it. Positions come from the screen bounds at this moment and are not computed again
// when a waiting alert is attached.
void AlertView::build() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    name = "alert";
    const display::Bounds screen = display::screenBounds();
    const double centreX = (screen.xMin + screen.xMax) / 2, centreY = (screen.yMin + screen.yMax) / 2;

    // The backdrop covers the whole window, letterbox included, and keeps every touch from the game.
    auto backdrop = display::newRect(self, centreX, centreY, screen.width() + 2, screen.height() + 2);
    setColor(*backdrop, style_.backdrop);
    backdrop->isHitTestable = true;
    backdrop->setTouchListener([](const display::TouchEvent&) { return true; });

    const double panelWidth = std::min(kMaxPanelWidth, screen.width() - 2 * kScreenMargin);
    const double inner = panelWidth - 2 * kPadding;
    // Font and colour point into style_, which outlives this list.
    struct Line {
        std::string text;
        const std::string* font;
        double size;
        const display::Color* colour;
    };
    std::vector<Line> lines;
    for (const auto& text : wrapText(alert_.title, style_.titleFont, style_.titleSize, inner))
        lines.push_back({text, &style_.titleFont, style_.titleSize, &style_.title});
    const size_t titleLines = lines.size();
    for (const auto& text : wrapText(alert_.message, style_.messageFont, style_.messageSize, inner))
        lines.push_back({text, &style_.messageFont, style_.messageSize, &style_.message});

    // Buttons side by side when every label fits its share of the row, else one under another.
    const size_t count = alert_.buttons.size();
    // On a screen at least 320 wide the panel is 280 and inner is 244. Two buttons get (244 - 8) /
    // 2 = 118 each, so a label may be up to 110 wide; three get 76 and 68.
    const double rowWidth =
        (inner - kButtonSpacing * static_cast<double>(count - 1)) / static_cast<double>(count);
    bool row = true;
    for (const auto& label : alert_.buttons)
        row = row && measure(label, style_.buttonFont, style_.buttonSize) <= rowWidth - 8;
    const double buttonsHeight =
        row ? kButtonHeight
            : static_cast<double>(count) * kButtonHeight + static_cast<double>(count - 1) * kButtonSpacing;

    std::vector<display::TextPtr> placed;
    double textHeight = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Created without a parent, because the panel's height depends on the text heights. They
        // are inserted after the panel exists, so they follow it in the group.
        auto text = display::newText(nullptr, lines[i].text, 0, 0, *lines[i].font, lines[i].size);
        // The gap comes before the first message line, and only when a title precedes it.
        if (i == titleLines && i > 0) textHeight += kTitleGap;
        text->anchorY = 0;
        text->y = textHeight;
        textHeight += text->height;
        setColor(*text, *lines[i].colour);
        placed.push_back(text);
    }
    // Without any text the height is 18 + 36 + 18 = 72 for a single row; the gap above the buttons
    // is left out.
    const double panelHeight =
        kPadding + textHeight + (placed.empty() ? 0 : kButtonsGap) + buttonsHeight + kPadding;
    const double top = centreY - panelHeight / 2;

    auto shadow =
        display::newRect(self, centreX + kShadowOffset, centreY + kShadowOffset, panelWidth, panelHeight);
    shadow->setFillColor(0, 0, 0, 1);
    shadow->alpha = kShadowAlpha;
    panel_ = display::newRect(self, centreX, centreY, panelWidth, panelHeight);
    setColor(*panel_, style_.panel);
    for (auto& text : placed) {
        text->x = centreX;
        // y was counted from the top of the text block until now; this moves it to its place on
        // the screen.
        text->y += top + kPadding;
        insert(text);
        texts_.push_back(text);
    }

    const double buttonsTop = top + panelHeight - kPadding - buttonsHeight;
    for (size_t i = 0; i < count; ++i) {
        const double bw = row ? rowWidth : inner;
        // With two buttons of 118 the centres fall at centreX - 63 and centreX + 63.
        const double bx =
            row ? centreX - inner / 2 + bw / 2 + static_cast<double>(i) * (bw + kButtonSpacing) : centreX;
        const double by = buttonsTop + kButtonHeight / 2 +
                          (row ? 0 : static_cast<double>(i) * (kButtonHeight + kButtonSpacing));
        auto button = display::newRect(self, bx, by, bw, kButtonHeight);
        setColor(*button, style_.button);
        button->name = "alert button " + std::to_string(i + 1);
        auto label = display::newText(self, alert_.buttons[i], bx, by, style_.buttonFont, style_.buttonSize);
        setColor(*label, style_.buttonLabel);
        texts_.push_back(label);
        const int number = static_cast<int>(i) + 1;
        // The view owns the button and the button owns this listener, so a strong pointer to
        // either would be a cycle that keeps both alive. The number is counted from 1, as press
        // expects.
        button->setTouchListener(
            [weak = display::weakOf(this), raw = button.get(), number](const display::TouchEvent& event) {
                auto view = weak.lock();
                if (!view || !view->open_) return true;
                using display::TouchPhase;
                if (event.phase == TouchPhase::Began) {
                    raw->alpha = kPressedAlpha;
                    // With the focus, the end of the touch comes here even when it has left the
                    // button, so the alpha is restored.
                    input::setFocus(raw->shared_from_this());
                } else if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) {
                    raw->alpha = 1;
                    // Released before press, which closes the view and runs the answer.
                    input::setFocus(nullptr);
                    if (event.phase == TouchPhase::Ended && raw->containsPoint(event.x, event.y))
                        view->press(number);
                }
                return true;
            });
        buttons_.push_back(button);
    }
}

// Call once, after build. The key listener holds a weak pointer, so it does not keep the view
// alive, and once the view is gone it passes keys on.
void AlertView::attach() {
    display::stage()->insert(shared_from_this());
    // Added last, so asked first: keys reach the game behind only once the alert is gone.
    keyHandle_ =
        input::addKeyListener([weak = display::weakOf(this)](const std::string& key, input::KeyPhase phase) {
            auto view = weak.lock();
            return view ? view->onKey(key, phase == input::KeyPhase::Down) : false;
        });
}

bool AlertView::onKey(const std::string& key, bool down) {
    if (!open_) return false;
    // Every key is the alert's while it is up, so Back never reaches the game behind it.
    if (!down) return true;
    const int count = static_cast<int>(alert_.buttons.size());
    // 0 stands for no button: the key is swallowed and the alert stays up, as with "3" on an alert
    // of two.
    int button = 0;
    // Enter only acknowledges: where there is a choice (a reset, say) it must be made deliberately.
    if (key == "enter")
        button = count == 1 ? 1 : 0;
    else if (key == "back")
        button = cancelButton(alert_);
    else if (key.size() == 1 && key[0] >= '1' && key[0] <= '3')
        button = key[0] - '0';
    if (button < 1 || button > count) return true;
    // The key's release belongs to the alert too, though the alert is gone by then.
    auto handle = std::make_shared<input::KeyHandle>(0);
    *handle = input::addKeyListener([handle, key](const std::string& pressed, input::KeyPhase phase) {
        if (pressed != key || phase != input::KeyPhase::Up) return false;
        input::removeKeyListener(*handle);
        return true;
    });
    press(button);
    return true;
}

void AlertView::press(int button) {
    if (!open_ || button < 1 || button > static_cast<int>(alert_.buttons.size())) return;
    // Taken out first because close clears answer_. The answer runs last, when the next waiting
    // alert may already be up, and a second press finds open_ false.
    auto answer = std::move(answer_);
    close();
    if (answer) answer(button);
}

void AlertView::close() {
    if (!open_) return;
    // Cleared before showNext, which would otherwise take this view for the one still up.
    open_ = false;
    answer_ = nullptr;
    if (keyHandle_) input::removeKeyListener(std::exchange(keyHandle_, 0));
    // The stage and the queue may hold the last references, and both let go below.
    auto keep = shared_from_this();
    removeSelf();
    showNext();
}

std::shared_ptr<AlertView> makeView(const Alert& alert, AlertView::Answer answer) {
    // The style is read here, so a waiting alert keeps the look that was installed when it was
    // shown.
    auto view = std::make_shared<AlertView>(alert, alertStyle(), std::move(answer));
    view->build();
    return view;
}

namespace alert_view {

// The returned view may still be waiting; current tells which one is up.
std::shared_ptr<AlertView> show(const Alert& alert, AlertView::Answer answer) {
    auto view = makeView(alert, std::move(answer));
    queue().waiting.push_back(view);
    showNext();
    return view;
}

std::shared_ptr<AlertView> current() {
    Queue& q = queue();
    return q.up && q.up->isOpen() ? q.up : nullptr;
}

}  // namespace alert_view

}  // namespace native
