// The thumbnail readers of the texture strip, the album view and the texture
// editor over arbitrary bytes, read both as the texture and as its cache
// (".VMB", ".VIJ") that the trust rule accepts: they may refuse a file,
// never read or write outside it.

#include "fuzz/FuzzCore.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Ui.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzModelHost();  // also the application the editor preview's widget needs
    static TImage* image = new TImage();
    const QString bmp = FuzzInputFile(data, size, "tex.bmp");
    const QString folder = QFileInfo(bmp).path() + QLatin1Char('/');
    const QString vmb = folder + QStringLiteral("tex.VMB");
    const QString jpg = folder + QStringLiteral("tex.jpg");
    const QString vij = folder + QStringLiteral("tex.VIJ");
    QFile::remove(vmb);
    QFile::remove(vij);
    FileSetModTime(bmp, 1000);

    // As the texture itself.
    TBitmap bitmap;
    int w = 0, h = 0;
    (void)PFileAc->ViewBMPLoadFromFile(bmp, 150, &bitmap);
    (void)PFileAc->TexSetViewBMPLoadFromFile(bmp, image, w, h);
    (void)PFileAc->MaterialViewBMPLoadFromFile(bmp, 142, 90, &bitmap, false);

    // As a cache newer than its texture: the strip cell and the editor preview
    // of a JPEG texture take it at its own size.
    QFile::copy(bmp, vmb);
    FileSetModTime(vmb, 2000);
    (void)PFileAc->MaterialViewBMPLoadFromFile(bmp, 142, 90, &bitmap, false);
    QFile::remove(jpg);
    QFile::copy(bmp, jpg);
    FileSetModTime(jpg, 1000);
    QFile::copy(bmp, vij);
    FileSetModTime(vij, 2000);
    (void)PFileAc->TexSetViewJPGLoadFromFile(jpg, image, w, h);
    return 0;
}
