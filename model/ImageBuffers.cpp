// The model host's image buffers: making and remaking the 24-bit pictures of
// the open scene, and the display, millimetre and design coordinates.

#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModelHost.h"
#include "platform/Memory.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Remakes a header-and-block pair. The old block is released before the new
// one is taken, so the peak use is one block; the new block reads as zero.
bool RemakePair(TModelHost& mf, LPBITMAPINFOHEADER& info, BYTE*& block, int width, int height,
                bool releaseHeaderOnFailure)
{
    if (width == 0 || height == 0) return false;
    if (!BitmapSizeUsable(width, height)) return false;
    // A header left without a block by an earlier failure is released too.
    FreeBitmapInfo(info);
    mf.SetBitmapInfo(info, width, height);
    MemRelease(block);
    if (info) block = static_cast<BYTE*>(MemAlloc(info->biSizeImage));
    if (!block && releaseHeaderOnFailure) FreeBitmapInfo(info);
    return block != nullptr;
}
}  // namespace

void TModelHost::SetBitmapInfo(LPBITMAPINFOHEADER& bInfo, int iWidth, int iHeight)
{
    bInfo = NewBitmapInfo(iWidth, iHeight);
}

bool TModelHost::MakeBInfo(int iWidth, int iHeight)
{
    NoteCompositeStale();
    return RemakePair(*this, BInfo, BImage, iWidth, iHeight, false);
}

bool TModelHost::MakeBInfo2(int iWidth, int iHeight)
{
    return RemakePair(*this, BInfo2, BImage2, iWidth, iHeight, false);
}

bool TModelHost::MakeBInfoW(int iWidth, int iHeight)
{
    return RemakePair(*this, BInfoW, BImageW, iWidth, iHeight, true);
}

bool TModelHost::MakeBInfMulti(int iCnt, int iWidth, int iHeight)
{
    if (iCnt < 0 || iCnt >= kMultiImages) return false;
    return RemakePair(*this, BInfMulti[iCnt], BImgMulti[iCnt], iWidth, iHeight, true);
}

bool TModelHost::MakeBInfoM(int iWidth, int iHeight)
{
    if (iWidth == 0 || iHeight == 0) return false;
    NoteCompositeStale();
    MemRelease(BImageM);
    if (!BInfo) return false;
    BImageM = static_cast<BYTE*>(MemAlloc(BInfo->biSizeImage));
    return BImageM != nullptr;
}

bool TModelHost::MakeBInfBox()
{
    int width = 0;
    int height = 0;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        width = size.width();
        height = size.height();
    }
    ForgetDisplayBox();
    FreeBitmapInfo(BInfBox);
    MemRelease(BImgBox);
    if (!BitmapSizeUsable(width, height)) return false;
    SetBitmapInfo(BInfBox, width, height);
    if (BInfBox) BImgBox = static_cast<BYTE*>(MemAlloc(BInfBox->biSizeImage));
    return BImgBox != nullptr;
}

bool TModelHost::MakeBInfoPattern()
{
    // All nine or none: a pattern block must never keep the previous scene's
    // size, so every old block goes first and a failure takes the new ones back.
    ForgetPatternPictures();
    for (BYTE*& block : BImagePattern) MemRelease(block);
    if (!BInfo) return false;
    for (BYTE*& block : BImagePattern) {
        block = static_cast<BYTE*>(MemAlloc(BInfo->biSizeImage));
        if (!block) {
            for (BYTE*& made : BImagePattern) MemRelease(made);
            return false;
        }
    }
    return true;
}

void TModelHost::DisplayPointToRealPoint(int X, int Y, int& iX, int& iY)
{
    iX = DisplayToImage(X, ImagePos[0], ScalePar);
    iY = DisplayToImage(Y, ImagePos[1], ScalePar);
}

void TModelHost::RealPointToDisplayPoint(int X, int Y, int& iX, int& iY)
{
    iX = ImageToDisplay(X, ImagePos[0], ScalePar);
    iY = ImageToDisplay(Y, ImagePos[1], ScalePar);
}

void TModelHost::PixelPointToMMPoint(int X, int Y, int& iX, int& iY)
{
    iX = MulDivTrunc(X, HouseDistanceLen, HouseDistanceBaseDot);
    iY = MulDivTrunc(Y, HouseDistanceLen, HouseDistanceBaseDot);
}

void TModelHost::MMPointToPixelPoint(int X, int Y, int& iX, int& iY)
{
    iX = MulDivTrunc(X, HouseDistanceBaseDot, HouseDistanceLen);
    iY = MulDivTrunc(Y, HouseDistanceBaseDot, HouseDistanceLen);
}

int TModelHost::GetPositionDisplayRatio(int iPos)
{
    return ScaleDesignPosition(iPos, DesignRatio());
}

void TModelHost::FreeImageBuffers()
{
    NoteCompositeStale();
    ForgetPatternPictures();
    FreeBitmapInfo(BInfo);
    MemRelease(BImage);
    FreeBitmapInfo(BInfo2);
    MemRelease(BImage2);
    MemRelease(BImageM);
    MemRelease(BImageL);
    FreeBitmapInfo(BInfoW);
    MemRelease(BImageW);
    for (BYTE*& block : BImagePattern) MemRelease(block);
    ForgetDisplayBox();
    FreeBitmapInfo(BInfBox);
    MemRelease(BImgBox);
    MemRelease(BLayerActive);
    MemRelease(LayerActiveTable);
    MemRelease(MaskTable);
    MemRelease(MeshPixelTable);
    MemRelease(MeshExeTable);
    for (int i = 0; i < kMultiImages; ++i) {
        FreeBitmapInfo(BInfMulti[i]);
        MemRelease(BImgMulti[i]);
    }
}
