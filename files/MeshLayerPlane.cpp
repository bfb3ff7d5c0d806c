// Layer pages of a scene: one empty page per mesh page, so that each part
// renders into the layer with its own index.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "model/Layer.h"

bool TFileAc::MakeMeshLayerPlane()
{
    LayerForm->InitLayer();
    for (int k = 0; k < Mf->MeshPageCnt; ++k)
        if (!LayerForm->MakeLayer()) return false;
    Mf->LayerActivePage = -1;
    for (int k = 0; k < Mf->LayerPageCnt; ++k) {
        TMf::LAYER& layer = Mf->Layer[k];
        layer.PageFront = k;
        layer.PageShow = true;
        layer.PageClar = 256;
        layer.PageMake = false;
        layer.Pos = TPoint{0, 0};
    }
    Mf->InitImageUndoArea();
    return true;
}
