#include "scene/design/Sg_dsgn_document.h"

#include "scene/controls/Sg_scaledlayout.h"
#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_object.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/classes/ClassInfo.h"
#include "platform/classes/Collection.h"
#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <unordered_set>

namespace {

// The stream's root class, read from the binary form without moving its position.
AnsiString RootClassName(TStream& Binary) {
    const int64_t start = Binary.Position();
    TReader reader(Binary);
    reader.ReadSignature();
    uint8_t flags;
    int childPos;
    reader.ReadPrefix(flags, childPos);
    AnsiString name = reader.ReadStr();
    Binary.SetPosition(start);
    return name;
}

// Root's name for an adopted object: its own unless another object of the root has it.
AnsiString FreeName(TComponent* Root, TComponent* Object) {
    const AnsiString name = Object->Name();
    if (name.IsEmpty() || !Root->FindComponent(name))
        return name;
    for (int n = 1;; ++n) {
        const AnsiString candidate = name + AnsiString(std::to_string(n).c_str());
        if (!Root->FindComponent(candidate))
            return candidate;
    }
}

// The objects Root's tree writes, Root excluded, in the writer's order.
void CollectTree(TComponent* Root, TComponent* Parent, std::vector<TComponent*>& Out) {
    Parent->GetChildren(
        [&](TComponent* child) {
            Out.push_back(child);
            CollectTree(Root, child, Out);
        },
        Root);
}

// A reference to a component held in a published property of an object or of one of its
// sub-objects (a brush's resource), to be set again after a change of owner.
struct TReference {
    TComponent* Object; // the object whose property, or whose part's, it is
    TPersistent* Holder;
    const TPropInfo* Property;
    TPersistent* Value;
};

void CollectReferences(TComponent* Object, TPersistent* Holder, std::vector<TReference>& Out,
                       int Depth) {
    if (Depth > 8)
        return;
    for (const TPropInfo* prop : Holder->ClassInfo().Properties()) {
        if (prop->Kind != TPropertyKind::Class || !prop->GetObject)
            continue;
        TPersistent* value = prop->GetObject(*Holder);
        if (!value)
            continue;
        if (dynamic_cast<TComponent*>(value)) {
            if (prop->SetObject)
                Out.push_back({Object, Holder, prop, value});
        } else {
            CollectReferences(Object, value, Out, Depth + 1);
        }
    }
}

// Raises EWriteError naming the object and the property when a published number of Holder, of
// its sub-objects or of their collections' items is not finite: no file can hold it, and the
// save would fail later without saying where.
void CheckFinite(TPersistent* Holder, const AnsiString& Path, int Depth) {
    if (Depth > 8)
        return;
    for (const TPropInfo* prop : Holder->ClassInfo().Properties()) {
        if (prop->Kind == TPropertyKind::Float && prop->GetFloat && prop->SetFloat) {
            const double value = prop->GetFloat(*Holder);
            if (!std::isfinite(value))
                throw EWriteError(Path + "." + prop->Name + " holds " +
                                  AnsiString(std::to_string(value).c_str()) +
                                  ", which no scene file can hold");
        } else if (prop->Kind == TPropertyKind::Class && prop->GetObject) {
            TPersistent* value = prop->GetObject(*Holder);
            if (!value || dynamic_cast<TComponent*>(value))
                continue;
            if (auto* collection = dynamic_cast<TCollection*>(value)) {
                for (int i = 0; i < collection->Count(); ++i)
                    CheckFinite(collection->Items(i),
                                Path + "." + prop->Name + "[" +
                                    AnsiString(std::to_string(i).c_str()) + "]",
                                Depth + 1);
            } else {
                CheckFinite(value, Path + "." + prop->Name, Depth + 1);
            }
        }
    }
}

void FollowBoxes(const std::vector<TsgScaledLayout*>& Layouts) {
    for (TsgScaledLayout* layout : Layouts) {
        layout->SetOriginalWidth(layout->Width());
        layout->SetOriginalHeight(layout->Height());
    }
}

} // namespace

bool TsgDesignDocument::Holds(TsgObject* Root, TComponent* Object) {
    if (!Root || !Object)
        return false;
    const std::vector<TComponent*> tree = Objects(Root);
    return std::find(tree.begin(), tree.end(), Object) != tree.end();
}

std::vector<TComponent*> TsgDesignDocument::Objects(TsgObject* Root) {
    std::vector<TComponent*> tree;
    if (!Root)
        return tree;
    tree.push_back(Root);
    CollectTree(Root, Root, tree);
    return tree;
}

void TsgDesignDocument::Adopt(TsgObject* Root) {
    if (!Root)
        return;
    std::vector<TComponent*> tree;
    CollectTree(Root, Root, tree);
    if (std::all_of(tree.begin(), tree.end(), [Root](TComponent* o) { return o->Owner() == Root; }))
        return;
    // A change of owner tells the old owner's components that the object went, and they drop
    // their references to it: a moved object's references to others lose their other side (a
    // binding source forgets the control it feeds) and references to a moved object lose
    // themselves. Nothing went, so every reference of a moved object is set again whole, and
    // every other one that was dropped is set again.
    std::vector<TReference> references;
    for (TComponent* holder : tree)
        CollectReferences(holder, holder, references, 0);
    std::unordered_set<TComponent*> moved;
    for (TComponent* object : tree) {
        if (object->Owner() == Root)
            continue;
        const AnsiString name = FreeName(Root, object);
        if (name != object->Name())
            object->SetName(name);
        Root->InsertComponent(object);
        moved.insert(object);
    }
    for (const TReference& ref : references) {
        const bool dropped = ref.Property->GetObject(*ref.Holder) != ref.Value;
        if (!dropped && !moved.count(ref.Object))
            continue;
        if (!dropped)
            ref.Property->SetObject(*ref.Holder, nullptr);
        ref.Property->SetObject(*ref.Holder, ref.Value);
    }
}

TsgObject* TsgDesignDocument::Open(TsgCustomScene* Scene, TStream& Stream) {
    TMemoryStream binary;
    sgSceneBinary(Stream, binary);

    const AnsiString className = RootClassName(binary);
    const TClassInfo* info = GetClass(className);
    if (!info || !info->CreateComponent)
        throw EClassNotFound(AnsiString("Class ") + className + " not found");
    std::unique_ptr<TComponent> instance(info->CreateComponent(Scene));
    auto* root = dynamic_cast<TsgObject*>(instance.get());
    if (!root || !root->Visual())
        throw EReadError(AnsiString("The root ") + className + " is no visual object");

    // No error handler: anything the reader would otherwise skip (an unknown class or property,
    // a value refused) is a part of the file a later save would lose, so the read fails instead,
    // naming that part.
    TReader reader(binary);
    // A reference that names nothing is read as the other tools read it, empty, and said.
    sgSayReferencesNotFound(reader);
    std::map<std::pair<TComponent*, std::string>, AnsiString> handlers;
    reader.OnKeepMethodName = [&handlers](TReader&, TPersistent* instance, const AnsiString& event,
                                          const AnsiString& handler) {
        auto* component = dynamic_cast<TComponent*>(instance);
        if (!component)
            return false;
        handlers[{component, event.c_str()}] = handler;
        return true;
    };
    // The tree is the design scene's owner's, so each animation stays as the file has it,
    // neither started nor moved to its end, for a save to keep (TsgAnimation::Loaded).
    reader.ReadRootComponent(root);
    instance.release();
    for (auto& [key, handler] : handlers) {
        key.first->FreeNotification(this);
        FHandlers[key] = handler;
    }
    std::vector<TComponent*> tree{root};
    CollectTree(root, root, tree);
    for (TComponent* object : tree) {
        auto* layout = dynamic_cast<TsgScaledLayout*>(object);
        if (!layout || (layout->OriginalWidth() == layout->Width() &&
                        layout->OriginalHeight() == layout->Height()))
            continue;
        layout->FreeNotification(this);
        FReadScales[layout] = {layout->Width(), layout->Height(), layout->OriginalWidth(),
                               layout->OriginalHeight()};
    }
    Scene->AddObject(root);
    Scene->AddUpdateRect(TsgRect{0, 0, 65535, 65535});
    return root;
}

void TsgDesignDocument::Save(TsgObject* Root, const std::string& Path, bool Binary) {
    if (!Root)
        throw EWriteError("There is no scene to save");
    Adopt(Root);
    std::vector<TComponent*> tree{Root};
    CollectTree(Root, Root, tree);
    for (TComponent* object : tree)
        CheckFinite(object, object->Name().IsEmpty() ? object->ClassName() : object->Name(), 0);
    // The design sizes read back for the writer, and the designer's (the box's) again after.
    std::vector<TsgScaledLayout*> rescaled;
    for (auto& [layout, read] : FReadScales)
        if (layout->Width() == read.Width && layout->Height() == read.Height &&
            std::find(tree.begin(), tree.end(), layout) != tree.end()) {
            layout->SetOriginalWidth(read.OriginalWidth);
            layout->SetOriginalHeight(read.OriginalHeight);
            rescaled.push_back(layout);
        }
    TMemoryStream bytes;
    try {
        TWriter writer(bytes);
        writer.OnFindMethodName = [this](TPersistent* instance, const AnsiString& event) {
            auto* component = dynamic_cast<TComponent*>(instance);
            return component ? KeptHandler(component, event) : AnsiString();
        };
        writer.WriteRootComponent(Root);
    } catch (...) {
        FollowBoxes(rescaled);
        throw;
    }
    FollowBoxes(rescaled);
    bytes.SetPosition(0);
    TAtomicFileStream out(Path);
    if (Binary) {
        out.CopyFrom(bytes, bytes.Size());
    } else {
        ObjectBinaryToText(bytes, out);
    }
    out.Commit();
}

AnsiString TsgDesignDocument::KeptHandler(TComponent* Instance, const AnsiString& Event) const {
    auto it = FHandlers.find({Instance, Event.c_str()});
    return it == FHandlers.end() ? AnsiString() : it->second;
}

void TsgDesignDocument::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    for (auto it = FHandlers.begin(); it != FHandlers.end();)
        it = it->first.first == AComponent ? FHandlers.erase(it) : std::next(it);
    for (auto it = FReadScales.begin(); it != FReadScales.end();)
        it = static_cast<TComponent*>(it->first) == AComponent ? FReadScales.erase(it)
                                                               : std::next(it);
}
