#pragma once
// The daily level of one date written out as a file, the same bytes the game makes on the device.
#include <string>

namespace levelgen {

// Writes DIR/daily-YYYY-MM-DD.json for the date; 0 on success, 2 for a date that is not a real
// YYYY-MM-DD, 1 when the design cannot be read or the file cannot be written.
int writeDaily(const std::string& date, const std::string& out);

}  // namespace levelgen
