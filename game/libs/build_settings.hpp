#pragma once
// Values that come from the app's registrations: store ids, links, service keys, push ids, the
// support address. They live in "build-settings.json" in the resource tree, never in the code.
// Values are never written to the log (some are secrets); only missing key names are.
//   std::string id = build_settings::get("APP_ID");
#include <nlohmann/json.hpp>

#include <string>

namespace build_settings {

// A text setting, or the fallback when the file or the key is missing (logged by name once).
std::string get(const std::string& key, const std::string& fallback = "");
// A number setting, or the fallback.
double getNumber(const std::string& key, double fallback = 0);
// Whether the key is present.
bool has(const std::string& key);

// Reads the file again (tests point the resource directory elsewhere first).
void reload();

}  // namespace build_settings
