/*
 * Holds the run-time class tables behind the persistent-class macros. It answers property lookups
 * and whether a property can be written, and looks up methods and fields along the parent chain.
 * It merges inherited and own properties when a table is sealed, and keeps one process-wide
 * registry from class names to their tables. A table must be sealed after all its properties are
 * added and after its parent's table is sealed, because Seal copies the parent's finished list.
 * The registry stores pointers only, so lookups hand back the registered tables themselves.
 */
#include "platform/classes/ClassInfo.h"

#include "platform/classes/Component.h"
#include "platform/classes/NameMatch.h"
#include "platform/classes/Persistent.h"

#include <map>

namespace {

// Keys are upper-cased class names, so lookups ignore case.
std::map<AnsiString, const TClassInfo*>& Registry() {
    // A function-local static is built on first use, so registrations run from static initializers
    // in any source file find it ready, whatever the initialization order.
    static std::map<AnsiString, const TClassInfo*> registry;
    return registry;
}

using classes_names::SameName;

} // namespace

bool TPropInfo::IsWritable() const {
    // The setter checked follows the kind; Integer, Int64, Enumeration, Set and Boolean all fall
    // to the ordinal setter.
    switch (Kind) {
    case TPropertyKind::Float:
        return bool(SetFloat);
    case TPropertyKind::String:
    case TPropertyKind::WString:
        return bool(SetStr);
    case TPropertyKind::Class:
        return bool(SetObject);
    case TPropertyKind::Method:
        return bool(SetMethod);
    default:
        return bool(SetOrd);
    }
}

bool TPropInfo::IsStored(TPersistent& instance) const {
    return !StoredTest || StoredTest(instance);
}

int TPropInfo::ElementIndex(const AnsiString& name) const {
    for (size_t i = 0; i < ElementNames.size(); ++i)
        if (SameName(ElementNames[i], name))
            return static_cast<int>(i);
    return -1;
}

TClassInfo::TClassInfo(const char* className, const TClassInfo* parent, const std::type_info& type)
    : className_(className), parent_(parent), type_(&type) {}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    // The walk starts at this class, so every class inherits from itself.
    for (const TClassInfo* c = this; c; c = c->parent_)
        if (c == &other)
            return true;
    return false;
}

bool TClassInfo::IsComponentClass() const {
    return InheritsFrom(TComponent::StaticClassInfo());
}

const TPropInfo* TClassInfo::FindProperty(const AnsiString& name) const {
    // Only the sealed list is searched, and it already holds inherited properties; before Seal
    // this finds nothing.
    for (const TPropInfo* p : properties_)
        if (SameName(p->Name, name))
            return p;
    return nullptr;
}

const TMethodEntry* TClassInfo::FindMethod(const AnsiString& name) const {
    // The class's own entries are searched before its parents', so a method published again under
    // the same name hides the inherited one.
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TMethodEntry& m : c->methods_)
            if (SameName(m.Name, name))
                return &m;
    return nullptr;
}

const TMethodEntry* TClassInfo::FindMethodByCode(const void* code) const {
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TMethodEntry& m : c->methods_)
            if (m.Code == code)
                return &m;
    return nullptr;
}

const TFieldEntry* TClassInfo::FindField(const AnsiString& name) const {
    for (const TClassInfo* c = this; c; c = c->parent_)
        for (const TFieldEntry& f : c->fields_)
            if (SameName(f.Name, name))
                return &f;
    return nullptr;
}

TPropInfo& TClassInfo::AddProperty(TPropInfo info) {
    // Each property lives in its own heap block, so the returned reference and the pointers Seal
    // stores stay valid while own_ grows.
    own_.push_back(std::make_unique<TPropInfo>(std::move(info)));
    return *own_.back();
}

void TClassInfo::Seal() {
    // Starting from a copy of the parent's sealed list keeps inherited properties first.
    if (parent_)
        properties_ = parent_->properties_;
    for (const auto& p : own_) {
        bool replaced = false;
        for (const TPropInfo*& inherited : properties_)
            if (SameName(inherited->Name, p->Name)) {
                // A property published again takes the inherited one's slot, so its position does
                // not move. A name given twice within one class replaces its first entry in the
                // same way.
                inherited = p.get();
                replaced = true;
                break;
            }
        if (!replaced)
            properties_.push_back(p.get());
    }
}

void CheckClassInfo(const TObject& obj) {
    // typeid of a polymorphic reference gives the dynamic type. A derived class without its own
    // declaration inherits its parent's ClassInfo, whose recorded type then differs.
    if (typeid(obj) != obj.ClassInfo().Type())
        throw EInvalidOperation(AnsiString("A class derived from ") + obj.ClassName() +
                                " does not declare its persistent class information");
}

void RaisePropertyClassMismatch(const TPersistent* value) {
    throw EPropertyError(AnsiString("Invalid property value: an object of class ") +
                         value->ClassName() + " does not fit");
}

void RegisterClass(const TClassInfo& info) {
    auto& registry = Registry();
    // Names that differ only in case share a key, so "TButton" and "TBUTTON" clash.
    AnsiString key = info.ClassName().UpperCase();
    auto it = registry.find(key);
    if (it != registry.end()) {
        // Registering the same table again is ignored; only a different table under a taken name
        // raises.
        if (it->second == &info)
            return;
        throw EInvalidOperation(AnsiString("Class ") + info.ClassName() + " is already registered");
    }
    registry.emplace(key, &info);
}

void UnRegisterClass(const TClassInfo& info) {
    auto& registry = Registry();
    auto it = registry.find(info.ClassName().UpperCase());
    // A different class registered under the same name is left in place.
    if (it != registry.end() && it->second == &info)
        registry.erase(it);
}

const TClassInfo* GetClass(const AnsiString& className) {
    auto& registry = Registry();
    auto it = registry.find(className.UpperCase());
    return it == registry.end() ? nullptr : it->second;
}

const TClassInfo& FindClass(const AnsiString& className) {
    if (const TClassInfo* info = GetClass(className))
        return *info;
    throw EClassNotFound(AnsiString("Class ") + className + " not found");
}
