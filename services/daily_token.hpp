#pragma once
// The player's token for the daily scores: a random 128-bit id as 32 lowercase hex characters,
// made once and kept in the documents folder ("daily-token.txt", readable by the player alone).
// It is a secret: it goes only into the Authorization header of a request and is never logged
// nor shown.
//   const auto token = daily_token::load(files::pathFor(daily_token::kFileName,
//   files::Directory::Documents));
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace daily_token {

inline constexpr const char* kFileName = "daily-token.txt";

// Whether the text is a token: exactly 32 characters of 0-9 and a-f.
bool isToken(std::string_view text);

// The token a file holds: the 32 characters, with at most one line ending after them; nothing
// for anything else.
std::optional<std::string> parse(std::string_view text);

// A fresh token from the system's random source (getrandom on Linux, the browser's
// crypto.getRandomValues through Emscripten's random device); nothing when that source fails.
std::optional<std::string> make();

// The token kept in the file, made and written (mode 0600, atomically) when the file is missing
// or holds no token (that is logged, without what it held). Nothing when no token can be made,
// or when the file exists but cannot be read (it is never replaced then).
std::optional<std::string> load(const std::filesystem::path& file);

}  // namespace daily_token
