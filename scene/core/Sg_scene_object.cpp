/*
 * Keeps each node of the scene graph in one place in a parent's children list or a scene, and
 * answers questions about that tree. AddObject and RemoveObject update the child list together
 * with the node's parent and scene pointers. ParentChanged then recomputes the visual state a node
 * takes from its ancestors. BeforeDestruction runs once per node, telling the scene and
 * free-notify partners, leaving the resource list and the parent, then freeing the subtree through
 * DeleteChildren. Lookups, animation and effect triggers walk the children recursively, and the
 * effect answers are cached behind FEffectDirty, which adding, removing and disabling set.
 */
#include "scene/core/Sg_scene_object.h"

#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_visual.h"

#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <thread>

// Stored answers false for Index and Parent, so a stream writes neither; BindingName and
// ResourceName have no Stored rule here.
DBI_PUBLISH(TsgObject) {
    p.Integer("Index", &TsgObject::Index, &TsgObject::SetIndex).Stored([](TPersistent&) {
        return false;
    });
    p.Object("Parent", &TsgObject::Parent, &TsgObject::SetParent).Stored([](TPersistent&) {
        return false;
    });
    p.String("BindingName", &TsgObject::BindingName, &TsgObject::SetBindingName);
    p.String("ResourceName", &TsgObject::ResourceName, &TsgObject::SetResourceName);
}

// Registration in the resource list here is undone by RemoveResource in BeforeDestruction.
TsgObject::TsgObject(TComponent* AOwner) : TComponent(AOwner) {
    AddResource(this);
}

TsgObject::~TsgObject() {
    BeforeDestruction();
}

void TsgObject::BeforeDestruction() {
    // Each destructor of the hierarchy calls this, so FDetached turns every call after the first
    // into a no-op.
    if (FDetached)
        return;
    FDetached = true;
    Destroying();
    // The scene hears of the removal before any link to parent or children is cut.
    if (FScene)
        FScene->Notification(this, opRemove);
    if (FNotifyList) {
        // Told in order, each taken off the list itself as its turn comes: a partner that hears
        // the news may unregister others (a binding that goes with its control), which then
        // leave before their turn instead of being told after they went.
        while (IsgFreeNotify* partner = FNotifyList->TakeFirst())
            partner->FreeNotify(this);
        FNotifyList.reset();
    }
    RemoveResource(this);
    // Only a root leaves the scene's own list; a child leaves its parent's list.
    if (FParent)
        FParent->RemoveObject(this);
    else if (FScene)
        FScene->RemoveObject(this);
    FScene = nullptr;
    DeleteChildren();
    FScene = nullptr;
}

bool TsgObject::IsAncestorOrSelf(const TsgObject* AObject) const {
    for (const TsgObject* o = this; o; o = o->FParent)
        if (o == AObject)
            return true;
    return false;
}

void TsgObject::AddObject(TsgObject* AObject) {
    if (!AObject)
        return;
    // A node inside its own subtree would free itself; refuse the cycle.
    if (IsAncestorOrSelf(AObject))
        throw EInvalidOperation("An object cannot become a child of itself or of its subtree");
    // Taking the node from its old parent first keeps it in exactly one children list.
    if (AObject->FParent)
        AObject->FParent->RemoveObject(AObject);
    if (!FChildren)
        FChildren = new TsgObjectList();
    FChildren->Add(AObject);
    AObject->FParent = this;
    // The scene is set on the node itself, and UpdateChildScene below passes it down the subtree.
    AObject->FScene = FScene;
    // This is the only place the clip-parent hint is raised; HasClipParent lowers it when a search
    // finds none.
    if (TsgVisualObject* v = AObject->Visual(); v && v->ClipParent())
        FMayHaveClipParentChild = true;
    AObject->UpdateChildScene();
    AObject->ChangeParent();
    // Only an effect among the children changes what HasEffect answers; long lists add and
    // remove many other children.
    if (AObject->IsEffect())
        FEffectDirty = true;
    // The hook runs before ParentChanged, so a visual parent reacts to the new child before the
    // child recomputes its absolute values.
    ChildAdded(AObject);
    AObject->ParentChanged();
}

void TsgObject::RemoveObject(TsgObject* AObject) {
    // A node that is not this node's child is ignored, so a second removal does nothing.
    if (!AObject || AObject->FParent != this || !FChildren)
        return;
    // ChildRemoved sees the child while it is still linked to this parent.
    ChildRemoved(AObject);
    AObject->FParent = nullptr;
    // Only the removed node loses its scene here; its descendants keep theirs.
    AObject->FScene = nullptr;
    // Searched from the end: long lists are emptied from their last child to their first.
    for (int i = FChildren->Count() - 1; i >= 0; --i)
        if (FChildren->Get(i) == AObject) {
            FChildren->Delete(i);
            break;
        }
    if (AObject->IsEffect())
        FEffectDirty = true;
    AObject->ParentChanged();
}

void TsgObject::ParentChanged() {
    // Everything derived from the ancestors is stale once the ancestors change, also when the
    // old values were read before.
    if (TsgVisualObject* v = Visual()) {
        v->RecalcAbsolute();
        v->RecalcEnabled();
        v->RecalcOpacity();
        v->FRecalcUpdateRect = false;
        v->RecalcUpdateRect();
    }
}

void TsgObject::SetParent(TsgObject* Value) {
    if (Value == FParent)
        return;
    // When the node is unparented and the scene's component has another owner, the subtree moves
    // to the scene of the node's own owner before RemoveObject clears this node's scene.
    if (FParent) {
        if (!Value && FScene && FScene->GetComponent() &&
            FScene->GetComponent()->Owner() != Owner())
            SetNewScene(FindSceneByOwner(Owner()));
        FParent->RemoveObject(this);
    } else if (FScene) {
        FScene->RemoveObject(this);
    }
    if (Value) {
        Value->AddObject(this);
        ChangeParent();
    }
}

void TsgObject::DeleteChildren() {
    if (!FChildren)
        return;
    // Freed first to last. The list keeps exactly the children not yet freed (a child freed
    // while a sibling goes still leaves it), taken from its end: it is reversed once, so a
    // long list costs no shifting.
    const int count = FChildren->Count();
    for (int i = 0; i < count / 2; ++i)
        FChildren->Exchange(i, count - 1 - i);
    while (FChildren->Count() > 0) {
        const int last = FChildren->Count() - 1;
        auto* child = static_cast<TsgObject*>(FChildren->Get(last));
        FChildren->Delete(last);
        child->FParent = nullptr;
        child->Free();
    }
    delete FChildren;
    FChildren = nullptr;
}

int TsgObject::ChildrenCount() const {
    return FChildren ? FChildren->Count() : 0;
}

TsgObject* TsgObject::GetChild(int Index) const {
    if (Index < 0 || Index >= ChildrenCount())
        return nullptr;
    return static_cast<TsgObject*>(FChildren->Get(Index));
}

int TsgObject::Index() const {
    // Answers -1 for a node without a parent.
    if (!FParent || !FParent->FChildren)
        return -1;
    return FParent->FChildren->IndexOf(this);
}

void TsgObject::SetIndex(int Value) {
    if (!FParent || !FParent->FChildren)
        return;
    TsgObjectList* list = FParent->FChildren;
    // The index is clamped into the list: with three children, 7 becomes 2 and -1 becomes 0.
    Value = std::clamp(Value, 0, list->Count() - 1);
    list->Move(list->IndexOf(this), Value);
}

void TsgObject::BringToFront() {
    if (!FParent)
        return;
    SetIndex(FParent->ChildrenCount() - 1);
    // Moving to the front repaints the node, while moving to the back realigns its parent instead.
    if (FIsVisual)
        static_cast<TsgVisualObject*>(this)->Repaint();
}

void TsgObject::SendToBack() {
    if (!FParent)
        return;
    SetIndex(0);
    if (FParent->FIsVisual)
        static_cast<TsgVisualObject*>(FParent)->Realign();
}

void TsgObject::Sort(TObjectListSortCompare Compare) {
    if (FChildren)
        FChildren->Sort(Compare);
}

// Pre-order: each node is listed before its children.
void TsgObject::AddObjectsToList(std::vector<TsgObject*>& AList) {
    AList.push_back(this);
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->AddObjectsToList(AList);
}

void TsgObject::AddControlsToList(std::vector<TsgObject*>& AList) {
    if (IsControl())
        AList.push_back(this);
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->AddControlsToList(AList);
}

IsgScene* TsgObject::Scene() {
    // A missing scene is taken from the ancestors and cached on this node.
    if (!FScene && FParent)
        FScene = FParent->Scene();
    return FScene;
}

// Sets the same scene on every node of the subtree, whatever their parents hold.
void TsgObject::SetNewScene(IsgScene* AScene) {
    FScene = AScene;
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->SetNewScene(AScene);
}

void TsgObject::UpdateChildScene() {
    // Unlike SetNewScene, each node copies its parent's scene, so a subtree follows the scene of
    // the node it hangs under.
    if (FParent)
        FScene = FParent->FScene;
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->UpdateChildScene();
}

TsgVisualObject* TsgObject::Visual() {
    return FIsVisual ? static_cast<TsgVisualObject*>(this) : nullptr;
}

TsgObject* TsgObject::FindResource(const UnicodeString& AResource) {
    // An empty name finds nothing. The search skips this node and returns the first match
    // depth-first: a child, then that child's subtree, then the next sibling.
    if (AResource.IsEmpty())
        return nullptr;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (SameText(child->FResourceName, AResource))
            return child;
        if (TsgObject* found = child->FindResource(AResource))
            return found;
    }
    return nullptr;
}

TsgObject* TsgObject::FindBinding(const UnicodeString& ABinding) {
    // Unlike FindResource, this node itself is tried first.
    if (SameText(BindingName(), ABinding))
        return this;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (SameText(child->BindingName(), ABinding))
            return child;
        if (TsgObject* found = child->FindBinding(ABinding))
            return found;
    }
    return nullptr;
}

TsgVariant TsgObject::GetBinding(const UnicodeString& Index) {
    TsgObject* target = FindBinding(Index);
    // An unfound binding gives an empty variant.
    return target ? target->GetData() : TsgVariant();
}

void TsgObject::SetBinding(const UnicodeString& Index, const TsgVariant& Value) {
    TsgObject* target = FindBinding(Index);
    if (!target)
        return;
    try {
        target->SetData(Value);
    } catch (...) {
        // A binding that cannot take the value leaves it as it was.
    }
}

TsgVariant TsgObject::GetData() {
    // The base data is the component's name.
    return UnicodeString(Name());
}

void TsgObject::SetResourceName(const UnicodeString& Value) {
    if (Value == FResourceName)
        return;
    FResourceName = Value;
    ResourceNameChanged(this);
}

void TsgObject::SetBindingName(const UnicodeString& Value) {
    // An empty name frees the stored text, so unbound nodes keep only a null pointer.
    if (Value.IsEmpty())
        FBindingName.reset();
    else if (!FBindingName)
        FBindingName = std::make_unique<UnicodeString>(Value);
    else
        *FBindingName = Value;
}

void TsgObject::SetStored(bool Value) {
    // The early return also stops the recursion: a child that already has the value leaves its own
    // subtree untouched.
    if (Value == FStored)
        return;
    FStored = Value;
    ResourceNameChanged(this);
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->SetStored(Value);
}

void TsgObject::UpdateResource() {
    // The base class only passes the update down, and not while loading or destroying.
    if (Loading() || HasState(csDestroying))
        return;
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->UpdateResource();
}

bool TsgObject::IsStylePart() {
    TsgVisualObject* v = Visual();
    // A style part is a locked visual that takes no hit test; the trigger walks descend only into
    // these.
    return v && v->Locked() && !v->HitTest();
}

void TsgObject::StartAnimation(const UnicodeString& AName) {
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsAnimation() && SameText(UnicodeString(child->Name()), AName))
            child->AnimationStart();
    }
}

void TsgObject::StopAnimation(const UnicodeString& AName) {
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsAnimation() && SameText(UnicodeString(child->Name()), AName))
            child->AnimationStop();
    }
}

void TsgObject::StopTriggerAnimation(TsgObject* AInstance) {
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        // Every child animation that has a trigger is stopped, whatever AInstance is, and style
        // parts are searched the same way.
        if (child->IsAnimation() && !child->AnimationTrigger().IsEmpty())
            child->AnimationStop();
        else if (child->IsStylePart())
            child->StopTriggerAnimation(AInstance);
    }
}

void TsgObject::StartTriggerAnimation(TsgObject* AInstance, const AnsiString& ATrigger) {
    // Trigger animations still running are stopped before the new trigger is handed to each child
    // animation.
    StopTriggerAnimation(AInstance);
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsAnimation())
            child->AnimationStartTrigger(AInstance, ATrigger);
        else if (child->IsStylePart())
            child->StartTriggerAnimation(AInstance, ATrigger);
    }
}

void TsgObject::StartTriggerAnimationWait(TsgObject* AInstance, const AnsiString& ATrigger) {
    StopTriggerAnimation(AInstance);
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsAnimation()) {
            child->AnimationStartTrigger(AInstance, ATrigger);
            // Animations run one after another: messages are pumped until this one stops, and only
            // then does the next child start.
            while (child->AnimationRunning()) {
                if (Application)
                    Application->ProcessMessages();
                std::this_thread::yield();
            }
        } else if (child->IsStylePart()) {
            child->StartTriggerAnimationWait(AInstance, ATrigger);
        }
    }
}

void TsgObject::ApplyTriggerEffect(TsgObject* AInstance, const AnsiString& ATrigger) {
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsEffect())
            child->EffectApplyTrigger(AInstance, ATrigger);
        else if (child->IsStylePart())
            child->ApplyTriggerEffect(AInstance, ATrigger);
    }
}

bool TsgObject::HasEffect() {
    if (FEffectDirty) {
        FEffectDirty = false;
        FHasEffect = false;
        // While effects are disabled the answer is false. Otherwise an effect counts when it is
        // enabled or has a trigger, and the scan stops at the first one found.
        if (!FEffectsDisabled)
            for (int i = 0; i < ChildrenCount() && !FHasEffect; ++i) {
                TsgObject* child = GetChild(i);
                FHasEffect = child->IsEffect() &&
                             (child->EffectEnabled() || !child->EffectTrigger().IsEmpty());
            }
    }
    return FHasEffect;
}

bool TsgObject::HasDisablePaintEffect() {
    if (FEffectsDisabled || !HasEffect())
        return false;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        // Only enabled effects count here, so an effect with only a trigger makes HasEffect true
        // but not this.
        if (child->IsEffect() && child->EffectEnabled() && child->EffectDisablePaint())
            return true;
    }
    return false;
}

bool TsgObject::HasAfterPaintEffect() {
    if (FEffectsDisabled || !HasEffect())
        return false;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        if (child->IsEffect() && child->EffectEnabled() && child->EffectAfterPaint())
            return true;
    }
    return false;
}

TsgVisualObject* TsgObject::HasClipParent() {
    if (!FMayHaveClipParentChild)
        return nullptr;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgVisualObject* v = GetChild(i)->Visual(); v && v->ClipParent())
            return v;
    // Clearing the hint spares later paints the search until AddObject raises it again.
    FMayHaveClipParentChild = false;
    return nullptr;
}

void TsgObject::SetEffectsDisabledTree(bool Value) {
    FEffectsDisabled = Value;
    // Every node of the subtree is marked dirty, so each recomputes HasEffect on its next call.
    FEffectDirty = true;
    for (int i = 0; i < ChildrenCount(); ++i)
        GetChild(i)->SetEffectsDisabledTree(Value);
}

void TsgObject::DisableEffects() {
    SetEffectsDisabledTree(true);
}

void TsgObject::EnableEffects() {
    SetEffectsDisabledTree(false);
    // Enabling repaints the node; disabling does not.
    if (TsgVisualObject* v = Visual())
        v->Repaint();
}

void TsgObject::AddFreeNotify(IsgFreeNotify* Item) {
    if (!Item)
        return;
    if (!FNotifyList)
        FNotifyList = std::make_unique<TsgFreeNotifyList>();
    FNotifyList->Add(Item);
}

void TsgObject::RemoveFreeNotify(IsgFreeNotify* Item) {
    if (FNotifyList)
        FNotifyList->Remove(Item);
}

void TsgObject::FreeNotify(TsgObject* AObject) {
    // As a partner, this node turns a freed node's notice into its own opRemove notification.
    Notification(AObject, opRemove);
}

void TsgObject::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    TComponent::GetChildren(Proc, Root);
    // Content hands no children of its own, because its parent hands them in the loop below.
    if (IsContent())
        return;
    // A stream read into this object as its root makes it the owner of what the stream held
    // outside the tree (a popup menu a control names): written first, so a save keeps them.
    // Only named ones: the parts an object makes for itself (timers) have no name, and an
    // object's references can name only what has one.
    if (Root == this)
        for (int i = 0; i < ComponentCount(); ++i)
            if (TComponent* c = Components(i); !c->HasParent() && !c->Name().IsEmpty())
                Proc(c);
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgObject* child = GetChild(i);
        // A content child's stored children are handed as this node's own, before the content node
        // itself; nodes with Stored false are skipped.
        if (child->IsContent())
            for (int j = 0; j < child->ChildrenCount(); ++j)
                if (child->GetChild(j)->FStored)
                    Proc(child->GetChild(j));
        if (child->FStored)
            Proc(child);
    }
}

TComponent* TsgObject::GetParentComponent() {
    if (FParent) {
        // A child of a container that passes its children on names the grandparent, and a root
        // names its scene's component.
        if (FParent->PassesChildrenToParent())
            return FParent->FParent;
        return FParent;
    }
    return FScene ? FScene->GetComponent() : nullptr;
}

void TsgObject::SetParentComponent(TComponent* Value) {
    TComponent::SetParentComponent(Value);
    if (FParent)
        FParent->RemoveObject(this);
    // The node leaves its old parent and joins either a node or a scene; any other value leaves it
    // without a parent.
    if (auto* object = dynamic_cast<TsgObject*>(Value))
        object->AddObject(this);
    else if (auto* scene = dynamic_cast<IsgScene*>(Value))
        scene->AddObject(this);
}
