// Picture files on the printer canvas.

#include "sheets/PrintFiles.h"

#include "sheets/PrintGeometry.h"
#include "common/ImageGeometry.h"
#include "platform/Graphics.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "sheets/SheetPicture.h"

// Reads a picture file and then either reports its size or draws it, with width and height as
// outputs in mode 0 and as the target size otherwise.
bool PutPictureFile(TCanvas* canvas, const QString& path, PictureTurn turn, int mode, int left, int top, int& width,
                    int& height)
{
    if (path.isEmpty() || !FileExists(path)) return false;
    SheetPicture picture;
    ReadSheetPicture(path, picture);
    if (mode == 0) {
        width = picture.Width();
        height = picture.Height();
        return true;
    }
    // Having nothing to draw still counts as success, since the file was found.
    if (!canvas || picture.Empty() || width <= 0 || height <= 0) return true;
    if (turn == PictureTurn::Upright) {
        DrawSheetPicture(canvas, picture, Rect(left, top, left + width, top + height));
        return true;
    }
    LPBITMAPINFOHEADER turnedInfo = nullptr;
    BYTE* turnedBits = nullptr;
    // Turning swaps the source sides: a 640 × 480 picture is read as 480 × 640. If the turn fails,
    // nothing is drawn and the result is still true.
    if (TurnQuarterAnticlockwise(picture.info, picture.bits, turnedInfo, turnedBits))
        StretchDIBits(canvas, left, top, width, height, 0, 0, picture.Height(), picture.Width(), turnedBits,
                      turnedInfo);
    MemFree(turnedBits);
    FreeBitmapInfo(turnedInfo);
    return true;
}
