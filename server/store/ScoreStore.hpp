#pragma once

// The daily score server's storage: one best score per player token and date, and the standings
// the board shows. The store takes what the server has already checked (the date's form, the
// replayed score, the name's characters) and keeps it literally; it never reads a token, only its
// SHA-256 hex.
//
// Every method may be called from many threads at once: the HTTP server shares one store across
// its thread pool.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scores {

// How many rows the board's top list holds.
inline constexpr int kTopRows = 10;

struct Submission {
    std::string date;       // "YYYY-MM-DD"
    std::string tokenHash;  // sha256 hex of the player's token
    // A name replaces the stored one on every accepted submission, a worse or equal one too;
    // absent keeps the stored name (or none).
    std::optional<std::string> name;
    int score = 0;      // this submission's score, as the replay found it
    std::string moves;  // the moves JSON as sent, kept with the best for audit
};

// Ranking: higher score first; equal scores share a rank (1 + the players with a strictly higher
// score); top = ceil(100 * rank / players), at least 1.
struct Standing {
    int rank = 0;
    int score = 0;    // the token's stored best
    int players = 0;  // players of the date
    int top = 0;      // the "top T %" figure
};

struct Stored {
    int best = 0;  // the stored best after this submission (this score when it was better)
    Standing standing;
};

struct Row {
    int rank = 0;
    std::optional<std::string> name;  // none when the player never gave one (the game shows "Player")
    int score = 0;
};

struct Board {
    int players = 0;
    std::vector<Row> top;  // up to kTopRows, equal scores ordered by the first time that score was stored
    std::optional<Standing> you;  // the token's standing, when it has a score for the date
};

// A database failure (the server answers it as its own error, never as a refusal of the player).
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ScoreStore {
  public:
    virtual ~ScoreStore();

    // Stores a first solve, replaces a worse best in one transaction, or keeps a better or equal
    // one (a resend is idempotent); committed before it returns. Throws StoreError.
    virtual Stored submit(const Submission& submission) = 0;

    // The date's board; an unknown date has no players. `you` only for a token hash with a score.
    // Throws StoreError.
    virtual Board board(const std::string& date, const std::optional<std::string>& tokenHash) = 0;
};

// "sqlite:PATH" (the database file, made if absent; its folder must exist) or "postgresql://..."
// (a libpq connection URI). The schema is made if absent. Throws StoreError for any other form
// or when the database cannot be opened.
std::unique_ptr<ScoreStore> openStore(const std::string& url);

}  // namespace scores
