// Stands in for the score store's library where its sources are not in the tree: the server and
// its tests build, and a server asked to open a database says it cannot.
#include "server/store/ScoreStore.hpp"

namespace scores {

ScoreStore::~ScoreStore() = default;

std::unique_ptr<ScoreStore> openStore(const std::string&) {
    throw StoreError("this build has no score store");
}

}  // namespace scores
