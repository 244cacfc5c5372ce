// The stream entry points of the object tree: text and binary forms, with and without an owner.
// Whatever they build is freed again through its owner or directly; the sanitizers see the rest.
// The same bytes also serve as the style sheet of a scene that loads them and paints: the
// controls they hold wear the styles they hold, so a style may name itself or any control.
#include "SceneUnitsFuzz.h"

#include "scene/core/Sg_scene_offscreen.h"

#include "platform/rtl/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384)
        return 0;
    RegisterEverySceneUnit();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        TStringStream text{AnsiString(bytes)};
        delete CreateObjectFromStream(nullptr, text);
    }
    {
        TComponent owner(nullptr);
        TStringStream text{AnsiString(bytes)};
        if (TsgObject* root = CreateObjectFromStream(&owner, text)) {
            std::unique_ptr<TsgObject> clone(root->Clone(nullptr));
            TStringStream out;
            clone->SaveToStream(out);
        }
    }
    {
        TBytesStream binary(std::vector<uint8_t>(data, data + size));
        delete CreateObjectFromBinStream(nullptr, binary);
    }
    {
        TStringStream sheet{AnsiString(bytes)};
        FreeDefaultStyles();
        DefaultStyles = CreateObjectFromStream(nullptr, sheet);
        if (DefaultStyles) {
            TsgOffscreenScene scene(nullptr, 64, 48);
            TStringStream text{AnsiString(bytes)};
            if (TsgObject* root = CreateObjectFromStream(&scene, text))
                scene.AddObject(root);
            scene.InvalidateAll();
            scene.PaintScene(0xFFFFFFFF);
        }
        FreeDefaultStyles();
    }
    {
        TStringStream text{AnsiString(bytes)};
        std::unique_ptr<TStringStream> root;
        std::vector<std::unique_ptr<TStringStream>> parts;
        SplitObjectsInStream(text, root, parts);
    }
    return 0;
}
