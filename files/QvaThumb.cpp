// The light scene readers: the size from the header, and the thumbnail for
// an album slot from the ".PXW" cache or the file's own thumbnail block.

#include "files/FileAc.h"
#include "files/QvaFormat.h"
#include "platform/BinaryFile.h"
#include "platform/Graphics.h"
#include "platform/Paths.h"

#include <QImage>

#include <algorithm>

bool TFileAc::QVALoadFileSize(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return false;
    const std::uint8_t* header = file.Reader().Take(qva::kHeaderSize);
    if (!header) return false;
    iWidth = std::int32_t(LoadLE32(header + qva::header::kWidth));
    iHeight = std::int32_t(LoadLE32(header + qva::header::kHeight));
    return true;
}

bool TFileAc::ViewQVALoadFromImage(UnicodeString usFileName, QImage& image)
{
    const QString cache = qva::SideFileName(usFileName, QStringLiteral(".PXW"));
    bool cached = false;
    if (FileExists(cache)) {
        QByteArray bytes;
        QImage loaded;
        // A cache that cannot be read hides the scene's own thumbnail.
        if (!ReadWholeFile(cache, bytes) || !loaded.loadFromData(bytes, "BMP")) return false;
        image = loaded.convertToFormat(QImage::Format_RGB888);
        cached = true;
    }
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return false;
    BinaryReader& r = file.Reader();
    const std::uint8_t* headerBytes = r.Take(qva::kHeaderSize);
    if (!headerBytes) return false;
    qva::Header h;
    const bool valid = qva::ParseHeader(headerBytes, h);
    if (cached || !valid) return valid;

    // The thumbnail is never larger than the scene (a scene smaller than a
    // thumbnail still gets one 350 pixels long), and its block lies in the file.
    const int tw = h.thumbWidth;
    const int th = h.thumbHeight;
    const int maxW = std::max(h.width, qva::kThumbnailSide);
    const int maxH = std::max(h.height, qva::kThumbnailSide);
    if (tw <= 0 || th <= 0 || tw > maxW || th > maxH || tw > qva::kMaxSide || th > qva::kMaxSide) return false;
    const std::int64_t stride = qva::RowBytes(tw);
    const std::int64_t blockBytes = stride * th + 2;
    if (h.thumbOffset < 0 || std::int64_t(h.thumbOffset) + blockBytes > std::int64_t(r.Size())) return false;
    const std::uint8_t* block = r.Data() + h.thumbOffset;
    QImage picture(tw, th, QImage::Format_RGB888);
    if (picture.isNull()) return false;
    for (int y = 0; y < th; ++y) {
        const std::uint8_t* src = block + std::int64_t(th - 1 - y) * stride;
        uchar* dst = picture.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            dst[x * 3 + 0] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    image = picture;
    return true;
}

bool TFileAc::ViewQVALoadFromFile(UnicodeString usFileName, TBitmap* Bitmap)
{
    QImage image;
    const bool valid = ViewQVALoadFromImage(usFileName, image);
    // A picture loaded from the cache stays in the bitmap whatever the result.
    if (Bitmap && !image.isNull()) {
        Bitmap->SetPixelFormat(pf24bit);
        Bitmap->SetImage(image);
    }
    return valid;
}
