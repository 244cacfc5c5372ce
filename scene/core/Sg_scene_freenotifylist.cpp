/*
 * Keeps the partners in a vector where a leaving partner becomes a nullptr slot. FHead skips the
 * front slots that TakeFirst has used, and FHoles counts the empty slots. Remove and TakeFirst
 * both end in Vacate, which trims empty slots from the end and calls CloseHoles once holes make up
 * half the vector. Once more than 16 partners are listed, a hash table from partner to slot
 * replaces the linear search in SlotOf. Each slot examined or moved adds to one process-wide
 * counter.
 */
#include "scene/core/Sg_scene_freenotifylist.h"

#include <atomic>

namespace {

// A list of up to this many partners is searched; a longer one keeps its table.
constexpr size_t kSearchedUpTo = 16;

// Relaxed order is enough because the counter is only a tally and guards no other data.
std::atomic<uint64_t> steps{0};

void Step(uint64_t Count = 1) {
    steps.fetch_add(Count, std::memory_order_relaxed);
}

} // namespace

TsgFreeNotifyList::TsgFreeNotifyList() = default;
TsgFreeNotifyList::~TsgFreeNotifyList() = default;

uint64_t TsgFreeNotifyList::Steps() {
    return steps.load(std::memory_order_relaxed);
}

size_t TsgFreeNotifyList::SlotOf(IsgFreeNotify* Item) const {
    if (FSlots) {
        Step();
        auto it = FSlots->find(Item);
        return it == FSlots->end() ? FItems.size() : it->second;
    }
    // The search starts at FHead because every slot before it is empty.
    for (size_t slot = FHead; slot < FItems.size(); ++slot) {
        Step();
        if (FItems[slot] == Item)
            return slot;
    }
    return FItems.size();
}

void TsgFreeNotifyList::Add(IsgFreeNotify* Item) {
    // Null and duplicate items are ignored, at the cost of one lookup.
    if (!Item || SlotOf(Item) < FItems.size())
        return;
    FItems.push_back(Item);
    Step();
    if (FSlots) {
        FSlots->emplace(Item, FItems.size() - 1);
    } else if (Count() > kSearchedUpTo) {
        FSlots = std::make_unique<std::unordered_map<IsgFreeNotify*, size_t>>();
        for (size_t slot = FHead; slot < FItems.size(); ++slot)
            if (FItems[slot])
                FSlots->emplace(FItems[slot], slot);
        Step(FItems.size() - FHead);
    }
}

void TsgFreeNotifyList::Remove(IsgFreeNotify* Item) {
    if (!Item)
        return;
    const size_t slot = SlotOf(Item);
    if (slot < FItems.size())
        Vacate(slot);
}

IsgFreeNotify* TsgFreeNotifyList::TakeFirst() {
    while (FHead < FItems.size() && !FItems[FHead]) {
        Step();
        ++FHead;
    }
    if (FHead >= FItems.size())
        return nullptr;
    IsgFreeNotify* first = FItems[FHead];
    Vacate(FHead);
    return first;
}

void TsgFreeNotifyList::Vacate(size_t Slot) {
    if (FSlots)
        FSlots->erase(FItems[Slot]);
    FItems[Slot] = nullptr;
    ++FHoles;
    Step();
    // Empty slots at the end go at once: the last slot stays a partner.
    while (!FItems.empty() && !FItems.back()) {
        FItems.pop_back();
        --FHoles;
        Step();
    }
    if (FHead > FItems.size())
        FHead = FItems.size();
    // For example, after trimming, a vector of 10 slots with 5 holes gives 5*2 >= 10, so it is
    // compacted.
    if (FHoles > 0 && FHoles * 2 >= FItems.size())
        CloseHoles();
}

void TsgFreeNotifyList::CloseHoles() {
    size_t to = 0;
    // Partners keep their order while moving to the front, and the table's slots are rewritten to
    // match.
    for (size_t slot = FHead; slot < FItems.size(); ++slot)
        if (IsgFreeNotify* item = FItems[slot]) {
            if (FSlots)
                (*FSlots)[item] = to;
            FItems[to++] = item;
        }
    Step(FItems.size() - FHead);
    FItems.resize(to);
    FHoles = 0;
    FHead = 0;
}
