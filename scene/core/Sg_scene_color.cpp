/*
 * Packs, converts and combines 32-bit colours laid out with alpha in the top byte, then red, green
 * and blue. It covers alpha premultiplication, opacity scaling, HSL conversion and shifting,
 * per-channel blending, and text forms. Parsing rewrites '#' hex and the keyword names of
 * sgColorIdents into the platform's '$' hex form, then reads the result as an integer. The HSL
 * shift goes through RGBtoHSL and then HSLtoRGB and puts the original alpha back afterwards.
 */
#include "scene/core/Sg_scene_color.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

// The CSS Color Module Level 3 keywords (the SVG 1.1 colour keywords).
const TsgColorIdent sgColorIdents[sgColorIdentCount] = {
    {"Aliceblue", "#FFF0F8FF"},
    {"Antiquewhite", "#FFFAEBD7"},
    {"Aqua", "#FF00FFFF"},
    {"Aquamarine", "#FF7FFFD4"},
    {"Azure", "#FFF0FFFF"},
    {"Beige", "#FFF5F5DC"},
    {"Bisque", "#FFFFE4C4"},
    {"Black", "#FF000000"},
    {"Blanchedalmond", "#FFFFEBCD"},
    {"Blue", "#FF0000FF"},
    {"Blueviolet", "#FF8A2BE2"},
    {"Brown", "#FFA52A2A"},
    {"Burlywood", "#FFDEB887"},
    {"Cadetblue", "#FF5F9EA0"},
    {"Chartreuse", "#FF7FFF00"},
    {"Chocolate", "#FFD2691E"},
    {"Coral", "#FFFF7F50"},
    {"Cornflowerblue", "#FF6495ED"},
    {"Cornsilk", "#FFFFF8DC"},
    {"Crimson", "#FFDC143C"},
    {"Cyan", "#FF00FFFF"},
    {"Darkblue", "#FF00008B"},
    {"Darkcyan", "#FF008B8B"},
    {"Darkgoldenrod", "#FFB8860B"},
    {"Darkgray", "#FFA9A9A9"},
    {"Darkgreen", "#FF006400"},
    {"Darkgrey", "#FFA9A9A9"},
    {"Darkkhaki", "#FFBDB76B"},
    {"Darkmagenta", "#FF8B008B"},
    {"Darkolivegreen", "#FF556B2F"},
    {"Darkorange", "#FFFF8C00"},
    {"Darkorchid", "#FF9932CC"},
    {"Darkred", "#FF8B0000"},
    {"Darksalmon", "#FFE9967A"},
    {"Darkseagreen", "#FF8FBC8F"},
    {"Darkslateblue", "#FF483D8B"},
    {"Darkslategray", "#FF2F4F4F"},
    {"Darkslategrey", "#FF2F4F4F"},
    {"Darkturquoise", "#FF00CED1"},
    {"Darkviolet", "#FF9400D3"},
    {"Deeppink", "#FFFF1493"},
    {"Deepskyblue", "#FF00BFFF"},
    {"Dimgray", "#FF696969"},
    {"Dimgrey", "#FF696969"},
    {"Dodgerblue", "#FF1E90FF"},
    {"Firebrick", "#FFB22222"},
    {"Floralwhite", "#FFFFFAF0"},
    {"Forestgreen", "#FF228B22"},
    {"Fuchsia", "#FFFF00FF"},
    {"Gainsboro", "#FFDCDCDC"},
    {"Ghostwhite", "#FFF8F8FF"},
    {"Gold", "#FFFFD700"},
    {"Goldenrod", "#FFDAA520"},
    {"Gray", "#FF808080"},
    {"Green", "#FF008000"},
    {"Greenyellow", "#FFADFF2F"},
    {"Grey", "#FF808080"},
    {"Honeydew", "#FFF0FFF0"},
    {"Hotpink", "#FFFF69B4"},
    {"Indianred", "#FFCD5C5C"},
    {"Indigo", "#FF4B0082"},
    {"Ivory", "#FFFFFFF0"},
    {"Khaki", "#FFF0E68C"},
    {"Lavender", "#FFE6E6FA"},
    {"Lavenderblush", "#FFFFF0F5"},
    {"Lawngreen", "#FF7CFC00"},
    {"Lemonchiffon", "#FFFFFACD"},
    {"Lightblue", "#FFADD8E6"},
    {"Lightcoral", "#FFF08080"},
    {"Lightcyan", "#FFE0FFFF"},
    {"Lightgoldenrodyellow", "#FFFAFAD2"},
    {"Lightgray", "#FFD3D3D3"},
    {"Lightgreen", "#FF90EE90"},
    {"Lightgrey", "#FFD3D3D3"},
    {"Lightpink", "#FFFFB6C1"},
    {"Lightsalmon", "#FFFFA07A"},
    {"Lightseagreen", "#FF20B2AA"},
    {"Lightskyblue", "#FF87CEFA"},
    {"Lightslategray", "#FF778899"},
    {"Lightslategrey", "#FF778899"},
    {"Lightsteelblue", "#FFB0C4DE"},
    {"Lightyellow", "#FFFFFFE0"},
    {"Lime", "#FF00FF00"},
    {"Limegreen", "#FF32CD32"},
    {"Linen", "#FFFAF0E6"},
    {"Magenta", "#FFFF00FF"},
    {"Maroon", "#FF800000"},
    {"Mediumaquamarine", "#FF66CDAA"},
    {"Mediumblue", "#FF0000CD"},
    {"Mediumorchid", "#FFBA55D3"},
    {"Mediumpurple", "#FF9370DB"},
    {"Mediumseagreen", "#FF3CB371"},
    {"Mediumslateblue", "#FF7B68EE"},
    {"Mediumspringgreen", "#FF00FA9A"},
    {"Mediumturquoise", "#FF48D1CC"},
    {"Mediumvioletred", "#FFC71585"},
    {"Midnightblue", "#FF191970"},
    {"Mintcream", "#FFF5FFFA"},
    {"Mistyrose", "#FFFFE4E1"},
    {"Moccasin", "#FFFFE4B5"},
    {"Navajowhite", "#FFFFDEAD"},
    {"Navy", "#FF000080"},
    {"Oldlace", "#FFFDF5E6"},
    {"Olive", "#FF808000"},
    {"Olivedrab", "#FF6B8E23"},
    {"Orange", "#FFFFA500"},
    {"Orangered", "#FFFF4500"},
    {"Orchid", "#FFDA70D6"},
    {"Palegoldenrod", "#FFEEE8AA"},
    {"Palegreen", "#FF98FB98"},
    {"Paleturquoise", "#FFAFEEEE"},
    {"Palevioletred", "#FFDB7093"},
    {"Papayawhip", "#FFFFEFD5"},
    {"Peachpuff", "#FFFFDAB9"},
    {"Peru", "#FFCD853F"},
    {"Pink", "#FFFFC0CB"},
    {"Plum", "#FFDDA0DD"},
    {"Powderblue", "#FFB0E0E6"},
    {"Purple", "#FF800080"},
    {"Red", "#FFFF0000"},
    {"Rosybrown", "#FFBC8F8F"},
    {"Royalblue", "#FF4169E1"},
    {"Saddlebrown", "#FF8B4513"},
    {"Salmon", "#FFFA8072"},
    {"Sandybrown", "#FFF4A460"},
    {"Seagreen", "#FF2E8B57"},
    {"Seashell", "#FFFFF5EE"},
    {"Sienna", "#FFA0522D"},
    {"Silver", "#FFC0C0C0"},
    {"Skyblue", "#FF87CEEB"},
    {"Slateblue", "#FF6A5ACD"},
    {"Slategray", "#FF708090"},
    {"Slategrey", "#FF708090"},
    {"Snow", "#FFFFFAFA"},
    {"Springgreen", "#FF00FF7F"},
    {"Steelblue", "#FF4682B4"},
    {"Tan", "#FFD2B48C"},
    {"Teal", "#FF008080"},
    {"Thistle", "#FFD8BFD8"},
    {"Tomato", "#FFFF6347"},
    {"Turquoise", "#FF40E0D0"},
    {"Violet", "#FFEE82EE"},
    {"Wheat", "#FFF5DEB3"},
    {"White", "#FFFFFFFF"},
    {"Whitesmoke", "#FFF5F5F5"},
    {"Yellow", "#FFFFFF00"},
    {"Yellowgreen", "#FF9ACD32"},
};

namespace {

// Takes one byte of the colour: shift 24 is alpha, 16 red, 8 green and 0 blue. The cast drops the
// higher bytes.
uint8_t Channel(TsgColor c, int shift) {
    return static_cast<uint8_t>(c >> shift);
}

int RoundChannelHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

// Per channel (alpha, red, green, blue), through a function of the two channel values.
template <class F>
TsgColor PerChannel(TsgColor a, TsgColor b, F f) {
    TsgColor result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= TsgColor(f(Channel(a, shift), Channel(b, shift)) & 0xFF) << shift;
    return result;
}

} // namespace

TsgColor sgColor(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
    // For example, sgColor(0x12, 0x34, 0x56, 0xFF) gives 0xFF123456.
    return (TsgColor(A) << 24) | (TsgColor(R) << 16) | (TsgColor(G) << 8) | TsgColor(B);
}

TsgColor sgCorrectColor(TsgColor C) {
    return C;
}

TsgColor sgPremultyAlpha(TsgColor C) {
    unsigned a = Channel(C, 24);
    if (a == 0)
        return 0;
    if (a == 255)
        return C;
    // Integer division truncates. For 0x80FF4000 (a = 128), red is 255*128/255 = 128 and green is
    // 64*128/255 = 32, giving 0x80802000. Alpha 0 gives all zero, and alpha 255 returns the colour
    // unchanged.
    auto scale = [a](unsigned v) { return v * a / 255; };
    return sgColor(static_cast<uint8_t>(scale(Channel(C, 16))),
                   static_cast<uint8_t>(scale(Channel(C, 8))),
                   static_cast<uint8_t>(scale(Channel(C, 0))), static_cast<uint8_t>(a));
}

TsgColor sgUnpremultyAlpha(TsgColor C) {
    unsigned a = Channel(C, 24);
    if (a == 0)
        return 0;
    if (a == 255)
        return C;
    double factor = a / 255.0;
    // A channel above alpha is no valid premultiplied value; it keeps its low eight bits.
    auto scale = [factor](unsigned v) {
        // Division by a/255 is followed by truncation, so a round trip can lose precision. With a
        // = 128, green 64 premultiplies to 32 and then comes back as trunc(63.75) = 63. A channel
        // of 200 becomes 398, whose low byte is 142.
        return static_cast<uint8_t>(static_cast<unsigned>(std::trunc(v / factor)) & 0xFF);
    };
    return sgColor(scale(Channel(C, 16)), scale(Channel(C, 8)), scale(Channel(C, 0)),
                   static_cast<uint8_t>(a));
}

TsgColor sgOpacity(TsgColor C, float Opacity) {
    if (Opacity >= 1)
        return C;
    // Opacity scales the existing alpha and truncates. For 0xFF alpha and opacity 0.5, 127.5
    // becomes 0x7F. The clamp turns a negative opacity into alpha 0 instead of letting it wrap.
    double alpha = std::trunc(static_cast<double>(Opacity) * Channel(C, 24));
    alpha = std::clamp(alpha, 0.0, 255.0);
    return (C & 0x00FFFFFF) | (TsgColor(alpha) << 24);
}

void RGBtoHSL(TsgColor C, float& H, float& S, float& L) {
    double r = Channel(C, 16) / 255.0, g = Channel(C, 8) / 255.0, b = Channel(C, 0) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // H, S and L all fall in 0..1, with H as a fraction of a turn, and alpha is ignored. For pure
    // red: max 1, min 0, L 0.5. S is then d/(2-1-0) = 1 and H is 0. A grey gives H = S = 0.
    double l = (mx + mn) / 2;
    double h = 0, s = 0;
    if (mx != mn) {
        double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        // When red is largest and blue exceeds green the hue comes out negative. For example, r=1,
        // g=0, b=0.5 gives -1/12, which wraps to 11/12.
        if (h < 0)
            h += 1;
    }
    H = static_cast<float>(h);
    S = static_cast<float>(s);
    L = static_cast<float>(l);
}

TsgColor HSLtoRGB(float H, float S, float L) {
    double h = H, s = S, l = L;
    if (s == 0) {
        // A grey is just lightness times 255, rounded half to even, and the alpha of the result is
        // 255. For example, L = 0.5 gives 127.5, which rounds to 128.
        auto v = static_cast<uint8_t>(RoundChannelHalfEven(l * 255));
        return sgColor(v, v, v, 255);
    }
    double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    auto channel = [p, q](double t) {
        // Wraps t into [0, 1). At H = 0, blue's t of -1/3 becomes 2/3.
        t -= std::floor(t);
        double v;
        // The segments are a rise below 1/6, then q until 1/2, a fall until 2/3, then p. For red
        // (S 1, L 0.5): q = 1 and p = 0. Red's t of 1/3 gives q, so 255. Green's t of 0 gives p,
        // so 0. Blue's t of 2/3 gives p, so 0.
        if (6 * t < 1)
            v = p + (q - p) * 6 * t;
        else if (2 * t < 1)
            v = q;
        else if (3 * t < 2)
            v = p + (q - p) * (2.0 / 3.0 - t) * 6;
        else
            v = p;
        return static_cast<uint8_t>(std::clamp(RoundChannelHalfEven(v * 255), 0, 255));
    };
    return sgColor(channel(h + 1.0 / 3.0), channel(h), channel(h - 1.0 / 3.0), 255);
}

TsgColor sgChangeHSL(TsgColor C, float dH, float dS, float dL) {
    float h, s, l;
    RGBtoHSL(C, h, s, l);
    // Hue is clamped, not wrapped: 0.9 + 0.2 becomes 1.0, which is red again. Alpha comes from C,
    // not from the HSL round trip.
    h = std::clamp(h + dH, 0.0f, 1.0f);
    s = std::clamp(s + dS, 0.0f, 1.0f);
    l = std::clamp(l + dL, 0.0f, 1.0f);
    return (HSLtoRGB(h, s, l) & 0x00FFFFFF) | (C & 0xFF000000);
}

TsgColor sgInterpolateColor(TsgColor Start, TsgColor Stop, float T) {
    return PerChannel(Start, Stop, [T](int a, int b) {
        // Each channel moves from a by trunc((b-a)*T), so the result moves toward a. From 0 to 255
        // at T = 0.5 gives 127. From 255 to 0 gives 255 - 127 = 128. Alpha is blended too.
        return a + static_cast<int>(std::trunc((b - a) * static_cast<double>(T)));
    });
}

TsgColor sgAppendColor(TsgColor C1, TsgColor C2) {
    // A saturating add on every channel, alpha included: 200 + 100 gives 255.
    return PerChannel(C1, C2, [](int a, int b) { return std::min(a + b, 255); });
}

TsgColor sgSubtractColor(TsgColor C1, TsgColor C2) {
    // Subtraction stops at zero per channel: 50 - 80 gives 0.
    return PerChannel(C1, C2, [](int a, int b) { return b > a ? 0 : a - b; });
}

UnicodeString sgColorToStr(TsgColor C) {
    char buf[16];
    // Always '#' followed by eight uppercase hex digits, such as "#FF0000FF". This is the same
    // form as the table, and sgStrToColor reads it back.
    std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(C));
    return UnicodeString(buf);
}

TsgColor sgStrToColor(const UnicodeString& Text) {
    UnicodeString text = Text;
    // A one-character string holding only NUL is read as "$0", which gives 0.
    if (text.Length() == 1 && text[1] == u'\0') {
        text = u"$0";
    } else if (text.Length() > 0 && text[1] == u'#') {
        // '#FF0000FF' becomes '$FF0000FF', which the platform parser reads as hex 0xFF0000FF.
        text[1] = u'$';
    } else {
        // Keywords are matched without regard to case by SameText. Text that matches no keyword,
        // such as "123", is left to the integer parser as it is.
        for (const TsgColorIdent& ident : sgColorIdents)
            if (SameText(text, UnicodeString(ident.Name))) {
                text = UnicodeString(ident.Value);
                text[1] = u'$';
                break;
            }
    }
    // The platform's integer parser: hexadecimal after '$' or 0x up to eight digits, the top
    // bit landing in the alpha; decimal within the 32-bit signed range.
    int64_t value;
    // Text the parser rejects gives 0.
    if (!TryStrToInt64(text, value))
        return 0;
    UnicodeString trimmed = Trim(text);
    // A leading sign is skipped so that the '$' or 0x marker after it is still recognised as hex.
    int start = trimmed.Length() > 0 && (trimmed[1] == u'-' || trimmed[1] == u'+') ? 2 : 1;
    bool hex =
        trimmed.Length() >= start &&
        (trimmed[start] == u'$' || (trimmed.Length() > start && trimmed[start] == u'0' &&
                                    (trimmed[start + 1] == u'x' || trimmed[start + 1] == u'X')));
    // Hex may reach 0xFFFFFFFF, while decimal stops at the 32-bit signed maximum. So "$FFFFFFFF"
    // is accepted but "4294967295" gives 0.
    int64_t highest = hex ? 0xFFFFFFFFll : std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min() || value > highest)
        return 0;
    // A negative value wraps through uint32_t; for example, "-1" becomes 0xFFFFFFFF.
    return static_cast<TsgColor>(static_cast<uint32_t>(value));
}
