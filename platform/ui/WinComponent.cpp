/*
 * Registers TWinComponent's streamed properties and ties its component side to its window side. In
 * a stream its parent is the window it sits in, and its children are the child windows that the
 * given root owns.
 */
#include "platform/ui/WinComponent.h"

#include "platform/ui/CursorIdents.h"

DBI_PUBLISH(TWinComponent) {
    using W = TWinComponent;
    p.Integer("Left", &W::Left, &W::SetLeft);
    p.Integer("Top", &W::Top, &W::SetTop);
    p.Integer("Width", &W::Width, &W::SetWidth);
    p.Integer("Height", &W::Height, &W::SetHeight);
    p.Enumeration("Align", &W::Align, &W::SetAlign,
                  {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, alNone);
    p.Integer("Cursor", &W::Cursor, &W::SetCursor, crDefault).IdentMap(CursorIdents());
    p.Boolean("Enabled", &W::Enabled, &W::SetEnabled, true);
    p.Boolean("TabStop", &W::TabStop, &W::SetTabStop, false);
    p.Boolean("Visible", &W::Visible, &W::SetVisible, true);
}

TComponent* TWinComponent::GetParentComponent() {
    // A parent window that is not also a component gives null.
    return dynamic_cast<TComponent*>(Parent());
}

void ReportChildWindows(TWinControl& Parent, const std::function<void(TComponent*)>& proc,
                        TComponent* root) {
    for (TWinControl* child : Parent.Children())
        if (auto* component = dynamic_cast<TComponent*>(child);
            component && component->Owner() == root)
            proc(component);
}

void TWinComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    ReportChildWindows(*this, proc, root);
}

void TWinComponent::SetParentComponent(TComponent* value) {
    // A value that is not a window hands SetParent a null pointer.
    SetParent(dynamic_cast<TWinControl*>(value));
}
