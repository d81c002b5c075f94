#pragma once
// A score store in memory, keeping the store's rules (one best per token and date, ties share a
// rank, the top list by score and then by the time that score was stored), for the server's
// tests where no database is wanted. Not for shipping: nothing survives the process.
#include <algorithm>
#include <map>
#include <mutex>

#include "server/store/ScoreStore.hpp"

namespace servertest {

class MemoryStore : public scores::ScoreStore {
  public:
    scores::Stored submit(const scores::Submission& s) override {
        std::lock_guard lock(mutex_);
        auto& day = days_[s.date];
        auto [it, fresh] = day.try_emplace(s.tokenHash, Entry{s.name, s.score, ++clock_, s.moves});
        Entry& entry = it->second;
        if (!fresh) {
            if (s.name) entry.name = s.name;
            if (s.score > entry.best) {
                entry.best = s.score;
                entry.at = ++clock_;
                entry.moves = s.moves;
            }
        }
        return {.best = entry.best, .standing = standing(day, entry)};
    }

    scores::Board board(const std::string& date, const std::optional<std::string>& tokenHash) override {
        std::lock_guard lock(mutex_);
        scores::Board out;
        auto found = days_.find(date);
        if (found == days_.end()) return out;
        const auto& day = found->second;
        out.players = static_cast<int>(day.size());
        std::vector<const Entry*> order;
        for (const auto& [hash, entry] : day) order.push_back(&entry);
        std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
            return a->best != b->best ? a->best > b->best : a->at < b->at;
        });
        for (size_t i = 0; i < order.size() && i < static_cast<size_t>(scores::kTopRows); ++i)
            out.top.push_back(
                {.rank = standing(day, *order[i]).rank, .name = order[i]->name, .score = order[i]->best});
        if (tokenHash)
            if (auto mine = day.find(*tokenHash); mine != day.end()) out.you = standing(day, mine->second);
        return out;
    }

  private:
    struct Entry {
        std::optional<std::string> name;
        int best = 0;
        long at = 0;
        std::string moves;
    };
    using Day = std::map<std::string, Entry>;
    static scores::Standing standing(const Day& day, const Entry& entry) {
        int higher = 0;
        for (const auto& [hash, other] : day)
            if (other.best > entry.best) ++higher;
        const int players = static_cast<int>(day.size()), rank = higher + 1;
        return {.rank = rank,
                .score = entry.best,
                .players = players,
                .top = std::max(1, (100 * rank + players - 1) / players)};
    }

    std::mutex mutex_;
    std::map<std::string, Day> days_;
    long clock_ = 0;
};

}  // namespace servertest
