#pragma once
// A fuzz input read as a command line: one argument per line, as typed after the program's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The arguments the bytes give; none for no bytes, an empty one for an empty line.
std::vector<std::string> argumentLines(const uint8_t* data, size_t size);

}  // namespace fuzz
