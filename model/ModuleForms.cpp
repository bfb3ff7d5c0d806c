/*
 * Ties the three module forms and the render state to one owner: the constructor publishes them in
 * the globals, and the destructor frees the pages before withdrawing them.
 */
#include "model/ModuleForms.h"

#include "model/ModelHost.h"
#include "model/RenderState.h"

TRenderState* RenderState = nullptr;

TModuleForms::TModuleForms() : render_(std::make_unique<TRenderState>())
{
    RenderState = render_.get();
    LayerForm = &layer_;
    MeshForm = &mesh_;
    MaskForm = &mask_;
}

TModuleForms::~TModuleForms()
{
    FreePages();
    // Cleared only while it still points here, so another owner's installation survives.
    if (LayerForm == &layer_) LayerForm = nullptr;
    if (MeshForm == &mesh_) MeshForm = nullptr;
    if (MaskForm == &mask_) MaskForm = nullptr;
    // Uninstalled first: what the state holds goes with it uncounted.
    if (RenderState == render_.get()) RenderState = nullptr;
    render_.reset();
}

void TModuleForms::FreePages()
{
    if (!ModelHost) return;
    layer_.InitLayer();
    layer_.InitMesh();
    layer_.InitMeshX();
    layer_.InitMask();
}
