/*
 * Splits at each newline and keeps other bytes as they are: "a\nb\n" gives "a", "b" and an empty
 * argument.
 */
#include "fuzz/Arguments.hpp"

namespace fuzz {

std::vector<std::string> argumentLines(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    if (size > 0) args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    return args;
}

}  // namespace fuzz
