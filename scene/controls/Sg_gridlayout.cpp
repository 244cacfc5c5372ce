/*
 * Publishes the grid layout's cell size and orientation, and places its visual children in equal
 * cells. Each setter lays the grid out again only when the value changes. Realign walks the
 * children in order and moves a cursor by one cell each time, wrapping to a new row (or column)
 * when the next cell would overrun. FDisableAlign keeps the children's own bound changes from
 * starting a second pass inside the first.
 */
#include "scene/controls/Sg_gridlayout.h"

DBI_PUBLISH(TsgGridLayout) {
    using S = TsgGridLayout;
    p.Float("ItemWidth", &S::ItemWidth, &S::SetItemWidth).NoDefault();
    p.Float("ItemHeight", &S::ItemHeight, &S::SetItemHeight).NoDefault();
    p.Enumeration("Orientation", &S::Orientation, &S::SetOrientation,
                  {"sgHorizontal", "sgVertical"}, sgHorizontal);
}

TsgGridLayout::TsgGridLayout(TComponent* AOwner) : TsgVisualObject(AOwner) {}

void TsgGridLayout::SetItemWidth(float Value) {
    if (Value == FItemWidth)
        return;
    FItemWidth = Value;
    Realign();
}

void TsgGridLayout::SetItemHeight(float Value) {
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    Realign();
}

void TsgGridLayout::SetOrientation(TsgOrientation Value) {
    if (Value == FOrientation)
        return;
    FOrientation = Value;
    Realign();
}

// Every visual child takes a cell, aligned or not: a child added after the grid was read (the
// scene loader adds each child once its own reading ended) takes its cell at once.
void TsgGridLayout::ChildAdded(TsgObject* AObject) {
    TsgVisualObject::ChildAdded(AObject);
    // A child added while the grid itself is loading waits for a later Realign; non-visual
    // children never take a cell.
    if (!Loading() && AObject->Visual())
        Realign();
}

void TsgGridLayout::Realign() {
    if (FDisableAlign)
        return;
    // This is set before any child moves, so a Realign raised by a child's new bounds returns at
    // once.
    FDisableAlign = true;
    const TsgBounds* m = Margins();
    float x = m->Left();
    float y = m->Top();
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgVisualObject* child = GetChild(i)->Visual();
        if (!child)
            continue;
        const TsgBounds* p = child->Padding();
        // For example, a 64-unit cell and a child padding of 4 on every side put the child at x+4,
        // y+4 with a size of 56 x 56.
        child->SetBounds(x + p->Left(), y + p->Top(), FItemWidth - p->Left() - p->Right(),
                         FItemHeight - p->Top() - p->Bottom());
        if (FOrientation == sgHorizontal) {
            x += FItemWidth;
            // With no margins, a width of 200 and cells 64 wide, the cursor goes 64 and then 128.
            // Since 200 < 192 is false, the third cell stays on the row; at 192 the row wraps.
            if (Width() - m->Left() - m->Right() < x + FItemWidth) {
                x = m->Left();
                y += FItemHeight;
            }
        } else {
            y += FItemHeight;
            if (Height() - m->Top() - m->Bottom() < y + FItemHeight) {
                y = m->Top();
                x += FItemWidth;
            }
        }
    }
    FDisableAlign = false;
}
