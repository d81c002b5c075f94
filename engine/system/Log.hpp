#pragma once
// Diagnostic output. Silent unless printing is switched on (the simulator switches it on).
#include <string>

namespace logging {

void setPrinting(bool on);
bool isPrinting();

// Writes one line to standard error when printing is on.
void print(const std::string& line);

}  // namespace logging
