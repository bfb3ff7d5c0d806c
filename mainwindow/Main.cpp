#include "mainwindow/Main.h"

TMf* Mf = nullptr;

// Every member starts zero, false, null or empty through its initialiser;
// the start-up values are set by the creation handler, not here.
TMf::TMf() = default;

// Frees no memory blocks: shut-down has released them before.
TMf::~TMf() = default;
