#include "scene/design/Sg_dsgn_subtree.h"

#include "scene/core/Sg_scene_host.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_object.h"
#include "scene/core/Sg_scene_streams.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/win/DebugOutput.h"

#include <unordered_set>

AnsiString sgDesignCopyText(TsgObject* Object) {
    TMemoryStream binary;
    {
        TWriter writer(binary);
        writer.OnReferenceName = [Object](TComponent* component, AnsiString& name) {
            if (component != Object && !component->Name().IsEmpty())
                name = component->Name();
        };
        writer.WriteRootComponent(Object);
    }
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(binary, text);
    return text.DataString();
}

TsgObject* TsgDesignTreeReader::Read(TStream& Stream, TComponent* Owner) {
    FTree = nullptr;
    FNotFound.clear();
    FSceneNames.clear();
    FSceneGathered = false;
    TsgObject* tree = nullptr;
    try {
        TMemoryStream binary;
        sgSceneBinary(Stream, binary);
        tree = CreateRootInstance(Owner, binary);
        TReader reader(binary);
        // The root is one of Owner's objects and is named in the scene. The objects inside are
        // the root's, under the names they were written with, so the reader finds the tree's own
        // references among them before it asks the scene.
        reader.OnSetName = [tree](TReader&, TComponent* component, AnsiString& name) {
            if (component == tree)
                name = AnsiString();
        };
        reader.OnFindReference = [this](TReader&, const AnsiString& name) {
            return FindInScene(name);
        };
        reader.OnReferenceNotFound = [this](TReader&, TComponent* component, TPersistent* instance,
                                            const AnsiString& property, const AnsiString& name) {
            FNotFound.push_back({component, instance, property, name});
        };
        reader.OnError = [](TReader&, const AnsiString& message, bool& handled) {
            handled = true;
            OutputDebugStringA((AnsiString("Toolkit load skipped: ") + message).c_str());
        };
        reader.ReadRootComponent(tree);
    } catch (...) {
        if (tree)
            tree->Free();
        FNotFound.clear();
        return nullptr;
    }
    // The names served the references; the designer gives the tree names of the scene.
    for (int i = tree->ComponentCount() - 1; i >= 0; --i)
        tree->Components(i)->SetName(AnsiString());
    FTree = tree;
    return tree;
}

void TsgDesignTreeReader::SayNotFound() {
    // Loaded may have freed an object of the tree: only those still in it, or still its root's,
    // are asked their names.
    std::unordered_set<TComponent*> alive;
    if (FTree) {
        for (TComponent* object : TsgDesignDocument::Objects(FTree))
            alive.insert(object);
        for (int i = 0; i < FTree->ComponentCount(); ++i)
            alive.insert(FTree->Components(i));
    }
    for (const TNotFound& missing : FNotFound)
        if (alive.count(missing.Component))
            sgNotice(sgReferenceNotFoundText(missing.Component, missing.Instance, missing.Property,
                                             missing.Name));
    FNotFound.clear();
}

TComponent* TsgDesignTreeReader::FindInScene(const AnsiString& Name) {
    if (!FSceneGathered) {
        FSceneGathered = true;
        for (int i = 0; FScene && i < FScene->Count(); ++i)
            for (TComponent* object : TsgDesignDocument::Objects(FScene->GetChildrenObject(i)))
                if (!object->Name().IsEmpty())
                    FSceneNames.emplace(object->Name().str(), object);
    }
    const auto found = FSceneNames.find(Name.str());
    return found == FSceneNames.end() ? nullptr : found->second;
}
