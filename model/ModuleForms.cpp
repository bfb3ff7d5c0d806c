#include "model/ModuleForms.h"

#include "model/ModelHost.h"

TModuleForms::TModuleForms()
{
    LayerForm = &layer_;
    MeshForm = &mesh_;
    MaskForm = &mask_;
}

TModuleForms::~TModuleForms()
{
    FreePages();
    if (LayerForm == &layer_) LayerForm = nullptr;
    if (MeshForm == &mesh_) MeshForm = nullptr;
    if (MaskForm == &mask_) MaskForm = nullptr;
}

void TModuleForms::FreePages()
{
    if (!ModelHost) return;
    layer_.InitLayer();
    layer_.InitMesh();
    layer_.InitMeshX();
    layer_.InitMask();
}
