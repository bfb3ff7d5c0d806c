/*
 * Reads and writes JPEG pictures through TurboJPEG, with pixels held as BGR rows, bottom row
 * first. Decoding parses the header, sizes a buffer from it, then parses the header again before
 * filling that buffer; CMYK pictures take a detour through a temporary ink buffer. The file
 * variants wrap the in-memory functions, and failures come back as false.
 */
#include "platform/Jpeg.h"

#include "platform/BinaryFile.h"

#include <turbojpeg.h>

#include <QByteArray>

#include <memory>
#include <new>

namespace {

struct HandleCloser {
    void operator()(void* h) const
    {
        if (h) tjDestroy(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Best quality. LIMITSCANS refuses progressive files crafted with thousands
// of scans.
constexpr int kDecodeFlags = TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS;

// A decode that ended in an error, or in a warning that data is missing (a
// picture the decoder would fill with grey), is refused; other warnings, such
// as stray bytes between segments that many cameras and editors leave, are
// harmless and the picture is kept, as the photo readers always showed it.
bool Decompressed(tjhandle h, int rc)
{
    if (rc == 0) return true;
    // A nonzero rc covers both warnings and fatal errors; only the error code tells them apart.
    if (tjGetErrorCode(h) != TJERR_WARNING) return false;
    const QByteArray message = QByteArray(tjGetErrorStr2(h)).toLower();
    return !message.contains("premature end");
}

bool DimensionsOk(int width, int height)
{
    return width > 0 && height > 0 && width <= kJpegMaxDimension && height <= kJpegMaxDimension;
}

// Writes the outputs only after every check has passed, so on failure the caller's variables keep
// their values.
bool Header(tjhandle h, const void* data, std::size_t size, int& width, int& height, int& colorspace)
{
    if (!h || !data || size == 0) return false;
    int w = 0, hh = 0, subsamp = 0, cs = 0;
    if (!Decompressed(h, tjDecompressHeader3(h, static_cast<const unsigned char*>(data),
                                             static_cast<unsigned long>(size), &w, &hh, &subsamp, &cs)))
        return false;
    if (!DimensionsOk(w, hh)) return false;
    width = w;
    height = hh;
    colorspace = cs;
    return true;
}

// Adobe's CMYK files store the inks inverted (255 = no ink), so the stored
// value is already the share of light that comes through.
inline std::uint8_t Through(unsigned ink, unsigned key) { return std::uint8_t((ink * key + 127) / 255); }

// Decodes to four ink bytes per pixel first, then multiplies each colour ink by the black one.
// Stored C = 200 and K = 128 give red (200 * 128 + 127) / 255 = 100.
bool DecodeCmyk(tjhandle h, const unsigned char* src, std::size_t size, std::uint8_t* dst, int width, int height,
                int stride)
{
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::unique_ptr<std::uint8_t[]> cmyk(new (std::nothrow) std::uint8_t[rowBytes * std::size_t(height)]);
    if (!cmyk) return false;
    if (!Decompressed(h, tjDecompress2(h, src, static_cast<unsigned long>(size), cmyk.get(), width, int(rowBytes),
                                       height, TJPF_CMYK, kDecodeFlags)))
        return false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = cmyk.get() + rowBytes * std::size_t(y);
        // The ink buffer has its top row first and dst its bottom row first: with height 3, row 0
        // goes to row 2.
        std::uint8_t* d = dst + std::size_t(stride) * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x, s += 4, d += 3) {
            // Yellow governs blue, magenta green and cyan red, hence the reversed index.
            d[0] = Through(s[2], s[3]);
            d[1] = Through(s[1], s[3]);
            d[2] = Through(s[0], s[3]);
        }
    }
    return true;
}

}  // namespace

bool JpegReadHeader(const void* data, std::size_t size, int& width, int& height)
{
    Handle h(tjInitDecompress());
    int cs = 0;
    return Header(h.get(), data, size, width, height, cs);
}

bool JpegReadHeaderFile(const QString& path, int& width, int& height)
{
    BinaryFile f;
    if (!f.Open(path)) return false;
    return JpegReadHeader(f.Reader().Data(), f.Reader().Size(), width, height);
}

// dst must hold stride * height bytes. After a failed decode it may already be partly overwritten.
bool JpegDecodeInto(const void* data, std::size_t size, std::uint8_t* dst, int width, int height, int stride)
{
    if (!dst || !DimensionsOk(width, height) || stride < width * 3) return false;
    Handle h(tjInitDecompress());
    int w = 0, hh = 0, cs = 0;
    // The caller sized dst from an earlier header read, so the picture must match exactly; given
    // another size, TurboJPEG would try to scale the picture to fit instead of refusing it.
    if (!Header(h.get(), data, size, w, hh, cs) || w != width || hh != height) return false;
    const auto* src = static_cast<const unsigned char*>(data);
    // TurboJPEG does not convert CMYK or YCCK pictures to BGR, so these need the ink route.
    if (cs == TJCS_CMYK || cs == TJCS_YCCK) return DecodeCmyk(h.get(), src, size, dst, width, height, stride);
    return Decompressed(h.get(), tjDecompress2(h.get(), src, static_cast<unsigned long>(size), dst, width, stride,
                                               height, TJPF_BGR, kDecodeFlags | TJFLAG_BOTTOMUP));
}

// Builds the result in a local and moves it out only on success, so a failure leaves image empty,
// not half decoded.
bool JpegDecode(const void* data, std::size_t size, JpegImage& image)
{
    image = JpegImage{};
    int w = 0, h = 0;
    if (!JpegReadHeader(data, size, w, h)) return false;
    JpegImage out;
    out.Width = w;
    out.Height = h;
    out.Stride = BgrRowStride(w);
    try {
        out.Bits.assign(std::size_t(out.Stride) * std::size_t(h), 0);
    } catch (...) {
        // Running out of memory for a large picture is reported like any other failure.
        return false;
    }
    if (!JpegDecodeInto(data, size, out.Bits.data(), w, h, out.Stride)) return false;
    image = std::move(out);
    return true;
}

bool JpegDecodeFile(const QString& path, JpegImage& image)
{
    image = JpegImage{};
    BinaryFile f;
    if (!f.Open(path)) return false;
    return JpegDecode(f.Reader().Data(), f.Reader().Size(), image);
}

// Expects the row order that JpegDecodeInto produces, so decoded bits can be passed straight back.
// Quality is clamped to 1..100, and out changes only on success.
bool JpegEncode(const std::uint8_t* bits, int width, int height, int stride, QByteArray& out, int quality)
{
    if (!bits || !DimensionsOk(width, height) || stride < width * 3) return false;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    Handle h(tjInitCompress());
    if (!h) return false;
    // Starting from null lets TurboJPEG allocate the output buffer itself; it has to be released
    // with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int rc = tjCompress2(h.get(), bits, width, stride, height, TJPF_BGR, &jpeg, &jpegSize, TJSAMP_420, quality,
                               TJFLAG_ACCURATEDCT | TJFLAG_BOTTOMUP);
    bool ok = rc == 0 && jpeg && jpegSize > 0;
    if (ok) {
        try {
            out = QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(jpegSize));
        } catch (...) {
            // The exception is caught here so that control still reaches tjFree below.
            ok = false;
        }
    }
    tjFree(jpeg);
    return ok;
}

// The file is written only once encoding has succeeded, so a failed encode leaves an existing file
// at path as it was.
bool JpegSaveFile(const QString& path, const std::uint8_t* bits, int width, int height, int stride, int quality)
{
    QByteArray bytes;
    return JpegEncode(bits, width, height, stride, bytes, quality) && WriteFileAtomic(path, bytes);
}
