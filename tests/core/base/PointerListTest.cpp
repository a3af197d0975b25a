/*
 * Tests PointerList, which owns its items through unique_ptr in slots that grow by growStep when
 * full. Item counts the instances alive, so a test can see when the list destroys them. Get and
 * ForEach number only filled slots. An item placed by InsertAt after a gap is therefore reached by
 * its rank among filled slots, not by its slot index.
 */
#include "core/base/PointerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {
// Raises *counter on construction and lowers it on destruction, so zero means every item was
// released. Copying is deleted so that only the list owns an item.
struct Item {
    explicit Item(int v, int* alive = nullptr) : value(v), counter(alive) {
        if (counter != nullptr) {
            ++*counter;
        }
    }
    ~Item() {
        if (counter != nullptr) {
            --*counter;
        }
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    int value;
    int* counter;
};
} // namespace

TEST(PointerList, GrowStepIsATenthOfTheCapacityAtLeastOne) {
    struct Case {
        int capacity;
        int growStep;
    };
    // 9 / 10 and 0 / 10 both round down to 0 and are raised to the minimum step of 1.
    for (Case c : {Case{256, 25}, Case{10, 1}, Case{9, 1}, Case{0, 1}, Case{100, 10}}) {
        PointerList<Item> list(c.capacity);
        EXPECT_EQ(list.growStep(), c.growStep) << c.capacity;
        EXPECT_EQ(list.capacity(), c.capacity);
        EXPECT_EQ(list.count(), 0);
    }
}

TEST(PointerList, The257thAddEnlargesTo281Slots) {
    PointerList<Item> list(256);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(list.Add(std::make_unique<Item>(i)), 0);
    }
    EXPECT_EQ(list.capacity(), 256);
    // The list is full at 256, so this add grows it by the step: 256 + 25 = 281.
    EXPECT_EQ(list.Add(std::make_unique<Item>(256)), 0);
    EXPECT_EQ(list.capacity(), 281);
    EXPECT_EQ(list.count(), 257);
    EXPECT_EQ(list.Get(256)->value, 256);
    EXPECT_EQ(list.Get(257), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

TEST(PointerList, InsertAtShiftsAndGrowsByTheStep) {
    PointerList<Item> list(20); // grow step 2
    list.Add(std::make_unique<Item>(1));
    list.Add(std::make_unique<Item>(3));
    // Inserting at rank 1 moves 3 to rank 2. The capacity still rises by the step, 20 + 2 = 22,
    // although only two slots were in use.
    EXPECT_EQ(list.InsertAt(1, std::make_unique<Item>(2)), 1);
    EXPECT_EQ(list.capacity(), 22);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.Get(0)->value, 1);
    EXPECT_EQ(list.Get(1)->value, 2);
    EXPECT_EQ(list.Get(2)->value, 3);
    // -1 and 23, which lies beyond the 22 slots, are refused with -1 and nothing is added.
    EXPECT_EQ(list.InsertAt(-1, std::make_unique<Item>(9)), -1);
    EXPECT_EQ(list.InsertAt(23, std::make_unique<Item>(9)), -1);
    EXPECT_EQ(list.count(), 3);
}

TEST(PointerList, AddNeverOverwritesAnItemPlacedBeyondTheCount) {
    PointerList<Item> list(4);
    list.Add(std::make_unique<Item>(0));
    EXPECT_EQ(list.InsertAt(2, std::make_unique<Item>(2)), 2); // slots: 0, -, 2, -, -
    // This add fills the empty slot 1 and the next one fills slot 3, so ranks 0 to 3 hold 0 to 3
    // in order.
    list.Add(std::make_unique<Item>(1));
    list.Add(std::make_unique<Item>(3));
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.Get(0)->value, 0);
    EXPECT_EQ(list.Get(1)->value, 1);
    EXPECT_EQ(list.Get(2)->value, 2);
    EXPECT_EQ(list.Get(3)->value, 3);
}

TEST(PointerList, ClearReleasesItemsAndKeepsTheSlots) {
    int alive = 0;
    {
        PointerList<Item> list(3);
        // With capacity 3 and step 1, five adds force the list to grow twice.
        for (int i = 0; i < 5; ++i) {
            list.Add(std::make_unique<Item>(i, &alive));
        }
        EXPECT_EQ(alive, 5);
        const int slots = list.capacity();
        // Clear destroys all five items but keeps the grown slots, and the list accepts new items
        // afterwards.
        EXPECT_EQ(list.Clear(), 0);
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(list.capacity(), slots);
        EXPECT_EQ(list.Get(0), nullptr);
        list.Add(std::make_unique<Item>(7, &alive));
        EXPECT_EQ(list.Get(0)->value, 7);
    }
    EXPECT_EQ(alive, 0); // destruction releases the rest
}

TEST(PointerList, ForEachVisitsTheItemsInOrderAndStops) {
    PointerList<Item> list(4);
    list.Add(std::make_unique<Item>(10));
    list.InsertAt(2, std::make_unique<Item>(30)); // slots: 10, -, 30, ...
    std::vector<std::pair<int, int>> seen;
    // Returning false for every item visits both and returns 2, one past the last rank. The empty
    // slot is skipped, so 30 gets rank 1.
    EXPECT_EQ(list.ForEach([&](int n, const Item* item) {
        seen.emplace_back(n, item->value);
        return false;
    }),
              2);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 10}, {1, 30}}));
    // The rank it stopped at is the one Get takes.
    const int at = list.ForEach([](int, const Item* item) { return item->value == 30; });
    EXPECT_EQ(at, 1);
    EXPECT_EQ(list.Get(at)->value, 30);
}
