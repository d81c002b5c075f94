/*
 * Walks the bytes once; each lead byte decides how many following bytes join its code point.
 */
#include "engine/system/Utf8.hpp"

namespace utf8 {

std::vector<char32_t> decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // C3 A9: C3 & 1F leaves 3, then 3 << 6 | 29 gives E9.
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

}  // namespace utf8
