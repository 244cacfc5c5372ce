// TsgFreeNotifyList: the partners a node tells when it is destroyed (AddFreeNotify), in the order
// they came, each once.
//
// One node may be named by thousands of others (every bar of a scene bound to one source, every
// brush wearing one resource), each of which comes and goes on its own. So a partner that leaves
// leaves an empty slot behind instead of moving the rest, the empty slots are closed up once they
// are half the list, and a long list keeps a table from partner to slot: coming, going and
// being told cost a few steps each, however long the list and wherever the partner stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class IsgFreeNotify;

class TsgFreeNotifyList {
public:
    TsgFreeNotifyList();
    ~TsgFreeNotifyList();
    TsgFreeNotifyList(const TsgFreeNotifyList&) = delete;
    TsgFreeNotifyList& operator=(const TsgFreeNotifyList&) = delete;

    // Appends Item unless it is listed already.
    void Add(IsgFreeNotify* Item);
    // Takes Item out when it is listed.
    void Remove(IsgFreeNotify* Item);
    // Takes the first partner out and answers it; nullptr when none is left. A partner told of
    // the end may take others out, which then leave before their turn.
    IsgFreeNotify* TakeFirst();
    bool Empty() const { return FItems.size() == FHoles; }
    size_t Count() const { return FItems.size() - FHoles; }

    // The slots looked at or moved by every list of this process: what partners cost their
    // node, however many there are and in whatever order they come and go.
    static uint64_t Steps();

private:
    // The slot of Item, or FItems.size() when it is not listed.
    size_t SlotOf(IsgFreeNotify* Item) const;
    void Vacate(size_t Slot);
    void CloseHoles();

    // The partners in order, nullptr where one left; the last slot is never empty.
    std::vector<IsgFreeNotify*> FItems;
    size_t FHoles = 0;
    // The first slot that may hold a partner: those before it were taken by TakeFirst.
    size_t FHead = 0;
    // Partner to slot, made when the list grows long: a short list is searched.
    std::unique_ptr<std::unordered_map<IsgFreeNotify*, size_t>> FSlots;
};
