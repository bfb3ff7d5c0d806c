// Layer pages of a scene: one empty page per mesh page, so that each part
// renders into the layer with its own index.

#include "files/FileAc.h"
#include "model/ModelHost.h"
#include "model/Layer.h"

bool TFileAc::MakeMeshLayerPlane()
{
    LayerForm->InitLayer();
    for (int k = 0; k < ModelHost->MeshPageCnt; ++k)
        if (!LayerForm->MakeLayer()) return false;
    ModelHost->LayerActivePage = -1;
    for (int k = 0; k < ModelHost->LayerPageCnt; ++k) {
        TModelHost::LAYER& layer = ModelHost->Layer[k];
        layer.PageFront = k;
        layer.PageShow = true;
        layer.PageClar = 256;
        layer.PageMake = false;
        layer.Pos = TPoint{0, 0};
    }
    ModelHost->InitImageUndoArea();
    return true;
}
