#pragma once
// JSON from files the player's device keeps, bounded before it is parsed: the parser and the
// encoder recurse once per level of nesting, so a file nested thousands deep would overflow the
// stack on reading, or later on writing it back.
//   auto stored = files::loadJson(path, {.maxBytes = 1 << 20});
//   if (stored.status == files::JsonStatus::Unreadable) ...  // never replace it
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

inline constexpr int kMaxJsonDepth = 64;

struct JsonLimits {
    size_t maxBytes = 1 << 20;
    int maxDepth = kMaxJsonDepth;
};

enum class JsonStatus { Ok, Missing, Unreadable, Broken };
struct StoredJson {
    JsonStatus status = JsonStatus::Missing;
    nlohmann::json value;  // the decoded text when Ok
    std::string problem;   // why it is Unreadable or Broken, for the log
    std::string text;      // the text read, when it was read whole (Ok, or Broken but in bounds)
    bool blank = false;    // the file holds nothing but white space: nothing in it to keep
};

// How deep arrays and objects nest outside strings; counting stops once it passes stopAbove.
int nestingDepth(std::string_view text, int stopAbove);

// The decoded text, Broken (with the reason) when it nests too deep or is not valid JSON.
StoredJson parseJson(std::string_view text, const JsonLimits& limits = {});

// Reads and decodes a file within the limits: Missing, Unreadable (exists but cannot be read),
// Broken (too large, too deep or not JSON) or Ok. Nothing is logged or changed on disk.
StoredJson loadJson(const std::filesystem::path& path, const JsonLimits& limits = {});

}  // namespace files
