/*
 * Publishes the text box's stored properties and events, builds the box with its font, text and
 * selection brushes and its own popup menu, and implements its text, selection, clipboard and
 * context-menu logic. New text comes in through SetText, which raises OnChangeTracking and marks a
 * pending change; Change later commits that change to the binding objects and to OnChange.
 * ClearSelection and InsertText first clip the signed selection with SelBounds, then call SetText
 * and SetCaretPosition, and finally collapse the selection onto the caret. ApplyStyle routes the
 * style's "content" paint to DoContentPaint and copies the style's brushes, and FreeStyle drops
 * the content pointer.
 */
#include "scene/controls/Sg_textbox.h"

#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_resourceobjects.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/CursorIdents.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

DBI_PUBLISH(TsgTextBox) {
    using S = TsgTextBox;
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign,
                  {"sgTextAlignCenter", "sgTextAlignNear", "sgTextAlignFar"}, sgTextAlignNear);
    // Always written, whatever their value.
    p.Boolean("Password", &S::Password, &S::SetPassword, std::nullopt);
    p.Boolean("ReadOnly", &S::ReadOnly, &S::SetReadOnly, std::nullopt);
    // The default crIBeam matches what the constructor sets.
    p.Integer("Cursor", &S::Cursor, &S::SetCursor, crIBeam).IdentMap(CursorIdents());
    // The default true matches the constructor's SetCanFocused(true).
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &S::DisableFocusEffect, &S::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &S::TabOrder, &S::SetTabOrder, -1);
    p.Event("OnChange", &S::OnChange);
    p.Event("OnChangeTracking", &S::OnChangeTracking);
    p.Event("OnTyping", &S::OnTyping);
    p.Object("BindingSource", &S::BindingSource, &S::SetBindingSource);
}

// The derived boxes publish nothing of their own.
DBI_PUBLISH(TsgRoundTextBox) {}
DBI_PUBLISH(TsgHudTextBox) {}
DBI_PUBLISH(TsgHudRoundTextBox) {}

TsgTextBox::TsgTextBox(TComponent* AOwner)
    : TsgControl(AOwner), FFontFill(new TsgBrush(sgBrushSolid, 0xFF000000)), FFont(new TsgFont()),
      FSelectionFill(new TsgBrush(sgBrushSolid, 0x802A8ADF)) {
    // SetFont assigns into FFont rather than replacing it, so every font change arrives here and
    // repaints through FontChanged.
    FFont->OnChanged = TNotifyEvent::Bind<&TsgTextBox::FontNotice>(this);
    SetWidth(100);
    SetHeight(21);
    SetAutoCapture(true);
    SetCanFocused(true);
    SetCursor(crIBeam);
    CreateContextMenu();
}

TsgTextBox::~TsgTextBox() {
    BeforeDestruction();
    // The menu was created with no owner, so the box must free it itself.
    delete FContextMenu;
    delete FFontFill;
    delete FFont;
    delete FSelectionFill;
}

// Text and commits.

void TsgTextBox::SetText(const UnicodeString& Value) {
    // Equal text returns early: no OnChangeTracking, no pending change and no repaint.
    if (Value == FText)
        return;
    FText = Value;
    // Shrinking text pulls the caret back. For example, with the caret at 5 in "hello", setting
    // "hi" moves the caret to 2.
    if (FCaretPosition > FText.Length())
        SetCaretPosition(FText.Length());
    // While loading, the tracking event is held back, but the change is still marked pending.
    if (!Loading() && OnChangeTracking)
        OnChangeTracking(this);
    FNeedChange = true;
    Repaint();
}

void TsgTextBox::WriteText(const UnicodeString& Value) {
    FText = Value;
    // Moving the caret to its own position re-clamps it to the new length and scrolls it into
    // view.
    SetCaretPosition(FCaretPosition);
    Repaint();
}

// Commits once per Enter or leave: the flag is cleared, unlike the memo's, whose pastes and line
// edits each commit again while it keeps the focus.
void TsgTextBox::Change() {
    if (!FNeedChange)
        return;
    // Binding objects are updated before OnChange runs, so the handler already finds them holding
    // the new text.
    if (HasBindingObjects())
        ToBindingObjects();
    if (OnChange)
        OnChange(this);
    FNeedChange = false;
}

void TsgTextBox::SetTextAlign(TsgTextAlign Value) {
    if (Value == FTextAlign)
        return;
    FTextAlign = Value;
    Repaint();
}

void TsgTextBox::SetPassword(bool Value) {
    if (Value == FPassword)
        return;
    FPassword = Value;
    Repaint();
}

void TsgTextBox::FontChanged() {
    Repaint();
}

// Selection.

int TsgTextBox::SelStart() const {
    // Returns the lower end of the selection. For example, FSelStart 7 with FSelLength -3 gives 4.
    // With no selection it returns the caret.
    if (FSelLength > 0)
        return FSelStart;
    if (FSelLength < 0)
        return FSelStart + FSelLength;
    return FCaretPosition;
}

int TsgTextBox::SelLength() const {
    return std::abs(FSelLength);
}

void TsgTextBox::SetSelStart(int Value) {
    if (Value == FSelStart)
        return;
    FSelLength = 0;
    FSelStart = Value;
    SetCaretPosition(Value);
    Repaint();
}

// The length is stored signed: a positive value reaches right from FSelStart and a negative one
// reaches left.
void TsgTextBox::SetSelLength(int Value) {
    if (Value == FSelLength)
        return;
    FSelLength = Value;
    Repaint();
}

// A selection set from outside may reach past the text; editing uses only the part inside it.
void TsgTextBox::SelBounds(int& Start, int& Length) const {
    // Example: with text length 5, SelStart 3 and SelLength 10 give from 3, to 5 and Length 2.
    const int n = FText.Length();
    int from = std::clamp(SelStart(), 0, n);
    int to = std::clamp(SelStart() + SelLength(), 0, n);
    Start = from;
    Length = to - from;
}

UnicodeString TsgTextBox::SelText() const {
    int start = 0;
    int length = 0;
    SelBounds(start, length);
    // SubString is 1-based, hence the +1.
    return FText.SubString(start + 1, length);
}

// The caret ends at the end with the anchor at the start, so that Shift with an arrow narrows
// the selection from the caret's side.
void TsgTextBox::SelectAll() {
    // For "abc" this gives FSelStart 3 and FSelLength -3, so SelStart() is 0 and SelLength() is 3.
    const int n = FText.Length();
    FSelStart = n;
    FSelLength = -n;
    SetCaretPosition(n);
    Repaint();
}

// Editing.

void TsgTextBox::Typed() {
    if (OnTyping)
        OnTyping(this);
}

void TsgTextBox::ClearSelection() {
    if (FReadOnly)
        return;
    int start = 0;
    int length = 0;
    SelBounds(start, length);
    UnicodeString text = FText;
    text.Delete(start + 1, length);
    SetCaretPosition(start);
    SetText(text);
    FSelLength = 0;
    FSelStart = FCaretPosition;
}

void TsgTextBox::InsertText(const UnicodeString& AText) {
    if (FReadOnly)
        return;
    int start = 0;
    int length = 0;
    SelBounds(start, length);
    UnicodeString text = FText;
    text.Delete(start + 1, length);
    text.Insert(AText, start + 1);
    // The limit counts sgCharCount of the result, not its UTF-16 length. Example: with MaxLength
    // 5, inserting "xy" into "abcd" yields 6 and is refused, yet the selection still collapses and
    // OnTyping still fires.
    if (FMaxLength <= 0 || FMaxLength >= sgCharCount(text.str())) {
        SetText(text);
        // The caret is set after SetText, so it is clamped against the new length.
        SetCaretPosition(start + AText.Length());
    }
    FSelLength = 0;
    FSelStart = FCaretPosition;
    Typed();
}

// A password box hands its real text to the clipboard: callers rely on copying what was typed.
void TsgTextBox::CopyToClipboard() {
    const UnicodeString text = SelText();
    if (!text.IsEmpty())
        Clipboard()->SetAsText(text);
}

void TsgTextBox::CutToClipboard() {
    // In a read-only box the copy still happens, and ClearSelection then does nothing.
    CopyToClipboard();
    ClearSelection();
}

bool TsgTextBox::Accepts(char16_t C) const {
    // Each UTF-16 unit is judged on its own.
    return FFilterChar.IsEmpty() || FFilterChar.str().find(C) != std::u16string::npos;
}

UnicodeString TsgTextBox::PasteableText(const UnicodeString& S) const {
    UnicodeString kept;
    // Only the first line is kept, and units below 32 and 127 are dropped: "ab\tc\nd" becomes
    // "abc".
    for (char16_t c : S.str()) {
        if (c == u'\r' || c == u'\n')
            break;
        if (c >= 32 && c != 127 && Accepts(c))
            kept += c;
    }
    return kept;
}

void TsgTextBox::PasteFromClipboard() {
    if (FReadOnly)
        return;
    // An empty result still goes through InsertText, which then removes the selection.
    InsertText(PasteableText(Clipboard()->AsText()));
}

// Context menu commands.

bool TsgTextBox::CommandEnabled(TEditCommand Command) {
    const bool selected = !SelText().IsEmpty();
    switch (Command) {
    case ecCut:
    case ecDelete:
        return selected && !FReadOnly;
    case ecCopy:
        return selected;
    case ecPaste:
        // Checks the raw clipboard text, not what PasteableText would keep of it.
        return !FReadOnly && !Clipboard()->AsText().IsEmpty();
    case ecSelectAll:
        // An empty box has SelText equal to FText, so Select All is disabled.
        return SelText() != FText;
    }
    return false;
}

void TsgTextBox::RunCommand(TEditCommand Command) {
    switch (Command) {
    case ecCut:
        CutToClipboard();
        break;
    case ecCopy:
        CopyToClipboard();
        break;
    case ecPaste:
        PasteFromClipboard();
        break;
    case ecDelete:
        ClearSelection();
        break;
    case ecSelectAll:
        SelectAll();
        break;
    }
}

void TsgTextBox::CreateContextMenu() {
    // Not a component of the box: the menu never streams with it.
    FContextMenu = new TPopupMenu(nullptr);
    // The order matches TEditCommand, and ContextMenu relies on it when it enables item i for
    // command i.
    const struct {
        const char16_t* caption;
        TEditCommand command;
    } entries[] = {{u"Cut", ecCut},
                   {u"Copy", ecCopy},
                   {u"Paste", ecPaste},
                   {u"Delete", ecDelete},
                   {u"Select All", ecSelectAll}};
    for (const auto& entry : entries) {
        auto* item = new TMenuItem(FContextMenu);
        item->SetCaption(entry.caption);
        // The tag carries the command back to MenuCommand.
        item->SetTag(entry.command);
        item->OnClick = TNotifyEvent::Bind<&TsgTextBox::MenuCommand>(this);
        FContextMenu->Items()->Add(item);
    }
}

void TsgTextBox::MenuCommand(TObject* Sender) {
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        RunCommand(static_cast<TEditCommand>(item->Tag()));
}

void TsgTextBox::ContextMenu(const TsgPoint& ScreenPosition) {
    TsgControl::ContextMenu(ScreenPosition);
    IsgScene* scene = Scene();
    // At design time the box shows no menu of its own.
    if (scene && scene->GetDesignTime())
        return;
    TMenuItem* items = FContextMenu->Items();
    // Items added or removed by the application are left as it set them.
    if (items->Count() == 5)
        for (int i = 0; i < 5; ++i)
            items->Items(i)->SetEnabled(CommandEnabled(static_cast<TEditCommand>(i)));
    FContextMenu->SetPopupComponent(this);
    bool handled = false;
    if (auto* background = scene ? dynamic_cast<TsgBackground*>(scene->GetRoot()) : nullptr;
        background && background->OnMenuPopup) {
        // handled starts as true, so the handler must clear it for the default popup to open.
        handled = true;
        background->OnMenuPopup(this, FContextMenu, ScreenPosition, handled);
    }
    if (!handled)
        FContextMenu->Popup(static_cast<int>(std::nearbyint(ScreenPosition.X)),
                            static_cast<int>(std::nearbyint(ScreenPosition.Y)));
}

// Style.

void TsgTextBox::ApplyStyle() {
    // The base runs first so that the style's resources can be found.
    TsgControl::ApplyStyle();
    if (auto* content = dynamic_cast<TsgContent*>(FindResource(u"content"))) {
        FContent = content;
        content->EditEvents().OnPaint = TOnPaintEvent::Bind<&TsgTextBox::DoContentPaint>(this);
    }
    // The brushes are copied, so they outlast the style. Any resource the style lacks leaves the
    // current brush, such as the constructor's default, in place.
    if (auto* selection = dynamic_cast<TsgBrushObject*>(FindResource(u"selection")))
        FSelectionFill->Assign(selection->Brush());
    if (auto* foreground = dynamic_cast<TsgBrushObject*>(FindResource(u"foreground")))
        FFontFill->Assign(foreground->Brush());
}

void TsgTextBox::FreeStyle() {
    FContent = nullptr;
}
