/*
 * Reads a binary component stream into live components. ReadRootComponent opens the stream,
 * creates or reuses the root, and drives reading through the root's ReadState. ReadData reads an
 * instance's properties through ReadProperty and ReadPropValue, then its children through
 * ReadComponent, saving and restoring the owner and parent context around each level. Component
 * references are queued as fix-ups and resolved in FixupReferences once the whole tree exists,
 * after which Loaded runs on each component read. Recoverable faults go through Error, and reading
 * continues only when it returns true.
 */
#include "platform/classes/Reader.h"

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/NameMatch.h"
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using classes_names::SameName;

// Finders registered by RegisterFindGlobalComponentProc. They live in a function-local static, so
// the list is constructed on first use.
std::vector<TFindGlobalComponent>& GlobalFinders() {
    static std::vector<TFindGlobalComponent> finders;
    return finders;
}

// Whether a value with this tag can be read as a property of this kind.
bool Accepts(const TPropInfo& prop, TValueType type) {
    bool integer = type == vaInt8 || type == vaInt16 || type == vaInt32 || type == vaInt64;
    switch (prop.Kind) {
    case TPropertyKind::Integer:
        // An identifier fits an integer property only when the property has an Idents table to map
        // the name through.
        return integer || (type == vaIdent && !prop.Idents.empty());
    case TPropertyKind::Int64:
        return integer;
    case TPropertyKind::Boolean:
        return type == vaTrue || type == vaFalse;
    case TPropertyKind::Enumeration:
        // ReadIdent reads all four of these tags, so an enumeration whose element names spell
        // True, False or nil can take them.
        return type == vaIdent || type == vaTrue || type == vaFalse || type == vaNil;
    case TPropertyKind::Set:
        return type == vaSet;
    case TPropertyKind::Float:
        return integer || type == vaExtended || type == vaSingle || type == vaDouble ||
               type == vaDate || type == vaCurrency;
    case TPropertyKind::String:
    case TPropertyKind::WString:
        return type == vaString || type == vaLString || type == vaWString || type == vaUTF8String;
    case TPropertyKind::Method:
        return type == vaIdent || type == vaNil;
    case TPropertyKind::Class:
        return true; // decided by the value and the property's class below
    }
    return false;
}

} // namespace

// Watches every component the reader creates, so that pending fix-ups and Loaded calls never
// reach a component that was freed while the stream was still being read.
class TReaderWatch : public TComponent {
public:
    // The loaded list is shared with the reader by reference. onGone lets the reader drop its
    // pending fix-ups for a freed component.
    TReaderWatch(std::vector<TComponent*>& loaded, std::function<void(TComponent*)> onGone)
        : TComponent(nullptr), loaded_(loaded), onGone_(std::move(onGone)) {}

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation != opRemove)
            return;
        // Removes every occurrence, so a freed component is never given Loaded.
        loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), component), loaded_.end());
        onGone_(component);
    }

private:
    std::vector<TComponent*>& loaded_;
    std::function<void(TComponent*)> onGone_;
};

TReader::TReader(TStream& stream) : TFiler(stream), size_(stream.Size()) {}

TReader::~TReader() = default;

// Called back from an instance's DefineProperties while ReadProperty has set propName_ to the
// stream's property name. Only the first definition whose name matches, ignoring case, reads the
// value, and propertyFound_ tells ReadProperty that the value was consumed. The writer procedure
// and the last flag play no part when reading.
void TReader::DefineProperty(const AnsiString& name, const TReaderProc& readData,
                             const TWriterProc&, bool) {
    if (propertyFound_ || !readData || !SameName(name, propName_))
        return;
    propertyFound_ = true;
    readData(*this);
}

void TReader::DefineBinaryProperty(const AnsiString& name, const TStreamProc& readData,
                                   const TStreamProc&, bool) {
    if (propertyFound_ || !readData || !SameName(name, propName_))
        return;
    propertyFound_ = true;
    // The binary value is read into a byte stream first, so the procedure sees only the bytes of
    // its own value.
    TBytesStream block(ReadBinary());
    readData(block);
}

// Entry point for a whole stream. With no root given, the class named in the stream is looked up,
// OnFindComponentClass first and then the registry, and created without an owner. If reading
// fails, only a root created here is deleted.
TComponent* TReader::ReadRootComponent(TComponent* root) {
    ReadSignature();
    uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    AnsiString className = ReadStr();
    bool created = false;
    if (!root) {
        const TClassInfo* cls = nullptr;
        if (OnFindComponentClass)
            OnFindComponentClass(*this, className, cls);
        if (!cls)
            cls = GetClass(className);
        if (!cls || !cls->CreateComponent)
            throw EClassNotFound(AnsiString("Class ") + className + " not found");
        root = cls->CreateComponent(nullptr);
        created = true;
    }
    root_ = lookupRoot_ = owner_ = root;
    parent_ = nullptr;
    // The watch removes fix-ups whose instance or context is freed during the read, so
    // FixupReferences does not touch a freed component.
    watch_.reset(new TReaderWatch(loaded_, [this](TComponent* gone) {
        fixups_.erase(std::remove_if(fixups_.begin(), fixups_.end(),
                                     [gone](const Fixup& f) {
                                         return f.context == gone || f.instance == gone;
                                     }),
                      fixups_.end());
    }));
    try {
        AnsiString name = ReadStr();
        // csLoading stays set until the component's Loaded has run, while csReading is cleared as
        // soon as its own state is read.
        root->SetStateFlags(csLoading | csReading);
        loaded_.push_back(root);
        watch_->FreeNotification(root);
        ApplyName(root, name);
        root->ReadState(*this);
        root->ClearStateFlags(csReading);
        // References are resolved only after every component in the stream exists, so a property
        // may name a component that appears later in the stream.
        FixupReferences();
        // Loaded may create or free components; the watch drops the ones that went from the
        // list. Reversed, the next one is taken from the back without moving the rest.
        std::reverse(loaded_.begin(), loaded_.end());
        while (!loaded_.empty()) {
            TComponent* c = loaded_.back();
            loaded_.pop_back();
            c->ClearStateFlags(csReading);
            c->Loaded();
            c->ClearStateFlags(csLoading);
        }
    } catch (...) {
        // On failure the components stay alive, except a root created here, but lose their loading
        // flags. All pending fix-ups and Loaded calls are dropped.
        for (TComponent* c : loaded_)
            c->ClearStateFlags(csLoading | csReading);
        loaded_.clear();
        fixups_.clear();
        watch_.reset();
        if (created)
            delete root;
        throw;
    }
    watch_.reset();
    return root;
}

// OnSetName may change the name. SetName is skipped when the name already matches, as it does for
// an inherited component found by that name. A rejected name is reported through Error, and if
// that returns true the component keeps its old name.
void TReader::ApplyName(TComponent* component, AnsiString& name) {
    if (OnSetName)
        OnSetName(*this, component, name);
    if (name != component->Name()) {
        try {
            component->SetName(name);
        } catch (const Exception& e) {
            if (!Error(AnsiString(e.Message())))
                throw;
        }
    }
}

// Reads one child. For an inherited or inline entry, the component is first looked up by name in
// the current owner and updated in place. Otherwise, or when none is found, a new one of the named
// class is created with the current owner. An unknown class is skipped whole, returning nullptr,
// when Error allows it.
TComponent* TReader::ReadComponent() {
    DepthGuard guard(*this);
    uint8_t flags;
    int childPos;
    ReadPrefix(flags, childPos);
    AnsiString className = ReadStr();
    AnsiString name = ReadStr();
    TComponent* component = nullptr;
    if ((flags & (ffInherited | ffInline)) && owner_)
        component = owner_->FindComponent(name);
    bool created = false;
    if (!component) {
        const TClassInfo* cls = nullptr;
        if (OnFindComponentClass)
            OnFindComponentClass(*this, className, cls);
        if (!cls)
            cls = GetClass(className);
        if (!cls || !cls->CreateComponent) {
            AnsiString message = AnsiString("Class ") + className + " not found";
            if (!Error(message))
                throw EClassNotFound(message);
            SkipComponentBody();
            return nullptr;
        }
        component = cls->CreateComponent(owner_);
        created = true;
    }
    try {
        component->SetStateFlags(csLoading | csReading);
        // A component made here is new to the list; only one found in the owner may be on it.
        if (created || std::find(loaded_.begin(), loaded_.end(), component) == loaded_.end())
            loaded_.push_back(component);
        if (watch_)
            watch_->FreeNotification(component);
        ApplyName(component, name);
        // Only a new component is given the current parent; one found in the owner keeps its own.
        // The child position is applied to either kind.
        if (created && parent_)
            component->SetParentComponent(parent_);
        if ((flags & ffChildPos) && parent_)
            parent_->SetChildOrder(component, childPos);
        component->ReadState(*this);
        component->ClearStateFlags(csReading);
    } catch (...) {
        // Only a component created here is freed. One found in the owner existed before the read
        // and is left in place.
        if (created)
            component->Free();
        throw;
    }
    return component;
}

// Reads the body of a component: its property list, then its children. Children are created with
// the instance's child owner (the root when it has none) and placed under its child parent.
// current_ is the component whose properties are being read, and it is recorded as the context of
// any fix-up. All three values are restored on both exit paths, so a nested call leaves its
// caller's context intact.
void TReader::ReadData(TComponent* instance) {
    DepthGuard guard(*this);
    TComponent* savedCurrent = current_;
    TComponent* savedOwner = owner_;
    TComponent* savedParent = parent_;
    current_ = instance;
    try {
        while (!EndOfList())
            ReadProperty(instance);
        ReadListEnd();
        owner_ = instance->GetChildOwner();
        if (!owner_)
            owner_ = root_;
        parent_ = instance->GetChildParent();
        while (!EndOfList())
            ReadComponent();
        ReadListEnd();
    } catch (...) {
        current_ = savedCurrent;
        owner_ = savedOwner;
        parent_ = savedParent;
        throw;
    }
    current_ = savedCurrent;
    owner_ = savedOwner;
    parent_ = savedParent;
}

// Resolves a possibly dotted name by walking class-typed sub-objects from the instance: for
// "Font.Size" the Font object is fetched through its getter and Size is looked up on it. When no
// published property fits, the instance's DefineProperties gets a chance. Failing both,
// OnPropertyNotFound and then Error decide, and the value is skipped if reading goes on.
void TReader::ReadProperty(TPersistent* instance) {
    AnsiString fullName = ReadStr();
    TPersistent* target = instance;
    const std::string& s = fullName.str();
    size_t start = 0;
    bool pathOk = true;
    for (size_t dot = s.find('.'); dot != std::string::npos; dot = s.find('.', start)) {
        AnsiString part(s.substr(start, dot - start));
        start = dot + 1;
        const TPropInfo* prop = target->ClassInfo().FindProperty(part);
        TPersistent* sub = (prop && prop->Kind == TPropertyKind::Class && prop->GetObject)
                               ? prop->GetObject(*target)
                               : nullptr;
        // A component is walked into only when it is a read-only part the object owns (the
        // writer's dotted names); a reference is never written through.
        auto* component = dynamic_cast<TComponent*>(sub);
        const bool ownedPart = component && !prop->SetObject && component->Owner() &&
                               static_cast<TPersistent*>(component->Owner()) == target;
        // A missing sub-object, or a component that is only referenced, ends the walk, and the
        // name is treated as not found.
        if (!sub || (component && !ownedPart)) {
            pathOk = false;
            break;
        }
        target = sub;
    }
    if (pathOk) {
        AnsiString last(s.substr(start));
        const TPropInfo* prop = target->ClassInfo().FindProperty(last);
        // A read-only class property is still read, because collections and nested objects are
        // filled through their getter.
        if (prop && (prop->IsWritable() || prop->Kind == TPropertyKind::Class)) {
            ReadPropValue(target, *prop);
            return;
        }
        // Saved and restored because DefineProperties may read values that run ReadProperty again.
        AnsiString savedName = propName_;
        bool savedFound = propertyFound_;
        propName_ = last;
        propertyFound_ = false;
        std::optional<AnsiString> refused;
        try {
            target->DefineProperties(*this);
        } catch (const EReadError&) {
            propName_ = savedName;
            propertyFound_ = savedFound;
            throw;
        } catch (const Exception& e) {
            // A value the property's own reader refuses (it has read it whole) is reported as
            // any refused value is.
            refused = AnsiString(e.Message());
        }
        bool found = propertyFound_;
        propName_ = savedName;
        propertyFound_ = savedFound;
        if (found && refused) {
            AnsiString message = AnsiString("Error reading ") + instance->ClassName() + "." +
                                 fullName + ": " + *refused;
            if (!Error(message))
                throw EReadError(message);
        }
        if (found)
            return;
    }
    bool handled = false;
    if (OnPropertyNotFound)
        OnPropertyNotFound(*this, instance, fullName, handled);
    if (handled)
        return;
    AnsiString message = AnsiString("Error reading ") + instance->ClassName() + "." + fullName +
                         ": Property " + fullName + " does not exist";
    if (!Error(message))
        throw EReadError(message);
    // Nothing consumed the value, so it is skipped to keep the stream aligned.
    SkipValue();
}

// Reads one value into a published property. invalid reports through Error and throws EReadError
// unless the handler returns true. apply runs a setter and turns any non-stream exception it
// raises into such a report. On every early return the value has already been consumed, either
// read or skipped.
void TReader::ReadPropValue(TPersistent* instance, const TPropInfo& prop) {
    auto invalid = [&](const AnsiString& detail) {
        AnsiString message =
            AnsiString("Error reading ") + instance->ClassName() + "." + prop.Name + ": " + detail;
        if (!Error(message))
            throw EReadError(message);
    };
    auto apply = [&](const std::function<void()>& set) {
        try {
            set();
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            invalid(AnsiString(e.Message()));
        }
    };
    // A value of the wrong kind is skipped whole, so one bad property does not derail the rest.
    if (!Accepts(prop, NextValue())) {
        invalid("Invalid property value");
        SkipValue();
        return;
    }
    switch (prop.Kind) {
    case TPropertyKind::Integer:
    case TPropertyKind::Int64: {
        if (NextValue() == vaIdent) {
            int32_t named = 0;
            // A named value is mapped to its number through the property's Idents table.
            if (!IdentToInt(ReadIdent(), named, prop.Idents))
                return invalid("Invalid property value");
            apply([&] { prop.SetOrd(*instance, named); });
            return;
        }
        int64_t v = ReadInt64();
        // Values outside int32 are refused for plain Integer properties instead of being
        // truncated.
        if (prop.Kind == TPropertyKind::Integer &&
            (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()))
            return invalid("Invalid property value");
        apply([&] { prop.SetOrd(*instance, v); });
        return;
    }
    case TPropertyKind::Boolean: {
        bool v = ReadBoolean();
        apply([&] { prop.SetOrd(*instance, v ? 1 : 0); });
        return;
    }
    case TPropertyKind::Enumeration: {
        int index = prop.ElementIndex(ReadIdent());
        if (index < 0)
            return invalid("Invalid property value");
        apply([&] { prop.SetOrd(*instance, index); });
        return;
    }
    case TPropertyKind::Set: {
        // Each element sets the bit at its index, so elements at indices 0 and 2 give a mask of 5.
        // An index of 64 or more has no bit in the mask and is refused.
        int64_t mask = 0;
        for (const AnsiString& e : ReadSet()) {
            int index = prop.ElementIndex(e);
            if (index < 0 || index >= 64)
                return invalid(AnsiString("Invalid property value: ") + e +
                               " is not an element of the set");
            mask |= int64_t(1) << index;
        }
        apply([&] { prop.SetOrd(*instance, mask); });
        return;
    }
    case TPropertyKind::Float: {
        double v = ReadFloat();
        // The text form cannot spell these, so a binary stream that holds them is damaged; a
        // single-precision property also refuses what it would turn into infinity.
        if (!std::isfinite(v) || (prop.ValueType && *prop.ValueType == typeid(float) &&
                                  std::fabs(v) > std::numeric_limits<float>::max()))
            return invalid("Invalid property value");
        apply([&] { prop.SetFloat(*instance, v); });
        return;
    }
    case TPropertyKind::String:
    case TPropertyKind::WString: {
        UnicodeString v = ReadString();
        apply([&] { prop.SetStr(*instance, v); });
        return;
    }
    case TPropertyKind::Method: {
        // nil clears the handler with an empty TMethod.
        if (NextValue() == vaNil) {
            ReadValue();
            apply([&] { prop.SetMethod(*instance, TMethod{}); });
            return;
        }
        // OnFindMethod resolves the name first, and the root's method table second.
        // OnKeepMethodName may instead accept the name and leave the property unset.
        AnsiString name = ReadIdent();
        TMethod method;
        if (OnFindMethod)
            OnFindMethod(*this, name, method);
        if (!method.IsAssigned() && OnKeepMethodName &&
            OnKeepMethodName(*this, instance, prop.Name, name))
            return;
        if (!method.IsAssigned() && root_) {
            const TMethodEntry* entry = root_->ClassInfo().FindMethod(name);
            if (!entry)
                return invalid(AnsiString("Method ") + name + " not found");
            if (!prop.EventType || *entry->Signature != *prop.EventType)
                return invalid(AnsiString("Method ") + name + " does not fit the event");
            // The method is bound with the root as its data pointer, since the method was found in
            // the root's class.
            method = TMethod{entry->Code, static_cast<void*>(root_)};
        }
        if (!method.IsAssigned())
            return invalid(AnsiString("Method ") + name + " not found");
        apply([&] { prop.SetMethod(*instance, method); });
        return;
    }
    case TPropertyKind::Class: {
        TValueType next = NextValue();
        // A property whose class is a component class holds a reference; any other class property
        // is an owned object.
        bool isReference = prop.ObjectClass() && prop.ObjectClass()->IsComponentClass();
        // A collection value fills the existing collection in place through the getter, without
        // calling the setter.
        if (next == vaCollection && !isReference && prop.GetObject) {
            auto* collection = dynamic_cast<TCollection*>(prop.GetObject(*instance));
            if (collection) {
                ReadValue();
                ReadCollection(collection);
                return;
            }
        }
        // nil clears a reference; for an owned object it is consumed and ignored.
        if (next == vaNil && prop.SetObject) {
            ReadValue();
            if (isReference)
                apply([&] { prop.SetObject(*instance, nullptr); });
            return;
        }
        if (next == vaIdent && isReference && prop.SetObject) {
            AnsiString name = ReadIdent();
            // The reference is queued with the component being read as its context and set in
            // FixupReferences after the whole stream has been read.
            fixups_.push_back({instance, &prop, name, current_});
            return;
        }
        invalid("Invalid property value");
        SkipValue();
        return;
    }
    }
}

// Replaces the collection's items with those in the stream. BeginUpdate is matched by EndUpdate on
// both the normal and the exceptional path.
void TReader::ReadCollection(TCollection* collection) {
    DepthGuard guard(*this);
    collection->BeginUpdate();
    try {
        collection->Clear();
        while (!EndOfList()) {
            TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64)
                ReadInt64(); // the item's order in an ancestor; items here are read in order
            ReadListBegin();
            TCollectionItem* item = collection->Add();
            while (!EndOfList())
                ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

// Resolves a reference name. "Owner" is the root; a plain name is a component owned by the root,
// or the root itself; "A.B" names B owned by A, where A is the root or a global component. For
// "Form2.Button1", Pos gives 6, first is "Form2" and rest is "Button1". SameName comparisons
// ignore case.
TComponent* TReader::ResolveReference(const AnsiString& name) {
    if (!root_)
        return nullptr;
    if (SameName(name, "Owner"))
        return root_;
    int dot = name.Pos(".");
    if (dot == 0) {
        if (TComponent* c = root_->FindComponent(name))
            return c;
        return SameName(name, root_->Name()) ? root_ : nullptr;
    }
    AnsiString first = name.SubString(1, dot - 1);
    AnsiString rest = name.SubString(dot + 1, name.Length() - dot);
    TComponent* holder = SameName(first, root_->Name()) ? root_ : FindGlobalComponent(first);
    if (!holder)
        return nullptr;
    if (SameName(rest, "Owner"))
        return holder;
    return holder->FindComponent(rest);
}

void TReader::FixupReferences() {
    // In the order the stream named them. Reversed once, the next one is taken from the back
    // without moving the rest: a scene of thousands of references resolves them in as many
    // steps. The watch may drop entries meanwhile; the others keep their order.
    std::reverse(fixups_.begin(), fixups_.end());
    while (!fixups_.empty()) {
        // Copied out before popping, because handlers called below may change fixups_ through the
        // watch.
        Fixup f = fixups_.back();
        fixups_.pop_back();
        AnsiString name = f.name;
        // OnReferenceName may rewrite the name before lookup. OnFindReference is tried only when
        // the built-in lookup fails.
        if (OnReferenceName)
            OnReferenceName(*this, name);
        TComponent* target = ResolveReference(name);
        if (!target && OnFindReference)
            target = OnFindReference(*this, name);
        if (!target) {
            // Stays nil: the stream names a component that is not there.
            if (OnReferenceNotFound)
                OnReferenceNotFound(*this, f.context, f.instance, f.prop->Name, name);
            continue;
        }
        // A component of the wrong class is reported, and the property is left unchanged.
        if (!target->ClassInfo().InheritsFrom(*f.prop->ObjectClass())) {
            AnsiString message = AnsiString("Error reading ") + f.instance->ClassName() + "." +
                                 f.prop->Name + ": Invalid property value";
            if (!Error(message))
                throw EReadError(message);
            continue;
        }
        try {
            f.prop->SetObject(*f.instance, target);
        } catch (const Exception& e) {
            if (!Error(AnsiString(e.Message())))
                throw;
        }
    }
}

// Finders are tried in registration order, and the first non-null result wins.
void RegisterFindGlobalComponentProc(TFindGlobalComponent proc) {
    GlobalFinders().push_back(std::move(proc));
}

void UnregisterFindGlobalComponentProcs() {
    GlobalFinders().clear();
}

TComponent* FindGlobalComponent(const AnsiString& name) {
    for (const auto& finder : GlobalFinders())
        if (TComponent* c = finder(name))
            return c;
    return nullptr;
}
