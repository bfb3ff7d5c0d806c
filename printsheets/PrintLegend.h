#pragma once
// The print legend (TMf::SetPrintInformation): the texture paths follow the
// sheets' rules (estimate/EstimateScene.h, PageTexturePath and
// LegendTexturePath) on the part values of mainwindow/EstimateGather.h.

#include "mainwindow/Main.h"
