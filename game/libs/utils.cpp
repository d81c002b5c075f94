/*
 * Builds display objects from option records and prints JSON values as one-line tables. The
 * helpers keep no state between calls. The button is layered: createButton makes the icon, then
 * createHitArea sizes a touch rectangle from it. In the printing half, printTable and
 * valueToString call each other, so nested records are written to any depth.
 */
#include "game/libs/utils.hpp"

#include <cctype>

#include "engine/system/System.hpp"

namespace utils {
namespace {

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Six hex digits, with or without '#'; a pair that is not hex reads as 0.
display::Color fromHex(std::string_view hex) {
    // Each channel is two digits over 255: in "bb1b4c" the red pair "bb" is 11 * 16 + 11 = 187, so
    // about 0.733. A text too short for a pair gives 0 for that channel.
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    auto channel = [hex](size_t at) {
        if (hex.size() < at + 2) return 0.0;
        const int high = hexDigit(hex[at]), low = hexDigit(hex[at + 1]);
        return high < 0 || low < 0 ? 0.0 : (high * 16 + low) / 255.0;
    };
    return {channel(0), channel(2), channel(4), 1};
}

bool isIdentifier(const std::string& key) {
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) return false;
    for (char ch : key) {
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
    }
    return true;
}

// Keys that a keyed table would hold as numbers: written as numbers, not as quoted texts.
bool isInteger(const std::string& key) {
    size_t i = key.size() > 1 && key[0] == '-' ? 1 : 0;
    // A leading zero disqualifies the key: "0" and "10" are integers, "007" is not and gets
    // printed as a quoted text.
    if (i >= key.size() || (key[i] == '0' && key.size() > i + 1)) return false;
    for (; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
    }
    return true;
}

// The position in the list part a key stands for (1, 2, ...), or 0 for any other key.
size_t listIndex(const std::string& key) {
    // At most 18 digits keeps the value within what stoull can return, so a very long numeric key
    // cannot make it throw.
    if (!isInteger(key) || key[0] == '-' || key == "0" || key.size() > 18) return 0;
    return static_cast<size_t>(std::stoull(key));
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text. Escaping a quote inserts another quote, and
    // starting again at the same place would find it for ever. The text searched for must not be
    // empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string valueToString(const nlohmann::json& value) {
    if (value.is_object() || value.is_array()) return printTable(value);
    if (!value.is_string()) return value.dump();
    // Line breaks are replaced before the quote style is chosen, so both styles stay on one line.
    const std::string text = replaceAll(value.get<std::string>(), "\n", "\\n");
    const bool doubles = text.find('"') != std::string::npos;
    const bool singles = text.find('\'') != std::string::npos;
    if (doubles && !singles) return "'" + text + "'";
    return "\"" + replaceAll(text, "\"", "\\\"") + "\"";
}

std::string keyToString(const std::string& key) {
    if (isIdentifier(key)) return key;
    if (isInteger(key)) return "[" + key + "]";
    // The key becomes a JSON string here and follows the quoting rules for values: a b is written
    // as ["a b"].
    return "[" + valueToString(key) + "]";
}

}  // namespace

void setAnchor(const display::ObjectPtr& object, double x, double y) {
    if (!object) return;
    object->anchorX = x;
    object->anchorY = y;
}

void setAnchorTopLeft(const display::ObjectPtr& object) {
    setAnchor(object, 0, 0);
}
void setAnchorTopCenter(const display::ObjectPtr& object) {
    setAnchor(object, 0.5, 0);
}
void setAnchorTopRight(const display::ObjectPtr& object) {
    setAnchor(object, 1, 0);
}
void setAnchorCenterLeft(const display::ObjectPtr& object) {
    setAnchor(object, 0, 0.5);
}
void setAnchorCenter(const display::ObjectPtr& object) {
    setAnchor(object, 0.5, 0.5);
}
void setAnchorCenterRight(const display::ObjectPtr& object) {
    setAnchor(object, 1, 0.5);
}
void setAnchorBottomLeft(const display::ObjectPtr& object) {
    setAnchor(object, 0, 1);
}
void setAnchorBottomCenter(const display::ObjectPtr& object) {
    setAnchor(object, 0.5, 1);
}
void setAnchorBottomRight(const display::ObjectPtr& object) {
    setAnchor(object, 1, 1);
}

display::GroupPtr createGroup(const display::GroupPtr& parent) {
    return parent ? display::newGroup(parent) : nullptr;
}

display::TextPtr createText(const TextOptions& o) {
    auto text = display::newText(o.parent, o.copy, o.x, o.y, o.font, o.size);
    if (o.color) {
        const auto c = fromHex(*o.color);
        text->setFillColor(c.r, c.g, c.b);
    }
    // One half of a pair alone is ignored: anchorX without anchorY leaves the default anchor.
    if (o.anchorX && o.anchorY) setAnchor(text, *o.anchorX, *o.anchorY);
    text->x = o.x;
    text->y = o.y;
    // The resting place is recorded before the offsets are added. With y = 100 and offsetY = 3 the
    // text stands at 103 while originalY stays 100, which gives an animation its target.
    text->originalX = o.x;
    text->originalY = o.y;
    if (o.offsetX && o.offsetY) {
        text->x += *o.offsetX;
        text->y += *o.offsetY;
    }
    return text;
}

std::shared_ptr<HitArea> createHitArea(const display::GroupPtr& parent, const display::ObjectPtr& object,
                                       double padding, bool debug) {
    if (!object) return nullptr;
    auto area = std::make_shared<HitArea>();
    area->x = object->x;
    area->y = object->y;
    // Padding is the total added, not the margin per side: an icon 40 wide with padding 20 gets an
    // area 60 wide, 10 more on the left and on the right. The size is taken once, so a later
    // resize of the object does not reach the area.
    area->width = object->width + padding;
    area->height = object->height + padding;
    area->setFillColor(0, 0, 0);
    // Keeps the area taking touches although it is normally not visible.
    area->isHitTestable = true;
    const bool shown = debug && sys::facts().simulator;
    area->isVisible = shown;
    if (shown) area->alpha = 0.1;
    if (parent) parent->insert(area);
    return area;
}

Button createButton(const ButtonOptions& o) {
    // The returned Button then holds two null pointers, so a caller that may pass no parent must
    // check before using them.
    if (!o.parent) return {};
    Button button;
    button.icon = display::newImage(o.parent, o.icon.path, o.icon.w, o.icon.h);
    button.icon->alpha = o.iconalpha;
    // The area is inserted after the icon and reads the icon's position and size, so the icon has
    // to exist first. Moving the parent below carries both along.
    button.hitArea = createHitArea(o.parent, button.icon, o.buffer, o.debug);
    button.hitArea->manager = o.manager;
    o.parent->x = o.x;
    o.parent->y = o.y;
    o.parent->originalX = o.x;
    o.parent->originalY = o.y;
    return button;
}

nlohmann::json deepcopy(const nlohmann::json& value) {
    return value;
}

std::string printTable(const nlohmann::json& value) {
    if (!value.is_object() && !value.is_array()) return valueToString(value);
    std::string out = "{";
    auto add = [&out](const std::string& item) {
        if (out.size() > 1) out += ",";
        out += item;
    };
    if (value.is_array()) {
        for (const auto& item : value) add(valueToString(item));
        return out + "}";
    }
    // Counts up while the next key is present. For keys "1", "2", "4" and "x" it stops at listed =
    // 2, and the loop below writes "4" as [4]=... along with x=....
    size_t listed = 0;
    while (value.contains(std::to_string(listed + 1))) add(valueToString(value[std::to_string(++listed)]));
    for (const auto& [key, item] : value.items()) {
        const size_t index = listIndex(key);
        // Skips what the list part already wrote; an index of 0 marks a key that is no list
        // position.
        if (index != 0 && index <= listed) continue;
        add(keyToString(key) + "=" + valueToString(item));
    }
    return out + "}";
}

}  // namespace utils
