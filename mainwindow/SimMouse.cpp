// The image view of the simulation screen: picking a part on the picture,
// the marked part's outline, and the scrolling of the view and of the
// part-type column.

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "model/MeHous.h"
#include "model/Mesh.h"

// Turns mouse and scroll events into view state. A left press is mapped back to scene coordinates
// and tested against the mesh pages; the GroupNumber of the page hit becomes SimTypeNow, and the
// buttons, tree and strip follow it. In the part-type column, ScrollDrawing carries a drag from
// press to release.
void TMf::SimImageMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y)
{
    if (Shift.Contains(ssLeft)) {
        if (ScalePar <= 0) return;
        // Removes the image offset, adds the scroll position, then undoes the scale, where 10000
        // is full size. With ScalePar 5000, no offset and a scroll of 100, X 300 gives 400 * 10000
        // / 5000 = 800.
        const int x = (X - SimImageLeftPos + ImagePos[0]) * 10000 / ScalePar;
        const int y = (Y - SimImageTopPos + ImagePos[1]) * 10000 / ScalePar;
        int page = -1;
        const bool hit = HouseProjectMode ? PMeHous->MeshGetPreviewPoint(x, y, page)
                                          : MeshForm->MeshGetPreviewPoint(x, y, page);
        if (!hit) return;
        if (page < 0 || page >= MeshPageCnt || !Mesh[page]) return;
        const int type = Mesh[page]->GroupNumber;
        if (type < 0 || type >= SimPageCnt) return;
        SimTypeNow = type;
        PaintPartTypeButtons(*this, SimTypeNow);
        for (int t = 0; t < SimPageCnt; ++t) SimTypeTimer[t] = t == SimTypeNow ? 2 : 0;
        SetComandBtn();
        DisplayTextureTree();
        DisplayColTexImage(true);
    } else if (Shift.Contains(ssRight)) {
        MeshForm->GetRoundLine(SimTypeNow);
    }
}

void TMf::SimImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    SignalRestore();
}

void TMf::SimImageMouseMove(TObject*, TShiftState, int, int) {}

void TMf::SimTypeScrollImageMouseDown(TObject*, TMouseButton, TShiftState, int, int Y)
{
    ChangeSimTypeScroll(Y);
    const int r28 = GetPositionDisplayRatio(28);
    // A drag starts only between the two end bands: with a height of 500 and r28 at 28, from 28 to
    // 472.
    if (r28 <= Y && Y <= SimTypeScrollImage->Height() - r28) ScrollDrawing = true;
}

void TMf::SimTypeScrollImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ScrollDrawing = false;
}

void TMf::SimTypeScrollImageMouseMove(TObject*, TShiftState, int, int Y)
{
    if (ScrollDrawing) ChangeSimTypeScroll(Y);
}

void TMf::ScrollHorzScroll(TObject*, TScrollCode, int& ScrollPos)
{
    // An unchanged position returns early and saves a redraw.
    if (ScrollPos == ImagePos[0]) return;
    ImagePos[0] = ScrollPos;
    DisplayImage();
}

void TMf::ScrollVertScroll(TObject*, TScrollCode, int& ScrollPos)
{
    if (ScrollPos == ImagePos[1]) return;
    ImagePos[1] = ScrollPos;
    DisplayImage();
}

void TMf::SimTypeScrollBarScroll(TObject*, TScrollCode, int& ScrollPos)
{
    if (ScrollPos == SimTypeScrollPos) return;
    SimTypeScrollPos = ScrollPos;
    DisplaySimTypePanel();
}
