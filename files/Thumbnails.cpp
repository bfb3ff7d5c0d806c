// Thumbnail readers: the album views, the texture editor's preview and the
// strip cells with their caches beside the textures.

#include "files/Thumbnails.h"

#include "common/FileCom.h"
#include "common/BmpDecode.h"
#include "files/FileAc.h"
#include "files/FileAcInternal.h"
#include "files/QvaFormat.h"
#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Side in pixels of the square that TexSetViewBMPLoadFromFile fits its preview into.
constexpr int kPreviewSize = 150;
// Grey level of the cell around a picture that does not fill it.
constexpr int kCellGrey = 128;

// Reads just the header, so callers can judge a picture before its pixels are loaded. True does
// not yet mean a BMP: callers test header.signature as well.
bool ReadHead(const QString& path, BmpHeader& header)
{
    QFile f(ResolvePath(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(qint64(kBmpHeaderBytes));
    return ParseBmpHeader(reinterpret_cast<const std::uint8_t*>(head.constData()), std::size_t(head.size()), header);
}

// A 24-bit block of the picture's size; null when it cannot be had.
struct Block {
    // The block owns both allocations and frees them when it goes out of scope. Pass it by
    // reference, as a copy would free the same memory a second time.
    LPBITMAPINFOHEADER info = nullptr;
    BYTE* bits = nullptr;
    ~Block()
    {
        MemFree(bits);
        FreeBitmapInfo(info);
    }
    // Meant to be called once for a block, since a second call would lose the first allocations.
    // If the pixel memory cannot be had, info stays set and the destructor frees it.
    bool Make(int w, int h)
    {
        if (!BitmapSizeUsable(w, h)) return false;
        info = NewBitmapInfo(w, h);
        if (info) bits = static_cast<BYTE*>(MemAlloc(info->biSizeImage));
        return bits != nullptr;
    }
};

// What a thumbnail BMP gives the views.
enum class ThumbSource {
    Failed,   // missing rows or palette: the reader fails
    Nothing,  // no picture to show (no size, or none that can be had)
    Black,    // a depth that is not decoded: the view is black
    Decoded,  // the picture is in the block
};

// Decodes a thumbnail BMP (1-bit pictures black on white) into block. A
// depth that is not decoded is no failure: the view shows black, made at the
// view's size, so the size such a file declares is never allocated.
ThumbSource DecodeThumbBmp(const QString& path, const BmpHeader& h, Block& block)
{
    BinaryFile file;
    if (!file.Open(path)) return ThumbSource::Failed;
    const BinaryReader& r = file.Reader();
    // The tests run from cheap to costly: size, depth, presence of the pixels, and last the
    // allocation. A file cut short is therefore turned away before memory for its declared size is
    // taken.
    if (h.width <= 0 || h.height <= 0) return ThumbSource::Nothing;
    if (!BmpDepthDecoded(h.bits)) return BitmapSizeUsable(h.width, h.height) ? ThumbSource::Black : ThumbSource::Nothing;
    if (!BmpPixelsPresent(r.Size(), h, kThumbnailBmp)) return ThumbSource::Failed;
    if (!block.Make(h.width, h.height)) return ThumbSource::Nothing;
    DecodeBmpPixels(r.Data(), r.Size(), h, block.bits, block.info->biSizeImage, kThumbnailBmp);
    return ThumbSource::Decoded;
}

// The picture shrunk into a fresh block of w x h; a black picture needs no
// shrinking (blocks are made zero-filled).
bool ShrinkInto(ThumbSource source, const BmpHeader& head, const Block& picture, int width, int height, Block& out)
{
    if (!out.Make(width, height)) return false;
    // Callers have already turned away Failed and Nothing, so any source other than Decoded means
    // a black view here.
    if (source == ThumbSource::Decoded) ThumbStretch(head.width, head.height, picture.bits, width, height, out.bits);
    return true;
}

// A bottom-up 24-bit block into the bitmap, pixel for pixel.
void BlockToBitmap(const BYTE* bits, int w, int h, TBitmap* bitmap)
{
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(w, h);
    const std::int64_t stride = BitmapStride(w);
    for (int y = 0; y < h; ++y) {
        BYTE* row = bitmap->ScanLine(y);
        // The block holds the bottom row first: for a height of 100, bitmap row 0 comes from block
        // row 99. The copy takes the w * 3 colour bytes and leaves out the padding at the end of
        // the row.
        if (row) std::memcpy(row, bits + std::int64_t(h - 1 - y) * stride, std::size_t(w) * 3);
    }
    bitmap->Changed();
}

void JpegToBitmap(const JpegImage& jpeg, TBitmap* bitmap)
{
    // This relies on the decoded JPEG having the layout of a Block: bottom row first, 24 bits,
    // rows padded to BitmapStride.
    BlockToBitmap(jpeg.Bits.data(), jpeg.Width, jpeg.Height, bitmap);
}

// The cell picture as a standard 24-bit BMP file (no spare bytes).
QByteArray BitmapToBmpFile(TBitmap* bitmap)
{
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    const int stride = int(BitmapStride(w));
    // Zero-filled from the start, so the padding at the end of the rows is 0 without being
    // written.
    QByteArray out(qsizetype(kBmpHeaderBytes) + qsizetype(stride) * h, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(out.data());
    PutBmp24Header(p, w, h, std::uint32_t(stride) * std::uint32_t(h));
    const TCanvas* canvas = bitmap->Canvas();
    for (int y = 0; y < h; ++y) {
        // BMP rows run from the bottom up, so canvas row 0 goes to the end of the file. Within a
        // pixel the order is blue, green, red.
        std::uint8_t* row = p + kBmpHeaderBytes + std::size_t(h - 1 - y) * std::size_t(stride);
        for (int x = 0; x < w; ++x) {
            const TColor c = canvas->Pixels(x, y);
            row[x * 3] = GetBValue(COLORREF(c));
            row[x * 3 + 1] = GetGValue(COLORREF(c));
            row[x * 3 + 2] = GetRValue(COLORREF(c));
        }
    }
    return out;
}

// Loads a BMP cache into the bitmap at the cache's own size.
bool LoadCacheBitmap(const QString& cachePath, TBitmap* bitmap)
{
    // The bitmap is changed only after the whole cache has been decoded, so a false result leaves
    // it as it was.
    BinaryFile file;
    if (!file.Open(cachePath)) return false;
    const BinaryReader& r = file.Reader();
    BmpHeader h;
    if (!ParseBmpHeader(r.Data(), r.Size(), h) || h.width <= 0 || h.height <= 0) return false;
    if (!BitmapSizeUsable(h.width, h.height) || !BmpPixelsPresent(r.Size(), h, kPhotoBmp)) return false;
    Block block;
    if (!block.Make(h.width, h.height)) return false;
    if (!DecodeBmpPixels(r.Data(), r.Size(), h, block.bits, block.info->biSizeImage, kPhotoBmp))
        return false;
    BlockToBitmap(block.bits, h.width, h.height, bitmap);
    return true;
}

void WriteCache(const QString& cachePath, TBitmap* bitmap)
{
    // A read-only cache is the user's to keep.
    if (FileExists(cachePath) && FileIsReadOnly(cachePath)) return;
    // The result is ignored: the cell is already drawn in the bitmap, and a missing cache costs no
    // more than drawing it again next time.
    WriteFileAtomic(cachePath, BitmapToBmpFile(bitmap));
}

void PrepareCell(TBitmap* bitmap, int viewWidth, int viewHeight)
{
    bitmap->SetPixelFormat(pf24bit);
    // The cell takes the full view size and is painted over completely, so the strips beside a
    // fitted picture have a defined colour.
    bitmap->SetSize(viewWidth, viewHeight);
    TCanvas* c = bitmap->Canvas();
    c->Brush.Color = TColor(RGB(kCellGrey, kCellGrey, kCellGrey));
    c->Brush.Style = bsSolid;
    c->FillRect(Rect(0, 0, viewWidth, viewHeight));
}
}  // namespace

void ThumbStretch(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth, int iDestHeight,
                  BYTE* bDestImage)
{
    // Without PFileCom the destination keeps its content, which for a fresh zero-filled Block
    // means a black picture.
    if (PFileCom) PFileCom->Stretch(iSourceWidth, iSourceHeight, bSourceImage, iDestWidth, iDestHeight, bDestImage);
}

CellFit FitIntoCell(int width, int height, int viewWidth, int viewHeight)
{
    CellFit fit;
    if (width <= 0 || height <= 0) return fit;
    // The smaller ratio makes the whole picture fit. A picture of 400 x 200 in a 100 x 100 cell
    // gets 0.25, hence 100 x 50 at left 0 and top 25. A picture without size returns the default
    // fit.
    const double ratio = std::min(double(viewWidth) / width, double(viewHeight) / height);
    fit.width = int(std::trunc(width * ratio + 0.5));
    fit.height = int(std::trunc(height * ratio + 0.5));
    fit.left = (viewWidth - fit.width) / 2;
    fit.top = (viewHeight - fit.height) / 2;
    return fit;
}

// The longer side takes viewSize and the shorter one is cut to a whole number: 300 x 200 in 150
// gives 150 x 100. A very thin picture can come out with a side of 0, as 1 x 400 does (0.375), so
// callers must expect that.
void FitIntoSquare(int width, int height, int viewSize, int& bitmapWidth, int& bitmapHeight)
{
    bitmapWidth = viewSize;
    bitmapHeight = viewSize;
    if (width <= 0 || height <= 0) return;
    if (width < height)
        bitmapWidth = int(std::trunc(double(viewSize) * width / height));
    else
        bitmapHeight = int(std::trunc(double(viewSize) * height / width));
}

QString MaterialViewCacheName(const QString& texturePath, ThumbCache kind)
{
    // Separate extensions keep the caches of a BMP and a JPEG texture with the same base name
    // apart.
    return qva::SideFileName(texturePath, kind == ThumbCache::BMP ? QStringLiteral(".VMB") : QStringLiteral(".VMJ"));
}

// A cache counts when it is no older than its texture (equal times pass), is longer than a bare
// BMP header, and states its own true length.
bool MaterialViewCacheTrusted(const QString& texturePath, const QString& cachePath)
{
    std::int64_t textureTime = 0;
    std::int64_t cacheTime = 0;
    if (!FileGetModTime(texturePath, textureTime) || !FileGetModTime(cachePath, cacheTime)) return false;
    // Compared as the original's 32-bit times.
    if (std::int32_t(cacheTime) < std::int32_t(textureTime)) return false;
    QFile f(ResolvePath(cachePath));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 length = f.size();
    if (length <= qint64(kBmpHeaderBytes)) return false;
    const QByteArray head = f.read(6);
    if (head.size() < 6 || head[0] != 'B' || head[1] != 'M') return false;
    // Bytes 2 to 5 of a BMP hold the file size. Comparing it with the real length turns away a
    // cache that was cut short.
    const std::uint32_t fileSize = LoadLE32(head.constData() + 2);
    return qint64(fileSize) == length;
}

// Looks at age and emptiness alone; the content of the cache is first tested when LoadCacheBitmap
// reads it.
bool TexSetViewCacheTrusted(const QString& jpegPath, const QString& cachePath)
{
    std::int64_t jpegTime = 0;
    std::int64_t cacheTime = 0;
    if (!FileGetModTime(jpegPath, jpegTime) || !FileGetModTime(cachePath, cacheTime)) return false;
    if (std::int32_t(cacheTime) < std::int32_t(jpegTime)) return false;
    QFile f(ResolvePath(cachePath));
    return f.open(QIODevice::ReadOnly) && f.size() > 0;
}

bool TFileAc::ViewBMPLoadFromFile(UnicodeString usFileName, int iViewSize, TBitmap* Bitmap)
{
    BmpHeader h;
    if (!Bitmap || !ReadHead(usFileName, h) || !h.signature) return false;
    int bw = 0, bh = 0;
    FitIntoSquare(h.width, h.height, iViewSize, bw, bh);
    Bitmap->SetPixelFormat(pf24bit);
    // The bitmap gets its size before the pixels are read. With nothing to show, the call still
    // succeeds and leaves a bitmap of this size with no picture drawn into it.
    Bitmap->SetSize(bw, bh);
    Block picture;
    const ThumbSource source = DecodeThumbBmp(usFileName, h, picture);
    if (source == ThumbSource::Failed) return false;
    if (source == ThumbSource::Nothing) return true;
    Block view;
    // A view that cannot be allocated is not reported as a failure either; the bitmap then keeps
    // what SetSize left.
    if (ShrinkInto(source, h, picture, bw, bh, view)) BlockToBitmap(view.bits, bw, bh, Bitmap);
    return true;
}

bool TFileAc::ViewJPGLoadFromFile(UnicodeString usFileName, TBitmap* Bitmap)
{
    JpegImage jpeg;
    // Unlike the BMP reader, this one delivers the picture at its full size.
    if (!Bitmap || !JpegDecodeFile(usFileName, jpeg)) return false;
    JpegToBitmap(jpeg, Bitmap);
    return true;
}

bool TFileAc::TexSetViewBMPLoadFromFile(UnicodeString usFileName, TImage* Image, int& iWidth, int& iHeight)
{
    if (!FileExists(usFileName)) return false;
    BmpHeader h;
    if (!ReadHead(usFileName, h) || !h.signature) return false;
    // The size is handed out before the depth and size tests, so the caller receives it even when
    // the result is false.
    iWidth = h.width;
    iHeight = h.height;
    if (!BmpDepthDecoded(h.bits) || h.width <= 0 || h.height <= 0 || !BitmapSizeUsable(h.width, h.height))
        return false;
    Block source;
    if (DecodeThumbBmp(usFileName, h, source) != ThumbSource::Decoded) return false;
    int bw = 0, bh = 0;
    FitIntoSquare(h.width, h.height, kPreviewSize, bw, bh);
    // FitIntoSquare may cut a very thin picture to a side of 0, which would be a division by zero
    // below.
    if (bw <= 0 || bh <= 0) return false;
    // One sample a pixel, no filtering.
    const double ratX = double(h.width) / bw;
    const double ratY = double(h.height) / bh;
    Block preview;
    if (!preview.Make(bw, bh)) return false;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            // With a source 600 wide and a preview of 150 the ratio is 4, so x = 149 reads column
            // 596. The limit to the last column guards against rounding in the ratio.
            const int sx = std::min(int(std::trunc(x * ratX)), h.width - 1);
            const int sy = std::min(int(std::trunc(y * ratY)), h.height - 1);
            // The offsets account for the different row lengths and heights of the two blocks; 3
            // bytes are one pixel.
            std::memcpy(preview.bits + BitmapPixelOffset(bw, bh, x, y),
                        source.bits + BitmapPixelOffset(h.width, h.height, sx, sy), 3);
        }
    TBitmap bitmap;
    BlockToBitmap(preview.bits, bw, bh, &bitmap);
    // Without an image control the call still decodes the texture and reports its size.
    if (Image) {
        Image->Picture()->Bitmap()->Assign(&bitmap);
        Image->update();
    }
    return true;
}

bool TFileAc::TexSetViewJPGLoadFromFile(UnicodeString usFileName, TImage* Image, int& iWidth, int& iHeight)
{
    if (!FileExists(usFileName)) return false;
    const QString cache = ChangeFileExt(usFileName, QStringLiteral(".VIJ"));
    TBitmap bitmap;
    if (TexSetViewCacheTrusted(usFileName, cache)) {
        // Once the cache passes the test it decides the result: if it then cannot be loaded, the
        // call fails without turning to the JPEG.
        if (!LoadCacheBitmap(cache, &bitmap)) return false;
        // The editor shapes the frame and the real size from these: they are
        // the texture's own size, not the cache picture's.
        int w = 0, h = 0;
        if (JpegReadHeaderFile(usFileName, w, h)) {
            iWidth = w;
            iHeight = h;
        } else {
            // When the JPEG header cannot be read, the size of the cache picture is the nearest
            // one available.
            iWidth = bitmap.Width();
            iHeight = bitmap.Height();
        }
    } else {
        JpegImage jpeg;
        if (!JpegDecodeFile(usFileName, jpeg)) return false;
        JpegToBitmap(jpeg, &bitmap);
        iWidth = jpeg.Width;
        iHeight = jpeg.Height;
    }
    if (Image) {
        Image->Picture()->Bitmap()->Assign(&bitmap);
        Image->update();
    }
    return true;
}

namespace {

// The strip cell of a BMP texture drawn from the texture itself.
bool DrawBmpCell(const QString& path, const BmpHeader& h, int iViewWidth, int iViewHeight, TBitmap* Bitmap)
{
    const CellFit fit = FitIntoCell(h.width, h.height, iViewWidth, iViewHeight);
    // The cell is made grey before decoding, so a picture with nothing to show leaves a plain grey
    // cell and counts as success.
    PrepareCell(Bitmap, iViewWidth, iViewHeight);
    Block picture;
    const ThumbSource source = DecodeThumbBmp(path, h, picture);
    if (source == ThumbSource::Failed) return false;
    Block cell;
    // Works in two steps. The picture is first shrunk to the full cell size regardless of its
    // proportions, then squeezed into the fitted rectangle. A 400 x 200 picture in a 100 x 100
    // cell becomes a 100 x 100 block, drawn as 100 x 50 from top 25.
    if (source != ThumbSource::Nothing && ShrinkInto(source, h, picture, iViewWidth, iViewHeight, cell)) {
        SetStretchBltMode(Bitmap->Canvas(), COLORONCOLOR);
        StretchDIBits(Bitmap->Canvas(), fit.left, fit.top, fit.width, fit.height, 0, 0, iViewWidth, iViewHeight,
                      cell.bits, cell.info);
    }
    return true;
}

// The strip cell of a JPEG texture drawn from the texture itself.
bool DrawJpegCell(const QString& path, int iViewWidth, int iViewHeight, TBitmap* Bitmap)
{
    JpegImage jpeg;
    // Decoding comes before PrepareCell, so an unreadable JPEG leaves the bitmap unchanged.
    if (!JpegDecodeFile(path, jpeg)) return false;
    const CellFit fit = FitIntoCell(jpeg.Width, jpeg.Height, iViewWidth, iViewHeight);
    PrepareCell(Bitmap, iViewWidth, iViewHeight);
    LPBITMAPINFOHEADER info = NewBitmapInfo(jpeg.Width, jpeg.Height);
    if (info) {
        SetStretchBltMode(Bitmap->Canvas(), COLORONCOLOR);
        // Drawn in one step from the full-size pixels, which stay owned by jpeg; just the bitmap
        // header is allocated and freed here. Without that header the cell stays grey.
        StretchDIBits(Bitmap->Canvas(), fit.left, fit.top, fit.width, fit.height, 0, 0, jpeg.Width, jpeg.Height,
                      jpeg.Bits.data(), info);
        FreeBitmapInfo(info);
    }
    return true;
}

}  // namespace

bool MaterialViewFromTexture(const QString& texturePath, int viewWidth, int viewHeight, TBitmap* bitmap)
{
    if (!bitmap || viewWidth <= 0 || viewHeight <= 0 || !FileExists(texturePath)) return false;
    // The upper-case copy makes the comparison ignore case. The extension chooses the decoder, and
    // anything but ".JPG" and ".BMP" is refused. No cache is read or written on this path.
    const QString ext = UpperCase(ExtractFileExt(texturePath));
    if (ext == u".JPG") return DrawJpegCell(texturePath, viewWidth, viewHeight, bitmap);
    BmpHeader h;
    if (ext != u".BMP" || !ReadHead(texturePath, h) || !h.signature) return false;
    return DrawBmpCell(texturePath, h, viewWidth, viewHeight, bitmap);
}

bool TFileAc::MaterialViewBMPLoadFromFile(UnicodeString usFileName, int iViewWidth, int iViewHeight, TBitmap* Bitmap,
                                          bool bViewWrite)
{
    if (!Bitmap || !FileExists(usFileName)) return false;
    const QString cache = MaterialViewCacheName(usFileName, ThumbCache::BMP);
    BmpHeader h;
    // The texture's header is tested before the cache is looked at, so a damaged texture fails
    // even with a current cache beside it.
    if (!ReadHead(usFileName, h) || !h.signature) return false;
    // A cache is loaded at its own size, and the requested view size plays no part. If loading
    // fails, the call returns false and does not redraw the cell.
    if (MaterialViewCacheTrusted(usFileName, cache)) return LoadCacheBitmap(cache, Bitmap);
    if (!DrawBmpCell(usFileName, h, iViewWidth, iViewHeight, Bitmap)) return false;
    // The cache stores the cell at the size of this call, which later calls then get back until
    // the texture becomes newer.
    if (bViewWrite) WriteCache(cache, Bitmap);
    return true;
}

bool TFileAc::MaterialViewJPGLoadFromFile(UnicodeString usFileName, int iViewWidth, int iViewHeight, TBitmap* Bitmap,
                                          bool bViewWrite)
{
    if (!Bitmap || !FileExists(usFileName)) return false;
    const QString cache = MaterialViewCacheName(usFileName, ThumbCache::JPG);
    // Here the texture itself is not opened for its header first: a current cache answers alone,
    // and the JPEG is decoded when there is none.
    if (MaterialViewCacheTrusted(usFileName, cache)) return LoadCacheBitmap(cache, Bitmap);
    if (!DrawJpegCell(usFileName, iViewWidth, iViewHeight, Bitmap)) return false;
    if (bViewWrite) WriteCache(cache, Bitmap);
    return true;
}
