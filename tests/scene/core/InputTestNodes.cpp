/*
 * Implements the test node's dialog-key and context-menu hooks and the log's handlers, turning
 * each input event into one short text line that the tests compare as a whole list. A node writes
 * to whatever vector its Log points at, and the fixtures point it at the same log's Lines, so node
 * lines and handler lines mix in the order they arrive. Watch binds the handlers to this log
 * object by address. The helpers in the anonymous namespace give every line one fixed shape.
 */
#include "InputTestNodes.h"

#include <algorithm>
#include <cstdio>

// Published as controls publish it, so streams can carry a tab order.
DBI_PUBLISH(TsgInputTestNode) {
    using V = TsgInputTestNode;
    // The property's default is -1, and a value read from a stream goes through SetTabOrder.
    p.Integer("TabOrder", &V::TabOrder, &V::SetTabOrder, -1);
}
// The grip publishes nothing of its own; its grip role comes from IsgSizeGrip.
DBI_PUBLISH(TsgInputTestGrip) {}

namespace {

// A sender that is not a component is written as "?", so a line is still logged.
std::string NameOf(TObject* Sender) {
    auto* c = dynamic_cast<TComponent*>(Sender);
    return c ? std::string(c->Name().c_str()) : std::string("?");
}

// Any button other than left or right is written as "M".
std::string ButtonName(TMouseButton B) {
    return B == mbLeft ? "L" : B == mbRight ? "R" : "M";
}

// The letters always come in the order S, C, A, D, and no modifier gives "-"; a double-click press
// with no keys gives "D", as in "a down L D 10,10".
std::string ShiftText(TShiftState S) {
    std::string t;
    if (S.Contains(ssShift))
        t += "S";
    if (S.Contains(ssCtrl))
        t += "C";
    if (S.Contains(ssAlt))
        t += "A";
    if (S.Contains(ssDouble))
        t += "D";
    return t.empty() ? "-" : t;
}

// %g drops trailing zeros, so 10 prints as "10" and 19.5 as "19.5".
std::string Pt(float X, float Y) {
    char b[64];
    std::snprintf(b, sizeof b, "%g,%g", double(X), double(Y));
    return b;
}

// Virtual key, then the character after "#", then the modifiers: Return as a key gives "13 #0 -",
// and the character é gives "0 #233 -".
std::string KeyText(uint16_t Key, char16_t KeyChar, TShiftState Shift) {
    char b[64];
    std::snprintf(b, sizeof b, "%u #%u %s", unsigned(Key), unsigned(KeyChar),
                  ShiftText(Shift).c_str());
    return b;
}

} // namespace

// Only a nonzero TakesDialogKey equal to the key is taken: the node logs it and sets Key to 0,
// which the tests then see reaching the focused object as "keydown 0". Any other key goes to the
// base class unchanged.
void TsgInputTestNode::DialogKey(uint16_t& Key, TShiftState Shift) {
    if (TakesDialogKey != 0 && Key == TakesDialogKey) {
        if (Log)
            Log->push_back(std::string(Name().c_str()) + " dialogkey " + std::to_string(Key));
        Key = 0;
        return;
    }
    TsgVisualObject::DialogKey(Key, Shift);
}

// The position logged is the screen point the scene passes, not a point in the node's own space.
void TsgInputTestNode::ContextMenu(const TsgPoint& P) {
    if (Log)
        Log->push_back(std::string(Name().c_str()) + " menu " + Pt(P.X, P.Y));
}

// Replaces whatever handlers the node had for these eleven events.
void TsgInputLog::Watch(TsgVisualObject* node) {
    node->EditEvents().OnClick = TNotifyEvent::Bind<&TsgInputLog::Click>(this);
    node->EditEvents().OnDblClick = TNotifyEvent::Bind<&TsgInputLog::DblClick>(this);
    node->EditEvents().OnMouseEnter = TNotifyEvent::Bind<&TsgInputLog::Enter>(this);
    node->EditEvents().OnMouseLeave = TNotifyEvent::Bind<&TsgInputLog::Leave>(this);
    node->EditEvents().OnFocus = TNotifyEvent::Bind<&TsgInputLog::Focus>(this);
    node->EditEvents().OnMouseDown = TsgMouseEvent::Bind<&TsgInputLog::Down>(this);
    node->EditEvents().OnMouseUp = TsgMouseEvent::Bind<&TsgInputLog::Up>(this);
    node->EditEvents().OnMouseMove = TsgMouseMoveEvent::Bind<&TsgInputLog::Move>(this);
    node->EditEvents().OnMouseWheel = TsgMouseWheelEvent::Bind<&TsgInputLog::Wheel>(this);
    node->EditEvents().OnKeyDown = TsgKeyEvent::Bind<&TsgInputLog::KeyDown>(this);
    node->EditEvents().OnKeyUp = TsgKeyEvent::Bind<&TsgInputLog::KeyUp>(this);
}

void TsgInputLog::Click(TObject* S) {
    Lines.push_back(NameOf(S) + " click");
}
void TsgInputLog::DblClick(TObject* S) {
    Lines.push_back(NameOf(S) + " dblclick");
}
void TsgInputLog::Enter(TObject* S) {
    Lines.push_back(NameOf(S) + " enter");
}
void TsgInputLog::Leave(TObject* S) {
    Lines.push_back(NameOf(S) + " leave");
}
// One event serves both gain and loss of focus; the state is read from the sender when the handler
// runs, and a sender that is not a visual object logs "unfocus".
void TsgInputLog::Focus(TObject* S) {
    auto* v = dynamic_cast<TsgVisualObject*>(S);
    Lines.push_back(NameOf(S) + (v && v->IsFocused() ? " focus" : " unfocus"));
}
void TsgInputLog::Down(TObject* S, TMouseButton B, TShiftState Sh, float X, float Y) {
    Lines.push_back(NameOf(S) + " down " + ButtonName(B) + " " + ShiftText(Sh) + " " + Pt(X, Y));
}
void TsgInputLog::Up(TObject* S, TMouseButton B, TShiftState Sh, float X, float Y) {
    Lines.push_back(NameOf(S) + " up " + ButtonName(B) + " " + ShiftText(Sh) + " " + Pt(X, Y));
}
// Nothing is logged unless Moves is set, and the deltas are ignored.
void TsgInputLog::Move(TObject* S, TShiftState, float X, float Y, float, float) {
    if (Moves)
        Lines.push_back(NameOf(S) + " move " + Pt(X, Y));
}
// The line is logged before the claim, so a claiming object still appears; a sender whose name is
// not in WheelTakers leaves Handled as it was.
void TsgInputLog::Wheel(TObject* S, TShiftState, int Delta, TsgPoint Pos, bool& Handled) {
    const std::string name = NameOf(S);
    Lines.push_back(name + " wheel " + std::to_string(Delta) + " at " + Pt(Pos.X, Pos.Y));
    if (std::find(WheelTakers.begin(), WheelTakers.end(), name) != WheelTakers.end())
        Handled = true;
}
// Key events carry no sender, so these lines have no name.
void TsgInputLog::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    Lines.push_back("keydown " + KeyText(Key, KeyChar, Shift));
}
void TsgInputLog::KeyUp(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    Lines.push_back("keyup " + KeyText(Key, KeyChar, Shift));
}
