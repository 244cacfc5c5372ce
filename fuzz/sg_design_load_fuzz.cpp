// Feeds arbitrary bytes to the designer's loader: a scene on a form being designed reads the
// tree, as the design tool opens a file, and writes it back as the designer saves it. Design
// time takes its own paths through loading (no style is applied, hidden objects stay in the
// tree), which the run-time loaders never reach. The same bytes are then loaded under that tree
// as the designer loads a file or pastes: their references are looked for among their own
// objects and the scene's, and those found nowhere are said.
#include "SceneUnitsFuzz.h"

#include "scene/design/Sg_dsgn_subtree.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Trees grow with the input; a few kilobytes reach every property kind.
    if (size > 16384)
        return 0;
    static const bool registered = (RegisterEverySceneUnit(), RegisterSgDesignUnit(), true);
    (void)registered;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TComponent designed(nullptr);
    designed.SetDesigning(true);
    try {
        TsgScene scene(&designed);
        TStringStream text{AnsiString(bytes)};
        if (TsgObject* root = scene.LoadObjectFromStream(text)) {
            TStringStream saved;
            root->SaveToStream(saved);
        }
        TsgDesignTreeReader reader(&scene);
        TStringStream loaded{AnsiString(bytes)};
        if (TsgObject* tree = reader.Read(loaded, &designed)) {
            if (TsgObject* root = scene.Root())
                tree->SetParent(root);
            else
                scene.AddObject(tree);
            reader.SayNotFound();
        }
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
    return 0;
}
