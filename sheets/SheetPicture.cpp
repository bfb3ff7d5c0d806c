// Picture files of the print sheets, read through the bounded readers.

#include "sheets/SheetPicture.h"

#include "common/ImageGeometry.h"
#include "sheets/PrintGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <cstring>

namespace {

// A block for a picture of width x height; false when the size is unusable
// or memory cannot be had.
bool MakeBlock(SheetPicture& picture, int width, int height)
{
    // Whatever the picture held is released first, so a failure leaves it empty rather than with
    // its old content.
    picture.Clear();
    if (width <= 0 || height <= 0 || !BitmapSizeUsable(width, height)) return false;
    picture.info = NewBitmapInfo(width, height);
    if (!picture.info) return false;
    // ReadSheetBmp passes this same size, 2 extra bytes included, to the decoder as its limit;
    // change both together.
    picture.bits = static_cast<BYTE*>(MemAlloc(std::size_t(picture.info->biSizeImage) + 2));
    if (!picture.bits) {
        picture.Clear();
        return false;
    }
    return true;
}

}  // namespace

SheetPicture::~SheetPicture() { Clear(); }

void SheetPicture::Clear()
{
    // One read can clear the same picture several times (the reader, MakeBlock, later the
    // destructor), so both pointers have to be null afterwards.
    MemRelease(bits);
    FreeBitmapInfo(info);
}

bool ReadSheetBmp(const QString& path, SheetPicture& picture, const BmpDecodeOptions& options)
{
    picture.Clear();
    QByteArray data;
    if (!ReadWholeFile(ResolvePath(path), data)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    BmpHeader header;
    // A header that parses but lacks the signature is refused too.
    if (!ParseBmpHeader(bytes, std::size_t(data.size()), header) || !header.signature) return false;
    if (!MakeBlock(picture, header.width, header.height)) return false;
    if (DecodeBmpPixels(bytes, std::size_t(data.size()), header, picture.bits,
                        std::size_t(picture.info->biSizeImage) + 2, options))
        return true;
    // A failed decode may have filled part of the block, so the block is dropped and not shown
    // half done.
    picture.Clear();
    return false;
}

bool ReadSheetJpeg(const QString& path, SheetPicture& picture)
{
    picture.Clear();
    JpegImage image;
    if (!JpegDecodeFile(ResolvePath(path), image)) return false;
    if (!MakeBlock(picture, image.Width, image.Height)) return false;
    // The decoder's stride may differ from the block's, so rows are copied one by one, pixels
    // only. They keep the decoder's order, with no flip as in SheetPictureToBitmap.
    const std::size_t stride = std::size_t(BgrRowStride(image.Width));
    for (int y = 0; y < image.Height; ++y)
        std::memcpy(picture.bits + stride * std::size_t(y), image.Bits.data() + std::size_t(image.Stride) * y,
                    std::size_t(image.Width) * 3);
    return true;
}

bool ReadSheetPicture(const QString& path, SheetPicture& picture)
{
    const QString ext = UpperCase(ExtractFileExt(path));
    if (ext == QStringLiteral(".BMP")) return ReadSheetBmp(path, picture);
    if (ext == QStringLiteral(".JPG")) return ReadSheetJpeg(path, picture);
    // Clearing here keeps the picture of an earlier read from being drawn for this path. ".JPEG"
    // ends here as well.
    picture.Clear();
    return false;
}

void DrawSheetPicture(TCanvas* canvas, const SheetPicture& picture, const TRect& dest)
{
    if (!canvas || picture.Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
    StretchDIBits(canvas, dest.Left, dest.Top, dest.Width(), dest.Height(), 0, 0, picture.Width(), picture.Height(),
                  picture.bits, picture.info);
}

void SheetPictureToBitmap(const SheetPicture& picture, TBitmap* bitmap)
{
    if (!bitmap) return;
    // Set before ScanLine is used: the copy below writes exactly 3 bytes per pixel.
    bitmap->SetPixelFormat(pf24bit);
    if (picture.Empty()) {
        bitmap->Assign(nullptr);
        return;
    }
    const int w = picture.Width(), h = picture.Height();
    bitmap->SetSize(w, h);
    const std::size_t stride = std::size_t(BgrRowStride(w));
    // The block is bottom-up and ScanLine(0) is the top row, so row y comes from stored row h - 1
    // - y.
    for (int y = 0; y < h; ++y)
        std::memcpy(bitmap->ScanLine(y), picture.bits + stride * std::size_t(h - 1 - y), std::size_t(w) * 3);
    bitmap->Changed();
}

void SendPictureInTiles(TCanvas* canvas, const BITMAPINFOHEADER* info, const BYTE* bits, int x, int y, int dw, int dh)
{
    if (!canvas || !info || !bits) return;
    // A header with a width or height of 0 or less yields no tiles, so nothing is sent. srcY
    // already counts from the bottom, as StretchDIBits expects for a bottom-up picture.
    for (const PrintTile& t : PrintTiles(info->biWidth, info->biHeight, x, y, dw, dh))
        StretchDIBits(canvas, t.dest.x, t.dest.y, t.dest.w, t.dest.h, t.srcX, t.srcY, t.srcW, t.srcH, bits, info);
}
