// Material opening (texture, ghost image, plain colour) into a slot of the
// active mesh record, and the per-texel services of the engine: reading a
// material texel with the tile mix and blending a colour into the active layer.

#include "common/ImageGeometry.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"
#include "platform/Memory.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
TMfSceneState::MESH* ActiveRecord()
{
    const int page = ModelHost->MeshActivePage;
    return (page >= 0 && page < kMaxMeshPages) ? ModelHost->Mesh[page] : nullptr;
}

bool AcceptedExtension(const QString& ext)
{
    return ext == QStringLiteral(".BMP") || ext == QStringLiteral(".JPG");
}

QString GhostName(const QString& name)
{
    return ChangeFileExt(name, QStringLiteral(".GHO"));
}

// The blend of a colour with coverage a over a stored pixel (colour v laid
// over white with coverage l + 1), giving the stored colour of the result.
// Shared by the active layer and the engine's over-paint, which differ only
// in how they count the old coverage.
inline int BlendChannel(int v, int c, int a, int ax, int l1, int l1x, int anew, int anewx)
{
    float f = (float(v) * float(l1) + float(l1x) * 255.0f) / 256.0f;
    f = (float(c) * float(a) + f * float(ax)) / 256.0f;
    f = (f * 256.0f - float(anewx) * 255.0f) / float(anew);
    if (f > 255.0f) f = 255.0f;
    if (f < 0.0f) f = 0.0f;
    return int(f + 0.5f);
}
}  // namespace

bool TMeshForm::MaterialOpen(int iTag, UnicodeString usFileName)
{
    TMfSceneState::MESH* m = ActiveRecord();
    if (!m || iTag < 0 || iTag >= kMaterialSlots) return false;
    m->MaterialReadFlag[iTag] = false;
    m->GhostMode = false;
    bool result = false;
    QString path;
    if (ResolveExisting(usFileName, path) && FileExists(path)) {
        if (!ModelHost->HouseProjectMode) {
            const QString ghost = GhostName(usFileName);
            QString ghostPath;
            if (ResolveExisting(ghost, ghostPath) && FileExists(ghostPath)) {
                StrToFixed(m->TextureName[iTag], ghost);
                if (BMPLoadFromFile(AnsiEncode(ghostPath), iTag) || JPGLoadFromFile(ghostPath, iTag)) {
                    m->MaterialReadFlag[iTag] = true;
                    m->MaterialColorFlag[iTag] = false;
                    m->GhostMode = true;
                    return true;
                }
            }
        }
        const QString ext = UpperCase(ExtractFileExt(usFileName));
        if (AcceptedExtension(ext)) {
            StrToFixed(m->TextureName[iTag], usFileName);
            const bool read =
                ext == QStringLiteral(".BMP") ? BMPLoadFromFile(AnsiEncode(path), iTag) : JPGLoadFromFile(path, iTag);
            if (read) {
                m->MaterialReadFlag[iTag] = true;
                m->MaterialColorFlag[iTag] = false;
                result = true;
            }
        }
    }
    if (result) return true;

    // A house scene's window page without its own texture wears the house's window picture.
    if (ModelHost->HouseProjectMode && FixedToStr(m->PageName) == QStringLiteral("窓") && ModelHost->BImgMulti[0] &&
        ModelHost->BInfMulti[0]) {
        const LPBITMAPINFOHEADER win = ModelHost->BInfMulti[0];
        if (MakeBInfMat(iTag, win->biWidth, win->biHeight)) {
            const std::size_t bytes = std::min<std::size_t>(win->biSizeImage, m->BInfMat[iTag]->biSizeImage);
            std::memcpy(m->BImgMat[iTag], ModelHost->BImgMulti[0], bytes);
            m->MaterialReadFlag[iTag] = true;
            m->MaterialColorFlag[iTag] = false;
            return true;
        }
    }
    return false;
}

bool TMeshForm::VuxtPanelMaterialOpen(UnicodeString usFileName)
{
    QString path;
    if (!ResolveExisting(usFileName, path) || !FileExists(path)) return false;
    const QString ext = UpperCase(ExtractFileExt(usFileName));
    if (ext == QStringLiteral(".JPG")) return VuxtPanelJPGLoadFromFile(path);
    return ext == QStringLiteral(".BMP");
}

bool TMeshForm::MaterialColor(int iTag, int iR, int iG, int iB)
{
    TMfSceneState::MESH* m = ActiveRecord();
    if (!m || iTag < 0 || iTag >= kMaterialSlots) return true;
    m->MaterialColorRGB[iTag][0] = iR;
    m->MaterialColorRGB[iTag][1] = iG;
    m->MaterialColorRGB[iTag][2] = iB;
    m->MaterialColorFlag[iTag] = true;
    m->TextureName[iTag][0] = 0;
    if (MakeBInfMat(iTag, 1, 1)) BImgMatColorSet(iTag, 0, 0, iR, iG, iB);
    m->MaterialReadFlag[iTag] = false;
    return true;
}

void TMeshForm::SetLayerPixelColor(int iX, int iY, int iColorR, int iColorG, int iColorB, int iColorClar)
{
    const int a = iColorClar;
    if (a <= 0) return;
    const int w = ModelHost->BInfo->biWidth;
    const std::size_t q = std::size_t(iY) * w + iX;
    const int L = ModelHost->LayerActiveTable[q];
    const int ax = 257 - a;
    const int an = (a * 256 + L * ax) >> 8;
    const int anx = 257 - an;
    int vr, vg, vb;
    ModelHost->BLayerActiveColorGet(iX, iY, vr, vg, vb);
    const int l1 = L + 1;
    const int l1x = 257 - l1;
    int r = BlendChannel(vr, iColorR, a, ax, l1, l1x, an, anx);
    int g = BlendChannel(vg, iColorG, a, ax, l1, l1x, an, anx);
    int b = BlendChannel(vb, iColorB, a, ax, l1, l1x, an, anx);
    if (std::abs(r - iColorR) < 2 && std::abs(g - iColorG) < 2 && std::abs(b - iColorB) < 2) {
        r = iColorR;
        g = iColorG;
        b = iColorB;
    }
    ModelHost->LayerActiveTable[q] = BYTE(an - 1);
    ModelHost->BLayerActiveColorSet(iX, iY, r, g, b);
}

// Colour of one engine over-paint: the new colour c with coverage a over the
// run's earlier paint v of stored coverage exe (counted one higher than a
// layer's). Returns the new coverage.
int meshengine::OverPaint(int& r, int& g, int& b, int vr, int vg, int vb, int a, int exe)
{
    const int L = exe + 1;
    const int ax = 257 - a;
    int an = (a * 256 + L * ax) >> 8;
    if (an < 1) an = 1;
    if (an > 256) an = 256;
    const int anx = 257 - an;
    const int l2 = L + 1;
    const int l2x = 257 - l2;
    const int cr = r, cg = g, cb = b;
    r = BlendChannel(vr, cr, a, ax, l2, l2x, an, anx);
    g = BlendChannel(vg, cg, a, ax, l2, l2x, an, anx);
    b = BlendChannel(vb, cb, a, ax, l2, l2x, an, anx);
    if (std::abs(r - cr) < 2 && std::abs(g - cg) < 2 && std::abs(b - cb) < 2) {
        r = cr;
        g = cg;
        b = cb;
    }
    return an;
}

int meshengine::FirstCoverChannel(int c) { return BlendChannel(255, c, 1, 256, 1, 256, 1, 256); }

int meshengine::FreshCoverChannel(int c, int a) { return BlendChannel(255, c, a, 257 - a, 1, 256, a, 257 - a); }

void TMeshForm::BImgMatColorGet(int iPage, int iOper, int X, int Y, int& iR, int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const LPBITMAPINFOHEADER info = m.BInfMat[iOper];
    const BYTE* p = m.BImgMat[iOper] + BitmapPixelOffset(info->biWidth, info->biHeight, X, Y);
    iB = p[0];
    iG = p[1];
    iR = p[2];
}

void TMeshForm::MaterialMixColorGet(int iPage, int X, int Y, int iMatX, int iMatY, int& iR, int& iG, int& iB,
                                    int& iC)
{
    iC = 255;
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    const int oper = ModelHost->MaterialOper;
    if (m.BImgMat[oper]) BImgMatColorGet(iPage, oper, X, Y, iR, iG, iB);
    if (!m.MixFlag) return;
    // Tiles beyond the mix table repeat its pattern.
    const int r = m.MixArrangeRandom[WrapIndex(iMatX, kRandomTiles)][WrapIndex(iMatY, kRandomTiles)];
    int slot = -1;
    if (m.MixGraphCnt == 1) {
        if (r < m.MixArrangePer[1]) slot = 1;
    } else if (m.MixGraphCnt == 2) {
        if (r > m.MixArrangePer[0] + m.MixArrangePer[1])
            slot = 2;
        else if (r > m.MixArrangePer[0])
            slot = 1;
    }
    if (slot < 0 || !m.BImgMat[slot]) return;
    // The slots are meant to share slot 0's size; a smaller one is not read outside itself.
    const LPBITMAPINFOHEADER info = m.BInfMat[slot];
    if (X < 0 || Y < 0 || X >= info->biWidth || Y >= info->biHeight) return;
    BImgMatColorGet(iPage, slot, X, Y, iR, iG, iB);
}

void TMeshForm::BImageVuxtMixColorGet(int iPage, int X, int Y, int& iR, int& iG, int& iB)
{
    const TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    if (m.BImgMat[ModelHost->MaterialOper]) BImgMatColorGet(iPage, ModelHost->MaterialOper, X, Y, iR, iG, iB);
}

void TMeshForm::SetPenPixelColor(int iX, int iY, int iR, int iG, int iB) { ModelHost->BImageColorSet(iX, iY, iR, iG, iB); }
