/*
 * Tests a table whose handles pair a slot index with a generation. Slots are reused, but each use
 * gets a new generation, so find() gives null for a handle whose slot was released or has passed
 * to another value. Generation 0 marks a free slot.
 */
#include "engine/system/SlotTable.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Table = sys::SlotTable<std::string>;

TEST(SlotTable, AHandleOutlivesItsSlotWithoutNamingTheNextUser) {
    Table table;
    const auto first = table.acquire();
    table[first.slot] = "first";
    ASSERT_NE(table.find(first), nullptr);
    EXPECT_EQ(*table.find(first), "first");

    table.release(first.slot);
    EXPECT_EQ(table.find(first), nullptr);
    const auto second = table.acquire();
    EXPECT_EQ(second.slot, first.slot);  // the freed slot is reused
    EXPECT_NE(second.generation, first.generation);
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_NE(table.find(second), nullptr);
}

TEST(SlotTable, GenerationZeroAndUnknownSlotsNameNothing) {
    Table table;
    const auto key = table.acquire();
    EXPECT_NE(key.generation, 0u);
    EXPECT_EQ(table.find(key.slot, 0), nullptr);
    // Only one slot exists, so the next index is past the end and must give null instead of
    // reading there.
    EXPECT_EQ(table.find(key.slot + 1, key.generation), nullptr);
    table.release(key.slot);
    EXPECT_EQ(table.generationOf(key.slot), 0u);
    EXPECT_EQ(table.find(key.slot, 0), nullptr);  // a free slot is not found by the free mark
}

TEST(SlotTable, CountsLiveSlotsAndKeepsGenerationsAfterTakeAll) {
    Table table;
    const auto a = table.acquire();
    const auto b = table.acquire();
    table.release(a.slot);
    EXPECT_EQ(table.live(), 1u);
    // size() still counts the released slot, while live() does not; takeAll() hands over both
    // slots.
    EXPECT_EQ(table.size(), 2u);

    auto old = table.takeAll();
    EXPECT_EQ(old.size(), 2u);
    EXPECT_EQ(table.live(), 0u);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(b), nullptr);
    const auto c = table.acquire();
    EXPECT_EQ(c.slot, 0u);
    // Slot numbers start again at 0 after takeAll() but generations go on, or old handles would
    // match new values.
    EXPECT_NE(c.generation, a.generation);
    EXPECT_NE(c.generation, b.generation);
    EXPECT_EQ(table.find(a), nullptr);  // same slot, older generation
}

TEST(SlotTable, TakenValuesLiveUntilTheCallerDropsThem) {
    sys::SlotTable<std::shared_ptr<int>> table;
    auto value = std::make_shared<int>(7);
    const auto key = table.acquire();
    table[key.slot] = value;
    auto old = table.takeAll();
    // One reference is `value`, the other sits in `old`: the table moved its copy out and kept
    // none.
    EXPECT_EQ(value.use_count(), 2);
    old.clear();
    EXPECT_EQ(value.use_count(), 1);
}

}  // namespace
