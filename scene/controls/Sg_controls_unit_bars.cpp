/*
 * Registers the HUD track, track bar and scroll bar classes, adding no properties of their own.
 */
#include "scene/controls/Sg_controls_rangebars.h"

#include "scene/controls/Sg_controls.h"

DBI_PUBLISH(TsgHudTrack) {}
DBI_PUBLISH(TsgHudTrackBar) {}
DBI_PUBLISH(TsgHudScrollBar) {}
