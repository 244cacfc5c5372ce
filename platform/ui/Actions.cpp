/*
 * Actions keep the links that follow them and tell them of each change. Links join and leave
 * through SetAction, and each side detaches from the other when it is destroyed. A TCustomAction
 * setter first pushes the new value into the links that still follow the old one, then stores it
 * and notifies every link. An action and its list point at each other without owning each other.
 * Loops that call out work on a copy of their list, since a callback may remove members.
 */
#include "platform/ui/Actions.h"

#include "platform/ui/ImageList.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <string>

// Registers each published property with its getter and setter; the defaults given match the
// fields' initial values.
DBI_PUBLISH(TBasicAction) {
    p.Event("OnExecute", &TBasicAction::OnExecute, &TBasicAction::SetOnExecute);
}

DBI_PUBLISH(TCustomAction) {
    using A = TCustomAction;
    p.String("Caption", &A::Caption, &A::SetCaption);
    p.Boolean("Enabled", &A::Enabled, &A::SetEnabled, true);
    p.String("Hint", &A::Hint, &A::SetHint);
    p.Boolean("Visible", &A::Visible, &A::SetVisible, true);
    p.Integer("ImageIndex", &A::ImageIndex, &A::SetImageIndex, -1);
}

DBI_PUBLISH(TCustomActionList) {
    p.Object("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
}

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

// Each SetAction(nullptr) unregisters that link, so FClients shrinks by one each time and the loop
// ends when it is empty.
TBasicAction::~TBasicAction() {
    // The links outlive the action; they simply lose it.
    while (!FClients.empty())
        FClients.back()->SetAction(nullptr);
}

void TBasicAction::SetOnExecute(const TNotifyEvent& Value) {
    // An unchanged handler tells no link.
    if (Value == FOnExecute)
        return;
    FOnExecute = Value;
    Change();
}

bool TBasicAction::Execute() {
    if (!FOnExecute)
        return false;
    FOnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TActionLink* Link) {
    // A link is listed once, however often it registers.
    if (std::find(FClients.begin(), FClients.end(), Link) == FClients.end())
        FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TActionLink* Link) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Link), FClients.end());
}

void TBasicAction::Change() {
    // A link may leave while it hears of the change.
    const std::vector<TActionLink*> clients = FClients;
    // A link removed during the loop by an earlier one is passed over; a link added during it is
    // not told.
    for (TActionLink* link : clients)
        if (std::find(FClients.begin(), FClients.end(), link) != FClients.end())
            link->Change();
}

// Each setter pushes the value into the clients that still follow the old one, then tells them
// all of the change.

void TCustomAction::SetCaption(const UnicodeString& Value) {
    if (Value == FCaption)
        return;
    // The links are asked before FCaption changes, so they can still compare against the old
    // caption. Looping over a copy keeps the loop valid if a link's setter unregisters itself.
    for (TActionLink* link : std::vector<TActionLink*>(Clients()))
        if (link->IsCaptionLinked())
            link->SetCaption(Value);
    FCaption = Value;
    Change();
}

void TCustomAction::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    for (TActionLink* link : std::vector<TActionLink*>(Clients()))
        if (link->IsEnabledLinked())
            link->SetEnabled(Value);
    FEnabled = Value;
    Change();
}

void TCustomAction::SetHint(const UnicodeString& Value) {
    if (Value == FHint)
        return;
    for (TActionLink* link : std::vector<TActionLink*>(Clients()))
        if (link->IsHintLinked())
            link->SetHint(Value);
    FHint = Value;
    Change();
}

void TCustomAction::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    for (TActionLink* link : std::vector<TActionLink*>(Clients()))
        if (link->IsVisibleLinked())
            link->SetVisible(Value);
    FVisible = Value;
    Change();
}

void TCustomAction::SetOnExecute(const TNotifyEvent& Value) {
    if (Value == OnExecute())
        return;
    for (TActionLink* link : std::vector<TActionLink*>(Clients()))
        if (link->IsOnExecuteLinked())
            link->SetOnExecute(Value);
    // The inherited setter stores the handler and calls Change, so neither step is repeated here.
    TBasicAction::SetOnExecute(Value);
}

TCustomAction::~TCustomAction() {
    // Going quietly: the clients hear of the action's end through their links, not as a change.
    LeaveActionList();
}

void TCustomAction::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    // No link receives the index directly; clients hear of it only through Change.
    FImageIndex = Value;
    Change();
}

void TCustomAction::SetActionList(TCustomActionList* Value) {
    if (Value == FActionList)
        return;
    // The action leaves the old list before it joins the new one. Change then lets its clients
    // take their picture from the new list's images.
    LeaveActionList();
    FActionList = Value;
    if (FActionList)
        FActionList->FActions.push_back(this);
    Change();
}

void TCustomAction::LeaveActionList() {
    if (!FActionList)
        return;
    auto& actions = FActionList->FActions;
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
    FActionList = nullptr;
}

bool TCustomAction::DoHint(UnicodeString& HintStr) {
    // The hint is shown unless OnHint clears CanShow; OnHint may also rewrite HintStr.
    bool canShow = true;
    if (OnHint)
        OnHint(HintStr, canShow);
    return canShow;
}

TActionLink::~TActionLink() {
    // Unregistering keeps the action from calling this link once it is gone.
    SetAction(nullptr);
}

void TActionLink::SetAction(TBasicAction* Value) {
    if (Value == FAction)
        return;
    // The link leaves the old action before joining the new one; nullptr only leaves.
    if (FAction)
        FAction->UnRegisterChanges(this);
    FAction = Value;
    if (FAction)
        FAction->RegisterChanges(this);
}

void TActionLink::Change() {
    if (OnChange)
        OnChange(FAction);
}

TCustomActionList::~TCustomActionList() {
    // The actions keep what their clients took from the list; they only stop pointing at it.
    for (TCustomAction* action : FActions)
        action->FActionList = nullptr;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
    if (Value == FImages)
        return;
    FImages.Set(Value);
    // Every action of the list calls Change, so its clients can take their pictures again.
    ImagesChanged();
}

void TCustomActionList::ImagesChanged() {
    // A client may leave the list while it hears of the change.
    for (TCustomAction* action : std::vector<TCustomAction*>(FActions))
        if (std::find(FActions.begin(), FActions.end(), action) != FActions.end())
            action->Change();
}

TCustomAction* TCustomActionList::Actions(int Index) const {
    // An index outside 0 to ActionCount() - 1 raises EListError.
    if (Index < 0 || Index >= ActionCount())
        throw EListError(AnsiString("List index out of bounds (") +
                         AnsiString(std::to_string(Index)) + ")");
    return FActions[size_t(Index)];
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
    // The link clears itself in the inherited step.
    const bool images = Operation == opRemove && AComponent && AComponent == FImages;
    TComponent::Notification(AComponent, Operation);
    if (images)
        ImagesChanged();
}
