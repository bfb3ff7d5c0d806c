// Applying a colour or texture from the strip to the current part type, and
// the strip's hint.

#include "mainwindow/Main.h"
#include "mainwindow/Pending.h"
#include "mainwindow/SimScreen.h"

#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>

#include <cstring>

namespace {

QString AfterLastSeparator(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString UpToLastSeparator(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut >= 0 ? path.left(cut + 1) : QString();
}

// The list entry shown in texture slot s, or empty when the slot lies past
// the end of the list.
QString SlotEntry(TMf& mf, int s)
{
    UnicodeString entry;
    return mf.GetStripTextureEntry(s, entry) ? entry : QString();
}

int SlotCount(const TMf& mf)
{
    return std::min(mf.TexDispMax, mf.SearchTexPageCnt);
}

// Reads the window colour from pixel (0, 0) of a ".BMP" or ".JPG" file.
bool WindowColourOf(const QString& file, int& r, int& g, int& b)
{
    if (!FileExists(file)) return false;
    const QString ext = UpperCase(ExtractFileExt(file));
    TBitmap bitmap;
    if (ext == QStringLiteral(".BMP")) {
        QImage image(ResolvePath(file), "BMP");
        if (image.isNull()) return false;
        bitmap.SetImage(image);
    } else if (ext == QStringLiteral(".JPG")) {
        if (!PFileAc->ViewJPGLoadFromFile(file, &bitmap)) return false;
    } else {
        return false;
    }
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
    const TColor c = bitmap.Canvas()->Pixels(0, 0);
    r = int(c & 0xFF);
    g = int((c >> 8) & 0xFF);
    b = int((c >> 16) & 0xFF);
    return true;
}

}  // namespace

bool HitColourCell(TMf& mf, int X, int Y, int& j, int& k)
{
    const int a = mf.GetPositionDisplayRatio(26);
    const int r70 = mf.GetPositionDisplayRatio(70);
    const int r30 = mf.GetPositionDisplayRatio(30);
    for (j = 0; j < 15; ++j)
        for (k = 0; k < 9; ++k) {
            const int x0 = (j / 3) * (9 * a + r70) + r70 + 1 + k * a;
            const int y0 = (j % 3) * r30 + 1;
            if (x0 <= X && X < x0 + a - 1 && y0 <= Y && Y < y0 + r30 - 1) return true;
        }
    return false;
}

bool HitTextureSlot(TMf& mf, int X, int Y, int iSlots, int& s)
{
    const int d = mf.GetPositionDisplayRatio(152);
    const int w = mf.GetPositionDisplayRatio(142);
    const int r90 = mf.GetPositionDisplayRatio(90);
    for (s = 0; s < iSlots; ++s)
        if (s * d + 1 <= X && X < s * d + 1 + w && 1 <= Y && Y < r90) return true;
    return false;
}

void TMf::ColTexImageMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y)
{
    if (!Shift.Contains(ssLeft)) return;
    if (SimTypeNow < 0 || SimTypeNow >= SimPageCnt) return;
    SETDATA& entry = Setdata[SetDataNow][OperImagePattern][SimTypeNow];
    const int t = SimTypeNow;
    const int pages = SimTypeGroupCnt[t];
    auto page = [&](int g) -> MESH& { return *Mesh[SimTypeReal[t][g]]; };
    MESH& reference = page(0);
    bool applied = false;
    // A texture counts only once it was opened on at least one page.
    bool materialSet = false;

    if (NowColTexMode == 0 || NowColTexMode == 3) {
        int j = 0, k = 0;
        if (!HitColourCell(*this, X, Y, j, k)) return;
        const int p = ColorDispPage[j];
        if (p < 0 || p >= kPalettePages || !SelCol[OperGroup][p].Enable[k]) return;
        const TColor colour = SelCol[OperGroup][p].Color[k];
        const int red = int(colour & 0xFF), green = int((colour >> 8) & 0xFF), blue = int((colour >> 16) & 0xFF);
        if (NowColTexMode == 0) {
            if (NowSearchMode) {
                bool hit = false;
                for (int n = 0; n < ColorSearchCnt && !hit; ++n)
                    hit = ColorSearchPage[n] == p && ColorSearchNumb[n] == k;
                if (!hit) return;
            }
            entry.MaterialReadFlag = false;
            entry.MaterialColorFlag = true;
            entry.IvraGroundTexFlag = entry.IvraGlazingColFlag = false;
            entry.VuxtPanelTextureFlag = entry.HouseWindowColorSetFlag = false;
            entry.SelColGroup = OperGroup;
            entry.SelColPage = p;
            entry.SelColNumber = k;
            entry.MaterialColorRGB[0] = red;
            entry.MaterialColorRGB[1] = green;
            entry.MaterialColorRGB[2] = blue;
            // A colour is shown on the copy of the part without the at sign.
            for (int g = 0; g < pages; ++g)
                if (page(g).ExtendMeshPage >= 0 && page(g).AtMarkFlag)
                    SwapMeshToMeshX(SimTypeReal[t][g], page(g).ExtendMeshPage);
            DisplayColTexImage(false);
            FillMaterialPicture(SimTypeTexImage[t], unsigned(red + green * 256 + blue * 65536));
            for (int g = 0; g < pages; ++g) {
                const int q = SimTypeReal[t][g];
                MeshActivePage = q;
                MeshForm->MaterialColor(0, red, green, blue);
                page(g).IvraGroundTexFlag[0] = false;
                page(g).IvraGlazingColFlag[0] = false;
                page(g).VuxtPanelTextureFlag = false;
                if (q < kHouseTypeSlots) HouseMatScale[q] = 1;
                TWaitCursor wait;
                MeshForm->MeshExecute();
            }
            applied = materialSet = true;
        } else {
            // Glazing colour over a texture the part already wears.
            if (!reference.MaterialReadFlag[0]) return;
            entry.IvraGlazingColFlag = true;
            entry.VuxtPanelTextureFlag = false;
            entry.IvraGlazingColor[0] = red;
            entry.IvraGlazingColor[1] = green;
            entry.IvraGlazingColor[2] = blue;
            entry.SelColGroup = OperGroup;
            entry.SelColPage = p;
            entry.SelColNumber = k;
            for (int g = 0; g < pages; ++g) {
                MeshActivePage = SimTypeReal[t][g];
                DisplayColTexImage(false);
                TWaitCursor wait;
                page(g).IvraGlazingColFlag[0] = true;
                page(g).VuxtPanelTextureFlag = false;
                page(g).IvraGlazingColor[0][0] = red;
                page(g).IvraGlazingColor[0][1] = green;
                page(g).IvraGlazingColor[0][2] = blue;
                MeshForm->MeshExecute();
            }
            applied = materialSet = true;
        }
    } else if (NowColTexMode == 1 || NowColTexMode == 2) {
        int s = 0;
        if (!HitTextureSlot(*this, X, Y, SlotCount(*this), s)) return;
        const QString listed = SlotEntry(*this, s);
        if (listed.isEmpty()) return;
        const bool ground = NowColTexMode == 2;
        entry.MaterialColorFlag = false;
        entry.MaterialReadFlag = !ground;
        entry.IvraGroundTexFlag = ground;
        entry.IvraGlazingColFlag = false;
        entry.VuxtPanelTextureFlag = false;
        for (int g = 0; g < pages; ++g) {
            page(g).IvraGlazingColFlag[0] = false;
            page(g).IvraGroundTexFlag[0] = entry.IvraGroundTexFlag;
        }
        QString name = listed;
        const QString full = listed;
        if (NowSearchMode) name = AfterLastSeparator(listed);
        if (HouseProjectMode && FixedToStr(reference.PageName) == QStringLiteral("窓")) {
            reference.HouseWindowColorSetFlag = true;
            entry.HouseWindowColorSetFlag = true;
            const QString chosen = TextureFullPath + name;
            StrToFixed(entry.HouseWindowColorName, name);
            name = FixedToStr(entry.MaterialName);
            TextureFullPath = FixedToStr(entry.HouseWindowPageDirectory) +
                              (entry.ChildFolderFlag ? FixedToStr(entry.ChildFolderName) : QString());
            int r = 0, gr = 0, b = 0;
            if (WindowColourOf(chosen, r, gr, b)) {
                reference.HouseWindowColor[0] = entry.HouseWindowColor[0] = r;
                reference.HouseWindowColor[1] = entry.HouseWindowColor[1] = gr;
                reference.HouseWindowColor[2] = entry.HouseWindowColor[2] = b;
            }
        }
        StrToFixed(entry.MaterialName, name);
        SetMeshChildName(NowSearchMode ? UpToLastSeparator(full) : FolderClickName[t]);
        if (!ground) {
            entry.ChildFolderFlag = reference.ChildFolderFlag;
            if (entry.ChildFolderFlag) std::memcpy(entry.ChildFolderName, reference.ChildFolderName, sizeof entry.ChildFolderName);
        } else {
            entry.QuenzChildFolderFlag = reference.QuenzChildFolderFlag;
            if (entry.QuenzChildFolderFlag)
                std::memcpy(entry.QuenzChildFolderName, reference.QuenzChildFolderName, sizeof entry.QuenzChildFolderName);
        }
        const QString path = NowSearchMode ? full : TextureFullPath + name;
        {
            TBitmap thumb;
            if (DisplayTexturePage(path, GetPositionDisplayRatio(42), GetPositionDisplayRatio(42), &thumb, false))
                StretchMaterialPicture(SimTypeTexImage[t], &thumb);
        }
        // A texture is shown on the copy of the part with the at sign.
        for (int g = 0; g < pages; ++g)
            if (page(g).ExtendMeshPage >= 0 && !page(g).AtMarkFlag)
                SwapMeshToMeshX(SimTypeReal[t][g], page(g).ExtendMeshPage);
        int size = 0, direct = 0;
        char16_t maker[101], title[101], number[101], price[101], info[101];
        PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info);
        if (NowSearchMode) {
            QString folder = FixedToStr(entry.ChildFolderName);
            while (folder.endsWith(u'/') || folder.endsWith(u'\\')) folder.chop(1);
            DisplayTreeFolderFirst(folder);
        }
        for (int g = 0; g < pages; ++g) {
            const int q = SimTypeReal[t][g];
            MESH& m = page(g);
            MeshActivePage = q;
            const bool colourFlag = q < kHouseTypeSlots ? HMatColFlag[q] : false;
            if (MeshForm->MaterialOpen(0, path)) {
                materialSet = true;
                int sizeX = size;
                if (m.BInfMat[0])
                    TextureRepeats(size, direct, m.BInfMat[0]->biWidth, m.BInfMat[0]->biHeight, m.AutoSetSize[0][0],
                                   m.AutoSetSize[0][1], m.MatCntX[0], m.MatCntY[0], sizeX);
                if (q < kHouseTypeSlots) HouseMatScale[q] = sizeX;
                TWaitCursor wait;
                MeshForm->MeshExecute();
            }
            if (q < kHouseTypeSlots) HMatColFlag[q] = colourFlag;
            DisplayColTexImage(false);
        }
        applied = true;
    } else if (NowColTexMode == 4) {
        int s = 0;
        if (!HitTextureSlot(*this, X, Y, SlotCount(*this), s)) return;
        const QString listed = SlotEntry(*this, s);
        if (listed.isEmpty()) return;
        entry.IvraGlazingColFlag = false;
        entry.VuxtPanelTextureFlag = true;
        const QString path = TextureFullPath + listed;
        StrToFixed(entry.VuxtPanelTextureName, path);
        int size = 0, direct = 0;
        char16_t maker[101], title[101], number[101], price[101], info[101];
        PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info);
        for (int g = 0; g < pages; ++g) {
            MESH& m = page(g);
            MeshActivePage = SimTypeReal[t][g];
            if (!MeshForm->VuxtPanelMaterialOpen(path)) continue;
            materialSet = true;
            int sizeX = 0;
            if (m.VuxtPanelBInfMat)
                TextureRepeats(size, direct, m.VuxtPanelBInfMat->biWidth, m.VuxtPanelBInfMat->biHeight,
                               m.AutoSetSize[0][0], m.AutoSetSize[0][1], m.VuxtMatCntX, m.VuxtMatCntY, sizeX);
            TWaitCursor wait;
            m.IvraGlazingColFlag[0] = false;
            m.VuxtPanelTextureFlag = true;
            MeshForm->MeshExecute();
            DisplayColTexImage(false);
        }
        applied = true;
    }
    if (!applied) return;

    // Finish. The pattern counts as holding a material only now that one
    // was recorded and rendered; a texture that no page could open leaves
    // it as it was.
    if (materialSet) SimPtnSetFlag[OperImagePattern] = true;
    ImageModified = true;
    EstimateTotal = TolvexEstimateViewForm->CheckNowTolvexEstimate();
    EstimateViewerForm->DisplayLabel();
    if (LayerPageCnt > 0) LayerForm->DisplayImage();
    DisplayImage();
    StoreCurrentPatternImage();
}

void TMf::ColTexImageMouseMove(TObject*, TShiftState, int X, int Y)
{
    bool hit = false;
    if (NowColTexMode == 0 || NowColTexMode == 3) {
        int j = 0, k = 0;
        if (HitColourCell(*this, X, Y, j, k)) {
            const int p = ColorDispPage[j];
            if (p >= 0 && p < kPalettePages && SelCol[OperGroup][p].Enable[k]) {
                const SELCOL& page = SelCol[OperGroup][p];
                ColorGroupHint = FixedToStr(ColorGroupName[OperGroup]);
                ColorTextureNameHint = page.Name[k];
                ColorTextureMarkHint = page.Mark[k];
                ColorTextureInfoHint = page.Info[k];
                hit = true;
            }
        }
    } else if (NowColTexMode == 1 || NowColTexMode == 2 || NowColTexMode == 4) {
        int s = 0;
        if (HitTextureSlot(*this, X, Y, SlotCount(*this), s)) {
            const QString listed = SlotEntry(*this, s);
            if (!listed.isEmpty()) {
                const QString path = NowSearchMode ? listed : TextureFullPath + listed;
                int size = 0, direct = 0;
                char16_t maker[101] = {}, title[101] = {}, number[101] = {}, price[101] = {}, info[101] = {};
                if (PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info)) {
                    ColorGroupHint = FixedToStr(maker);
                    ColorTextureNameHint = FixedToStr(title);
                    ColorTextureMarkHint = FixedToStr(number);
                    ColorTextureInfoHint = FixedToStr(info);
                } else {
                    ColorGroupHint.clear();
                    ColorTextureNameHint.clear();
                    ColorTextureMarkHint.clear();
                    ColorTextureInfoHint.clear();
                }
                hit = true;
            }
        }
    }
    ColorTextureHintFlag = hit;
    if (hit) {
        DisplayRefreshDraw();
        ColTexTimer = 1;
    }
}
