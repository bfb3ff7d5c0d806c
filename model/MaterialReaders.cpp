// Texture readers of the material bitmaps: the BMP reader of the material
// slots (1, 4, 8, 24 and 32 bits per pixel, uncompressed) and the JPEG
// readers of the slots and of the panel texture.

#include "common/BmpDecode.h"
#include "common/ImageGeometry.h"
#include "model/Mesh.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Jpeg.h"

#include <cstring>

bool DecodeMaterialBmp(const std::uint8_t* data, std::size_t size, const MaterialBlockMaker& makeBlock)
{
    BmpHeader h;
    if (!ParseBmpHeader(data, size, h)) return false;
    if (!BitmapSizeUsable(h.width, h.height)) return false;
    // Pixel data shorter than the picture needs is not a picture; the slot is
    // made only for a file that can be read.
    if (!BmpPixelsPresent(size, h, kMaterialBmp)) return false;
    BYTE* block = makeBlock(h.width, h.height);
    if (!block) return false;
    const std::size_t blockSize = std::size_t(BitmapImageSize(h.width, h.height));
    // A 1-bit texture lies on white: row padding and spare bytes too.
    if (h.bits == 1) std::memset(block, 255, blockSize);
    return DecodeBmpPixels(data, size, h, block, blockSize, kMaterialBmp);
}

bool TMeshForm::BMPLoadFromFile(const QByteArray& asFileName, int iFlag)
{
    const int page = ModelHost->MeshActivePage;
    if (iFlag < 0 || iFlag >= kMaterialSlots || page < 0 || page >= kMaxMeshPages || !ModelHost->Mesh[page]) return false;
    BinaryFile file;
    if (!file.Open(AnsiDecode(asFileName))) return false;
    const BinaryReader& r = file.Reader();
    return DecodeMaterialBmp(r.Data(), r.Size(), [&](int w, int h) -> BYTE* {
        return MakeBInfMat(iFlag, w, h) ? ModelHost->Mesh[page]->BImgMat[iFlag] : nullptr;
    });
}

namespace {
// Decodes first, so that a file that cannot be read leaves the slot as it was;
// then makes the bitmap and takes the decoder's bottom-up rows unchanged.
bool LoadJpegInto(const UnicodeString& path, const std::function<bool(int, int)>& make,
                  const std::function<BYTE*()>& block)
{
    JpegImage image;
    if (!JpegDecodeFile(path, image)) return false;
    if (image.Width <= 0 || image.Height <= 0) return false;
    if (image.Stride != BitmapStride(image.Width)) return false;
    if (!make(image.Width, image.Height)) return false;
    std::memcpy(block(), image.Bits.data(), std::size_t(image.Stride) * std::size_t(image.Height));
    return true;
}
}  // namespace

bool TMeshForm::JPGLoadFromFile(UnicodeString usFileName, int iFlag)
{
    const int page = ModelHost->MeshActivePage;
    if (iFlag < 0 || iFlag >= kMaterialSlots || page < 0 || page >= kMaxMeshPages || !ModelHost->Mesh[page]) return false;
    return LoadJpegInto(
        usFileName, [&](int w, int h) { return MakeBInfMat(iFlag, w, h); },
        [&] { return ModelHost->Mesh[page]->BImgMat[iFlag]; });
}

bool TMeshForm::VuxtPanelJPGLoadFromFile(UnicodeString usFileName)
{
    const int page = ModelHost->MeshActivePage;
    if (page < 0 || page >= kMaxMeshPages || !ModelHost->Mesh[page]) return false;
    return LoadJpegInto(
        usFileName, [&](int w, int h) { return VuxtPanelMakeBInfMat(w, h); },
        [&] { return ModelHost->Mesh[page]->VuxtPanelBImgMat; });
}
