// The toolkit's calls that save a whole file, through the checks every such call must pass.
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_classes_storage.h"
#include "scene/core/Sg_classes_widestrings.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_lang.h"
#include "scene/core/Sg_scene_resources.h"

#include "support/WholeFileSaves.h"

namespace {

// Turns the harness's path into a UnicodeString by reading it as UTF-8.
UnicodeString SceneSaveName(const std::string& path) {
    return UnicodeString::FromUtf8(path);
}

// Each entry gives a name, a file name and a saver that writes to the given path; savers whose
// calls return nothing report true.
const testsupport::WholeFileSave kSceneSaves[] = {
    {"PictureFilter", "picture.png",
     [](const std::string& path) {
         TsgBitmap bitmap(4, 3);
         TsgFilterGdiPlus filter;
         return filter.SaveToFile(SceneSaveName(path), bitmap, UnicodeString());
     }},
    {"WideStrings", "lines.txt",
     [](const std::string& path) {
         TsgWideStringList lines;
         lines.Add(u"first");
         lines.SaveToFile(SceneSaveName(path));
         return true;
     }},
    {"WideStringsAnsi", "lines.txt",
     [](const std::string& path) {
         TsgWideStringList lines;
         lines.Add(u"first");
         lines.SaveToAnsiFile(SceneSaveName(path));
         return true;
     }},
    {"Storage", "values.txt",
     [](const std::string& path) {
         TsgStorage store;
         store.GetValues(u"Width")->SetAsInteger(30);
         store.SaveToFile(SceneSaveName(path));
         return true;
     }},
    {"Languages", "texts.lng",
     [](const std::string& path) {
         TsgLang lang(nullptr);
         lang.SetAutoSelect(false);
         lang.Original()->Add(u"Cancel");
         lang.SaveToFile(SceneSaveName(path));
         return true;
     }},
    {"StyleTree", "style.bin",
     [](const std::string& path) {
         // Called before the text is parsed, since the text names TsgVisualObject; a null Root
         // after SetText means nothing was built, and the entry reports failure without saving.
         RegisterSgSceneUnit();
         TsgResources style(nullptr);
         style.Resource().SetText(u"object TsgVisualObject\n  Width = 30.0\nend\n");
         if (!style.Root)
             return false;
         style.SaveToBinFile(SceneSaveName(path));
         return true;
     }},
};

WHOLE_FILE_SAVE_TESTS(SceneWholeFileSaves, kSceneSaves);

} // namespace
