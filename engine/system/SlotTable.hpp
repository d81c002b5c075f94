#pragma once
// A table of reusable slots named by (slot, generation) pairs, for handles that must stay safe
// after what they named has ended: a freed slot is reused under a new generation, so an old
// handle finds nothing instead of a stranger. Generations never restart, not even after
// takeAll, and 0 never names a live slot.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sys {

template <typename T>
class SlotTable {
    struct Cell {
        T value{};
        uint32_t generation = 0;  // 0 while the slot is free
    };

  public:
    struct Key {
        uint32_t slot = 0;
        uint32_t generation = 0;
    };
    using Storage = std::vector<Cell>;

    // Takes a free slot (or a new one) under a fresh generation. The value keeps whatever the
    // slot's last user left in it, so callers set every field they rely on.
    Key acquire() {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(cells_.size());
            cells_.emplace_back();
        }
        Cell& cell = cells_[index];
        cell.generation = nextGeneration_++;
        if (nextGeneration_ == 0) nextGeneration_ = 1;
        ++live_;
        return {index, cell.generation};
    }

    // Frees a live slot for reuse; what it holds is the caller's to clear first.
    void release(uint32_t slot) {
        cells_[slot].generation = 0;
        free_.push_back(slot);
        --live_;
    }

    // The live value a slot and generation name, or null when it has ended.
    T* find(uint32_t slot, uint32_t generation) {
        if (generation == 0 || slot >= cells_.size()) return nullptr;
        Cell& cell = cells_[slot];
        return cell.generation == generation ? &cell.value : nullptr;
    }
    // The same for any handle type with slot and generation members.
    template <typename Handle>
    T* find(const Handle& handle) {
        return find(handle.slot, handle.generation);
    }

    // The generation a slot is live under; 0 when it is free.
    uint32_t generationOf(uint32_t slot) const { return cells_[slot].generation; }
    // A slot's value whether live or not, for callers that keep their own liveness marks.
    T& operator[](uint32_t slot) { return cells_[slot].value; }
    // How many slots there are, live or free.
    size_t size() const { return cells_.size(); }
    // How many slots are live.
    size_t live() const { return live_; }

    // Empties the table and hands back its old slots. Their values may own objects whose
    // destructors come back to the table, so the caller destroys them only once its own
    // state is reset too.
    [[nodiscard]] Storage takeAll() {
        Storage old;
        old.swap(cells_);
        free_.clear();
        live_ = 0;
        return old;
    }

  private:
    Storage cells_;
    std::vector<uint32_t> free_;
    uint32_t nextGeneration_ = 1;
    size_t live_ = 0;
};

}  // namespace sys
