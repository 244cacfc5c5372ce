/*
 * Reads a scene stream, in either text or binary form, by first turning it into its binary form in
 * memory and then handing that to a TReader. The reader gets two handlers: one reports each
 * unresolved reference as a scene notice, and one keeps every event-handler name. sgReadVisualTree
 * builds on sgReadSceneFile. It puts the caller's stream back where it was and hands over the tree
 * only when the root is a visual TsgObject.
 */
#include "scene/design/Sg_scene_file.h"

#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_object.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

void sgSceneBinary(TStream& Stream, TMemoryStream& Binary) {
    // The form is tested at the stream's current position. Binary input is copied from that
    // position to the stream's end.
    if (TestStreamFormat(Stream) == sofText)
        ObjectTextToBinary(Stream, Binary);
    else
        Binary.CopyFrom(Stream, Stream.Size() - Stream.Position());
    // The reader starts reading at Binary's position, so Binary is rewound once both branches have
    // written into it.
    Binary.SetPosition(0);
}

AnsiString sgReferenceNotFoundText(TComponent* Component, TPersistent* Instance,
                                   const AnsiString& Property, const AnsiString& Name) {
    // For example, a component named Panel1 holding a reference in its part of class TBrush gives
    // "Panel1 (its TBrush).Image names Tex, which the scene does not hold; …". When Component is
    // nullptr, Instance must not be nullptr, because its class name is the only one available.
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
    // Answering true for every handler name lets the read go on without looking up any method.
    reader.OnKeepMethodName = [](TReader&, TPersistent*, const AnsiString&, const AnsiString&) {
        return true;
    };
    return reader.ReadRootComponent(Root);
}

std::unique_ptr<TsgObject> sgReadVisualTree(TStream& Stream, const AnsiString& FileName) {
    const int64_t start = Stream.Position();
    // The unique_ptr owns the tree until the check below, so a tree refused by the throw is
    // deleted rather than leaked.
    std::unique_ptr<TComponent> tree(sgReadSceneFile(Stream, nullptr));
    // The stream is restored before the check, so the position comes back even when the root is
    // refused.
    Stream.SetPosition(start);
    auto* root = dynamic_cast<TsgObject*>(tree.get());
    if (!root || !root->Visual())
        throw EReadError(FileName + ": the root " + tree->ClassName() + " is no visual object");
    // Ownership moves from the TComponent pointer to one typed as TsgObject. release() stops the
    // first owner from deleting the same object a second time.
    tree.release();
    return std::unique_ptr<TsgObject>(root);
}
