#include "scene/design/Sg_dsgn_document.h"

#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_object.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

#include <iterator>
#include <memory>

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

} // namespace

TsgObject* TsgDesignDocument::Open(TsgCustomScene* Scene, TStream& Stream) {
    TMemoryStream binary;
    if (TestStreamFormat(Stream) == sofText)
        ObjectTextToBinary(Stream, binary);
    else
        binary.CopyFrom(Stream, Stream.Size() - Stream.Position());
    binary.SetPosition(0);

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
    std::map<std::pair<TComponent*, std::string>, AnsiString> handlers;
    reader.OnKeepMethodName = [&handlers](TReader&, TPersistent* instance, const AnsiString& event,
                                          const AnsiString& handler) {
        auto* component = dynamic_cast<TComponent*>(instance);
        if (!component)
            return false;
        handlers[{component, event.c_str()}] = handler;
        return true;
    };
    reader.ReadRootComponent(root);
    instance.release();
    for (auto& [key, handler] : handlers) {
        key.first->FreeNotification(this);
        FHandlers[key] = handler;
    }
    Scene->AddObject(root);
    Scene->AddUpdateRect(TsgRect{0, 0, 65535, 65535});
    return root;
}

void TsgDesignDocument::Save(TsgObject* Root, const std::string& Path, bool Binary) {
    if (!Root)
        throw EWriteError("There is no scene to save");
    TMemoryStream bytes;
    {
        TWriter writer(bytes);
        writer.OnFindMethodName = [this](TPersistent* instance, const AnsiString& event) {
            auto* component = dynamic_cast<TComponent*>(instance);
            return component ? KeptHandler(component, event) : AnsiString();
        };
        writer.WriteRootComponent(Root);
    }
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
}
