// Applying a colour or texture from the strip to the current part type, and
// the strip's hint.

#include "mainwindow/Main.h"
#include "mainwindow/PatternKeep.h"
#include "mainwindow/SimScreen.h"

#include "catalogue/StripLogic.h"
#include "common/ImageGeometry.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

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

// Mesh page g of part type t.
TMf::MESH& PageOf(TMf& mf, int t, int g)
{
    return *mf.Mesh[mf.SimTypeReal[t][g]];
}

// The record of part type t in the current pattern.
TMf::SETDATA& EntryOf(TMf& mf, int t)
{
    return mf.Setdata[mf.SetDataNow][mf.OperImagePattern][t];
}

// Colour mode: part type t wears cell k of palette page p, shown on the
// copy of each page without the at sign.
void ApplyColour(TMf& mf, int t, int p, int k, int red, int green, int blue)
{
    TMf::SETDATA& entry = EntryOf(mf, t);
    const int pages = mf.SimTypeGroupCnt[t];
    entry.MaterialReadFlag = false;
    entry.MaterialColorFlag = true;
    entry.IvraGroundTexFlag = entry.IvraGlazingColFlag = false;
    entry.VuxtPanelTextureFlag = entry.HouseWindowColorSetFlag = false;
    entry.SelColGroup = mf.OperGroup;
    entry.SelColPage = p;
    entry.SelColNumber = k;
    entry.MaterialColorRGB[0] = red;
    entry.MaterialColorRGB[1] = green;
    entry.MaterialColorRGB[2] = blue;
    for (int g = 0; g < pages; ++g)
        if (PageOf(mf, t, g).ExtendMeshPage >= 0 && PageOf(mf, t, g).AtMarkFlag)
            mf.SwapMeshToMeshX(mf.SimTypeReal[t][g], PageOf(mf, t, g).ExtendMeshPage);
    mf.DisplayColTexImage(false);
    FillMaterialPicture(mf.SimTypeTexImage[t], unsigned(red + green * 256 + blue * 65536));
    for (int g = 0; g < pages; ++g) {
        const int q = mf.SimTypeReal[t][g];
        TMf::MESH& m = PageOf(mf, t, g);
        mf.MeshActivePage = q;
        MeshForm->MaterialColor(0, red, green, blue);
        m.IvraGroundTexFlag[0] = false;
        m.IvraGlazingColFlag[0] = false;
        m.VuxtPanelTextureFlag = false;
        if (q < kHouseTypeSlots) mf.HouseMatScale[q] = 1;
        TWaitCursor wait;
        MeshForm->MeshExecute(q);
    }
}

// Glazing mode: a glazing colour over the texture that part type t already
// wears; false (nothing changed) when it wears none.
bool ApplyGlazingColour(TMf& mf, int t, int p, int k, int red, int green, int blue)
{
    if (!PageOf(mf, t, 0).MaterialReadFlag[0]) return false;
    TMf::SETDATA& entry = EntryOf(mf, t);
    entry.IvraGlazingColFlag = true;
    entry.VuxtPanelTextureFlag = false;
    entry.IvraGlazingColor[0] = red;
    entry.IvraGlazingColor[1] = green;
    entry.IvraGlazingColor[2] = blue;
    entry.SelColGroup = mf.OperGroup;
    entry.SelColPage = p;
    entry.SelColNumber = k;
    for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
        TMf::MESH& m = PageOf(mf, t, g);
        mf.DisplayColTexImage(false);
        TWaitCursor wait;
        m.IvraGlazingColFlag[0] = true;
        m.VuxtPanelTextureFlag = false;
        m.IvraGlazingColor[0][0] = red;
        m.IvraGlazingColor[0][1] = green;
        m.IvraGlazingColor[0][2] = blue;
        MeshForm->MeshExecute(mf.SimTypeReal[t][g]);
    }
    return true;
}

// The window page of a house-mode scene keeps its own texture: the chosen
// file gives the window colour, and the record's material name and folder
// stay the page's own. name comes in as the chosen file name and goes out
// as the texture to load.
void ChooseHouseWindowColour(TMf& mf, int t, QString& name)
{
    TMf::SETDATA& entry = EntryOf(mf, t);
    TMf::MESH& reference = PageOf(mf, t, 0);
    reference.HouseWindowColorSetFlag = true;
    entry.HouseWindowColorSetFlag = true;
    const QString chosen = mf.TextureFullPath + name;
    StrToFixed(entry.HouseWindowColorName, name);
    name = FixedToStr(entry.MaterialName);
    mf.TextureFullPath = FixedToStr(entry.HouseWindowPageDirectory) +
                         (entry.ChildFolderFlag ? FixedToStr(entry.ChildFolderName) : QString());
    int r = 0, gr = 0, b = 0;
    if (WindowColourOf(chosen, r, gr, b)) {
        reference.HouseWindowColor[0] = entry.HouseWindowColor[0] = r;
        reference.HouseWindowColor[1] = entry.HouseWindowColor[1] = gr;
        reference.HouseWindowColor[2] = entry.HouseWindowColor[2] = b;
    }
}

// Texture and ground-panel modes: part type t wears the texture of list
// entry listed (a file name, a full path in search mode), shown on the copy
// of each page with the at sign, with its repeats from the material record.
// True when the texture opened on at least one page.
bool ApplyTexture(TMf& mf, int t, const QString& listed)
{
    TMf::SETDATA& entry = EntryOf(mf, t);
    const int pages = mf.SimTypeGroupCnt[t];
    TMf::MESH& reference = PageOf(mf, t, 0);
    const bool ground = mf.NowColTexMode == kModeGroundPanel;
    entry.MaterialColorFlag = false;
    entry.MaterialReadFlag = !ground;
    entry.IvraGroundTexFlag = ground;
    entry.IvraGlazingColFlag = false;
    entry.VuxtPanelTextureFlag = false;
    for (int g = 0; g < pages; ++g) {
        PageOf(mf, t, g).IvraGlazingColFlag[0] = false;
        PageOf(mf, t, g).IvraGroundTexFlag[0] = entry.IvraGroundTexFlag;
    }
    QString name = mf.NowSearchMode ? ExtractFileName(listed) : listed;
    if (mf.HouseProjectMode && FixedToStr(reference.PageName) == QStringLiteral("窓"))
        ChooseHouseWindowColour(mf, t, name);
    StrToFixed(entry.MaterialName, name);
    mf.SetMeshChildName(mf.NowSearchMode ? ExtractFilePath(listed) : mf.FolderClickName[t]);
    if (!ground) {
        entry.ChildFolderFlag = reference.ChildFolderFlag;
        if (entry.ChildFolderFlag)
            std::memcpy(entry.ChildFolderName, reference.ChildFolderName, sizeof entry.ChildFolderName);
    } else {
        entry.QuenzChildFolderFlag = reference.QuenzChildFolderFlag;
        if (entry.QuenzChildFolderFlag)
            std::memcpy(entry.QuenzChildFolderName, reference.QuenzChildFolderName, sizeof entry.QuenzChildFolderName);
    }
    const QString path = mf.NowSearchMode ? listed : mf.TextureFullPath + name;
    if (TBitmap* thumb = KeptTextureThumbnail(mf, path, mf.GetPositionDisplayRatio(42), mf.GetPositionDisplayRatio(42)))
        StretchMaterialPicture(mf.SimTypeTexImage[t], thumb);
    for (int g = 0; g < pages; ++g)
        if (PageOf(mf, t, g).ExtendMeshPage >= 0 && !PageOf(mf, t, g).AtMarkFlag)
            mf.SwapMeshToMeshX(mf.SimTypeReal[t][g], PageOf(mf, t, g).ExtendMeshPage);
    int size = 0, direct = 0;
    char16_t maker[101], title[101], number[101], price[101], info[101];
    PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info);
    if (mf.NowSearchMode) {
        QString folder = FixedToStr(entry.ChildFolderName);
        while (folder.endsWith(u'/') || folder.endsWith(u'\\')) folder.chop(1);
        mf.DisplayTreeFolderFirst(folder);
    }
    bool opened = false;
    for (int g = 0; g < pages; ++g) {
        const int q = mf.SimTypeReal[t][g];
        TMf::MESH& m = PageOf(mf, t, g);
        mf.MeshActivePage = q;
        const bool colourFlag = q < kHouseTypeSlots ? mf.HMatColFlag[q] : false;
        if (OpenKeptMaterial(mf, path)) {
            opened = true;
            int sizeX = size;
            if (m.BInfMat[0])
                TextureRepeats(size, direct, m.BInfMat[0]->biWidth, m.BInfMat[0]->biHeight, m.AutoSetSize[0][0],
                               m.AutoSetSize[0][1], m.MatCntX[0], m.MatCntY[0], sizeX);
            if (q < kHouseTypeSlots) mf.HouseMatScale[q] = sizeX;
            TWaitCursor wait;
            MeshForm->MeshExecute(q);
        }
        if (q < kHouseTypeSlots) mf.HMatColFlag[q] = colourFlag;
        mf.DisplayColTexImage(false);
    }
    return opened;
}

// Panel-texture mode: the panel texture of list entry listed over what part
// type t wears, on every page whose panel material opens. True when it
// opened on at least one page.
bool ApplyPanelTexture(TMf& mf, int t, const QString& listed)
{
    TMf::SETDATA& entry = EntryOf(mf, t);
    entry.IvraGlazingColFlag = false;
    entry.VuxtPanelTextureFlag = true;
    const QString path = mf.TextureFullPath + listed;
    StrToFixed(entry.VuxtPanelTextureName, path);
    int size = 0, direct = 0;
    char16_t maker[101], title[101], number[101], price[101], info[101];
    PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info);
    bool opened = false;
    for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
        TMf::MESH& m = PageOf(mf, t, g);
        mf.MeshActivePage = mf.SimTypeReal[t][g];
        if (!MeshForm->VuxtPanelMaterialOpen(path)) continue;
        opened = true;
        int sizeX = 0;
        if (m.VuxtPanelBInfMat)
            TextureRepeats(size, direct, m.VuxtPanelBInfMat->biWidth, m.VuxtPanelBInfMat->biHeight,
                           m.AutoSetSize[0][0], m.AutoSetSize[0][1], m.VuxtMatCntX, m.VuxtMatCntY, sizeX);
        TWaitCursor wait;
        m.IvraGlazingColFlag[0] = false;
        m.VuxtPanelTextureFlag = true;
        MeshForm->MeshExecute(mf.SimTypeReal[t][g]);
        mf.DisplayColTexImage(false);
    }
    return opened;
}

// The colour under (X, Y) of the colour strip, as the palette page p, cell k
// and its channels; false on no enabled cell.
bool ColourAt(TMf& mf, int X, int Y, int& p, int& k, int& red, int& green, int& blue)
{
    int j = 0;
    if (!ColorCellAt(MakeStripGeometry(mf.DisplayRatio), X, Y, j, k)) return false;
    p = mf.ColorDispPage[j];
    if (p < 0 || p >= kPalettePages || !mf.SelCol[mf.OperGroup][p].Enable[k]) return false;
    const TColor colour = mf.SelCol[mf.OperGroup][p].Color[k];
    red = int(colour & 0xFF);
    green = int((colour >> 8) & 0xFF);
    blue = int((colour >> 16) & 0xFF);
    return true;
}

// The list entry of the texture slot under (X, Y); empty on none.
QString TextureEntryAt(TMf& mf, int X, int Y)
{
    const int s = TextureSlotAt(MakeStripGeometry(mf.DisplayRatio), X, Y, SlotCount(mf));
    return s < 0 ? QString() : SlotEntry(mf, s);
}

// In search mode only the colours the search found can be chosen.
bool FoundBySearch(const TMf& mf, int p, int k)
{
    for (int n = 0; n < mf.ColorSearchCnt; ++n)
        if (mf.ColorSearchPage[n] == p && mf.ColorSearchNumb[n] == k) return true;
    return false;
}

}  // namespace

void TMf::ColTexImageMouseDown(TObject*, TMouseButton, TShiftState Shift, int X, int Y)
{
    if (!Shift.Contains(ssLeft)) return;
    if (SimTypeNow < 0 || SimTypeNow >= SimPageCnt) return;
    // The pages of a pattern switch still being rendered are done first.
    FinishPatternRender(*this);
    const int t = SimTypeNow;
    bool applied = false;
    // A texture counts only once it was opened on at least one page.
    bool materialSet = false;
    if (NowColTexMode == kModeColor || NowColTexMode == kModeGlazing) {
        int p = 0, k = 0, red = 0, green = 0, blue = 0;
        if (!ColourAt(*this, X, Y, p, k, red, green, blue)) return;
        if (NowColTexMode == kModeColor) {
            if (NowSearchMode && !FoundBySearch(*this, p, k)) return;
            ApplyColour(*this, t, p, k, red, green, blue);
            applied = true;
        } else {
            applied = ApplyGlazingColour(*this, t, p, k, red, green, blue);
        }
        materialSet = applied;
    } else if (NowColTexMode == kModeTexture || NowColTexMode == kModeGroundPanel) {
        const QString listed = TextureEntryAt(*this, X, Y);
        if (listed.isEmpty()) return;
        materialSet = ApplyTexture(*this, t, listed);
        applied = true;
    } else if (NowColTexMode == kModePanelTexture) {
        const QString listed = TextureEntryAt(*this, X, Y);
        if (listed.isEmpty()) return;
        materialSet = ApplyPanelTexture(*this, t, listed);
        applied = true;
    }
    if (!applied) return;

    // The pattern counts as holding a material only now that one was
    // recorded and rendered; a texture that no page could open leaves it as
    // it was.
    if (materialSet) SimPtnSetFlag[OperImagePattern] = true;
    ImageModified = true;
    FinishRender(*this, {.show = true, .estimate = true});
}

void TMf::ColTexImageMouseMove(TObject*, TShiftState, int X, int Y)
{
    bool hit = false;
    if (IsColorLikeMode(NowColTexMode)) {
        int p = 0, k = 0, red = 0, green = 0, blue = 0;
        if (ColourAt(*this, X, Y, p, k, red, green, blue)) {
            const SELCOL& page = SelCol[OperGroup][p];
            ColorGroupHint = FixedToStr(ColorGroupName[OperGroup]);
            ColorTextureNameHint = page.Name[k];
            ColorTextureMarkHint = page.Mark[k];
            ColorTextureInfoHint = page.Info[k];
            hit = true;
        }
    } else if (IsTextureLikeMode(NowColTexMode)) {
        const QString listed = TextureEntryAt(*this, X, Y);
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
    ColorTextureHintFlag = hit;
    if (hit) {
        RepaintHintBand(*this);
        ColTexTimer = 1;
    }
}

void RepaintHintBand(TMf& mf)
{
    // The band is drawn over the picture's bottom rows as the last full
    // drawing left them: those rows come again from the display box, and
    // only they go to the screen. A control whose picture is not that
    // drawing's (its size or format changed since) is drawn whole.
    TImage* view = mf.ViewImage();
    if (!view || !mf.BInfBox || !mf.BImgBox) return;
    const int ctrlW = view->Width();
    const int ctrlH = view->Height();
    TBitmap* picture = view->Picture()->Bitmap();
    const TMaterialHint hint = mf.MaterialHint();
    const int hb = mf.GetPositionDisplayRatio(24);
    const int bandTop = ctrlH - hb;
    const bool known = hint.kind == TMaterialHint::Kind::Texts || hint.kind == TMaterialHint::Kind::None;
    if (!known || ctrlW <= 0 || hb <= 0 || bandTop < 0 || picture->Width() != ctrlW || picture->Height() != ctrlH ||
        picture->PixelFormat() != pf32bit) {
        mf.DisplayRefreshDraw();
        return;
    }
    // Where the full drawing puts the box: its pixel (x, y) at (x + left, y + top).
    const int w = mf.BInfo ? mf.BInfo->biWidth : 0;
    const int h = mf.BInfo ? mf.BInfo->biHeight : 0;
    const int left = int((ctrlW - std::int64_t(w) * mf.ScalePar / kScaleOne) / 2);
    const int top = int((ctrlH - std::int64_t(h) * mf.ScalePar / kScaleOne) / 2);
    const int boxW = mf.BInfBox->biWidth;
    const int boxH = mf.BInfBox->biHeight;
    const std::size_t boxLine = std::size_t(BitmapStride(boxW));
    const int x0 = std::max(0, -left), x1 = std::min({ctrlW, boxW, ctrlW - left});
    // A band shows when one of its texts is there; it darkens what is under it.
    const bool band = hint.kind == TMaterialHint::Kind::Texts;
    const int shift = band ? 2 : 0;
    const std::uint32_t margin = 0x50u >> shift;
    const std::uint32_t marginPixel = 0xFF000000u | margin << 16 | margin << 8 | margin;
    for (int y = bandTop; y < ctrlH; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(picture->ScanLine(y));
        if (!dst) continue;
        std::fill(dst, dst + ctrlW, marginPixel);
        const int by = y - top;
        if (by < 0 || by >= boxH || by >= ctrlH || x0 >= x1) continue;
        const BYTE* src = mf.BImgBox + std::size_t(boxH - 1 - by) * boxLine + std::size_t(x0) * 3;
        for (int x = x0; x < x1; ++x, src += 3)
            dst[x + left] = 0xFF000000u | std::uint32_t(src[2] >> shift) << 16 | std::uint32_t(src[1] >> shift) << 8 |
                            std::uint32_t(src[0] >> shift);
    }
    if (band) {
        // The texts are drawn on the picture: it would tell the control to
        // paint itself whole.
        std::function<void()> changed = std::move(picture->OnChange);
        picture->OnChange = nullptr;
        const int y = ctrlH - mf.GetPositionDisplayRatio(12);
        const TColor white = 0xFFFFFF;
        mf.SetColorTextureInformation(view, Point(mf.GetPositionDisplayRatio(100), y), hint.group, white);
        mf.SetColorTextureInformation(view, Point(mf.GetPositionDisplayRatio(300), y), hint.name, white);
        mf.SetColorTextureInformation(view, Point(mf.GetPositionDisplayRatio(500), y), hint.mark, white);
        mf.SetColorTextureInformation(view, Point(mf.GetPositionDisplayRatio(700), y), hint.info, white);
        picture->OnChange = std::move(changed);
    }
    view->repaint(0, bandTop, ctrlW, hb);
}
