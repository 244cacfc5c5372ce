// Drawing straight onto cairo and pango for the repaint benchmark's references: the text set-up
// the toolkit uses, vertical gradients, rounded rectangles and text blocks placed line by line.
#pragma once

#include "platform/rtl/AtomicFile.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

namespace bench {

// A layout that shapes text as the toolkit does: unhinted, grey antialiasing, unrounded glyph
// positions, so that text keeps its shape at any scale.
inline PangoLayout* ToolkitLayout(cairo_t* cr) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_layout_context_changed(layout);
    return layout;
}

inline void SetFont(PangoLayout* layout, const char* family, double pixels, bool bold = false) {
    PangoFontDescription* font = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    if (bold)
        pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
}

inline void SetRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                          (rgb & 255) / 255.0, alpha);
}

// A gradient from the top colour at y to the bottom colour at y + h.
inline void VerticalGradient(cairo_t* cr, double y, double h, uint32_t top, uint32_t bottom,
                             double alpha = 1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, (top >> 16 & 255) / 255.0, (top >> 8 & 255) / 255.0,
                                      (top & 255) / 255.0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, (bottom >> 16 & 255) / 255.0,
                                      (bottom >> 8 & 255) / 255.0, (bottom & 255) / 255.0, alpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Clockwise from the top of the left edge, as the toolkit outlines a rounded rectangle (where a
// dash pattern starts matters).
inline void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_close_path(cr);
}

enum class Align { Near, Center, Far };

inline double Offset(Align a, double room) {
    return a == Align::Center ? room / 2 : a == Align::Far ? room : 0;
}

// The text in the box (x, y, w, h), wrapped at w when Wrap, each line placed by its width
// without trailing blanks and the block centred vertically by its unrounded height, as the
// toolkit places text. The source must be set.
inline void ShowText(cairo_t* cr, PangoLayout* layout, const std::string& text, double x, double y,
                     double w, double h, bool wrap, Align align) {
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    pango_layout_set_width(layout, wrap ? int(w * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double dy = y + (h - double(logical.y + logical.height) / PANGO_SCALE) / 2;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        int end = line->start_index + line->length;
        while (end > line->start_index && (text[size_t(end) - 1] == ' '))
            --end;
        int width = 0;
        if (end > line->start_index) {
            const char* last =
                g_utf8_find_prev_char(text.c_str() + line->start_index, text.c_str() + end);
            pango_layout_line_index_to_x(line, int(last - text.c_str()), TRUE, &width);
        }
        cairo_move_to(cr, x + Offset(align, w - double(width) / PANGO_SCALE),
                      dy + double(pango_layout_iter_get_baseline(it)) / PANGO_SCALE);
        pango_cairo_show_layout_line(cr, line);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

inline bool SavePng(cairo_surface_t* surface, const std::string& file) {
    std::string png;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    return cairo_surface_write_to_png_stream(surface, append, &png) == CAIRO_STATUS_SUCCESS &&
           WriteFileAtomically(file, png.data(), png.size());
}

} // namespace bench
