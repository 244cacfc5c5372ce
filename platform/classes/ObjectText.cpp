/*
 * Converts component streams between their binary form and the indented text form. BinaryToText
 * walks a TReader recursively, object by object, and appends everything to one string that goes to
 * the output only after the whole object has been read. TextToBinary walks a TTextParser and emits
 * to a TWriter as it goes. Both keep a depth counter, checked against TReader::MaxDepth on every
 * object and value, and both check identifiers before passing them on. TestStreamFormat peeks at
 * the first bytes to tell the two forms apart.
 */
#include "platform/classes/ObjectText.h"

#include "platform/classes/Component.h"
#include "platform/classes/Reader.h"
#include "platform/classes/TextParser.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Stream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Strings longer than this many UTF-16 units are written as several pieces joined by '+', each
// piece holding at most this many units.
constexpr size_t StringPieceUnits = 64;
// Bytes of a binary value per text line. Each byte takes two hex digits, so a full line holds 64
// characters.
constexpr size_t HexBytesPerLine = 32;

std::string Indent(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// Accepts one or more identifiers joined by single dots, as property paths are written. Empty
// text, a leading or trailing dot, or two dots in a row all leave an empty part and fail. So
// "Font.Size" passes, while "Font..Size" and "Font." do not.
bool IsDottedIdent(const AnsiString& text) {
    if (text.IsEmpty())
        return false;
    size_t start = 0;
    const std::string& s = text.str();
    for (;;) {
        size_t dot = s.find('.', start);
        std::string part =
            s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || !IsValidIdent(AnsiString(part)))
            return false;
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

// Returns the name as text or throws EReadError, so a binary stream cannot put arbitrary text
// where the text form expects an identifier. With mayBeEmpty an empty name is allowed (an unnamed
// object); otherwise an empty name fails.
std::string CheckedIdent(const AnsiString& text, bool dotted, bool mayBeEmpty) {
    if (text.IsEmpty() && mayBeEmpty)
        return std::string();
    if (dotted ? !IsDottedIdent(text) : (text.IsEmpty() || !IsValidIdent(text)))
        throw EReadError(AnsiString("Invalid stream format: '") + text + "' is no identifier");
    return text.str();
}

template <class F>
std::string ShortestText(F value) {
    // Infinity and NaN have no text spelling that the parser would read back, so they are refused
    // here instead of being written.
    if (!std::isfinite(value))
        throw EReadError("Invalid stream format: a float is not finite");
    char buf[64];
    // std::to_chars without a precision writes the shortest text that reads back to the same
    // value, which keeps binary-to-text-to-binary conversions exact. The 64-byte buffer is ample
    // for any double.
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, result.ptr);
    // A whole number such as 1.0 comes out as "1", which would read back as an integer; appending
    // ".0" keeps it a float. Exponent forms such as "1e+20" already read as floats and are left
    // alone.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// Currency is stored as a count of ten-thousandths. For -12500: the magnitude is 12500, the
// fraction is "2500", trailing zeros trim it to "25", and the result is "-1.25". For 30000 the
// fraction "0" is padded to "0000" and trimmed back to "0", giving "3.0", so at least one fraction
// digit always remains.
std::string CurrencyText(int64_t tenThousandths) {
    bool negative = tenThousandths < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the most negative int64,
    // which has no positive int64 counterpart.
    uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(tenThousandths)
                                  : static_cast<uint64_t>(tenThousandths);
    std::string fraction = std::to_string(magnitude % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    while (fraction.size() > 1 && fraction.back() == '0')
        fraction.pop_back();
    return (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Builds a quoted literal. Printable runs go inside single quotes, with an embedded quote doubled.
// Each control character, C1 control or unpaired surrogate goes outside the quotes as #n. For It's
// CR LF ok this yields 'It''s'#13#10'ok'. The quoted flag records whether a quote is open, so
// quotes are opened and closed only where a run starts or ends.
std::string StringLiteral(std::u16string_view s) {
    std::string out;
    bool quoted = false;
    auto open = [&] {
        if (!quoted)
            out += '\'';
        quoted = true;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A valid surrogate pair is converted as one code point, and both units are consumed.
        if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
            open();
            out += Utf16ToUtf8(s.substr(i, 2));
            ++i;
        } else if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0) || IsHigh(c) || IsLow(c)) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(static_cast<unsigned>(c));
        } else {
            open();
            if (c == '\'')
                out += "''";
            else
                out += Utf16ToUtf8(s.substr(i, 1));
        }
    }
    if (quoted)
        out += '\'';
    // An empty string produces no pieces at all, so it is written as an empty quoted literal.
    return out.empty() ? "''" : out;
}

// Walks one object from a TReader and appends its text form to out_. The reader must already be
// past the signature. Each Object call consumes the prefix, class, name, property list, child list
// and both list ends.
class BinaryToText {
public:
    BinaryToText(TReader& reader, std::string& out) : r_(reader), out_(out) {}

    // Properties end at the first end-of-list marker and children at the second, in the order the
    // binary form stores them. inherited takes precedence over inline when both flags are set.
    void Object(int indent) {
        Enter();
        uint8_t flags;
        int childPos;
        r_.ReadPrefix(flags, childPos);
        std::string cls = CheckedIdent(r_.ReadStr(), false, false);
        std::string name = CheckedIdent(r_.ReadStr(), false, true);
        out_ += Indent(indent);
        out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
        if (!name.empty())
            out_ += name + ": ";
        out_ += cls;
        if (flags & ffChildPos)
            out_ += " [" + std::to_string(childPos) + "]";
        out_ += '\n';
        while (!r_.EndOfList())
            Property(indent + 2);
        r_.ReadListEnd();
        while (!r_.EndOfList())
            Object(indent + 2);
        r_.ReadListEnd();
        out_ += Indent(indent) + "end\n";
        --depth_;
    }

private:
    // Objects and values are counted together. Every successful Enter is paired with a decrement
    // at the end of its caller, so the count follows the current nesting depth.
    void Enter() {
        if (++depth_ > TReader::MaxDepth)
            throw EReadError("Invalid stream format: nesting too deep");
    }

    void Property(int indent) {
        out_ += Indent(indent) + CheckedIdent(r_.ReadStr(), true, false) + " = ";
        Value(indent);
        out_ += '\n';
    }

    // Dispatches on the next value's tag. Each case consumes exactly one value, so the caller's
    // list loop stays aligned.
    void Value(int indent) {
        Enter();
        TValueType type = r_.NextValue();
        switch (type) {
        case vaList:
            // Consumes the list tag. Items follow until the end-of-list marker, each on its own
            // line and indented two more.
            r_.ReadValue();
            out_ += '(';
            while (!r_.EndOfList()) {
                out_ += '\n' + Indent(indent + 2);
                Value(indent + 2);
            }
            r_.ReadListEnd();
            out_ += ')';
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            // All integer widths are read as one int64, so the text does not record which width
            // the stream used.
            out_ += std::to_string(r_.ReadInt64());
            break;
        case vaExtended:
            // Unsuffixed floats are the extended kind. The suffixes s, f, d and c mark single,
            // double, date and currency, so that TextToBinary's Float restores the same tag.
            out_ += ShortestText(r_.ReadFloat());
            break;
        case vaSingle:
            out_ += ShortestText(r_.ReadSingle()) + 's';
            break;
        case vaDouble:
            out_ += ShortestText(r_.ReadDouble()) + 'f';
            break;
        case vaDate:
            out_ += ShortestText(r_.ReadDate()) + 'd';
            break;
        case vaCurrency:
            out_ += CurrencyText(r_.ReadCurrency()) + 'c';
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            String(r_.ReadString().str(), indent);
            break;
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil: {
            // An identifier spelling True, False or nil is that value, and is written as the
            // text form spells the value.
            AnsiString ident = r_.ReadIdent();
            AnsiString upper = ident.UpperCase();
            if (upper == "TRUE")
                ident = "True";
            else if (upper == "FALSE")
                ident = "False";
            else if (upper == "NIL")
                ident = "nil";
            // Checked as a dotted identifier, matching TextToBinary, which reads any symbol value
            // as a dotted identifier.
            out_ += CheckedIdent(ident, true, false);
            break;
        }
        case vaBinary: {
            std::vector<uint8_t> bytes = r_.ReadBinary();
            static const char digits[] = "0123456789ABCDEF";
            out_ += '{';
            for (size_t i = 0; i < bytes.size(); ++i) {
                // A line break starts every run of HexBytesPerLine bytes, including the first, so
                // the digits always begin on a new line. An empty value is written as {}.
                if (i % HexBytesPerLine == 0)
                    out_ += '\n' + Indent(indent + 2);
                out_ += digits[bytes[i] >> 4];
                out_ += digits[bytes[i] & 15];
            }
            out_ += '}';
            break;
        }
        case vaSet: {
            out_ += '[';
            bool first = true;
            // Set elements are plain identifiers, separated by a comma and a space.
            for (const AnsiString& e : r_.ReadSet()) {
                out_ += (first ? "" : ", ") + CheckedIdent(e, false, false);
                first = false;
            }
            out_ += ']';
            break;
        }
        case vaCollection:
            r_.ReadValue();
            out_ += '<';
            while (!r_.EndOfList()) {
                // Each item is written as item, then an optional [n] when the stream holds an
                // integer before the item's property list, then its properties, then end.
                out_ += '\n' + Indent(indent + 2) + "item";
                TValueType next = r_.NextValue();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32 || next == vaInt64)
                    out_ += " [" + std::to_string(r_.ReadInt64()) + "]";
                out_ += '\n';
                r_.ReadListBegin();
                while (!r_.EndOfList())
                    Property(indent + 4);
                r_.ReadListEnd();
                out_ += Indent(indent + 2) + "end";
            }
            r_.ReadListEnd();
            out_ += '>';
            break;
        // A list end where a value should be means that the enclosing list closed early.
        case vaNull:
            throw EReadError("Invalid stream format: unexpected end of list");
        default:
            throw EReadError("Invalid stream format: unknown value tag");
        }
        --depth_;
    }

    void String(const std::u16string& s, int indent) {
        // A short string becomes one literal. A longer one is cut into pieces of at most
        // StringPieceUnits units, each continued on a new line.
        if (s.size() <= StringPieceUnits) {
            out_ += StringLiteral(s);
            return;
        }
        size_t start = 0;
        while (start < s.size()) {
            size_t length = std::min(StringPieceUnits, s.size() - start);
            // Keep a surrogate pair in one piece.
            if (start + length < s.size() && IsHigh(s[start + length - 1]) &&
                IsLow(s[start + length]))
                --length;
            // Pieces after the first start with +, and TextToBinary's Value joins them back into
            // one string. For a 130-unit string the pieces are 64, 64 and 2 units.
            if (start > 0)
                out_ += " +\n" + Indent(indent + 2);
            out_ += StringLiteral(std::u16string_view(s).substr(start, length));
            start += length;
        }
    }

    TReader& r_;
    std::string& out_;
    int depth_ = 0;
};

// Parses one object from a TTextParser and writes its binary form to a TWriter as it goes. The
// parser's current token is the one being examined, and each method leaves the parser on the token
// after what it consumed.
class TextToBinary {
public:
    TextToBinary(TTextParser& parser, TWriter& writer) : p_(parser), w_(writer) {}

    // Reads the keyword, an optional name followed by a colon, the class, and an optional [n]
    // child position. It then reads properties until end or a nested object, and then the nested
    // objects. A list end is written after the properties and another after the children,
    // mirroring BinaryToText::Object.
    void Object() {
        Enter();
        uint8_t flags = 0;
        if (p_.IsSymbol("inherited"))
            flags |= ffInherited;
        else if (p_.IsSymbol("inline"))
            flags |= ffInline;
        else if (!p_.IsSymbol("object"))
            p_.Error("'object' expected");
        p_.Next();
        std::string name;
        std::string cls = Ident();
        // With a colon, the first identifier was the name and the class follows. Without one, the
        // object is unnamed and an empty name is written.
        if (p_.IsChar(':')) {
            p_.Next();
            name = cls;
            cls = Ident();
        }
        int64_t childPos = 0;
        if (p_.IsChar('[')) {
            p_.Next();
            childPos = SignedInteger();
            p_.CheckChar(']');
            p_.Next();
            flags |= ffChildPos;
        }
        // The prefix byte is written only when some flag is set, so a plain object starts directly
        // with its class name. The child position follows the prefix only with ffChildPos.
        if (flags) {
            uint8_t prefix = 0xF0 | flags;
            w_.Write(&prefix, 1);
            if (flags & ffChildPos)
                w_.WriteInteger(childPos);
        }
        w_.WriteStr(cls);
        w_.WriteStr(name);
        while (!IsKeyword("end") && !IsObjectStart())
            Property();
        w_.WriteListEnd();
        while (IsObjectStart())
            Object();
        if (!IsKeyword("end"))
            p_.Error("'end' expected");
        p_.Next();
        w_.WriteListEnd();
        --depth_;
    }

private:
    void Enter() {
        if (++depth_ > TReader::MaxDepth)
            p_.Error("Nesting too deep");
    }

    // A keyword only when no property name is being spelled ("end = 1" is a property).
    bool IsKeyword(const char* word) {
        if (!p_.IsSymbol(word))
            return false;
        // Peek looks one token ahead without consuming it. A word such as end, object, inherited
        // or inline that is followed by = or a dot is therefore read as a property name.
        TToken next = p_.Peek();
        return !(next.Kind == TTokenKind::Char && (next.Char == '=' || next.Char == '.'));
    }
    bool IsObjectStart() {
        return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
    }

    // Names longer than 255 characters are refused, both here and, for a whole dotted path, in
    // DottedIdent.
    std::string Ident() {
        p_.CheckSymbol();
        std::string s = p_.Token().Text;
        if (s.size() > 255)
            p_.Error("Identifier too long");
        p_.Next();
        return s;
    }

    std::string DottedIdent() {
        std::string s = Ident();
        while (p_.IsChar('.')) {
            p_.Next();
            s += '.' + Ident();
        }
        if (s.size() > 255)
            p_.Error("Identifier too long");
        return s;
    }

    // Accepts an optional minus before an integer token. Without the minus, the token's value must
    // not be negative. The negation is done in unsigned arithmetic, so it cannot overflow: 5 with
    // a minus gives -5, and a token value equal to the most negative int64 stays that value.
    int64_t SignedInteger() {
        bool negative = p_.IsChar('-');
        if (negative)
            p_.Next();
        if (p_.Token().Kind != TTokenKind::Integer)
            p_.Error("Integer expected");
        int64_t v = p_.Token().Integer;
        if (!negative && v < 0)
            p_.Error("Integer out of range");
        p_.Next();
        return negative ? static_cast<int64_t>(uint64_t(0) - static_cast<uint64_t>(v)) : v;
    }

    void Property() {
        w_.WriteStr(DottedIdent());
        p_.CheckChar('=');
        p_.Next();
        Value();
    }

    // Called with the parser on the float token, after any minus. The token's suffix chooses the
    // stored kind: c currency, s single, d date, f double, anything else extended. The text must
    // parse completely and to a finite number, and the sign is applied after parsing.
    void Float(bool negative) {
        const TToken& t = p_.Token();
        const char* first = t.Text.data();
        const char* last = first + t.Text.size();
        switch (t.Suffix) {
        case 'c':
            w_.WriteCurrency(Currency(t.Text, negative));
            break;
        case 's': {
            float f = 0;
            auto [end, ec] = std::from_chars(first, last, f);
            if (ec != std::errc() || end != last || !std::isfinite(f))
                p_.Error("Invalid float");
            w_.WriteSingle(negative ? -f : f);
            break;
        }
        default: {
            double d = 0;
            auto [end, ec] = std::from_chars(first, last, d);
            if (ec != std::errc() || end != last || !std::isfinite(d))
                p_.Error("Invalid float");
            d = negative ? -d : d;
            if (t.Suffix == 'd')
                w_.WriteDate(d);
            else if (t.Suffix == 'f')
                w_.WriteDouble(d);
            else
                w_.WriteFloat(d);
        }
        }
        p_.Next();
    }

    // Parses the unsigned text into ten-thousandths without going through floating point. For
    // "12.5": whole is "12", the fraction "5" is padded to "5000", the digits are "125000", and
    // 125000 is stored. More than four fraction digits, a missing whole part, or any non-digit is
    // an error.
    int64_t Currency(const std::string& text, bool negative) {
        size_t dot = text.find('.');
        std::string whole = text.substr(0, dot);
        std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
        if (whole.empty() || fraction.size() > 4 ||
            whole.find_first_not_of("0123456789") != std::string::npos ||
            fraction.find_first_not_of("0123456789") != std::string::npos)
            p_.Error("Invalid currency value");
        fraction.append(4 - fraction.size(), '0');
        uint64_t units = 0;
        for (char c : whole + fraction) {
            // Checked before each step so that units * 10 + 9 can never exceed INT64_MAX, which
            // keeps the cast and the negation below in range.
            if (units > (uint64_t(INT64_MAX) - 9) / 10)
                p_.Error("Currency value out of range");
            units = units * 10 + static_cast<uint64_t>(c - '0');
        }
        int64_t v = static_cast<int64_t>(units);
        return negative ? -v : v;
    }

    // Enter and the decrement bracket each value as in BinaryToText::Value, so text and binary
    // limit nesting the same way.
    void Value() {
        Enter();
        const TToken& t = p_.Token();
        switch (t.Kind) {
        case TTokenKind::Integer:
            w_.WriteInteger(SignedInteger());
            break;
        case TTokenKind::Float:
            Float(false);
            break;
        case TTokenKind::String: {
            std::u16string s = t.Value;
            p_.Next();
            // Pieces joined by + are concatenated into one string, undoing the split that
            // BinaryToText::String makes.
            while (p_.IsChar('+')) {
                p_.Next();
                if (p_.Token().Kind != TTokenKind::String)
                    p_.Error("String expected");
                s += p_.Token().Value;
                p_.Next();
            }
            w_.WriteString(UnicodeString(std::move(s)));
            break;
        }
        case TTokenKind::Symbol:
            // Any bare symbol is passed to WriteIdent as a dotted identifier.
            w_.WriteIdent(DottedIdent());
            break;
        case TTokenKind::Char:
            CharValue();
            break;
        case TTokenKind::Eof:
            p_.Error("Value expected");
        }
        --depth_;
    }

    void CharValue() {
        switch (p_.Token().Char) {
        case '-':
            // A minus before a float is consumed here and its sign passed to Float. Before
            // anything else, SignedInteger consumes the minus itself.
            if (p_.Peek().Kind == TTokenKind::Float) {
                p_.Next();
                Float(true);
            } else {
                w_.WriteInteger(SignedInteger());
            }
            return;
        case '[': {
            std::vector<AnsiString> elements;
            p_.Next();
            // An empty set [] writes no elements.
            if (!p_.IsChar(']'))
                for (;;) {
                    elements.emplace_back(Ident());
                    if (!p_.IsChar(','))
                        break;
                    p_.Next();
                }
            p_.CheckChar(']');
            p_.Next();
            w_.WriteSet(elements);
            return;
        }
        case '(':
            p_.Next();
            w_.WriteListBegin();
            while (!p_.IsChar(')'))
                Value();
            p_.Next();
            w_.WriteListEnd();
            return;
        case '{': {
            std::string bytes = p_.ReadHexBlock();
            w_.WriteBinary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            return;
        }
        // In a collection, each item is item, then an optional [n] written as an integer before
        // the item's list, then properties up to end. The Next after the property loop consumes
        // the end keyword.
        case '<':
            p_.Next();
            w_.WriteValue(vaCollection);
            while (!p_.IsChar('>')) {
                if (!p_.IsSymbol("item"))
                    p_.Error("'item' expected");
                p_.Next();
                if (p_.IsChar('[')) {
                    p_.Next();
                    w_.WriteInteger(SignedInteger());
                    p_.CheckChar(']');
                    p_.Next();
                }
                w_.WriteListBegin();
                while (!IsKeyword("end"))
                    Property();
                p_.Next();
                w_.WriteListEnd();
            }
            p_.Next();
            w_.WriteListEnd();
            return;
        default:
            p_.Error("Invalid value");
        }
    }

    TTextParser& p_;
    TWriter& w_;
    int depth_ = 0;
};

// Reads everything from the current position to the end into one string. At or past the end it
// returns an empty string.
std::string ReadRest(TStream& input) {
    int64_t size = input.Size() - input.Position();
    if (size <= 0)
        return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    input.ReadBuffer(text.data(), size);
    return text;
}

} // namespace

UnicodeString ObjectTextChars(std::string_view bytes) {
    return UnicodeString(Utf8ToUtf16(bytes));
}

UnicodeString ReadObjectText(TStream& input) {
    return ObjectTextChars(ReadRest(input));
}

// The whole text is built in memory first, so nothing reaches the output when the binary stream is
// malformed.
void ObjectBinaryToText(TStream& input, TStream& output) {
    TReader reader(input);
    reader.ReadSignature();
    std::string text;
    BinaryToText(reader, text).Object(0);
    output.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// Bytes are written while parsing proceeds, so a parse error can leave part of an object already
// in the output.
void ObjectTextToBinary(TStream& input, TStream& output) {
    std::string text = ReadRest(input);
    TTextParser parser(text);
    TWriter writer(output);
    writer.WriteSignature();
    TextToBinary(parser, writer).Object();
    // Anything after the root object's end is an error.
    if (parser.Token().Kind != TTokenKind::Eof)
        parser.Error("End of text expected");
}

// Reads up to 16 bytes and restores the position before deciding. A stream that starts with the
// filer signature is binary. Otherwise, a fixed three-byte prefix and any leading bytes up to
// space are skipped, and the rest is compared, ignoring ASCII case, with the three keywords that
// can open an object.
TStreamOriginalFormat TestStreamFormat(TStream& input) {
    int64_t at = input.Position();
    char head[16] = {};
    int32_t n = input.Read(head, sizeof head);
    input.SetPosition(at);
    std::string_view s(head, static_cast<size_t>(n < 0 ? 0 : n));
    if (s.substr(0, 4) == std::string_view(FilerSignature, 4))
        return sofBinary;
    if (s.substr(0, 3) == "\xEF\xBB\xBF")
        s.remove_prefix(3);
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    for (const char* word : {"object", "inherited", "inline"}) {
        size_t len = std::strlen(word);
        if (s.size() >= len) {
            bool same = true;
            for (size_t i = 0; i < len; ++i)
                if ((s[i] | 0x20) != word[i])
                    same = false;
            if (same)
                return sofText;
        }
    }
    return sofUnknown;
}
