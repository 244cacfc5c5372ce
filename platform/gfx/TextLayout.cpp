/*
 * Lays out and measures text with pango through one context per thread, which is rebuilt whenever
 * the shared font generation has moved on since that thread last built it. LineAdvance measures a
 * single line in one of three ways: text with a tab goes through a whole TextBlock; printable
 * ASCII text whose characters share the font of a cached one-letter item is shaped as that single
 * item; anything else is itemized and shaped item by item. TextBlock asks a PangoLayout for its
 * lines and records each line's top, height, baseline and width. It then shifts the lines by the
 * format's alignments within the layout rectangle. Show and AppendOutlines replay those lines into
 * a cairo context.
 */
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "platform/gfx/Font.h"
#include "platform/rtl/UnicodeString.h"

namespace gfx::detail {

namespace {

// Starts at 0, while each Holder and each LetterItem starts with generation -1, so the first use
// on every thread always builds its context and its letter item.
std::atomic<int> fontGeneration{0};

// One pango context per thread, remade when fonts were added.
PangoContext* sharedContext() {
    // Owns the font map and the context made from it. Being thread_local, its destructor releases
    // both when the thread ends.
    struct Holder {
        PangoFontMap* map = nullptr;
        PangoContext* context = nullptr;
        int generation = -1;
        void release() {
            if (context)
                g_object_unref(context);
            if (map)
                g_object_unref(map);
            context = nullptr;
            map = nullptr;
        }
        ~Holder() { release(); }
    };
    thread_local Holder holder;
    const int generation = fontGeneration.load();
    // The generation is loaded once and then stored after the rebuild, so a change that arrives
    // during the rebuild makes the next call rebuild again.
    if (holder.generation != generation) {
        holder.release();
        holder.map = pango_cairo_font_map_new();
        holder.context = pango_font_map_create_context(holder.map);
        // Metric hinting is off and glyph positions are not rounded, so advances stay fractional
        // and widths do not depend on pixel snapping.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(holder.context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(holder.context, FALSE);
        holder.generation = generation;
    }
    return holder.context;
}

// Room is the space left over, and the result is how far to shift: for example, room 40 gives 0
// for Near, 20 for Center and 40 for Far. When the text is larger than its box, room is negative
// and the shift moves it left or up.
double offsetFor(StringAlignment alignment, double room) {
    switch (alignment) {
    case StringAlignment::Center:
        return room / 2;
    case StringAlignment::Far:
        return room;
    case StringAlignment::Near:
        break;
    }
    return 0;
}

// Only these four ASCII blanks are trimmed from line ends when trailing spaces are not measured.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Each thread picks up the change lazily, on its next call to sharedContext or plainLatinAdvance.
void FontConfigurationChanged() {
    ++fontGeneration;
}

int FontConfigurationGeneration() {
    return fontGeneration.load();
}

PangoContext* SharedPangoContext() {
    return sharedContext();
}

// pango needs valid UTF-8. When the converted text fails validation, g_utf8_make_valid returns a
// copy with replacement characters, which is copied here and then freed.
std::string ToPangoText(std::u16string_view text) {
    std::string utf8 = Utf16ToUtf8(text);
    if (g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr))
        return utf8;
    gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

namespace {

// Underline and strikeout are not part of the description; TextBlock adds them as attributes. As
// an example of the clamp, an em size of 0 becomes 1/1024 pixel and an em size of 20000 becomes
// 10000.
PangoFontDescription* newFontDescription(const std::string& family, float emSize, int style) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    // pango keeps sizes in integers of 1/1024 pixel, and FreeType refuses giant sizes.
    const double size = std::clamp(double(emSize), 1.0 / PANGO_SCALE, 10000.0);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD
                                                                    : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC
                                                                     : PANGO_STYLE_NORMAL);
    return font;
}

// The font is applied as one attribute covering the whole text, and the caller owns the returned
// list and its items.
GList* itemize(const std::string& utf8, const std::string& family, float emSize, int style) {
    PangoFontDescription* font = newFontDescription(family, emSize, style);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
    pango_font_description_free(font);
    GList* items =
        pango_itemize(sharedContext(), utf8.data(), 0, int(utf8.size()), attributes, nullptr);
    pango_attr_list_unref(attributes);
    return items;
}

// The item the itemizer makes of one letter in a font, and which printable ASCII characters
// it gives that letter's font: a text of those only, holding a letter, is one item to the
// itemizer, in the letter's script and font (its blanks, digits and marks join the letters).
struct LetterItem {
    // Together with emSize, style and generation, these fields form the key that decides when
    // plainLatinAdvance rebuilds the item.
    std::string family;
    float emSize = 0;
    int style = 0;
    int generation = -1;
    PangoItem* item = nullptr;
    // Indexed by ASCII code. Only codes 0x20 to 0x7E are ever set, so control characters always
    // fail the check.
    bool sameFont[128] = {};
    LetterItem() = default;
    // Copying is deleted because the struct frees item in its destructor.
    LetterItem(const LetterItem&) = delete;
    LetterItem& operator=(const LetterItem&) = delete;
    ~LetterItem() {
        if (item)
            pango_item_free(item);
    }
};

void makeLetterItem(LetterItem& letter) {
    GList* items = itemize("a", letter.family, letter.emSize, letter.style);
    // The item is kept only when "a" came out as exactly one item. g_list_free then releases just
    // the list cells and leaves that item alive.
    if (items && !items->next) {
        letter.item = static_cast<PangoItem*>(items->data);
        g_list_free(items);
    } else {
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    }
    if (!letter.item || !letter.item->analysis.font)
        return;
    // The fonts are chosen as the itemizer chooses them: the first of the description's set
    // that has the character.
    PangoContext* context = sharedContext();
    PangoFontDescription* font =
        pango_font_description_copy(pango_context_get_font_description(context));
    PangoFontDescription* own = newFontDescription(letter.family, letter.emSize, letter.style);
    pango_font_description_merge(font, own, TRUE);
    pango_font_description_free(own);
    PangoFontset* set =
        pango_context_load_fontset(context, font, pango_context_get_language(context));
    pango_font_description_free(font);
    if (!set)
        return;
    // pango_fontset_get_font returns a new reference, which is dropped once it has been compared
    // with the letter item's font.
    for (gunichar c = 0x20; c < 0x7F; ++c) {
        PangoFont* chosen = pango_fontset_get_font(set, c);
        letter.sameFont[c] = chosen == letter.item->analysis.font;
        if (chosen)
            g_object_unref(chosen);
    }
    g_object_unref(set);
}

// The advance of a text of printable ASCII holding a letter, shaped as the one item the
// itemizer would make of it, with the item of one letter kept from the last call (finding the
// font of every character is a fifth of measuring a long line); -1 when the text is not such a
// text or its font lacks a character.
double plainLatinAdvance(std::u16string_view text, const std::string& utf8,
                         const std::string& family, float emSize, int style) {
    // One cached item per thread; it is rebuilt when the generation or any part of the font key
    // changes.
    thread_local LetterItem letter;
    const int generation = fontGeneration.load();
    if (letter.generation != generation || letter.family != family || letter.emSize != emSize ||
        letter.style != style) {
        if (letter.item)
            pango_item_free(letter.item);
        letter.item = nullptr;
        std::fill(std::begin(letter.sameFont), std::end(letter.sameFont), false);
        letter.family = family;
        letter.emSize = emSize;
        letter.style = style;
        letter.generation = generation;
        makeLetterItem(letter);
    }
    if (!letter.item)
        return -1;
    bool hasLetter = false;
    for (const char16_t c : text) {
        // The check c >= 0x80 comes before the index, so sameFont is never read out of range. For
        // example, "a b" passes only if the space shares the letter's font, while "123" reaches
        // the hasLetter test and returns -1 there.
        if (c >= 0x80 || !letter.sameFont[c])
            return -1;
        // OR-ing with 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
        hasLetter = hasLetter || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    }
    if (!hasLetter)
        return -1;
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape_full(utf8.data(), int(utf8.size()), utf8.data(), int(utf8.size()),
                     &letter.item->analysis, glyphs);
    bool known = true;
    // A glyph marked unknown means the font lacks that character, so the caller falls back to full
    // itemization, which can pick another font.
    for (int i = 0; i < glyphs->num_glyphs && known; ++i)
        known = !(glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
    const int64_t width = pango_glyph_string_get_width(glyphs);
    pango_glyph_string_free(glyphs);
    return known ? double(width) / PANGO_SCALE : -1;
}

} // namespace

// A tab makes the text go through a TextBlock with no wrapping and trailing spaces measured, so
// the width includes the tab stops that the layout applies.
double LineAdvance(std::u16string_view text, const std::string& family, float emSize, int style) {
    if (text.find(u'\t') != std::u16string_view::npos) {
        StringFormat format(StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces);
        return TextBlock(text, family, emSize, style, RectF(0, 0, 0, 0), format).Bounds().Width;
    }
    const std::string utf8 = ToPangoText(text);
    if (const double width = plainLatinAdvance(text, utf8, family, emSize, style); width >= 0)
        return width;
    // Each item is shaped with the whole text as its context and its width added to the total. The
    // glyph string is reused because each shaping call overwrites it, and each item is freed once
    // it has been measured.
    GList* items = itemize(utf8, family, emSize, style);
    PangoGlyphString* glyphs = pango_glyph_string_new();
    int64_t width = 0;
    for (GList* l = items; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        pango_shape_full(utf8.data() + item->offset, item->length, utf8.data(), int(utf8.size()),
                         &item->analysis, glyphs);
        width += pango_glyph_string_get_width(glyphs);
        pango_item_free(item);
    }
    g_list_free(items);
    pango_glyph_string_free(glyphs);
    return double(width) / PANGO_SCALE;
}

TextBlock::TextBlock(std::u16string_view text, const std::string& family, float emSize, int style,
                     const RectF& layoutRect, const StringFormat& format) {
    // The layout holds the line objects that lines_ points to, so those lines stay valid only
    // while this block exists.
    layout_ = pango_layout_new(sharedContext());
    const std::string utf8 = ToPangoText(text);
    pango_layout_set_text(layout_, utf8.data(), int(utf8.size()));

    PangoFontDescription* font = newFontDescription(family, emSize, style);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    PangoAttrList* attributes = pango_attr_list_new();
    // A word broken at the box's edge is drawn as it is written: a path or a name read back
    // from a notice must not gain a hyphen it does not have.
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    if (style & FontStyleUnderline)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & FontStyleStrikeout)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout_, attributes);
    pango_attr_list_unref(attributes);

    const int flags = format.GetFormatFlags();
    // Wrapping needs a positive width. The cap keeps width * PANGO_SCALE within an int: 1e6 * 1024
    // is about 1.02e9, below 2^31 - 1, which is about 2.15e9.
    const bool wrap = !(flags & StringFormatFlagsNoWrap) && layoutRect.Width > 0;
    if (wrap) {
        const double width = std::min(double(layoutRect.Width), 1.0e6);
        pango_layout_set_width(layout_, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout_, -1);
    }
    // pango always aligns the lines left; the format's alignment is applied afterwards to each
    // line through offsetFor.
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    const bool trailing = flags & StringFormatFlagsMeasureTrailingSpaces;

    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    double blockHeight = 0;
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        TextLine tl;
        tl.line = line;
        tl.top = double(logical.y) / PANGO_SCALE;
        tl.height = double(logical.height) / PANGO_SCALE;
        tl.baseline = double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        int end = line->start_index + line->length;
        if (trailing) {
            tl.width = double(logical.width) / PANGO_SCALE;
        } else {
            // Without trailing spaces, the width runs to the trailing edge of the last non-blank
            // character. For "ab  ", end steps back two bytes and the width is the right edge of
            // 'b'; g_utf8_find_prev_char lands on the start of a multi-byte character.
            const char* chars = pango_layout_get_text(layout_);
            while (end > line->start_index && isBlank(chars[end - 1]))
                --end;
            if (end == line->start_index) {
                tl.width = 0;
            } else {
                const char* last = g_utf8_find_prev_char(chars + line->start_index, chars + end);
                int x = 0;
                pango_layout_line_index_to_x(line, int(last - chars), TRUE, &x);
                tl.width = double(x) / PANGO_SCALE;
            }
        }
        // Each line overwrites blockHeight, so it ends as the bottom of the last line in layout
        // coordinates.
        blockHeight = tl.top + tl.height;
        lines_.push_back(tl);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);

    // The vertical shift is shared by all lines, with the room being the rectangle's height minus
    // the block's height.
    const double dy = layoutRect.Y +
                      offsetFor(format.GetLineAlignment(), double(layoutRect.Height) - blockHeight);
    double left = 0, right = 0;
    bool any = false;
    for (TextLine& tl : lines_) {
        tl.x = layoutRect.X + offsetFor(format.GetAlignment(), double(layoutRect.Width) - tl.width);
        tl.top += dy;
        tl.baseline += dy;
        // Only lines with some width widen the bounds. If every line is empty, the bounds collapse
        // to zero width at the first line's x.
        if (tl.width > 0) {
            left = any ? std::min(left, tl.x) : tl.x;
            right = any ? std::max(right, tl.x + tl.width) : tl.x + tl.width;
            any = true;
        }
    }
    if (!any && !lines_.empty())
        left = right = lines_.front().x;
    const double top = lines_.empty() ? dy : lines_.front().top;
    // The top is shifted by dy, while the height is the block's unshifted height.
    bounds_ = RectF(float(left), float(top), float(right - left), float(blockHeight));
}

TextBlock::~TextBlock() {
    if (layout_)
        g_object_unref(layout_);
}

// pango_cairo_show_layout_line draws with the current point at the line's baseline origin, which
// is why each line is moved to its x and baseline first.
void TextBlock::Show(cairo_t* cr) const {
    for (const TextLine& tl : lines_) {
        cairo_move_to(cr, tl.x, tl.baseline);
        pango_cairo_show_layout_line(cr, tl.line);
    }
}

// Adds each line's glyph outlines to the current path at the same places that Show draws them.
void TextBlock::AppendOutlines(cairo_t* cr) const {
    for (const TextLine& tl : lines_) {
        cairo_move_to(cr, tl.x, tl.baseline);
        pango_cairo_layout_line_path(cr, tl.line);
    }
}

} // namespace gfx::detail
