#pragma once
// Short printable names for table rows, so test lists read "Table/Links.X/3 file:///etc/passwd"
// instead of raw bytes. Only plain characters survive; the rest become '_'.
#include <cctype>
#include <string>

namespace testsupport {

inline std::string label(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 48))
        out += std::isalnum(c) || std::string(" .:=-/@+").find(static_cast<char>(c)) != std::string::npos
                   ? static_cast<char>(c)
                   : '_';
    return out.empty() ? "_" : out;
}

}  // namespace testsupport
