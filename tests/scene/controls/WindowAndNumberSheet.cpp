/*
 * Builds a small style sheet as text in the component-stream form, and sets up a fixture that
 * loads it into a scene. Part and Root write "object … end" blocks, each with a ResourceName and
 * HitTest = False. Part blocks nest by the indent string passed in, and SheetText joins them under
 * one TsgBackground. SetUp loads that sheet, moves the clock, opens a 300 x 200 form and adds a
 * client-aligned background root for the tests' controls. Log and Watcher let a test bind notify
 * events that append "<name> <what>" to the log.
 */
#include "WindowAndNumberSheet.h"

namespace scenewindowtest {

namespace {

// Body lines must carry their own indent, two spaces past indent. For example, Part("TsgText",
// "text") gives "    object TsgText\n      ResourceName = 'text'\n      HitTest = False\n
// end\n".
std::string Part(const char* cls, const char* name, const std::string& body = "",
                 const std::string& indent = "    ") {
    return indent + "object " + cls + "\n" + indent + "  ResourceName = '" + name + "'\n" + indent +
           "  HitTest = False\n" + body + indent + "end\n";
}

// Each style sits two spaces in as a child of the background, so its parts need the four-space
// indent that Part uses by default.
std::string Root(const char* name, const std::string& parts) {
    return "  object TsgRectangle\n    ResourceName = '" + std::string(name) +
           "'\n    HitTest = False\n" + parts + "  end\n";
}

} // namespace

std::string SheetText() {
    std::string text = "object TsgBackground\n";
    text += Root(
        "hudwindowstyle",
        Part("TsgRectangle", "back", "      Align = vaContents\n") +
            Part("TsgRectangle", "caption",
                 "      Align = vaTop\n      Height = 22\n" +
                     Part("TsgText", "text", "        Align = vaClient\n", "      ")) +
            Part("TsgRectangle", "stroke", "      Align = vaContents\n") +
            "    object TsgCloseButton\n      ResourceName = 'close'\n"
            "      Width = 16\n      Height = 16\n    end\n"
            "    object TsgSizeGrip\n      ResourceName = 'sizegrip'\n"
            "      Position.Point = '(186,136)'\n      Width = 14\n      Height = 14\n    end\n");
    text += Root("anglebuttonstyle",
                 Part("TsgRectangle", "tick",
                      "      Align = vaCenter\n      Width = 2\n      Height = 12\n") +
                     Part("TsgText", "text") + Part("TsgText", "tracktext"));
    // The same content block is reused as the only part of numberboxstyle and as the last part of
    // spinboxstyle.
    const std::string content = Part("TsgContent", "content", "      Align = vaClient\n");
    text += Root("numberboxstyle", content);
    text += Root("spinboxstyle", "    object TsgSpeedButton\n      ResourceName = 'minusbutton'\n"
                                 "      Align = vaLeft\n      Width = 18\n    end\n"
                                 "    object TsgSpeedButton\n      ResourceName = 'plusbutton'\n"
                                 "      Align = vaRight\n      Width = 18\n    end\n" +
                                     content);
    text += Root("speedbuttonstyle", "");
    text +=
        "  object TsgEllipse\n    ResourceName = 'CloseButtonStyle'\n    HitTest = False\n  end\n";
    text +=
        "  object TsgRectangle\n    ResourceName = 'sizegripstyle'\n    HitTest = False\n  end\n";
    // The final "end" closes the TsgBackground opened on the first line, and every Root block sits
    // inside it.
    return text + "end\n";
}

void SceneWindowTest::SetUp() {
    RegisterSgControlsUnit();
    RegisterSgTextboxUnit();
    UseSheet(SheetText());
    clock.Advance(9000);
    clock.AutoAdvance = false;
    PumpEachInput = true;
    OpenWindow({.Width = 300, .Height = 200}, TSceneOwner::Form);
    root = AddRoot<TsgBackground>(false);
    // The root fills the form's client area, so children added with Add are placed in form
    // coordinates.
    root->SetAlign(vaClient);
    ShowWindow();
}

// A sender that is not a TComponent, including null, is logged under "?", for example "? click".
void SceneWindowTest::Log(TObject* Sender, const std::string& what) {
    auto* c = dynamic_cast<TComponent*>(Sender);
    log.push_back((c ? std::string(c->Name().c_str()) : std::string("?")) + " " + what);
}

TNotifyEvent SceneWindowTest::Watcher(const char* what) {
    // Each logger lives on the heap, so the bound pointer stays valid when loggers grows. It also
    // lives as long as the fixture.
    loggers.push_back(std::make_unique<TLogger>(TLogger{this, what}));
    return TNotifyEvent::Bind<&TLogger::Fire>(loggers.back().get());
}

} // namespace scenewindowtest
