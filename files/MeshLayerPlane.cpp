// One empty layer page per mesh page: the scene reader calls this once all
// meshes are read, so that mesh page p renders through layer page p.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "model/Layer.h"

bool TFileAc::MakeMeshLayerPlane()
{
    LayerForm->InitLayer();
    for (int i = 0; i < Mf->MeshPageCnt; ++i) {
        if (!LayerForm->MakeLayer()) return false;
    }
    for (int i = 0; i < Mf->LayerPageCnt; ++i) {
        TMf::LAYER& layer = Mf->Layer[i];
        layer.PageFront = i;
        layer.PageShow = true;
        layer.PageClar = 256;
        layer.PageMake = false;
        layer.Pos = TPoint{0, 0};
    }
    Mf->LayerActivePage = -1;
    return true;
}
