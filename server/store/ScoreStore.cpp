#include "server/store/ScoreStore.hpp"

#include "server/store/PostgresStore.hpp"
#include "server/store/SqliteStore.hpp"

namespace scores {

ScoreStore::~ScoreStore() = default;

std::unique_ptr<ScoreStore> openStore(const std::string& url) {
    constexpr std::string_view sqlite = "sqlite:";
    if (url.starts_with(sqlite)) {
        const std::string path = url.substr(sqlite.size());
        if (path.empty()) throw StoreError("score store: \"sqlite:\" names no file");
        return std::make_unique<SqliteStore>(path);
    }
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return std::make_unique<PostgresStore>(url);
    // The text may be a mistyped URL with a password in it: it is not repeated.
    throw StoreError("score store: the database must be sqlite:PATH or postgresql://...");
}

}  // namespace scores
