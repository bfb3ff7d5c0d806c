// Photo readers and writers: BMP and JPEG files into and out of the working
// image (BInfo/BImage), and the BMP size probe.

#include "common/BmpDecode.h"
#include "files/FileAc.h"
#include "model/ModelHost.h"
#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"
#include "platform/Paths.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {
// The first 54 bytes of a file; false when it is missing or shorter.
bool ReadBmpHead(const QString& path, BmpHeader& header)
{
    BinaryFile file;
    if (!file.Open(path)) return false;
    BinaryReader& r = file.Reader();
    return ParseBmpHeader(r.Data(), r.Size(), header);
}

// The picture a saved image shows: the layer composite when the scene has
// layers, otherwise the working image.
const BYTE* SavedPicture()
{
    return ModelHost->LayerPageCnt > 0 ? ModelHost->BImageL : ModelHost->BImage;
}

void ClearReadOnly(const QString& path)
{
    if (FileExists(path) && FileIsReadOnly(path)) FileSetReadOnly(path, false);
}
}  // namespace

bool TFileAc::BMPLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    if (!FileExists(usFileName)) return false;
    BinaryFile file;
    if (!file.Open(usFileName)) return false;
    const BinaryReader& r = file.Reader();
    BmpHeader h;
    if (!ParseBmpHeader(r.Data(), r.Size(), h)) return false;
    iWidth = h.width;
    iHeight = h.height;
    if (h.bits > 32 || h.offBits < 0 || h.width < 0 || h.height < 0) return false;
    // A depth we cannot show, a size the image model refuses and pixel data
    // the file does not hold are refused before the working image is
    // replaced, so a failed read leaves the previous picture in place.
    if (!BitmapSizeUsable(h.width, h.height) || !BmpPixelsPresent(r.Size(), h, kPhotoBmp))
        return false;
    if (!ModelHost->MakeBInfo(h.width, h.height) || !ModelHost->BImage) return false;
    const std::size_t blockSize = ModelHost->BInfo->biSizeImage;
    return DecodeBmpPixels(r.Data(), r.Size(), h, ModelHost->BImage, blockSize, kPhotoBmp);
}

bool TFileAc::BMPLoadFileSize(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    if (!FileExists(usFileName)) return false;
    BmpHeader h;
    if (!ReadBmpHead(usFileName, h)) return false;
    iWidth = h.width;
    iHeight = h.height;
    return true;
}

bool TFileAc::BMPSaveToFile(UnicodeString usFileName)
{
    const BYTE* pixels = SavedPicture();
    if (!ModelHost->BInfo || !pixels) return false;
    const LPBITMAPINFOHEADER info = ModelHost->BInfo;
    QByteArray bytes(qsizetype(kBmpHeaderBytes + info->biSizeImage), '\0');
    PutBmp24Header(reinterpret_cast<std::uint8_t*>(bytes.data()), info->biWidth, info->biHeight,
                   info->biSizeImage);
    std::memcpy(bytes.data() + kBmpHeaderBytes, pixels, info->biSizeImage);
    if (!WriteFileAtomic(usFileName, bytes)) return false;
    ClearReadOnly(usFileName);
    return true;
}

bool TFileAc::JPGLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight)
{
    // Decoded in full before the working image is replaced: a damaged file
    // leaves the previous picture in place.
    JpegImage picture;
    if (!JpegDecodeFile(usFileName, picture)) return false;
    iWidth = picture.Width;
    iHeight = picture.Height;
    if (!ModelHost->MakeBInfo(picture.Width, picture.Height) || !ModelHost->BImage) return false;
    const std::size_t rows = std::size_t(picture.Stride) * std::size_t(picture.Height);
    // The spare bytes at the end of the block are left untouched.
    std::memcpy(ModelHost->BImage, picture.Bits.data(), std::min<std::size_t>(rows, ModelHost->BInfo->biSizeImage - 2));
    return true;
}

bool TFileAc::JPGSaveToFile(UnicodeString usFileName)
{
    const BYTE* pixels = SavedPicture();
    if (!ModelHost->BInfo || !pixels) return false;
    const LPBITMAPINFOHEADER info = ModelHost->BInfo;
    if (!JpegSaveFile(usFileName, pixels, info->biWidth, info->biHeight, int(BitmapStride(info->biWidth)),
                      kJpegDefaultQuality))
        return false;
    ClearReadOnly(usFileName);
    return true;
}
