#pragma once
// UTF-8 text as code points, for asking a face which glyphs a text needs.
#include <string>
#include <vector>

namespace utf8 {

// The code points of a UTF-8 text. Not a validator: a sequence cut short by the end of the text
// yields what its bytes give, and stray continuation bytes are read as lead bytes.
std::vector<char32_t> decode(const std::string& text);

}  // namespace utf8
