// The print sheets' picture files (logos, swatches, thumbnails) over
// arbitrary bytes, as a BMP and as a JPEG: sized, drawn upright and turned
// onto a small page; they may come out empty, never read outside the file.

#include "fuzz/FuzzDataFiles.h"
#include "platform/Graphics.h"
#include "sheets/PrintFiles.h"
#include "sheets/SheetPicture.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzMainForm();
    const QString bmp = FuzzInputFile(data, size, "logo.bmp");
    const QString jpg = QFileInfo(bmp).path() + QStringLiteral("/logo.jpg");
    QFile::remove(jpg);
    QFile::copy(bmp, jpg);
    static TBitmap page;
    if (page.Empty()) {
        page.SetPixelFormat(pf24bit);
        page.SetSize(64, 64);
    }
    for (const QString& path : {bmp, jpg}) {
        SheetPicture picture;
        (void)ReadSheetPicture(path, picture);
        for (PictureTurn turn : {PictureTurn::Upright, PictureTurn::QuarterAnticlockwise}) {
            int w = 0, h = 0;
            (void)PutPictureFile(page.Canvas(), path, turn, 0, 0, 0, w, h);
            w = 40, h = 30;
            (void)PutPictureFile(page.Canvas(), path, turn, 1, 3, 3, w, h);
        }
    }
    return 0;
}
