// The canvas over the drawing layer: surfaces, world transform, saved states, clipping, and the
// translation of the canvas's brushes into the layer's brushes and pens.
#include "scene/core/Sg_canvas_gdip.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_paint.h"

#include "platform/gfx/FontAliases.h"
#include "platform/gfx/Gfx.h"
#include "platform/ui/Pictures.h"

#include <cmath>
#include <utility>

namespace {

// Entries of ClassInfoRecord below: each factory builds one of the three kinds of surface and
// returns it as the base canvas type.
std::unique_ptr<TsgCanvas> CreateBuffered(int AWidth, int AHeight) {
    return std::make_unique<TsgCanvasGdiPlus>(AWidth, AHeight);
}

std::unique_ptr<TsgCanvas> CreateOnBitmap(TsgBitmap* ABitmap) {
    return std::make_unique<TsgCanvasGdiPlus>(ABitmap);
}

std::unique_ptr<TsgCanvas> CreateOnNative(TCanvas* ACanvas, int AWidth, int AHeight) {
    return std::make_unique<TsgCanvasGdiPlus>(ACanvas, AWidth, AHeight);
}

// Turns edge coordinates into the layer's origin-plus-size form, so a rectangle with Right below
// Left gives a negative width, passed on as is.
gfx::RectF ToRectF(const TsgRect& R) {
    return gfx::RectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

// The first six fields make the layer's affine matrix (m11 m12, m21 m22, offset m31 m32); m13 and
// m23 are then added as a shear prepended, so the shear acts on points before the affine part
// does.
gfx::Matrix ToGfxMatrix(const TsgMatrix& M) {
    gfx::Matrix m(M.m11, M.m12, M.m21, M.m22, M.m31, M.m32);
    m.Shear(M.m13, M.m23, gfx::MatrixOrder::Prepend);
    return m;
}

gfx::Color ToColor(TsgColor C) {
    return gfx::Color(C);
}

// The stops of a fill gradient: the end colours repeated at 0 and 1 when the points stop short.
void FillStops(TsgGradient* Gradient, float AOpacity, bool PadEnds, std::vector<gfx::Color>& Colors,
               std::vector<float>& Positions) {
    // Needs at least one point, since both ends are read by index; ApplyFill and ApplyStroke send
    // only gradients of two or more. Example with PadEnds: stops red at 0.2 and blue at 0.8 give
    // four stops, red at 0, red at 0.2, blue at 0.8, blue at 1, so the colour stays flat beyond
    // both ends.
    TsgGradientPoints* points = Gradient->Points();
    const int count = points->Count();
    TsgGradientPoint* first = points->Points(0);
    TsgGradientPoint* last = points->Points(count - 1);
    // An end point already at exactly 0 (or, below, at 1) adds no extra stop.
    if (PadEnds && first->Offset() > 0) {
        Colors.push_back(ToColor(sgOpacity(first->IntColor(), AOpacity)));
        Positions.push_back(0);
    }
    for (int i = 0; i < count; ++i) {
        Colors.push_back(ToColor(sgOpacity(points->Points(i)->IntColor(), AOpacity)));
        Positions.push_back(points->Points(i)->Offset());
    }
    if (PadEnds && last->Offset() < 1) {
        Colors.push_back(ToColor(sgOpacity(last->IntColor(), AOpacity)));
        Positions.push_back(1);
    }
}

// Start and stop of a linear gradient in ARect (its Right and Bottom, not width and height,
// scale the positions).
void GradientLine(TsgGradient* Gradient, const TsgRect& ARect, gfx::PointF& P1, gfx::PointF& P2) {
    // Example: ARect (10,20,110,70), start (0,0), stop (1,0) give P1 (10,20) and P2 (120,20); with
    // a rectangle at the origin, as FillPlainRect passes, Right and Bottom equal its width and
    // height.
    P1 = gfx::PointF(ARect.Left + Gradient->StartPosition()->X() * ARect.Right,
                     ARect.Top + Gradient->StartPosition()->Y() * ARect.Bottom);
    P2 = gfx::PointF(ARect.Left + Gradient->StopPosition()->X() * ARect.Right,
                     ARect.Top + Gradient->StopPosition()->Y() * ARect.Bottom);
}

// Number of InitSgCanvasUnit calls so far; only the call that finds it at 0 does the setup.
int gCanvasUnitStarted = 0;

} // namespace

// The record the scene code creates canvases from: the class name, the buffered, bitmap and
// platform-canvas factories above, and the scanline reader.
const TsgCanvasClassInfo TsgCanvasGdiPlus::ClassInfoRecord = {"TsgCanvasGdiPlus", &CreateBuffered,
                                                              &CreateOnBitmap, &CreateOnNative,
                                                              &TsgCanvasGdiPlus::GetBitmapScanline};

void InitSgCanvasUnit() {
    // Post-increment: the first call sees 0 and goes on, every later call sees 1 or more and
    // returns.
    if (gCanvasUnitStarted++ > 0)
        return;
    DefaultFilterClass = &TsgFilterGdiPlus::ClassInfoRecord;
    // The screen canvas class is set only when still unset, so a class chosen before keeps its
    // place; the codec and printer classes are always replaced.
    if (!DefaultCanvasClass)
        DefaultCanvasClass = &TsgCanvasGdiPlus::ClassInfoRecord;
    DefaultPrinterCanvasClass = &TsgCanvasGdiPlus::ClassInfoRecord;
    gfx::LoadProjectFontAliases();
}

// Construction and surfaces.

TsgCanvasGdiPlus::TsgCanvasGdiPlus(int AWidth, int AHeight) : TsgCanvas(0, 0) {
    // Each constructor runs the unit's start-up, so the defaults are in place even when nothing
    // called it first.
    InitSgCanvasUnit();
    FBuffered = true;
    // The surface is built inside ResizeBuffer, and only once the base has set FBufferBits there;
    // until then FGraphics stays null and drawing calls return early.
    ResizeBuffer(AWidth, AHeight);
    InitDrawingObjects();
}

TsgCanvasGdiPlus::TsgCanvasGdiPlus(TsgBitmap* ABitmap)
    : TsgCanvas(ABitmap->Width(), ABitmap->Height()) {
    InitSgCanvasUnit();
    // Only kept, not owned; DrawThumbnail draws only when it is set.
    FBitmap = ABitmap;
    // Wraps the bitmap's pixels first so Handle() is ready for the Graphics below; if the bitmap
    // still has no handle, the canvas gets no surface.
    UpdateBitmapHandle(ABitmap);
    if (ABitmap->Handle()) {
        FGraphics = std::make_unique<gfx::Graphics>(ABitmap->Handle());
        // False leaves interpolation and compositing at the layer's defaults on bitmap surfaces;
        // DrawBitmap sets interpolation per call anyway.
        ApplyQuality(false);
    }
    InitDrawingObjects();
}

TsgCanvasGdiPlus::TsgCanvasGdiPlus(TCanvas* ACanvas, int AWidth, int AHeight)
    : TsgCanvas(AWidth, AHeight) {
    InitSgCanvasUnit();
    FCanvas = ACanvas;
    // A null platform canvas, or one without a surface, leaves FGraphics null.
    if (gfx::Bitmap* surface = ACanvas ? ACanvas->Surface() : nullptr) {
        FGraphics = std::make_unique<gfx::Graphics>(surface);
        ApplyQuality(true);
    }
    InitDrawingObjects();
}

TsgCanvasGdiPlus::~TsgCanvasGdiPlus() {
    // The Graphics goes before the brushes, pen and FBufferImage, so the surface that draws into
    // the buffer image is gone before that image.
    FFontCollection.reset();
    FGraphics.reset();
    FGPFamily.reset();
    FGPBrush.reset();
    FGPPenBrush.reset();
    FGPPen.reset();
    FBufferImage.reset();
}

void TsgCanvasGdiPlus::InitDrawingObjects() {
    // The pen's brush is made before the pen built from it; these defaults last until ApplyStroke
    // and ApplyFill replace them on the first draw.
    FGPPenBrush = std::make_unique<gfx::SolidBrush>(gfx::Color(0xFF000000));
    FGPPen = std::make_unique<gfx::Pen>(*FGPPenBrush, 1.0f);
    FGPBrush = std::make_unique<gfx::SolidBrush>(gfx::Color(0xFFFFFFFF));
    FGPFamily = std::make_unique<gfx::FontFamily>(u"Arial");
    // Falls back to the generic sans-serif family when Arial is not installed.
    if (!FGPFamily->IsAvailable())
        FGPFamily = gfx::FontFamily::GenericSansSerif();
}

// Full is true for buffered and platform-canvas surfaces, false for bitmap ones.
void TsgCanvasGdiPlus::ApplyQuality(bool Full) {
    FGraphics->SetSmoothingMode(gfx::SmoothingMode::HighQuality);
    FGraphics->SetPixelOffsetMode(gfx::PixelOffsetMode::Half);
    FGraphics->SetTextContrast(2);
    if (Full) {
        FGraphics->SetInterpolationMode(gfx::InterpolationMode::HighQuality);
        FGraphics->SetCompositingMode(gfx::CompositingMode::SourceOver);
    }
    ApplyTextHint();
}

void TsgCanvasGdiPlus::FreeBuffer() {
    // The Graphics is dropped before the image it draws into, and both before the base frees the
    // bits the image wraps.
    FGraphics.reset();
    FBufferImage.reset();
    TsgCanvas::FreeBuffer();
}

void TsgCanvasGdiPlus::ResizeBuffer(int AWidth, int AHeight) {
    // The base call sets FWidth, FHeight and FBufferBits used below.
    TsgCanvas::ResizeBuffer(AWidth, AHeight);
    // The surface is built only when none exists, for instance after FreeBuffer; a canvas that
    // still has one keeps it.
    if (FBufferBits && !FGraphics) {
        // Wraps the buffer words in place as 32-bit premultiplied pixels, with a stride of FWidth
        // * 4 bytes (400 for a width of 100).
        FBufferImage = std::make_unique<gfx::Bitmap>(FWidth, FHeight, FWidth * 4,
                                                     gfx::PixelFormat::Format32bppPArgb,
                                                     reinterpret_cast<uint8_t*>(FBufferBits));
        FGraphics = std::make_unique<gfx::Graphics>(FBufferImage.get());
        ApplyQuality(true);
        // A fresh Graphics starts with no transform; this reapplies the FMatrix stored while there
        // was no surface.
        SetMatrix(FMatrix);
    }
}

void TsgCanvasGdiPlus::BeginBufferAccess() {
    // Pending drawing is pushed into the words before a caller reads or writes them directly;
    // EndBufferAccess then marks the image dirty so the layer sees those writes.
    if (FGraphics)
        FGraphics->Flush();
    if (FBufferImage)
        FBufferImage->Flush();
}

void TsgCanvasGdiPlus::EndBufferAccess() {
    if (FBufferImage)
        FBufferImage->MarkDirty();
}

uint32_t* TsgCanvasGdiPlus::GetBitmapScanline(TsgBitmap* Bitmap, int y) {
    // A null bitmap gives a null row rather than a crash.
    return Bitmap ? Bitmap->Scanline(y) : nullptr;
}

void TsgCanvasGdiPlus::UpdateBitmapHandle(TsgBitmap* Bitmap) {
    // A null or empty bitmap gets no wrapper, so callers check Handle() afterwards.
    if (!Bitmap || Bitmap->IsEmpty())
        return;
    gfx::Bitmap* handle = Bitmap->Handle();
    // The wrapper is rebuilt when missing or when the bitmap's size no longer matches it.
    if (!handle || handle->GetWidth() != Bitmap->Width() ||
        handle->GetHeight() != Bitmap->Height()) {
        // Wrapped as they are, shared with the bitmap's copies or not: a bitmap drawn is only
        // read, and the bitmap's own canvas made its pixels its own before it came here.
        const uint32_t* words = std::as_const(*Bitmap).Scanline(0);
        Bitmap->SetHandle(std::make_unique<gfx::Bitmap>(
            Bitmap->Width(), Bitmap->Height(), Bitmap->Width() * 4,
            gfx::PixelFormat::Format32bppPArgb,
            reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(words))));
        Bitmap->NeedUpdate = true;
    } else {
        // Words written directly since the last draw must be seen by the surface.
        handle->MarkDirty();
    }
    Bitmap->NeedUpdate = false;
}

// World transform.

void TsgCanvasGdiPlus::SetMatrix(const TsgMatrix& M) {
    // Stored even without a surface, so ResizeBuffer can apply it once one exists.
    FMatrix = M;
    if (!FGraphics)
        return;
    // The all-zero matrix of a canvas never given one (and of states saved before that) means
    // no transform yet, not a collapse of everything to a point.
    FGraphics->SetTransform(M == TsgMatrix{} ? gfx::Matrix() : ToGfxMatrix(M));
}

void TsgCanvasGdiPlus::MultyMatrix(const TsgMatrix& M) {
    // Prepend makes M act first, in the figure's own coordinates, before the current transform.
    if (FGraphics)
        FGraphics->MultiplyTransform(ToGfxMatrix(M), gfx::MatrixOrder::Prepend);
}

// Saved states.

uint32_t TsgCanvasGdiPlus::SaveCanvas() {
    if (!FGraphics)
        return 0xFFFFFFFF;
    // Reuses the first freed slot. Example: two saves give 0 and 1; restoring 0 frees it, and the
    // next save returns 0 again.
    size_t slot = 0;
    while (slot < FSaveData.size() && FSaveData[slot].Index != 0xFFFFFFFF)
        ++slot;
    if (slot == FSaveData.size())
        FSaveData.emplace_back();
    TsgSaveData& d = FSaveData[slot];
    // The layer's own token is kept in the slot; the caller gets the slot index, not the token.
    d.Index = FGraphics->Save();
    d.Matrix = FMatrix;
    // A slot keeps its brushes and font from one save to the next: painting saves and restores
    // around most objects, every frame.
    if (!d.Stroke)
        d.Stroke = std::make_unique<TsgBrush>(sgBrushSolid, 0xFF000000);
    d.Stroke->Assign(FStroke.get());
    if (!d.Fill)
        d.Fill = std::make_unique<TsgBrush>(sgBrushSolid, 0xFFFFFFFF);
    d.Fill->Assign(FFill.get());
    d.StrokeThickness = StrokeThickness;
    d.StrokeCap = StrokeCap;
    d.StrokeJoin = StrokeJoin;
    d.StrokeDash = FStrokeDash;
    // The dash array is copied only for dashed styles, so a solid stroke saves an empty one.
    d.Dash.clear();
    if (FStrokeDash != sgDashSolid)
        d.Dash = FDash;
    d.DashOffset = FDashOffset;
    if (!d.Font)
        d.Font = std::make_unique<TsgFont>();
    d.Font->Assign(FFont.get());
    return static_cast<uint32_t>(slot);
}

void TsgCanvasGdiPlus::RestoreCanvas(uint32_t AState) {
    // Does nothing without a surface, for a slot that never existed, or for one already restored,
    // so a second restore of the same state is ignored.
    if (!FGraphics || AState >= FSaveData.size() || FSaveData[AState].Index == 0xFFFFFFFF)
        return;
    TsgSaveData& d = FSaveData[AState];
    // A state saved after this one is dropped by the layer; its slot is freed by its own call.
    FGraphics->Restore(d.Index);
    // Marked free so SaveCanvas can reuse the slot.
    d.Index = 0xFFFFFFFF;
    FMatrix = d.Matrix;
    FStroke->Assign(d.Stroke.get());
    FFill->Assign(d.Fill.get());
    // Reapplied through SetMatrix so the all-zero matrix again means no transform.
    SetMatrix(FMatrix);
    StrokeThickness = d.StrokeThickness;
    StrokeCap = d.StrokeCap;
    StrokeJoin = d.StrokeJoin;
    FStrokeDash = d.StrokeDash;
    // A solid style clears the dash, so ApplyStroke's empty-dash check draws solid lines.
    if (FStrokeDash != sgDashSolid)
        FDash = d.Dash;
    else
        FDash.clear();
    FDashOffset = d.DashOffset;
    FFont->Assign(d.Font.get());
}

// Clipping.

void TsgCanvasGdiPlus::SetClipRects(const std::vector<TsgRect>& ARects) {
    if (!FGraphics)
        return;
    gfx::Region region;
    // Starting empty means the union holds only the given rectangles; an empty list clips
    // everything away.
    region.MakeEmpty();
    for (const TsgRect& r : ARects)
        region.Union(ToRectF(r));
    // Replace discards the previous clip, including anything narrowed by IntersectClipRect or
    // ExcludeClipRect.
    FGraphics->SetClip(region, gfx::CombineMode::Replace);
}

void TsgCanvasGdiPlus::IntersectClipRect(const TsgRect& ARect) {
    // Narrows the current clip; only ResetClipRect, SetClipRects or restoring a saved state widen
    // it again.
    if (FGraphics)
        FGraphics->IntersectClip(ToRectF(ARect));
}

void TsgCanvasGdiPlus::ExcludeClipRect(const TsgRect& ARect) {
    if (FGraphics)
        FGraphics->ExcludeClip(ToRectF(ARect));
}

void TsgCanvasGdiPlus::ResetClipRect() {
    if (FGraphics)
        FGraphics->ResetClip();
}

// Brushes and pens.

void TsgCanvasGdiPlus::ResolveResource(TsgBrush* Brush) {
    // Only resource brushes are resolved: the resolved brush's contents are copied into Brush, so
    // it takes that brush's style from here on.
    if (Brush->Style() != sgBrushResource)
        return;
    // A resource giving no brush leaves Brush a resource, which ApplyFill and ApplyStroke paint
    // with the zero colour.
    if (TsgBrush* resolved = Brush->Resource()->GetBrush())
        if (resolved != Brush)
            Brush->Assign(resolved);
}

void TsgCanvasGdiPlus::ApplyFill(const TsgRect& ARect, float AOpacity) {
    // Every branch below sets a new brush, so FGPBrush is never null after this returns.
    FGPBrush.reset();
    ResolveResource(FFill.get());
    TsgBrush* fill = FFill.get();
    const TsgBrushStyle style = fill->Style();
    // Fewer than two points make no gradient line, so such a gradient is drawn solid with
    // GetSolidColor.
    if (style == sgBrushSolid ||
        (style == sgBrushGradient && fill->Gradient()->Points()->Count() < 2)) {
        FGPBrush =
            std::make_unique<gfx::SolidBrush>(ToColor(sgOpacity(fill->GetSolidColor(), AOpacity)));
        return;
    }
    if (style == sgBrushGradient) {
        TsgGradient* gradient = fill->Gradient();
        std::vector<gfx::Color> colors;
        std::vector<float> positions;
        FillStops(gradient, AOpacity, true, colors, positions);
        if (gradient->Style() == sgLinearGradient) {
            gfx::PointF p1, p2;
            GradientLine(gradient, ARect, p1, p2);
            auto brush =
                std::make_unique<gfx::LinearGradientBrush>(p1, p2, colors.front(), colors.back());
            // TileFlipX when the start and stop X differ, plain Tile otherwise (the vertical
            // gradients FillPlainRect phases to strips).
            brush->SetWrapMode(gradient->StartPosition()->X() != gradient->StopPosition()->X()
                                   ? gfx::WrapMode::TileFlipX
                                   : gfx::WrapMode::Tile);
            // The two end colours only seed the brush; the full stop table then replaces that
            // two-colour blend.
            brush->SetInterpolationColors(colors.data(), positions.data(), int(colors.size()));
            FGPBrush = std::move(brush);
        } else {
            gfx::GraphicsPath ellipse(gfx::FillMode::Alternate);
            // The radial brush spreads over the ellipse inscribed in ARect.
            ellipse.AddEllipse(ToRectF(ARect));
            auto brush = std::make_unique<gfx::PathGradientBrush>(ellipse);
            const TsgMatrix& t = gradient->RadialTransform()->Matrix();
            // Only the six affine fields of the radial transform are used here.
            brush->SetTransform(gfx::Matrix(t.m11, t.m12, t.m21, t.m22, t.m31, t.m32));
            brush->SetWrapMode(gfx::WrapMode::TileFlipXY);
            brush->SetInterpolationColors(colors.data(), positions.data(), int(colors.size()));
            FGPBrush = std::move(brush);
        }
        return;
    }
    if (style == sgBrushBitmap) {
        TsgBitmap* bitmap = fill->Bitmap()->Bitmap();
        // A bitmap with no width or height falls through to the zero-colour brush below.
        if (bitmap->Width() > 0 && bitmap->Height() > 0) {
            UpdateBitmapHandle(bitmap);
            if (bitmap->Handle()) {
                const TsgWrapMode wrap = fill->Bitmap()->WrapMode();
                if (wrap == sgWrapTileStretch) {
                    auto brush =
                        std::make_unique<gfx::TextureBrush>(bitmap->Handle(), gfx::WrapMode::Clamp);
                    // Stretched so one copy covers ARect plus half the stroke: a 200-wide
                    // rectangle, stroke 4, bitmap 100 wide gives an X scale of (200 + 2) / 100 =
                    // 2.02.
                    brush->ScaleTransform(
                        (sgRectWidth(ARect) + StrokeThickness / 2) / float(bitmap->Width()),
                        (sgRectHeight(ARect) + StrokeThickness / 2) / float(bitmap->Height()),
                        gfx::MatrixOrder::Prepend);
                    FGPBrush = std::move(brush);
                } else {
                    FGPBrush = std::make_unique<gfx::TextureBrush>(
                        bitmap->Handle(), static_cast<gfx::WrapMode>(static_cast<int>(wrap)));
                }
                return;
            }
        }
    }
    // Reached for visual, none and unresolved resource brushes, empty bitmaps, and bitmaps the
    // wrapper could not be made for.
    FGPBrush = std::make_unique<gfx::SolidBrush>(gfx::Color(0));
}

void TsgCanvasGdiPlus::ApplyStroke(const TsgRect& ARect, float AOpacity) {
    // The pen goes before the brush it was built from.
    FGPPen.reset();
    FGPPenBrush.reset();
    ResolveResource(FStroke.get());
    TsgBrush* stroke = FStroke.get();
    const TsgBrushStyle style = stroke->Style();
    if (style == sgBrushSolid ||
        (style == sgBrushGradient && stroke->Gradient()->Points()->Count() < 2)) {
        FGPPenBrush = std::make_unique<gfx::SolidBrush>(
            ToColor(sgOpacity(stroke->GetSolidColor(), AOpacity)));
    } else if (style == sgBrushGradient) {
        TsgGradient* gradient = stroke->Gradient();
        std::vector<gfx::Color> colors;
        std::vector<float> positions;
        // Unlike fills, stroke gradients get no padding stops at 0 and 1.
        FillStops(gradient, AOpacity, false, colors, positions);
        gfx::PointF p1, p2;
        GradientLine(gradient, ARect, p1, p2);
        auto brush =
            std::make_unique<gfx::LinearGradientBrush>(p1, p2, colors.front(), colors.back());
        brush->SetInterpolationColors(colors.data(), positions.data(), int(colors.size()));
        const float dx = std::fabs(gradient->StartPosition()->X() - gradient->StopPosition()->X());
        const float dy = std::fabs(gradient->StartPosition()->Y() - gradient->StopPosition()->Y());
        // The axis with the larger position change takes the width: start (0,0), stop (1,0.2) give
        // dx 1 and dy 0.2, so X is scaled by the width and Y by the height.
        if (dx >= dy)
            brush->ScaleTransform(sgRectWidth(ARect), sgRectHeight(ARect),
                                  gfx::MatrixOrder::Prepend);
        else
            brush->ScaleTransform(sgRectHeight(ARect), sgRectWidth(ARect),
                                  gfx::MatrixOrder::Prepend);
        FGPPenBrush = std::move(brush);
    } else if (style == sgBrushBitmap && stroke->Bitmap()->Bitmap()->Width() > 0 &&
               stroke->Bitmap()->Bitmap()->Height() > 0) {
        TsgBitmap* bitmap = stroke->Bitmap()->Bitmap();
        UpdateBitmapHandle(bitmap);
        const TsgWrapMode wrap = stroke->Bitmap()->WrapMode();
        if (!bitmap->Handle()) {
            FGPPenBrush = std::make_unique<gfx::SolidBrush>(gfx::Color(0));
        } else if (wrap == sgWrapTileStretch) {
            auto brush =
                std::make_unique<gfx::TextureBrush>(bitmap->Handle(), gfx::WrapMode::Clamp);
            // Unlike the fill, the stretch covers ARect exactly, without half the stroke added.
            brush->ScaleTransform(sgRectWidth(ARect) / float(bitmap->Width()),
                                  sgRectHeight(ARect) / float(bitmap->Height()),
                                  gfx::MatrixOrder::Prepend);
            FGPPenBrush = std::move(brush);
        } else {
            FGPPenBrush = std::make_unique<gfx::TextureBrush>(
                bitmap->Handle(), static_cast<gfx::WrapMode>(static_cast<int>(wrap)));
        }
    } else {
        FGPPenBrush = std::make_unique<gfx::SolidBrush>(gfx::Color(0));
    }

    // Built at width 1; the real StrokeThickness is set last.
    FGPPen = std::make_unique<gfx::Pen>(*FGPPenBrush, 1.0f);
    // Only round caps are mapped; every other cap draws flat.
    if (StrokeCap == sgCapRound)
        FGPPen->SetLineCap(gfx::LineCap::Round, gfx::LineCap::Round, gfx::DashCap::Round);
    else
        FGPPen->SetLineCap(gfx::LineCap::Flat, gfx::LineCap::Flat, gfx::DashCap::Flat);
    // An empty dash array means a solid line; otherwise the offset is set before the pattern.
    if (FDash.empty()) {
        FGPPen->SetDashStyle(gfx::DashStyle::Solid);
    } else {
        FGPPen->SetDashOffset(FDashOffset);
        FGPPen->SetDashPattern(FDash.data(), int(FDash.size()));
    }
    // A join style not listed here keeps the pen's default join.
    switch (StrokeJoin) {
    case sgJoinMiter:
        FGPPen->SetLineJoin(gfx::LineJoin::Miter);
        break;
    case sgJoinRound:
        FGPPen->SetLineJoin(gfx::LineJoin::Round);
        break;
    case sgJoinBevel:
        FGPPen->SetLineJoin(gfx::LineJoin::Bevel);
        break;
    }
    FGPPen->SetWidth(StrokeThickness);
}

void TsgCanvasGdiPlus::PaintVisualBrush(const TsgRect& ARect, float AOpacity) {
    // The visual is painted by drawing its object into this canvas; callers clip to the target
    // first.
    TsgVisualObject* visual = FFill->Visual()->VisualObject();
    if (!visual)
        return;
    // The painted object draws with this canvas's stroke; keep ours.
    TsgBrush stroke(sgBrushSolid, 0xFF000000);
    // A local copy of the stroke and thickness is taken before painting and put back after, since
    // sgPaintVisual changes both.
    stroke.Assign(FStroke.get());
    const float thickness = StrokeThickness;
    sgPaintVisual(this, visual, ARect, AOpacity);
    FStroke->Assign(&stroke);
    StrokeThickness = thickness;
}
