// TsgObjectLink: one node's reference to another node that clears itself when that node goes.
//
// The link itself, not the node holding it, is what the other node's free-notification list
// holds (AddFreeNotify). So two links between the same two nodes, one each way or two held by
// one node, never share an entry: dropping one leaves the other's in place, and each hears of the
// other node's end on its own. The other node tells the link before its own subtree goes; the
// link forgets it and then calls the holder's Gone handler, when it was given one, which may
// free the link. A link that goes first takes its entry back.
#pragma once

#include "scene/core/Sg_scene_object.h"

template <class T>
class TsgObjectLink final : public IsgFreeNotify {
public:
    // Called with the holder's context once the link forgot a node that was destroyed.
    using TGone = void (*)(void* Context, TsgObjectLink& Link);

    TsgObjectLink() = default;
    TsgObjectLink(TGone Gone, void* Context) : FGone(Gone), FContext(Context) {}
    ~TsgObjectLink() { Set(nullptr); }
    TsgObjectLink(const TsgObjectLink&) = delete;
    TsgObjectLink& operator=(const TsgObjectLink&) = delete;

    // Unlinks the old node and links the new one (nullptr: none).
    void Set(T* Value) { sgRelinkFreeNotify(FTarget, Value, this); }
    T* Get() const { return FTarget; }

private:
    void FreeNotify(TsgObject*) override {
        FTarget = nullptr;
        // The handler may free the link: nothing of it is touched after the call.
        if (FGone)
            FGone(FContext, *this);
    }

    T* FTarget = nullptr;
    TGone FGone = nullptr;
    void* FContext = nullptr;
};
