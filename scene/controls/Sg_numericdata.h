// The data a binding hands to the controls that hold one number (scroll bars, tracks, progress
// bars, number boxes, angle buttons): an event becomes the control's OnChange when it has one;
// a text becomes its value. Every text such a control gives out reads back, the words it writes
// for the infinities included; an empty text (a bound label that shows nothing yet) binds as no
// change, so that a stream holding one still loads.
#pragma once

#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <limits>

// The longest text a number is read from, blanks around it included: far longer than any number
// a control writes or a user types. A longer text is no number and is refused at the cost of its
// start, not copied and tried whole by every control bound to it.
inline constexpr int sgLongestNumberText = 1000;

// The number Value carries, when it carries one.
inline bool sgNumericData(const TsgVariant& Value, float& Number) {
    if (Value.Length() > sgLongestNumberText)
        return false;
    double number = 0;
    const UnicodeString text = Value.Trim();
    if (text == u"INF" || text == u"-INF")
        number = (text == u"INF" ? 1 : -1) * std::numeric_limits<double>::infinity();
    else if (!TryStrToFloat(text, number))
        return false;
    Number = static_cast<float>(number);
    return !std::isnan(Number);
}

// Quiet: a text that is no number is dropped, as by the boxes users type into; otherwise it is
// refused with the conversion's error, so that whoever hands a bar a wrong value hears of it. An
// empty text is no change either way.
template <class TControl>
void sgSetNumericData(TControl& Control, const TsgVariant& Value, bool Quiet) {
    if (VarIsEvent(Value)) {
        if constexpr (requires { Control.OnChange; })
            Control.OnChange = TNotifyEvent::FromMethod(VariantToEvent(Value));
        return;
    }
    float number = 0;
    if (sgNumericData(Value, number))
        Control.SetValue(number);
    else if (Quiet)
        return;
    else if (Value.Length() > sgLongestNumberText)
        // The conversion's error, quoting the start of the text as a notice would.
        throw EConvertError(UnicodeString(u"'") +
                            UnicodeString::FromUtf8(sgNoticeQuote(Value).str()) +
                            u"' is not a valid floating point value");
    else if (!Value.Trim().IsEmpty())
        StrToFloat(Value);
}

// A new viewport of a control that scrolls through a range (scroll bars, tracks): never longer
// than the range, and the value moved back through SetValue, so that the move is heard, where the
// viewport would reach past the end. Their SetMax steps are kept apart: each orders them its way.
template <class TControl>
void sgSetViewportSize(TControl& Control, float& ViewportSize, float Value) {
    if (Value == ViewportSize)
        return;
    ViewportSize = Value;
    if (ViewportSize > Control.Max() - Control.Min())
        ViewportSize = Control.Max() - Control.Min();
    if (Control.Max() - ViewportSize < Control.Value())
        Control.SetValue(Control.Max() - ViewportSize);
    Control.Realign();
}
