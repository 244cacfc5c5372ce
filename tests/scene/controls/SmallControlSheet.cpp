/*
 * Builds the text of a small style sheet and installs it as the default style sheet by reading
 * that text into an object tree. Each style is a rectangle with a 'text' part, and some styles add
 * one more named part. The same file supplies test helpers that read a published property back in
 * its stream spelling, create an object of a registered class, and register the toolkit's units.
 * UseSmallSheet must run before controls apply their styles, and DropSheet frees the default
 * styles again.
 */
#include "SmallControlSheet.h"

#include "platform/rtl/MemoryStream.h"

namespace controlstest {

namespace {

// A rectangle style holding a text part; Extra goes inside the style after the text.
std::string Style(const std::string& name, const std::string& extra = "") {
    // Each style is a rectangle with no hit test whose first child is a client-aligned part named
    // 'text'. Extra goes after that child and before the style's own 'end', so it must already be
    // indented four spaces and close its own objects.
    return "  object TsgRectangle\n    ResourceName = '" + name +
           "'\n    HitTest = False\n    object TsgText\n      ResourceName = 'text'\n"
           "      Align = vaClient\n      HitTest = False\n      Text = 'placeholder'\n    end\n" +
           extra + "  end\n";
}

// The checkbox and radio button styles both use this part named 'checkmark'. pathcheckboxstyle
// uses the same name but as a path instead.
std::string Checkmark() {
    return "    object TsgRectangle\n      ResourceName = 'checkmark'\n      HitTest = False\n"
           "    end\n";
}

} // namespace

std::string SheetText() {
    // Every style is a child of this one background object, so the 'end' appended on return has to
    // close this opening line.
    std::string text = "object TsgBackground\n";
    text += Style("labelstyle");
    text +=
        Style("valuelabelstyle", "    object TsgBrushObject\n      ResourceName = 'foreground'\n"
                                 "      Brush.Color = '#FF102030'\n    end\n");
    text += Style("hudlabelstyle", "    object TsgRectangle\n      ResourceName = 'foreground'\n"
                                   "    end\n");
    text += Style("panelstyle");
    text += Style("toolbarstyle");
    text += Style("statusbarstyle", "    object TsgRectangle\n      ResourceName = 'sizegrip'\n"
                                    "      Locked = True\n      HitTest = False\n    end\n");
    text += Style("buttonstyle");
    text += Style("hudbuttonstyle");
    text += Style("speedbuttonstyle");
    text += Style("colorbuttonstyle", "    object TsgRectangle\n      ResourceName = 'fill'\n"
                                      "    end\n");
    text +=
        Style("cornerbuttonstyle", "    object TsgRectangle\n      ResourceName = 'background'\n"
                                   "    end\n");
    text += Style("checkboxstyle", Checkmark());
    text += Style("pathcheckboxstyle", "    object TsgPath\n      ResourceName = 'checkmark'\n"
                                       "    end\n");
    text += Style("radiobuttonstyle", Checkmark());
    text += Style("groupboxstyle");
    // These last two entries have no text part, so they are written out directly instead of
    // through Style.
    text += "  object TsgEllipse\n    ResourceName = 'CloseButtonStyle'\n  end\n";
    text += "  object TsgRectangle\n    ResourceName = 'sizegripstyle'\n  end\n";
    return text + "end\n";
}

void UseSmallSheet() {
    RegisterSgControlsUnit();
    // Frees whatever default sheet is current before the new one takes its place.
    FreeDefaultStyles();
    TStringStream text{AnsiString(SheetText())};
    // The text stream is read into an object tree with no owner. It stays the default sheet until
    // DropSheet, or another UseSmallSheet, frees it.
    DefaultStyles = CreateObjectFromStream(nullptr, text);
}

void DropSheet() {
    FreeDefaultStyles();
}

} // namespace controlstest

#include "platform/classes/TypInfo.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_scrollbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_textbox.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_effects.h"

#include <cmath>

namespace controlstest {

std::string PropText(TPersistent* Instance, const char* Name) {
    TPersistent* target = nullptr;
    // The lookup only serves to learn the property's kind. The getters below are still called with
    // the original instance and name, not with the resolved target.
    const TPropInfo* p = FindPropertyPath(Instance, Name, target);
    // A missing property returns a marker string instead of failing, so a test that compares text
    // sees the mismatch.
    if (!p)
        return "(no property)";
    switch (p->Kind) {
    case TPropertyKind::Boolean:
        return GetOrdProp(Instance, Name) ? "True" : "False";
    case TPropertyKind::Enumeration:
        return GetEnumProp(Instance, Name).c_str();
    case TPropertyKind::Integer:
    case TPropertyKind::Int64:
        return std::to_string(GetOrdProp(Instance, Name));
    case TPropertyKind::Float: {
        const double v = GetFloatProp(Instance, Name);
        // Whole values print without a fraction: 20.0 gives '20', while 2.5 gives std::to_string's
        // '2.500000'.
        return v == std::floor(v) ? std::to_string(int64_t(v)) : std::to_string(v);
    }
    default:
        // Strings, and any kind not listed above, come from the string getter converted to UTF-8.
        return GetStrProp(Instance, Name).ToUtf8();
    }
}

TsgObject* MakeRegistered(const TClassInfo& Info) {
    // A class without a factory gives null, and nothing is created.
    TComponent* c = Info.CreateComponent ? Info.CreateComponent(nullptr) : nullptr;
    auto* o = dynamic_cast<TsgObject*>(c);
    // A created component that is not a TsgObject is freed here, so only scene objects reach the
    // caller, who then owns them.
    if (c && !o)
        c->Free();
    return o;
}

void RegisterToolkit() {
    RegisterSgSceneUnit();
    RegisterSgObjectsUnit();
    RegisterSgAniUnit();
    RegisterSgEffectsUnit();
    RegisterSgControlsUnit();
    RegisterSgLayoutsUnit();
    RegisterSgScrollBoxUnit();
    RegisterSgTreeViewUnit();
    RegisterSgTextboxUnit();
    RegisterSgTabControlUnit();
    RegisterSgListBoxUnit();
}

} // namespace controlstest
