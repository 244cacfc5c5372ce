/*
 * Builds the small style the text box tests wear, and the fixture's set-up and tear-down. The
 * style is built once per process and registered as a resource. Each test then creates a 200 by 40
 * offscreen scene and a box inside it that names that style. The box's change, tracking and typing
 * events are bound to counters, and the box is given focus. Tear-down deletes the scene and
 * empties the clipboard so that copied text cannot leak into the next test.
 */
#include "HeadlessTextBox.h"

#include "scene/core/Sg_objects.h"

#include <cstdlib>

DBI_PUBLISH(TsgPaintableTextBox) {}

namespace {
// The window tests open real windows on SDL's offscreen driver, chosen before video starts.
const bool textBoxOffscreenVideo = (setenv("DBI_VIDEO_DRIVER", "offscreen", 1), true);
} // namespace

// The static lambda runs on the first call only. Later calls return the same root, so AddResource
// registers it once. The content part at 3,2 with size 94 by 17 leaves 3 on each side of the 100
// width and 2 above and below within the 21 height.
TsgObject* TextBoxTestStyle() {
    static TsgObject* style = [] {
        auto* root = new TsgRectangle(nullptr);
        root->SetResourceName(u"testtextboxstyle");
        root->SetBounds(0, 0, 100, 21);
        root->SetHitTest(false);
        auto* content = new TsgContent(root);
        content->SetResourceName(u"content");
        content->SetBounds(3, 2, 94, 17);
        content->SetHitTest(false);
        root->AddObject(content);
        auto* selection = new TsgBrushObject(root);
        selection->SetResourceName(u"selection");
        selection->Brush()->SetSolidColor(0xFF00FF00);
        root->AddObject(selection);
        auto* foreground = new TsgBrushObject(root);
        foreground->SetResourceName(u"foreground");
        foreground->Brush()->SetSolidColor(0xFF102030);
        root->AddObject(foreground);
        AddResource(root);
        return root;
    }();
    return style;
}

void TextBoxTest::SetUp() {
    RegisterSgSceneUnit();
    RegisterSgTextboxUnit();
    // This call is needed for its side effect: the style must exist before SetResource names it.
    TextBoxTestStyle();
    scene = new TsgOffscreenScene(nullptr, 200, 40);
    box = new TsgPaintableTextBox(scene);
    box->SetResource(u"testtextboxstyle");
    scene->AddObject(box);
    box->ApplyResource();
    box->OnChange = TNotifyEvent::Bind<&TextBoxTest::Changed>(this);
    box->OnChangeTracking = TNotifyEvent::Bind<&TextBoxTest::Tracked>(this);
    box->OnTyping = TNotifyEvent::Bind<&TextBoxTest::Typed>(this);
    // The headless scene only records its focus; the box enters it as a window's scene makes it.
    scene->SetFocused(box);
    box->EnterFocus();
}

void TextBoxTest::TearDown() {
    delete scene;
    Clipboard()->Clear();
}

// Produces output such as "abc caret 2 sel 1+1": the text, then the caret index, then the
// selection start and length.
std::string TextBoxTest::State() const {
    return box->Text().ToUtf8() + " caret " + std::to_string(box->CaretPosition()) + " sel " +
           std::to_string(box->SelStart()) + "+" + std::to_string(box->SelLength());
}
