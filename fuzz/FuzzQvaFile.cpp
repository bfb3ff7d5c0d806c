// The scene reader, the thumbnail reader and the companion image loader over
// arbitrary bytes: they may refuse a file, never read or write outside it.

#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "fuzz/FuzzCore.h"
#include "platform/BinaryFile.h"
#include "tests/support/ModelHostScope.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzApplication();
    static QTemporaryDir dir;
    static TFileAc fileAc;
    PFileAc = &fileAc;
    SetFileMessageHook([](const QString&) {});

    // A model host of its own for each input (the scene reader needs no window).
    testsupport::ModelHostScope host;
    host.Host().MeshUnevenSize = 180;
    const QString scene = dir.path() + QStringLiteral("/f.qva");
    {
        QFile f(scene);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    int w = 0, h = 0;
    fileAc.QVALoadFromFile(scene, w, h);
    QImage thumb;
    fileAc.ViewQVALoadFromImage(scene, thumb);
    fileAc.QVALoadFileSize(scene, w, h);

    // The same bytes as a companion image over a picture of the size they declare.
    if (size >= 26) {
        // The low halves of the BMP header's width and height fields.
        const int bw = LoadLE16(data + 18);
        const int bh = LoadLE16(data + 22);
        if (bw > 0 && bh > 0 && bw <= 512 && bh <= 512 && host.Host().MakeBInfo(bw, bh)) {
            QFile::remove(dir.path() + QStringLiteral("/f.BME"));
            QFile::copy(scene, dir.path() + QStringLiteral("/f.BME"));
            fileAc.BMELoadFromFile(scene, bw, bh);
        }
    }
    return 0;
}
