#pragma once
// TModuleForms: the image model's three module forms (layer, mesh and mask
// store, mesh engine, mask smoothing), made together and installed in their
// globals LayerForm, MeshForm and MaskForm while the owner lives, and the
// render pipeline's working state (model/RenderState.h), installed in
// RenderState. The forms hold no data; the pages they allocate belong to the
// running model host.
//
// Every program, test scope, benchmark, fuzz target and tool that runs the
// model owns one of these.

#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"

#include <memory>

class TRenderState;

class TModuleForms {
public:
    TModuleForms();
    // Frees the pages (FreePages) and clears the globals.
    ~TModuleForms();
    TModuleForms(const TModuleForms&) = delete;
    TModuleForms& operator=(const TModuleForms&) = delete;

    // Frees every layer, mesh and mask page of the running host (nothing
    // without one); the forms stay installed.
    void FreePages();

private:
    std::unique_ptr<TRenderState> render_;
    TLayerForm layer_;
    TMeshForm mesh_;
    TMaskForm mask_;
};
