#include "scene/design/Sg_scene_file.h"

#include "scene/core/Sg_scene_object.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

void sgSceneBinary(TStream& Stream, TMemoryStream& Binary) {
    if (TestStreamFormat(Stream) == sofText)
        ObjectTextToBinary(Stream, Binary);
    else
        Binary.CopyFrom(Stream, Stream.Size() - Stream.Position());
    Binary.SetPosition(0);
}

TComponent* sgReadSceneFile(TStream& Stream, TComponent* Root) {
    TMemoryStream binary;
    sgSceneBinary(Stream, binary);
    TReader reader(binary);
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
