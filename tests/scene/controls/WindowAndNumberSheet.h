// The windows, knobs and numeric boxes in a real (offscreen) form: a sheet of small styles with
// the parts those controls fill, and a fixture that logs their events.
#pragma once

#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"

#include "support/SceneWindowTest.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scenewindowtest {

// The sheet in the text form of a component stream: "hudwindowstyle" (back, caption with text,
// stroke, close, sizegrip), "anglebuttonstyle" (tick, text, tracktext), "numberboxstyle" and
// "spinboxstyle" (content; minusbutton and plusbutton on the left and right of the spin box).
std::string SheetText();

// Windows, knobs and number boxes on the small sheet, in a 300 x 200 form that owns its scene,
// with every press, click, key and text pumped at once.
class SceneWindowTest : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override;

    template <class T>
    T* Add(const char* name, float x, float y, float w, float h) {
        auto* c = new T(nullptr);
        c->SetName(name);
        root->AddObject(c);
        c->SetBounds(x, y, w, h);
        return c;
    }
    // Appends "<name> <what>" to the log; bind it to events with Watch.
    void Log(TObject* Sender, const std::string& what);
    TNotifyEvent Watcher(const char* what);
    // A notify handler that logs "<sender name> <what>".
    struct TLogger {
        SceneWindowTest* Test;
        std::string What;
        void Fire(TObject* Sender) { Test->Log(Sender, What); }
    };

    TsgBackground* root = nullptr;
    std::vector<std::string> log;

private:
    std::vector<std::unique_ptr<TLogger>> loggers;
};

} // namespace scenewindowtest
