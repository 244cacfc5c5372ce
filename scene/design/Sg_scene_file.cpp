#include "scene/design/Sg_scene_file.h"

#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_object.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

AnsiString sgRootClassName(TStream& Binary) {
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

void sgSceneBinary(TStream& Stream, TMemoryStream& Binary) {
    if (TestStreamFormat(Stream) == sofText)
        ObjectTextToBinary(Stream, Binary);
    else
        Binary.CopyFrom(Stream, Stream.Size() - Stream.Position());
    Binary.SetPosition(0);
}

AnsiString sgReferenceNotFoundText(TComponent* Component, TPersistent* Instance,
                                   const AnsiString& Property, const AnsiString& Name) {
    AnsiString object =
        Component ? (Component->Name().IsEmpty() ? Component->ClassName() : Component->Name())
                  : Instance->ClassName();
    // A reference held by a part of the object (a brush's resource) names the part's class.
    if (Component && static_cast<TPersistent*>(Component) != Instance)
        object += AnsiString(" (its ") + Instance->ClassName() + ")";
    return object + "." + Property + " names " + Name +
           ", which the scene does not hold; the reference is left empty";
}

void sgSayReferencesNotFound(TReader& Reader) {
    Reader.OnReferenceNotFound = [](TReader&, TComponent* Component, TPersistent* Instance,
                                    const AnsiString& Property, const AnsiString& Name) {
        sgNotice(sgReferenceNotFoundText(Component, Instance, Property, Name));
    };
}

TComponent* sgReadSceneFile(TStream& Stream, TComponent* Root) {
    TMemoryStream binary;
    sgSceneBinary(Stream, binary);
    TReader reader(binary);
    sgSayReferencesNotFound(reader);
    reader.OnKeepMethodName = [](TReader&, TPersistent*, const AnsiString&, const AnsiString&) {
        return true;
    };
    return reader.ReadRootComponent(Root);
}

std::unique_ptr<TsgObject> sgReadVisualTree(TStream& Stream, const AnsiString& FileName) {
    const int64_t start = Stream.Position();
    std::unique_ptr<TComponent> tree(sgReadSceneFile(Stream, nullptr));
    Stream.SetPosition(start);
    auto* root = dynamic_cast<TsgObject*>(tree.get());
    if (!root || !root->Visual())
        throw EReadError(FileName + ": the root " + tree->ClassName() + " is no visual object");
    tree.release();
    return std::unique_ptr<TsgObject>(root);
}

TsgObject* sgReadVisualTreeInto(TStream& Stream, const AnsiString& FileName,
                                TsgCustomScene& Scene) {
    TMemoryStream binary;
    sgSceneBinary(Stream, binary);
    const AnsiString className = sgRootClassName(binary);
    const TClassInfo* info = GetClass(className);
    if (!info || !info->CreateComponent)
        throw EClassNotFound(AnsiString("Class ") + className + " not found");
    std::unique_ptr<TComponent> instance(info->CreateComponent(nullptr));
    auto* root = dynamic_cast<TsgObject*>(instance.get());
    if (!root || !root->Visual())
        throw EReadError(FileName + ": the root " + className + " is no visual object");
    // The scene is drawn whole once the tree is in: nothing of it is drawn while it is read.
    TsgUpdateSuppression suppressed(&Scene, false);
    Scene.AddObject(root);
    try {
        sgReadSceneFile(binary, root);
    } catch (...) {
        Scene.RemoveObject(root);
        throw;
    }
    instance.release();
    return root;
}
