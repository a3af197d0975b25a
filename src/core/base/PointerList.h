#pragma once
// PointerList: a growable array of item slots, empty slots holding null, with the list owning
// its items (every list of the program owns them: settings records, element lines, plotted
// Doppler shifts). Items are reached by their rank among the non-empty slots.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename T> class PointerList {
public:
    PointerList() = default;
    explicit PointerList(int capacity) { Init(capacity); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;
    PointerList(PointerList&&) noexcept = default;
    PointerList& operator=(PointerList&&) noexcept = default;
    ~PointerList() = default;

    // capacity empty slots; the list grows by capacity / 10 slots (at least 1) when full.
    // Items held before are released. Returns 0, or 1 when the slots cannot be allocated.
    int Init(int capacity) {
        slots_.clear();
        count_ = 0;
        capacity = std::max(capacity, 0);
        growStep_ = std::max(capacity / 10, 1);
        return Resize(static_cast<std::size_t>(capacity)) ? 0 : 1;
    }

    // Stores the item in the first empty slot (after the packed items), enlarging the slot
    // array by the grow step when none is free. Returns 0, or 1 when the array cannot be
    // enlarged (the item is then released).
    int Add(std::unique_ptr<T> item) {
        if (!item) {
            return 1;
        }
        std::size_t slot = static_cast<std::size_t>(count_);
        if (slot >= slots_.size() || slots_[slot]) {
            const auto free = std::find(slots_.begin(), slots_.end(), nullptr);
            slot = static_cast<std::size_t>(free - slots_.begin());
        }
        if (slot == slots_.size() && !Resize(slots_.size() + static_cast<std::size_t>(growStep_))) {
            return 1;
        }
        slots_[slot] = std::move(item);
        ++count_;
        return 0;
    }

    // The n-th item counting non-empty slots from 0; null when there are fewer than n + 1.
    T* Get(int n) const {
        if (n < 0) {
            return nullptr;
        }
        for (const auto& slot : slots_) {
            if (slot && n-- == 0) {
                return slot.get();
            }
        }
        return nullptr;
    }

    // Calls visit(n, item) for the items in order (n as for Get), in one pass over the slots,
    // until visit returns true. Returns the n at which it stopped, or count() when it did not.
    template <typename Visit> int ForEach(Visit visit) const {
        int n = 0;
        for (const auto& slot : slots_) {
            if (slot) {
                if (visit(n, slot.get())) {
                    return n;
                }
                ++n;
            }
        }
        return n;
    }

    // Enlarges the slot array by the grow step, moves slots index ... end up by one and stores
    // the item at index. Returns index, or -1 when the array cannot be enlarged or index lies
    // outside 0 ... capacity (the item is then released).
    int InsertAt(int index, std::unique_ptr<T> item) {
        if (!item || index < 0 || static_cast<std::size_t>(index) > slots_.size()) {
            return -1;
        }
        const std::size_t old_capacity = slots_.size();
        if (!Resize(old_capacity + static_cast<std::size_t>(growStep_))) {
            return -1;
        }
        std::move_backward(slots_.begin() + index, slots_.begin() + static_cast<long>(old_capacity),
                           slots_.begin() + static_cast<long>(old_capacity) + 1);
        slots_[static_cast<std::size_t>(index)] = std::move(item);
        ++count_;
        return index;
    }

    // Releases every item; the slot array keeps its size. Returns 0.
    int Clear() {
        for (auto& slot : slots_) {
            slot.reset();
        }
        count_ = 0;
        return 0;
    }

    int count() const { return count_; }
    int capacity() const { return static_cast<int>(slots_.size()); }
    int growStep() const { return growStep_; }

private:
    bool Resize(std::size_t size) {
        try {
            slots_.resize(size);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
    }

    std::int32_t growStep_ = 1;
    std::int32_t count_ = 0;
    std::vector<std::unique_ptr<T>> slots_;
};
