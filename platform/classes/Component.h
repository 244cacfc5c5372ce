// TComponent: a persistent object with an owner, a name, state flags and notifications.
//
// An owner frees the components it owns when it goes and answers FindComponent for their names
// from an index, so a lookup costs the same among ten siblings or ten thousand; names are unique
// among the components of one owner, compared without case. Any component can ask another to
// tell it when that one is freed (FreeNotification); the answer arrives as
// Notification(component, opRemove); a TComponentLink (ComponentLink.h) is a reference kept
// that way, which clears itself. Streams create components by class name, set their properties
// while csLoading is set and call Loaded on each once the whole tree has been read and its
// references fixed up.
#pragma once

#include "platform/classes/NameMatch.h"
#include "platform/classes/Persistent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class TComponentLinkBase;
class TReader;
class TWriter;

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csAncestor = 1u << 5,
    csUpdating = 1u << 6,
    csFixups = 1u << 7,
    csFreeNotification = 1u << 8,
    csInline = 1u << 9,
};
using TComponentState = uint32_t;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
    DBI_PERSISTENT(TComponent, TPersistent)

    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Marks the component as being destroyed (and tells its owned components), then deletes it.
    // Deleting directly is equivalent; this spelling reads like the callers' Free.
    void Free();

    TComponent* Owner() const { return owner_; }
    const AnsiString& Name() const { return name_; }
    // Raises EComponentError for a name that is no identifier or is taken in the owner.
    virtual void SetName(const AnsiString& name);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TComponentState ComponentState() const { return state_; }
    bool HasState(TComponentStateFlag flag) const { return (state_ & flag) != 0; }
    void SetDesigning(bool designing, bool setChildren = true);

    int ComponentCount() const {
        return owned_ ? static_cast<int>(owned_->list.size() - owned_->holes) : 0;
    }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(const AnsiString& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();
    // Sets csDestroying here and in every owned component.
    void Destroying();

    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // The slots of owners' component lists that leaving them has looked at or moved, in this
    // process: what a component costs its owner when it goes, in whatever order they go.
    static uint64_t UnlistSteps();

    // Streaming hooks.
    virtual void Loaded();
    virtual void ReadState(TReader& reader);
    virtual void WriteState(TWriter& writer);
    // Reports the components that are streamed as this one's children.
    virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual TComponent* GetParentComponent() { return nullptr; }
    virtual bool HasParent() { return false; }
    virtual void SetParentComponent(TComponent*) {}
    virtual void SetChildOrder(TComponent*, int) {}
    virtual void Updating() { state_ |= csUpdating; }
    virtual void Updated() { state_ &= ~csUpdating; }

    TPersistent* GetOwner() override { return owner_; }
    AnsiString GetNamePath() override;

    // Only the component streams change the loading flags.
    void SetStateFlags(TComponentState flags) { state_ |= flags; }
    void ClearStateFlags(TComponentState flags) { state_ &= ~flags; }

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void ValidateRename(TComponent* component, const AnsiString& currentName,
                                const AnsiString& newName);
    virtual void ValidateInsert(TComponent*) {}

private:
    friend class TComponentLinkBase;
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    // Takes component out of the owned list, leaving its slot empty.
    void UnlistComponent(TComponent* component);
    // Moves the components over the empty slots, keeping their order; nothing while the list is
    // walked. True when no empty slot is left.
    bool CloseHoles() const;
    // The slot of the component at index, the list walked or not.
    size_t SlotOf(int index) const;
    void ChangeName(const AnsiString& name) { name_ = name; }
    // True when one of this component's links points at component.
    bool LinkedTo(const TComponent* component) const;
    // Points the owner's field of this component's name at it, or clears that field.
    void SetReference(bool enable);
    // The owner's name index: every owned component with a name, keyed by a view of that name.
    void IndexName(TComponent* component);
    void UnindexName(TComponent* component);

    TComponent* owner_ = nullptr;
    AnsiString name_;
    int tag_ = 0;
    TComponentState state_ = 0;
    // Names are unique in an owner, so each one keys one component; the views point into the
    // components' own names and are taken out before a name changes.
    using NameIndex = std::unordered_map<std::string_view, TComponent*, classes_names::NameHash,
                                         classes_names::NameEqual>;
    // What an owner keeps of the components it owns, made when it is given the first: most
    // components own nothing, and a long list of them pays one pointer for it.
    struct Owned {
        // The owned components in order, with empty slots (nullptr) where components left: each
        // component knows its slot in its owner's list (slot_), so leaving costs the same
        // wherever it stands and in whatever order its siblings go. The empty slots are closed
        // up once they are half the list, and before an index is read, so freeing n siblings
        // costs n steps and Components(i) reads a list without gaps. The last slot is never
        // empty.
        std::vector<TComponent*> list;
        size_t holes = 0;
        // Walks over the list under way; the slots keep their places while one runs.
        int walks = 0;
        // Made when the first named component is inserted.
        std::unique_ptr<NameIndex> names;
    };
    Owned& Own();

    std::unique_ptr<Owned> owned_;
    // This component's slot in its owner's list.
    size_t slot_ = 0;
    std::vector<TComponent*> freeNotifies_;
    // The links this component holds, listed through their members.
    TComponentLinkBase* links_ = nullptr;
};

// True when name is empty or a valid identifier (a letter or '_', then letters, digits, '_').
bool IsValidIdent(const AnsiString& name);
