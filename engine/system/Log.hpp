#pragma once
// Diagnostic output. Silent unless printing is switched on (the simulator switches it on).
#include <string>

namespace logging {

// Switches the diagnostic lines on or off for the rest of the run.
void setPrinting(bool on);
// Whether diagnostic lines are written.
bool isPrinting();

// Writes one line to standard error when printing is on.
void print(const std::string& line);

}  // namespace logging
