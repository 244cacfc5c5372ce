// Every unit of the controls registered in one call, the scene core's included: what a scene,
// a window layout or a style of the default sheet may name. Calling it again does nothing more.
#pragma once

void RegisterSgControlsLibrary();
