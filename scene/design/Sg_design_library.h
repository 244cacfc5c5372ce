// Every unit of the design tools registered in one call, the controls and the scene core
// included. Calling it again does nothing more.
#pragma once

void RegisterSgDesignLibrary();
