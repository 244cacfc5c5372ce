#include "platform/classes/Component.h"

#include "platform/classes/ComponentLink.h"
#include "platform/classes/NameMatch.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>

DBI_PUBLISH(TComponent) {
    p.String("Name", &TComponent::Name, &TComponent::SetName).Stored([](TPersistent&) {
        return false; // the stream's object header carries the name
    });
    p.Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

namespace {

using classes_names::SameName;

// The slots unlisting looked at or moved (UnlistSteps).
std::atomic<uint64_t> unlistSteps{0};

// From the back: components are mostly freed last first, which then costs nothing to find.
void EraseOne(std::vector<TComponent*>& list, TComponent* item) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it != list.rend())
        list.erase(std::next(it).base());
}

// A free-notification link is kept on both sides (each component lists the other) or on
// neither, so the shorter list tells whether it is there: a reader's watch over thousands of
// components links and unlinks each one at the cost of that one's own list.
bool FreeLinked(const std::vector<TComponent*>& mine, const TComponent* other,
                const std::vector<TComponent*>& theirs, const TComponent* me) {
    return mine.size() <= theirs.size()
               ? std::find(mine.begin(), mine.end(), other) != mine.end()
               : std::find(theirs.begin(), theirs.end(), me) != theirs.end();
}

} // namespace

bool IsValidIdent(const AnsiString& name) {
    const std::string& s = name.str();
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && digit)))
            return false;
    }
    return true;
}

TComponent::TComponent(TComponent* owner) {
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        EraseOne(other->freeNotifies_, this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::Free() {
    Destroying();
    delete this;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(AnsiString("List index out of bounds (") +
                         AnsiString(std::to_string(index)) + ")");
    return owned_->list[SlotOf(index)];
}

size_t TComponent::SlotOf(int index) const {
    if (CloseHoles())
        return static_cast<size_t>(index);
    // A handler called during a walk asks: count the components before it.
    for (size_t slot = 0;; ++slot)
        if (owned_->list[slot] && index-- == 0)
            return slot;
}

int TComponent::ComponentIndex() const {
    if (!owner_)
        return -1;
    if (owner_->CloseHoles())
        return static_cast<int>(slot_);
    const auto& list = owner_->owned_->list;
    return static_cast<int>(slot_) -
           static_cast<int>(std::count(list.begin(),
                                       list.begin() + static_cast<std::ptrdiff_t>(slot_), nullptr));
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    if (name.IsEmpty())
        return nullptr;
    if (!owned_ || !owned_->names)
        return nullptr;
    auto it = owned_->names->find(std::string_view(name.str()));
    return it == owned_->names->end() ? nullptr : it->second;
}

void TComponent::IndexName(TComponent* component) {
    if (component->name_.IsEmpty())
        return;
    std::unique_ptr<NameIndex>& names = Own().names;
    if (!names)
        names = std::make_unique<NameIndex>();
    names->emplace(std::string_view(component->name_.str()), component);
}

void TComponent::UnindexName(TComponent* component) {
    if (component->name_.IsEmpty() || !owned_ || !owned_->names)
        return;
    NameIndex& names = *owned_->names;
    auto it = names.find(std::string_view(component->name_.str()));
    if (it != names.end() && it->second == component)
        names.erase(it);
}

void TComponent::SetName(const AnsiString& name) {
    if (name == name_)
        return;
    if (!IsValidIdent(name))
        throw EComponentError(AnsiString("'") + name + "' is not a valid component name");
    if (owner_)
        owner_->ValidateRename(this, name_, name);
    else
        ValidateRename(nullptr, name_, name);
    SetReference(false);
    if (owner_)
        owner_->UnindexName(this);
    ChangeName(name);
    if (owner_)
        owner_->IndexName(this);
    SetReference(true);
}

void TComponent::SetReference(bool enable) {
    // An owner on its way out has lost its fields already.
    if (!owner_ || name_.IsEmpty() || owner_->HasState(csDestroying))
        return;
    if (const TFieldEntry* field = owner_->ClassInfo().FindField(name_))
        field->Set(*owner_, enable ? this : nullptr);
}

void TComponent::ValidateRename(TComponent* component, const AnsiString& currentName,
                                const AnsiString& newName) {
    if (component && !SameName(currentName, newName) && FindComponent(newName))
        throw EComponentError(AnsiString("A component named ") + newName + " already exists");
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this)
        return;
    ValidateInsert(component);
    if (!component->name_.IsEmpty())
        ValidateRename(component, AnsiString(), component->name_);
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this)
        return;
    Notification(component, opRemove);
    Remove(component);
}

TComponent::Owned& TComponent::Own() {
    if (!owned_)
        owned_ = std::make_unique<Owned>();
    return *owned_;
}

void TComponent::Insert(TComponent* component) {
    Owned& owned = Own();
    component->slot_ = owned.list.size();
    owned.list.push_back(component);
    IndexName(component);
    component->owner_ = this;
    component->SetReference(true);
}

void TComponent::Remove(TComponent* component) {
    component->SetReference(false);
    UnindexName(component);
    UnlistComponent(component);
    component->owner_ = nullptr;
}

void TComponent::UnlistComponent(TComponent* component) {
    const size_t slot = component->slot_;
    if (!owned_ || slot >= owned_->list.size() || owned_->list[slot] != component)
        return;
    Owned& owned = *owned_;
    owned.list[slot] = nullptr;
    ++owned.holes;
    ++unlistSteps;
    // Empty slots at the end go at once, each once: a keeper that frees its components last
    // first takes each from the back, and the last slot stays a component.
    while (!owned.list.empty() && !owned.list.back()) {
        owned.list.pop_back();
        --owned.holes;
        ++unlistSteps;
    }
    if (owned.holes * 2 >= owned.list.size())
        CloseHoles();
}

bool TComponent::CloseHoles() const {
    if (!owned_ || owned_->holes == 0)
        return true;
    Owned& owned = *owned_;
    if (owned.walks > 0)
        return false;
    size_t to = 0;
    for (TComponent* c : owned.list) {
        ++unlistSteps;
        if (c) {
            c->slot_ = to;
            owned.list[to++] = c;
        }
    }
    owned.list.resize(to);
    owned.holes = 0;
    return true;
}

uint64_t TComponent::UnlistSteps() {
    return unlistSteps;
}

void TComponent::DestroyComponents() {
    while (ComponentCount() > 0) {
        TComponent* c = owned_->list.back();
        Remove(c);
        c->Free();
    }
}

void TComponent::Destroying() {
    if (state_ & csDestroying)
        return;
    state_ |= csDestroying;
    if (owned_)
        for (TComponent* c : owned_->list)
            if (c)
                c->Destroying();
}

void TComponent::SetDesigning(bool designing, bool setChildren) {
    if (designing)
        state_ |= csDesigning;
    else
        state_ &= ~csDesigning;
    if (setChildren && owned_)
        for (TComponent* c : owned_->list)
            if (c)
                c->SetDesigning(designing, true);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this)
        return;
    state_ |= csFreeNotification;
    if (FreeLinked(freeNotifies_, component, component->freeNotifies_, this))
        return;
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component || !FreeLinked(freeNotifies_, component, component->freeNotifies_, this))
        return;
    EraseOne(freeNotifies_, component);
    EraseOne(component->freeNotifies_, this);
}

bool TComponent::LinkedTo(const TComponent* component) const {
    for (const TComponentLinkBase* link = links_; link; link = link->next_)
        if (link->target_ == component)
            return true;
    return false;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) {
        RemoveFreeNotification(component);
        for (TComponentLinkBase* link = links_; link; link = link->next_)
            if (link->target_ == component) {
                link->target_ = nullptr;
                link->Forget();
            }
    }
    // Owned components hear about every removal in their owner, so none keeps a reference to a
    // sibling that went; the index check keeps the walk safe when a handler removes components.
    // An insertion concerns only the owner: passed on, reading n siblings would cost n * n.
    // An owner on its way out passes nothing on either: all its components go with it, and one
    // that refers to another has linked itself to it (FreeNotification) and hears from it
    // directly; told of each removal, n siblings would cost n * n to free.
    if (operation != opRemove || HasState(csDestroying) || !owned_)
        return;
    // The slots keep their places during the walk, so a handler that frees a sibling moves
    // no other out of its turn.
    Owned& owned = *owned_;
    ++owned.walks;
    try {
        for (size_t i = 0; i < owned.list.size(); ++i)
            if (TComponent* c = owned.list[i]; c && c != component)
                c->Notification(component, operation);
    } catch (...) {
        --owned.walks;
        throw;
    }
    --owned.walks;
    if (owned.holes * 2 >= owned.list.size())
        CloseHoles();
}

void TComponent::Loaded() {
    state_ &= ~csLoading;
}

void TComponent::ReadState(TReader& reader) {
    reader.ReadData(this);
}

void TComponent::WriteState(TWriter& writer) {
    writer.WriteData(this);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>&, TComponent*) {}

AnsiString TComponent::GetNamePath() {
    return name_;
}
