// Picture files on the printer canvas.

#include "printsheets/PrintFiles.h"

#include "printsheets/PrintGeometry.h"
#include "mainwindow/Main.h"
#include "common/ImageGeometry.h"
#include "platform/Graphics.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "printsheets/SheetPicture.h"

// Measures or draws a picture file, upright or turned a quarter anticlockwise, with PutPictureFile
// doing the work for both printer entry points. Mode 0 writes the picture's size into width and
// height; any other mode reads them as the target box. PrintOutFiles takes the name as given,
// while PrintOutFilesR first resolves it within the program folder. False means a missing name or
// file, or a refused path; a picture that could not be drawn still gives true.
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
    if (!canvas || picture.Empty() || width <= 0 || height <= 0) return true;
    if (turn == PictureTurn::Upright) {
        DrawSheetPicture(canvas, picture, Rect(left, top, left + width, top + height));
        return true;
    }
    LPBITMAPINFOHEADER turnedInfo = nullptr;
    BYTE* turnedBits = nullptr;
    // A quarter turn swaps the sides, so the source size is given as height by width: a 1600 x
    // 1200 picture is read as 1200 x 1600.
    if (TurnQuarterAnticlockwise(picture.info, picture.bits, turnedInfo, turnedBits))
        StretchDIBits(canvas, left, top, width, height, 0, 0, picture.Height(), picture.Width(), turnedBits,
                      turnedInfo);
    MemFree(turnedBits);
    FreeBitmapInfo(turnedInfo);
    return true;
}

bool TMf::PrintOutFiles(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight)
{
    if (!wcFileName) return false;
    return PutPictureFile(Printer()->Canvas(), QString::fromUtf16(wcFileName), PictureTurn::Upright, iMode, iLeft,
                          iTop, iWidth, iHeight);
}

bool TMf::PrintOutFilesR(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight)
{
    if (!wcFileName) return false;
    // The name is joined to the program folder: an absolute name or one that
    // climbs out with ".." is no file of it.
    QString path;
    if (!ConfinePath(FixedToStr(TolvexJExePath), QString::fromUtf16(wcFileName), path)) return false;
    return PutPictureFile(Printer()->Canvas(), path, PictureTurn::QuarterAnticlockwise, iMode, iLeft, iTop, iWidth,
                          iHeight);
}
