/*
 * Implements a list of Unicode strings, each paired with an object pointer, and builds every
 * operation from the primitives Get, GetObject, Insert, PutObject, Delete, Clear and GetCount.
 * Replacing, exchanging and moving items are done as delete-and-insert pairs. Text forms are
 * parsed and produced here: lines, comma text and name=value pairs. Streams, files and the filer's
 * "strings" property carry only the text, never the objects. Bulk changes sit inside
 * BeginUpdate/EndUpdate, whose nesting counter calls SetUpdateState only at the outermost edges.
 */
#include "scene/core/Sg_classes_widestrings.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextEncoding.h"

#include <algorithm>
#include <vector>

// Publishes no properties; the items are streamed through the "strings" property set up in
// DefineProperties.
DBI_PUBLISH(TsgWideStrings) {}

// Reports every pair as equal. IndexOf and IndexOfPart take 0 as a match, so under this rule each
// returns the first item it checks.
int TsgWideStrings::CompareStrings(const UnicodeString&, const UnicodeString&) {
    return 0;
}

// Appends by inserting at the current count, so the returned index is the new item's position; on
// an empty list it is 0.
int TsgWideStrings::Add(const UnicodeString& S) {
    int index = GetCount();
    Insert(index, S);
    return index;
}

int TsgWideStrings::AddObject(const UnicodeString& S, TObject* AObject) {
    int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TsgWideStrings::InsertObject(int Index, const UnicodeString& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

// Each source item is copied with its object inside one update bracket, so SetUpdateState fires
// once for the whole batch, or not at all when a bracket is already open.
void TsgWideStrings::AddStrings(const TStrings& Strings) {
    BeginUpdate();
    for (int i = 0; i < Strings.Count(); ++i)
        AddObject(Strings.Get(i), static_cast<TObject*>(Strings.GetObject(i)));
    EndUpdate();
}

void TsgWideStrings::AddStrings(TsgWideStrings& Strings) {
    BeginUpdate();
    // The other list may be this one; fix the count first.
    int count = Strings.GetCount();
    for (int i = 0; i < count; ++i)
        AddObject(Strings.Get(i), Strings.GetObject(i));
    EndUpdate();
}

void TsgWideStrings::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TsgWideStrings*>(Source)) {
        // Assigning a list to itself returns early, because Clear would otherwise empty the source
        // before it is copied.
        if (other == this)
            return;
        BeginUpdate();
        Clear();
        AddStrings(*other);
        EndUpdate();
        return;
    }
    // Any other kind of source is handed to the base class.
    TPersistent::Assign(Source);
}

void TsgWideStrings::Assign(const TStrings& Source) {
    BeginUpdate();
    Clear();
    AddStrings(Source);
    EndUpdate();
}

// Copies text and objects into Dest, replacing what it held.
void TsgWideStrings::AssignTo(TStrings& Dest) {
    Dest.BeginUpdate();
    Dest.Clear();
    for (int i = 0; i < GetCount(); ++i)
        Dest.AddObject(Get(i), GetObject(i));
    Dest.EndUpdate();
}

void TsgWideStrings::AssignTo(TPersistent* Dest) {
    if (auto* other = dynamic_cast<TsgWideStrings*>(Dest)) {
        other->BeginUpdate();
        other->Clear();
        other->AddStrings(*this);
        other->EndUpdate();
        return;
    }
    TPersistent::AssignTo(Dest);
}

// Brackets nest, and only the first BeginUpdate calls SetUpdateState(true). For example, Begin,
// Begin, End, End calls it with true once and with false once.
void TsgWideStrings::BeginUpdate() {
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

// An EndUpdate with no open bracket does nothing, so the counter never goes below 0.
void TsgWideStrings::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

// Compares the texts item by item with ==, ignoring the objects and CompareStrings; lists of
// different lengths are unequal at once.
bool TsgWideStrings::Equals(TsgWideStrings& Strings) {
    int count = GetCount();
    if (count != Strings.GetCount())
        return false;
    for (int i = 0; i < count; ++i)
        if (!(Get(i) == Strings.Get(i)))
            return false;
    return true;
}

// Saves the first item, copies the second over it, then writes the saved one to the second place,
// so text and object move together. Put reinserts at the same index, which keeps Index2 valid
// throughout.
void TsgWideStrings::Exchange(int Index1, int Index2) {
    BeginUpdate();
    UnicodeString text = Get(Index1);
    TObject* object = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, text);
    PutObject(Index2, object);
    EndUpdate();
}

// NewIndex counts after the item is removed. For a, b, c, Move(0, 2) deletes a, leaving b, c, then
// inserts it at 2, giving b, c, a.
void TsgWideStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    BeginUpdate();
    UnicodeString text = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, text, object);
    EndUpdate();
}

// Replaces the text by deleting and reinserting at the same index, carrying the object over.
void TsgWideStrings::Put(int Index, const UnicodeString& S) {
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

int TsgWideStrings::IndexOf(const UnicodeString& S) {
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

// Items without '=' never match. The name is the text before the first '=' and the value is
// everything after it. For "key=val", Pos gives 4, the name is SubString(1, 3) = "key" and the
// value is SubString(5, 3) = "val".
int TsgWideStrings::IndexOfPart(const UnicodeString& Part, bool NamePart) {
    for (int i = 0; i < GetCount(); ++i) {
        UnicodeString text = Get(i);
        int eq = text.Pos(u"=");
        if (eq == 0)
            continue;
        UnicodeString part =
            NamePart ? text.SubString(1, eq - 1) : text.SubString(eq + 1, text.Length() - eq);
        if (CompareStrings(part, Part) == 0)
            return i;
    }
    return -1;
}

int TsgWideStrings::IndexOfName(const UnicodeString& Name) {
    return IndexOfPart(Name, true);
}

int TsgWideStrings::IndexOfValue(const UnicodeString& Value) {
    return IndexOfPart(Value, false);
}

int TsgWideStrings::IndexOfObject(TObject* AObject) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

// An item without '=' has an empty name.
UnicodeString TsgWideStrings::GetName(int Index) {
    UnicodeString text = Get(Index);
    int eq = text.Pos(u"=");
    return eq == 0 ? UnicodeString() : text.SubString(1, eq - 1);
}

// The value starts just past Name and the '='; for Name "key" and item "key=val" it starts at 5. A
// name that is not found gives an empty string.
UnicodeString TsgWideStrings::GetValue(const UnicodeString& Name) {
    int index = IndexOfName(Name);
    if (index < 0)
        return UnicodeString();
    UnicodeString text = Get(index);
    return text.SubString(Name.Length() + 2, text.Length());
}

// A non-empty value replaces the named item, or appends a new one, as Name=Value. An empty value
// deletes the item, and does nothing when the name is absent.
void TsgWideStrings::SetValue(const UnicodeString& Name, const UnicodeString& Value) {
    int index = IndexOfName(Name);
    if (!Value.IsEmpty()) {
        if (index < 0)
            index = Add(UnicodeString());
        Put(index, Name + u"=" + Value);
    } else if (index >= 0) {
        Delete(index);
    }
}

// A negative index gives an empty string; otherwise the value starts after the item's own name and
// '='.
UnicodeString TsgWideStrings::GetValueFromIndex(int Index) {
    if (Index < 0)
        return UnicodeString();
    UnicodeString text = Get(Index);
    return text.SubString(GetName(Index).Length() + 2, text.Length());
}

// Works like SetValue but by position. A negative index with a value appends an empty item, whose
// empty name makes the new text "=Value".
void TsgWideStrings::SetValueFromIndex(int Index, const UnicodeString& Value) {
    if (!Value.IsEmpty()) {
        if (Index < 0)
            Index = Add(UnicodeString());
        Put(Index, GetName(Index) + u"=" + Value);
    } else if (Index >= 0) {
        Delete(Index);
    }
}

void TsgWideStrings::SetCaseSensitive(bool Value) {
    if (Value == caseSensitive_)
        return;
    caseSensitive_ = Value;
    // A sorted list is sorted by the new rule at once, or Find would search it wrongly.
    if (sorted_)
        SortItems();
}

// Turning sorting on sorts the items before the flag is set; turning it off leaves their order as
// it is.
void TsgWideStrings::SetSorted(bool Value) {
    if (Value == sorted_)
        return;
    if (Value)
        Sort();
    sorted_ = Value;
}

// Every item, the last one too, is followed by CRLF: ["a", "b"] gives "a\r\nb\r\n", and an empty
// list gives an empty string.
UnicodeString TsgWideStrings::GetTextStr() {
    UnicodeString text;
    for (int i = 0; i < GetCount(); ++i)
        text += Get(i) + u"\r\n";
    return text;
}

void TsgWideStrings::SetText(const char16_t* Text) {
    SetTextStr(UnicodeString(Text));
}

// Replaces the items with the lines of Value, read up to its first NUL. LF, VT, FF, CR, U+2028 and
// U+2029 each end a line, and CR LF counts as one break. A break at the very end adds no empty
// line, so "a\r\nb\r\n" gives a, b and GetTextStr's output reads back unchanged; "a\n\nb" gives a,
// an empty line, b.
void TsgWideStrings::SetTextStr(const UnicodeString& Value) {
    BeginUpdate();
    Clear();
    const std::u16string& s = Value.str();
    // find returns npos when there is no NUL, and min turns that into the full length.
    const size_t end = std::min(s.find(u'\0'), s.size());
    size_t start = 0, i = 0;
    while (i < end) {
        char16_t c = s[i];
        if (c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            Add(UnicodeString(s.substr(start, i - start)));
            i += (c == u'\r' && i + 1 < end && s[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < end)
        Add(UnicodeString(s.substr(start, end - start)));
    EndUpdate();
}

// An item holding a character at or below space, a quote or a comma is quoted, with inner quotes
// doubled: the item say "hi" becomes "say ""hi""". Items are joined by commas, and an empty item
// stays empty and unquoted.
UnicodeString TsgWideStrings::CommaText() {
    UnicodeString result;
    for (int i = 0; i < GetCount(); ++i) {
        UnicodeString item = Get(i);
        bool quote = false;
        for (char16_t c : item.str())
            if (c <= u' ' || c == u'"' || c == u',')
                quote = true;
        if (quote) {
            UnicodeString quoted = u"\"";
            for (char16_t c : item.str()) {
                if (c == u'"')
                    quoted += u'"';
                quoted += c;
            }
            item = quoted + u"\"";
        }
        if (i > 0)
            result += u",";
        result += item;
    }
    return result;
}

// Reverses CommaText. Blanks are the characters from 1 to space, and they and commas separate
// items. A quoted item ends at a single quote, and a doubled quote gives one quote. Examples: a,
// "b c" ,d gives a, b c, d; a,,b gives a, an empty item, b; a trailing comma adds no item; a b
// gives two items.
void TsgWideStrings::SetCommaText(const UnicodeString& Value) {
    BeginUpdate();
    Clear();
    const std::u16string& s = Value.str();
    // The text ends at its first NUL, which is no blank and no separator: every pass below
    // consumes at least one character or ends the text.
    const size_t end = std::min(s.find(u'\0'), s.size());
    auto blank = [&](size_t i) { return i < end && s[i] >= 1 && s[i] <= u' '; };
    size_t p = 0;
    while (blank(p))
        ++p;
    while (p < end) {
        std::u16string item;
        // Text after a closing quote that is not a separator starts the next item, so "a"b gives a
        // and b.
        if (s[p] == u'"') {
            ++p;
            while (p < end) {
                if (s[p] == u'"') {
                    if (p + 1 < end && s[p + 1] == u'"') {
                        item += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += s[p++];
            }
        } else {
            while (p < end && s[p] > u' ' && s[p] != u',')
                item += s[p++];
        }
        Add(UnicodeString(std::move(item)));
        while (blank(p))
            ++p;
        if (p < end && s[p] == u',') {
            ++p;
            while (blank(p))
                ++p;
        }
    }
    EndUpdate();
}

// Writes the text form, each line ended by CRLF, encoded as UTF-16LE, at the stream's current
// position.
void TsgWideStrings::SaveToStream(TStream& Stream) {
    std::string bytes = EncodeText(GetTextStr(), TTextEncoding::Utf16LE);
    Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Commit is reached only when SaveToStream returns without throwing.
void TsgWideStrings::SaveToFile(const UnicodeString& FileName) {
    TAtomicFileStream stream(FileName);
    SaveToStream(stream);
    stream.Commit();
}

// Goes through TStringList, so the file is written in that class's own encoding.
void TsgWideStrings::SaveToAnsiFile(const UnicodeString& FileName) {
    TStringList list;
    list.SetText(GetTextStr());
    list.SaveToFile(FileName);
}

// Reads everything from the current position to the end; a position past the end reads nothing.
// The list is replaced only after reading and decoding succeed, since SetTextStr clears it last.
// On failure the bracket is closed and the error rethrown.
void TsgWideStrings::LoadFromStream(TStream& Stream) {
    BeginUpdate();
    try {
        int64_t size = Stream.Size() - Stream.Position();
        std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
        Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        UnicodeString text;
        // Bytes FF FE select UTF-16LE and FE FF select UTF-16BE. Anything else, including fewer
        // than two bytes, is decoded as 8-bit text.
        if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
            static_cast<uint8_t>(bytes[1]) == 0xFE)
            text = DecodeTextAs(bytes, TTextEncoding::Utf16LE);
        else if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
                 static_cast<uint8_t>(bytes[1]) == 0xFF)
            text = DecodeTextAs(bytes, TTextEncoding::Utf16BE); // big-endian read as such
        else
            text = DecodeText(bytes); // 8-bit text of the system code page
        SetTextStr(text);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TsgWideStrings::LoadFromFile(const UnicodeString& FileName) {
    // Only errors of type Exception are swallowed; others propagate.
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
        LoadFromStream(stream);
    } catch (const Exception&) {
        // A file that cannot be read leaves the list as it was.
    }
}

// Decides whether the "strings" property is written. With no ancestor it is written only when the
// list is not empty; against a TsgWideStrings ancestor, only when the texts differ (Equals ignores
// objects); against any other ancestor, always. Only the text is stored.
void TsgWideStrings::DefineProperties(TFiler& Filer) {
    TPersistent* ancestor = Filer.Ancestor();
    bool hasData;
    if (!ancestor)
        hasData = GetCount() > 0;
    else if (auto* other = dynamic_cast<TsgWideStrings*>(ancestor))
        hasData = !Equals(*other);
    else
        hasData = true;
    Filer.DefineProperty(
        "strings",
        [this](TReader& reader) {
            // ReadListBegin comes before the bracket and ReadListEnd after it. The bracket is
            // closed on failure before rethrowing, so ReadListEnd is reached only on success.
            reader.ReadListBegin();
            BeginUpdate();
            try {
                Clear();
                while (!reader.EndOfList())
                    Add(reader.ReadWideString());
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
            reader.ReadListEnd();
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            // ASCII items go out as String, others as WString: the canonical binary form,
            // which converts to text and back unchanged.
            for (int i = 0; i < GetCount(); ++i)
                writer.WriteString(Get(i));
            writer.WriteListEnd();
        },
        hasData);
}
