#pragma once
// Read first by every source of the image core (common/, model/, files/), of
// the estimate and the sheets (estimate/, sheets/) and of the demo generator
// (tools/DemoFolder.cpp and its program).
//
// The core knows nothing of the main window: what it needs of the program
// around it comes through the model host (model/ModelHost.h). The main window's
// global (Mf) is poisoned here so that core code that names it does not compile.

#pragma GCC poison Mf
