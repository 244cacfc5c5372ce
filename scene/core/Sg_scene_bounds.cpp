/*
 * Holds four-sided bounds, a 2D position, and a transform built from positions, each reporting a
 * value change through its own event. The separate sides and axes are published but never stored.
 * Each class streams itself instead as one string property, "Rect" or "Point", which is written
 * only when it differs from the default given at construction. The transform owns four positions
 * (position, scale, skew, rotation centre), and a change to any of them rebuilds its matrix and
 * then raises OnChanged.
 */
#include "scene/core/Sg_scene_bounds.h"

#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_text.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

DBI_PUBLISH(TsgBounds) {
    // Stored(never) keeps the single sides out of the stream; DefineProperties writes all four
    // together as "Rect".
    auto never = [](TPersistent&) { return false; };
    p.Float("Left", &TsgBounds::Left, &TsgBounds::SetLeft).Stored(never);
    p.Float("Top", &TsgBounds::Top, &TsgBounds::SetTop).Stored(never);
    p.Float("Right", &TsgBounds::Right, &TsgBounds::SetRight).Stored(never);
    p.Float("Bottom", &TsgBounds::Bottom, &TsgBounds::SetBottom).Stored(never);
}

DBI_PUBLISH(TsgPosition) {
    auto never = [](TPersistent&) { return false; };
    p.Float("X", &TsgPosition::X, &TsgPosition::SetX).Stored(never);
    p.Float("Y", &TsgPosition::Y, &TsgPosition::SetY).Stored(never);
}

DBI_PUBLISH(TsgTransform) {
    p.Object("Position", &TsgTransform::Position, &TsgTransform::SetPosition);
    p.Object("Scale", &TsgTransform::Scale, &TsgTransform::SetScale);
    p.Float("RotateAngle", &TsgTransform::RotateAngle, &TsgTransform::SetRotateAngle);
    p.Object("RotateCenter", &TsgTransform::RotateCenter, &TsgTransform::SetRotateCenter);
}

TsgBounds::TsgBounds(const TsgRect& ADefaultValue) : FDefaultValue(ADefaultValue) {
    FLeft = ADefaultValue.Left;
    FTop = ADefaultValue.Top;
    FRight = ADefaultValue.Right;
    FBottom = ADefaultValue.Bottom;
}

void TsgBounds::Changed() {
    if (OnChange)
        OnChange(this);
}

// Each setter reports only a real change; a NaN value never equals the stored one, so it is stored
// and reported every time.
void TsgBounds::SetLeft(float Value) {
    if (Value != FLeft) {
        FLeft = Value;
        Changed();
    }
}

void TsgBounds::SetTop(float Value) {
    if (Value != FTop) {
        FTop = Value;
        Changed();
    }
}

void TsgBounds::SetRight(float Value) {
    if (Value != FRight) {
        FRight = Value;
        Changed();
    }
}

void TsgBounds::SetBottom(float Value) {
    if (Value != FBottom) {
        FBottom = Value;
        Changed();
    }
}

// The whole rectangle is compared and written first, so changing several sides raises one
// notification instead of up to four.
void TsgBounds::SetRect(const TsgRect& R) {
    if (R == Rect())
        return;
    FLeft = R.Left;
    FTop = R.Top;
    FRight = R.Right;
    FBottom = R.Bottom;
    Changed();
}

// Margins move each edge inward: margins 5,10,5,10 on {0,0,100,50} give {5,10,95,40}.
TsgRect TsgBounds::MarginRect(const TsgRect& R) const {
    return {R.Left + FLeft, R.Top + FTop, R.Right - FRight, R.Bottom - FBottom};
}

// The reverse of MarginRect: the same four values move each edge outward.
TsgRect TsgBounds::PaddinRect(const TsgRect& R) const {
    return {R.Left - FLeft, R.Top - FTop, R.Right + FRight, R.Bottom + FBottom};
}

// True only when all four values are zero, unlike Empty, which tests the four values as a
// rectangle through sgIsRectEmpty.
bool TsgBounds::MarginEmpty() const {
    return FLeft == 0 && FTop == 0 && FRight == 0 && FBottom == 0;
}

bool TsgBounds::Empty() const {
    return sgIsRectEmpty(Rect());
}

void TsgBounds::Assign(TPersistent* Source) {
    if (auto* bounds = dynamic_cast<TsgBounds*>(Source)) {
        SetRect(bounds->Rect());
        return;
    }
    TPersistent::Assign(Source);
}

void TsgBounds::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    // The last argument decides whether "Rect" is written: only when the bounds differ from the
    // constructor's default.
    Filer.DefineProperty(
        "Rect",
        [this](TReader& reader) {
            SetRect(sgCheckedStringToRect(AnsiString(reader.ReadString())));
        },
        [this](TWriter& writer) { writer.WriteString(UnicodeString(sgRectToString(Rect()))); },
        !(Rect() == FDefaultValue));
}

TsgPosition::TsgPosition(const TsgPoint& ADefaultValue)
    : FY(ADefaultValue.Y), FX(ADefaultValue.X), FDefaultValue(ADefaultValue) {}

void TsgPosition::SetX(float Value) {
    if (Value != FX) {
        FX = Value;
        if (OnChange)
            OnChange(this);
    }
}

void TsgPosition::SetY(float Value) {
    if (Value != FY) {
        FY = Value;
        if (OnChange)
            OnChange(this);
    }
}

// Unlike SetX and SetY, SetPoint notifies even when the point is unchanged.
void TsgPosition::SetPoint(const TsgPoint& P) {
    FX = P.X;
    FY = P.Y;
    if (OnChange)
        OnChange(this);
}

void TsgPosition::Reflect(const TsgVector& Normal) {
    SetVector(sgVectorReflect(Vector(), Normal));
}

void TsgPosition::Assign(TPersistent* Source) {
    if (auto* position = dynamic_cast<TsgPosition*>(Source)) {
        SetPoint(position->Point());
        return;
    }
    TPersistent::Assign(Source);
}

void TsgPosition::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Point",
        [this](TReader& reader) {
            SetPoint(sgCheckedStringToPoint(AnsiString(reader.ReadString())));
        },
        [this](TWriter& writer) { writer.WriteString(UnicodeString(sgPointToString(Point()))); },
        !(Point() == FDefaultValue));
}

// Zero position and skew with a scale of 1 on both axes give the identity matrix when the angle is
// 0.
TsgTransform::TsgTransform()
    : FPosition(new TsgPosition({0, 0})), FScale(new TsgPosition({1, 1})),
      FSkew(new TsgPosition({0, 0})), FRotateCenter(new TsgPosition({0.5f, 0.5f})) {
    const auto changed = TNotifyEvent::Bind<&TsgTransform::MatrixChanged>(this);
    FPosition->OnChange = changed;
    FScale->OnChange = changed;
    FSkew->OnChange = changed;
    FRotateCenter->OnChange = changed;
}

TsgTransform::~TsgTransform() {
    delete FPosition;
    delete FScale;
    delete FSkew;
    delete FRotateCenter;
}

// The matrix is rebuilt from scratch on each change: translation goes in m31/m32, skew in m13/m23
// and scale on the diagonal, and a nonzero angle then multiplies a rotation in front.
void TsgTransform::MatrixChanged(TObject*) {
    FMatrix = IdentityMatrix;
    FMatrix.m31 = FPosition->X();
    FMatrix.m32 = FPosition->Y();
    FMatrix.m13 = FSkew->X();
    FMatrix.m23 = FSkew->Y();
    FMatrix.m11 = FScale->X();
    FMatrix.m22 = FScale->Y();
    if (FRotateAngle != 0)
        FMatrix = sgMatrixMultiply(sgCreateRotationMatrix(sgDegToRad(FRotateAngle)), FMatrix);
    if (OnChanged)
        OnChanged(this);
}

void TsgTransform::SetRotateAngle(float Value) {
    if (Value != FRotateAngle) {
        FRotateAngle = Value;
        MatrixChanged(this);
    }
}

void TsgTransform::Assign(TPersistent* Source) {
    if (auto* t = dynamic_cast<TsgTransform*>(Source)) {
        // The parts are copied through SetPointNoChange, and the single MatrixChanged call below
        // rebuilds and reports the matrix once.
        FPosition->SetPointNoChange(t->FPosition->Point());
        FScale->SetPointNoChange(t->FScale->Point());
        FSkew->SetPointNoChange(t->FSkew->Point());
        FRotateCenter->SetPointNoChange(t->FRotateCenter->Point());
        MatrixChanged(this);
        return;
    }
    TPersistent::Assign(Source);
}
