// Every unit of the scene core registered in one call: the classes a stream or a style of the
// core may name, and the canvas's start-up. Calling it again does nothing more.
#pragma once

void RegisterSgCoreLibrary();
