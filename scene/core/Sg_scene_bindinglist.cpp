#include "scene/core/Sg_scene_bindinglist.h"

#include "scene/core/Sg_scene_control.h"

#include <atomic>

namespace {

std::atomic<uint64_t> steps{0};

void Step(uint64_t Count = 1) {
    steps.fetch_add(Count, std::memory_order_relaxed);
}

} // namespace

// One bound control: the list's link to it, which clears itself and takes the entry out when the
// control goes, and the entry's place in the list.
struct TsgBindingList::TEntry {
    TEntry(TsgBindingList* AList, TsgControl* AControl, size_t ASlot)
        : Link(&TsgBindingList::EntryGone, this), List(AList), Control(AControl), Slot(ASlot) {}

    TsgObjectLink<TsgControl> Link;
    TsgBindingList* List;
    // The control, also after the link forgot it: the table's key.
    TsgControl* Control;
    size_t Slot;
};

TsgBindingList::TsgBindingList() = default;

TsgBindingList::~TsgBindingList() {
    // Each entry's link takes its notification back as it goes.
    FIndex.clear();
    FEntries.clear();
}

uint64_t TsgBindingList::Steps() {
    return steps.load(std::memory_order_relaxed);
}

bool TsgBindingList::Contains(const TsgControl* Control) const {
    Step();
    return FIndex.count(Control) != 0;
}

bool TsgBindingList::Add(TsgControl* Control) {
    if (!Control || Contains(Control))
        return false;
    auto entry = std::make_unique<TEntry>(this, Control, FEntries.size());
    entry->Link.Set(Control);
    FIndex.emplace(Control, entry.get());
    FEntries.push_back(std::move(entry));
    Step();
    return true;
}

void TsgBindingList::Remove(const TsgControl* Control) {
    Step();
    auto it = FIndex.find(Control);
    if (it != FIndex.end())
        Erase(it->second);
}

void TsgBindingList::EntryGone(void* Entry, TsgObjectLink<TsgControl>&) {
    auto* entry = static_cast<TEntry*>(Entry);
    entry->List->Erase(entry);
}

void TsgBindingList::Erase(TEntry* Entry) {
    FIndex.erase(Entry->Control);
    // Frees the entry: its link takes its notification back from a control still there.
    FEntries[Entry->Slot].reset();
    ++FHoles;
    Step();
    if (FWalks == 0)
        Tidy();
}

void TsgBindingList::Tidy() {
    // Empty slots at the end go at once: a control freeing its list takes it from the back.
    while (!FEntries.empty() && !FEntries.back()) {
        FEntries.pop_back();
        --FHoles;
        Step();
    }
    if (FHoles > 0 && FHoles * 2 >= FEntries.size())
        CloseHoles();
}

void TsgBindingList::CloseHoles() {
    size_t to = 0;
    for (std::unique_ptr<TEntry>& entry : FEntries)
        if (entry) {
            entry->Slot = to;
            FEntries[to++] = std::move(entry);
        }
    Step(FEntries.size());
    FEntries.resize(to);
    FHoles = 0;
}

TsgControl* TsgBindingList::Last() const {
    for (size_t slot = FEntries.size(); slot > 0; --slot)
        if (FEntries[slot - 1])
            return FEntries[slot - 1]->Control;
    return nullptr;
}

std::vector<TsgControl*> TsgBindingList::Controls() const {
    std::vector<TsgControl*> controls;
    controls.reserve(Count());
    for (const std::unique_ptr<TEntry>& entry : FEntries)
        if (entry)
            controls.push_back(entry->Control);
    return controls;
}

void TsgBindingList::ForEach(const std::function<void(TsgControl*)>& Proc) {
    ++FWalks;
    try {
        for (size_t slot = 0; slot < FEntries.size(); ++slot)
            if (TEntry* entry = FEntries[slot].get())
                Proc(entry->Control);
    } catch (...) {
        --FWalks;
        throw;
    }
    if (--FWalks == 0)
        Tidy();
}
