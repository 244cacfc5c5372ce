// Which sheet object each control's style clone was copied from, kept beside the controls so
// that a style holding a control that wears that same style is not copied into itself.
#pragma once

class TsgControl;
class TsgObject;

// True when C stands inside the style clone of a control above it and that clone is a copy of
// Source.
bool sgStyleWornAbove(TsgControl* C, TsgObject* Source);
// Forgets C (it is going).
void sgForgetStyleSource(TsgControl* C);
