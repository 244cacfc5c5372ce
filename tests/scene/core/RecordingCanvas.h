// A canvas that draws nothing and logs every drawing call with its arguments, and a scene that
// hands it to its objects: the shape tests compare what a figure asks the canvas for.
#pragma once

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_visual.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// "%g" prints the shortest form of the value with up to six significant digits and no trailing
// zeros, so 0.5 gives "0.5", 20 gives "20" and 29.5 gives "29.5".
inline std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// The order is left, top, right, bottom, so the rectangle 0.5, 0.5, 29.5, 19.5 becomes
// "(0.5,0.5,29.5,19.5)".
inline std::string RectText(const TsgRect& r) {
    return "(" + Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom) + ")";
}

// Each drawing override appends one line to Log and draws nothing. The line is the call's name
// followed by its arguments in text, so a test checks what a figure drew by comparing strings.
// Path calls also keep a copy of the path's points in Paths.
class RecordingCanvas : public TsgCanvas {
public:
    RecordingCanvas() : TsgCanvas(100, 100) {}

    // Entries are kept in call order. Only Clear empties this.
    std::vector<std::string> Log;
    // Copies of the paths handed to FillPath / DrawPath, in call order.
    std::vector<std::vector<TsgPathPoint>> Paths;
    // What MeasureText answers: this many units per character, one line of LineHeight.
    float CharWidth = 7;
    float LineHeight = 13;
    // PtInPath gives this answer for every point, so a test decides whether a hit test lands.
    bool PathHit = true;
    // Measures wrapped text as lines of whole widths, CharWidth per character.
    bool WrapLines = false;
    // For tests of what long texts cost: the longest text measured or drawn, the last text
    // drawn, and the measures taken.
    int LongestText = 0;
    UnicodeString LastDrawnText;
    // Clear resets none of the three text counters above, so they add up across several paints
    // until a test resets them.
    int Measures = 0;

    void Clear() {
        Log.clear();
        Paths.clear();
    }

    // Every save hands back the same token, and RestoreCanvas ignores its token, so the log shows
    // how saves and restores pair up but nothing checks it.
    uint32_t SaveCanvas() override {
        Log.push_back("Save");
        return 1;
    }
    void RestoreCanvas(uint32_t) override { Log.push_back("Restore"); }
    void SetClipRects(const std::vector<TsgRect>&) override { Log.push_back("SetClipRects"); }
    void IntersectClipRect(const TsgRect& r) override { Log.push_back("Clip" + RectText(r)); }
    void ExcludeClipRect(const TsgRect& r) override { Log.push_back("Exclude" + RectText(r)); }
    void ResetClipRect() override { Log.push_back("ResetClip"); }
    // Only the diagonal entries m11 and m22 are logged, so a translation or a rotation added to
    // the matrix leaves no trace beyond them.
    void MultyMatrix(const TsgMatrix& m) override {
        Log.push_back("MultyMatrix(" + Num(m.m11) + "," + Num(m.m22) + ")");
    }

    void DrawLine(const TsgPoint& a, const TsgPoint& b, float o) override {
        Log.push_back("DrawLine(" + Num(a.X) + "," + Num(a.Y) + "," + Num(b.X) + "," + Num(b.Y) +
                      ") o" + Num(o));
    }
    // Rect formats the arguments, so a rectangle with radii 0, corners 15, opacity 1 and type 0
    // logs as "FillRect(0.5,0.5,29.5,19.5) r0,0 c15 o1 t0". Corners and type are printed as their
    // integer values.
    void FillRect(const TsgRect& r, float rx, float ry, TsgCorners c, float o,
                  TsgCornerType t) override {
        Log.push_back("FillRect" + Rect(r, rx, ry, c, o, t));
    }
    void DrawRect(const TsgRect& r, float rx, float ry, TsgCorners c, float o,
                  TsgCornerType t) override {
        Log.push_back("DrawRect" + Rect(r, rx, ry, c, o, t));
    }
    void FillEllipse(const TsgRect& r, float o) override {
        Log.push_back("FillEllipse" + RectText(r) + " o" + Num(o));
    }
    void DrawEllipse(const TsgRect& r, float o) override {
        Log.push_back("DrawEllipse" + RectText(r) + " o" + Num(o));
    }
    // The point and the bounds are logged and the path is copied, but the answer is PathHit
    // whatever the point is. The path is dereferenced, so it must not be null.
    bool PtInPath(const TsgPoint& p, const TsgRect& r, TsgPathData* path) override {
        Log.push_back("PtInPath(" + Num(p.X) + "," + Num(p.Y) + ")" + RectText(r));
        Paths.push_back(path->PathData);
        return PathHit;
    }
    void FillPath(TsgPathData* path, const TsgRect& r, float o) override {
        Log.push_back("FillPath" + RectText(r) + " o" + Num(o));
        Paths.push_back(path->PathData);
    }
    void DrawPath(TsgPathData* path, const TsgRect& r, float o) override {
        Log.push_back("DrawPath" + RectText(r) + " o" + Num(o));
        Paths.push_back(path->PathData);
    }
    // The bitmap appears only as its pixel size, followed by source -> destination. " fast" is
    // added only when fast is set.
    void DrawBitmap(TsgBitmap* b, const TsgRect& src, const TsgRect& dst, float o,
                    bool fast) override {
        Log.push_back("DrawBitmap" + std::to_string(b->Width()) + "x" +
                      std::to_string(b->Height()) + RectText(src) + "->" + RectText(dst) + " o" +
                      Num(o) + (fast ? " fast" : ""));
    }
    void DrawThumbnail(TsgBitmap*, float, float) override { Log.push_back("DrawThumbnail"); }
    void FillText(const TsgRect& r, const TsgRect& clip, const UnicodeString& text, bool wrap,
                  float o, TsgTextAlign h, TsgTextAlign v) override {
        LongestText = std::max(LongestText, text.Length());
        LastDrawnText = text;
        Log.push_back("FillText" + RectText(r) + RectText(clip) + " '" + text.ToUtf8() + "'" +
                      (wrap ? " wrap" : "") + " o" + Num(o) + " h" + std::to_string(h) + " v" +
                      std::to_string(v));
    }
    // The rectangle is logged as it was passed in, before it is changed. With CharWidth 7, "abcde"
    // is 35 wide. Unwrapped, that gives Right = Left + 35 and Bottom = Top + 13. With wrap on,
    // WrapLines set and a width of 20, it makes ceil(35 / 20) = 2 lines, so Right = Left + 20 and
    // Bottom = Top + 26.
    void MeasureText(TsgRect& r, const TsgRect&, const UnicodeString& text, bool wrap, TsgTextAlign,
                     TsgTextAlign) override {
        Log.push_back(std::string("MeasureText") + RectText(r) + (wrap ? " wrap" : ""));
        LongestText = std::max(LongestText, text.Length());
        ++Measures;
        const float width = CharWidth * float(text.Length());
        const bool wrapped = wrap && WrapLines;
        const float lines = wrapped ? std::ceil(width / (r.Right - r.Left)) : 1;
        r.Right = r.Left + (wrapped ? std::min(width, r.Right - r.Left) : width);
        r.Bottom = r.Top + LineHeight * lines;
    }
    // This always fails, adds nothing to Log and fills no path.
    bool TextToPath(TsgPathData*, const TsgRect&, const UnicodeString&, bool, TsgTextAlign,
                    TsgTextAlign) override {
        return false;
    }

private:
    static std::string Rect(const TsgRect& r, float rx, float ry, TsgCorners c, float o,
                            TsgCornerType t) {
        return RectText(r) + " r" + Num(rx) + "," + Num(ry) + " c" + std::to_string(c) + " o" +
               Num(o) + " t" + std::to_string(t);
    }
};

// An off-screen scene whose objects paint into a recording canvas.
class RecordingScene : public TsgOffscreenScene {
public:
    // A one-by-one off-screen scene with no owner. It paints through the recording canvas below
    // rather than a buffer of its own size.
    RecordingScene() : TsgOffscreenScene(nullptr, 1, 1) {}
    TsgCanvas* GetCanvas() override { return &Canvas; }
    // Design mode is whatever the test puts in DesignTime, so a test can switch an object's
    // design-time painting on without a designer.
    bool GetDesignTime() override { return DesignTime; }

    // Paints the object the way the scene's painting does, without its children.
    std::vector<std::string> PaintOnce(TsgVisualObject* O) {
        // The log is cleared first so it holds only this object's calls. The three paint steps run
        // in the scene's order, and the returned log is a copy that the next PaintOnce won't
        // change.
        Canvas.Clear();
        O->BeforePaint();
        O->Paint();
        O->AfterPaint();
        return Canvas.Log;
    }

    RecordingCanvas Canvas;
    bool DesignTime = false;
};
