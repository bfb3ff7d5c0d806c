#pragma once
// TMaskForm: the module form of mask edge smoothing. A form without controls,
// created once at start-up and never shown; it works on the main form's mask
// pages (model/SceneState.h). The smoothing passes join it with the mesh
// engine that runs them.

class TMaskForm {
public:
};

extern TMaskForm* MaskForm;
