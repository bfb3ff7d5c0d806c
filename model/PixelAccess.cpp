// One pixel of the model host's image buffers as red, green and blue, the copies of
// the working image, and the changed-area rectangle of the renderers.
// Callers keep coordinates inside the buffer; nothing here checks them.

#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModelHost.h"
#include "platform/Graphics.h"

#include <cstring>

namespace {
// The empty rectangle is inside out, so the first point marked replaces all four sides: (40, 25)
// gives 40, 25, 40, 25.
inline constexpr int kUndoEmptyLow = 100000;
inline constexpr int kUndoEmptyHigh = -100000;

void GetPixel(const BYTE* block, int width, int height, int X, int Y, int& r, int& g, int& b)
{
    const std::size_t pos = BitmapPixelOffset(width, height, X, Y);
    // The bytes of a pixel lie in the order blue, green, red.
    b = block[pos];
    g = block[pos + 1];
    r = block[pos + 2];
}

// Only the low 8 bits of each value are stored, without clamping.
void SetPixel(BYTE* block, int width, int height, int X, int Y, int r, int g, int b)
{
    const std::size_t pos = BitmapPixelOffset(width, height, X, Y);
    // The cast wraps: 300 is stored as 44 and -1 as 255, so callers limit their values first if
    // they need saturation.
    block[pos] = BYTE(b);
    block[pos + 1] = BYTE(g);
    block[pos + 2] = BYTE(r);
}
}  // namespace

void TModelHost::BImageColorGet(int X, int Y, int& iR, int& iG, int& iB)
{
    GetPixel(BImage, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
}

void TModelHost::BImageColorSet(int X, int Y, int iR, int iG, int iB)
{
    SetPixel(BImage, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
    // The composite is built from the working image, so it no longer matches after this write.
    NoteCompositeStale();
}

void TModelHost::BImageLColorGet(int X, int Y, int& iR, int& iG, int& iB)
{
    GetPixel(BImageL, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
}

void TModelHost::BImageLColorSet(int X, int Y, int iR, int iG, int iB)
{
    SetPixel(BImageL, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
    // This writes the composite itself, so only the one pixel is reported as changed instead of
    // the whole being marked stale.
    NoteCompositeWritten(PictureArea{X, Y, X, Y});
}

void TModelHost::BLayerActiveColorGet(int X, int Y, int& iR, int& iG, int& iB)
{
    // The block has no header of its own here; it is addressed by the working image's size and
    // must be laid out to match.
    GetPixel(BLayerActive, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
}

void TModelHost::BLayerActiveColorSet(int X, int Y, int iR, int iG, int iB)
{
    SetPixel(BLayerActive, BInfo->biWidth, BInfo->biHeight, X, Y, iR, iG, iB);
}

void TModelHost::BLayerImageColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB)
{
    const LAYER& layer = Layer[iPage];
    // A layer page has its own size, so X and Y count within the page's bitmap, not within the
    // working image.
    GetPixel(layer.BImage, layer.BInfo->biWidth, layer.BInfo->biHeight, X, Y, iR, iG, iB);
}

void TModelHost::BLayerImageColorSet(int iPage, int X, int Y, int iR, int iG, int iB)
{
    LAYER& layer = Layer[iPage];
    SetPixel(layer.BImage, layer.BInfo->biWidth, layer.BInfo->biHeight, X, Y, iR, iG, iB);
    NoteCompositeStale();
}

void TModelHost::BImageToBImageW()
{
    // Does nothing when a block is missing. The length comes from the working image's header, so
    // BImageW must hold at least that many bytes.
    if (BInfo && BImage && BImageW) std::memcpy(BImageW, BImage, BInfo->biSizeImage);
}

void TModelHost::BImageToBImageL()
{
    if (BInfo && BImage && BImageL) std::memcpy(BImageL, BImage, BInfo->biSizeImage);
    // The composite now holds the bare working image without its layers, so it has to be built
    // again. The note is given even when nothing was copied.
    NoteCompositeStale();
}

// Call before marking a new area; SetImageUndoArea only widens the rectangle and would keep the
// old one's extent.
void TModelHost::InitImageUndoArea()
{
    LayerImageArea[0] = kUndoEmptyLow;
    LayerImageArea[1] = kUndoEmptyLow;
    LayerImageArea[2] = kUndoEmptyHigh;
    LayerImageArea[3] = kUndoEmptyHigh;
}

void TModelHost::SetImageUndoArea(int iX, int iY)
{
    if (iX < LayerImageArea[0]) LayerImageArea[0] = iX;
    if (iY < LayerImageArea[1]) LayerImageArea[1] = iY;
    if (iX > LayerImageArea[2]) LayerImageArea[2] = iX;
    if (iY > LayerImageArea[3]) LayerImageArea[3] = iY;
    // Sides are inclusive, so the last column of a picture 640 wide is 639. Without a header both
    // sizes are 0 and the right and bottom sides end below 0, which leaves the rectangle empty.
    const int w = BInfo ? BInfo->biWidth : 0;
    const int h = BInfo ? BInfo->biHeight : 0;
    if (LayerImageArea[0] < 0) LayerImageArea[0] = 0;
    if (LayerImageArea[1] < 0) LayerImageArea[1] = 0;
    if (LayerImageArea[2] >= w) LayerImageArea[2] = w - 1;
    if (LayerImageArea[3] >= h) LayerImageArea[3] = h - 1;
}

// Without a bitmap the three outputs keep the caller's values.
void TModelHost::ScanPixel(TBitmap* Bitmap, int iX, int iY, int& iR, int& iG, int& iB)
{
    if (!Bitmap) return;
    // The bitmap stays converted, as the album screen expects.
    Bitmap->SetPixelFormat(pf32bit);
    const TColor c = Bitmap->Canvas()->Pixels(iX, iY);
    // A TColor holds red in its lowest byte, the reverse of the buffers above: 0x336699 gives red
    // 153, green 102, blue 51.
    iR = c & 0xFF;
    iG = (c >> 8) & 0xFF;
    iB = (c >> 16) & 0xFF;
}
