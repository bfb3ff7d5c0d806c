#pragma once
// The scene values that the estimate (estimate/EstimateScene.h) and the
// print sheets (sheets/SheetScene.h) are called with, gathered from the
// window's state at the moment of the call.

#include "estimate/EstimateScene.h"
#include "mainwindow/SimulationState.h"

class TMf;

// Part type a wearing the pattern entry e.
TScenePart ScenePartWearing(const TMf& mf, const TMfSimulationState::SETDATA& e, int partType);
// Part type a and what it wears in pattern entry `pattern` (nothing for an
// entry outside 0 to 9).
TScenePart GatherScenePart(const TMf& mf, int pattern, int partType);
// The open scene with its parts in pattern entry `pattern`.
TEstimateScene GatherEstimateScene(const TMf& mf, int pattern);
// The same in the current pattern: the total, the price window and the
// estimate sheet on screen.
TEstimateScene CurrentEstimateScene(const TMf& mf);
