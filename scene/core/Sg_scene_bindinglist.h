// TsgBindingList: the controls bound to one control (its binding objects), in the order they
// were bound, each once, each through a link of its own that takes the control out of the list
// when the control goes.
//
// Thousands of controls may be bound to one, and each binds and unbinds on its own (a scene
// read, a control freed, a binding moved to another source). So each entry knows its slot, a
// control that leaves leaves an empty slot behind instead of moving the rest, the empty slots are
// closed up once they are half the list, and a table from control to entry answers whether a
// control is listed: binding and unbinding cost a few steps each, wherever the control stands.
// The order of the rest is kept, so the bound controls hear a value in the order they were bound.
#pragma once

#include "scene/core/Sg_scene_objectlink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TsgControl;

class TsgBindingList {
public:
    TsgBindingList();
    ~TsgBindingList();
    TsgBindingList(const TsgBindingList&) = delete;
    TsgBindingList& operator=(const TsgBindingList&) = delete;

    bool Contains(const TsgControl* Control) const;
    // Appends Control; false when it is listed already.
    bool Add(TsgControl* Control);
    // Takes Control out when it is listed.
    void Remove(const TsgControl* Control);
    bool Empty() const { return FIndex.empty(); }
    size_t Count() const { return FIndex.size(); }
    // The control bound last; nullptr when none is.
    TsgControl* Last() const;
    // The controls in order.
    std::vector<TsgControl*> Controls() const;
    // Calls Proc for each control in order. Proc may bind and unbind: a control bound during
    // the walk is visited too, one unbound before its turn is not.
    void ForEach(const std::function<void(TsgControl*)>& Proc);

    // The slots looked at or moved by every list of this process: what bindings cost, however
    // many controls are bound to one and in whatever order they come and go.
    static uint64_t Steps();

private:
    struct TEntry;
    static void EntryGone(void* Entry, TsgObjectLink<TsgControl>& Link);
    void Erase(TEntry* Entry);
    // Drops the empty slots at the end and closes the others up once they are half the list;
    // never during a walk, which reads the list's length at every step.
    void Tidy();
    void CloseHoles();

    // The entries in order, nullptr where one left; the last slot is never empty.
    std::vector<std::unique_ptr<TEntry>> FEntries;
    size_t FHoles = 0;
    // Walks under way: the slots keep their places while one runs.
    int FWalks = 0;
    std::unordered_map<const TsgControl*, TEntry*> FIndex;
};
