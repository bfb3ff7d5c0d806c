// Patterns of the simulation screen: rendering what every part type wears
// in a pattern, reading the scene's pattern file, and the pattern bar's
// pictures.

#include "mainwindow/Main.h"
#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimateView.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/PatternKeep.h"
#include "mainwindow/SimScreen.h"

#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The single-precision 0.001 that the repeat counts carry.
const double kRepeatMargin = static_cast<double>(0.001f);

void FillPicture(TImage* image, TColor colour)
{
    if (!image) return;
    TCanvas* canvas = image->Canvas();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = colour;
    canvas->FillRect(TRect{0, 0, image->Width(), image->Height()});
    image->Picture()->Bitmap()->Changed();
    image->Invalidate();
}

// What a part type's material picture shows after its pages took a pattern:
// the colours and textures of its pages in turn, the last one drawn over
// the others.
struct PictureStep {
    bool colour = false;
    TColor fill = 0;
    QString texture;
};

void DrawPictureSteps(TMf& mf, int t, const std::vector<PictureStep>& steps, bool make)
{
    const int side = mf.GetPositionDisplayRatio(42);
    for (const PictureStep& step : steps) {
        if (step.colour) {
            FillPicture(mf.SimTypeTexImage[t], step.fill);
        } else if (TBitmap* thumb = KeptTextureThumbnail(mf, step.texture, side, side, make)) {
            StretchMaterialPicture(mf.SimTypeTexImage[t], thumb);
        } else if (!make) {
            // Not made yet: this step and the rest are drawn when the window
            // is idle, after the picture.
            std::vector<PictureStep> rest(steps.begin() + (&step - steps.data()), steps.end());
            DeferPatternWork(mf, [&mf, t, rest = std::move(rest)] { DrawPictureSteps(mf, t, rest, true); });
            return;
        }
    }
}

}  // namespace

void FillMaterialPicture(TImage* image, unsigned colour)
{
    FillPicture(image, colour);
}

void StretchMaterialPicture(TImage* image, TBitmap* bitmap)
{
    if (!image || !bitmap || bitmap->Empty()) return;
    TCanvas* canvas = image->Canvas();
    canvas->SetStretchBltMode(COLORONCOLOR);
    canvas->StretchDraw(TRect{0, 0, image->Width(), image->Height()}, bitmap);
    image->Picture()->Bitmap()->Changed();
    image->Invalidate();
}

bool TextureRepeats(int iMatSize, int iDirect, int iWidth, int iHeight, int iAreaWidth, int iAreaHeight,
                    double& dCntX, double& dCntY, int& iSizeX)
{
    if (iMatSize <= 0 || iWidth <= 0 || iHeight <= 0) return false;
    double sizeX, sizeY;
    if (iDirect == 0) {
        sizeX = iMatSize;
        sizeY = double(iMatSize) * iHeight / iWidth;
    } else {
        sizeY = iMatSize;
        sizeX = double(iMatSize) * iWidth / iHeight;
    }
    if (!(sizeX > 0.0) || !(sizeY > 0.0)) return false;
    dCntX = iAreaWidth / sizeX + kRepeatMargin;
    dCntY = iAreaHeight / sizeY + kRepeatMargin;
    iSizeX = int(sizeX);
    return true;
}

bool TexturePathInside(const QString& root, const QString& relative, QString& path)
{
    return ConfinePath(root, relative, path);
}

bool PatternTexturePath(const TMf& mf, int p, int t, int page, QString& path)
{
    // The folder part and the name come from the pattern file: they must
    // stay inside the page's texture folder.
    const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
    QString root, relative;
    if (e.IvraGroundTexFlag) {
        root = FixedToStr(mf.TolvexJExePath) + mf.GroundPanelFolderName;
        if (e.QuenzChildFolderFlag) relative = FixedToStr(e.QuenzChildFolderName);
    } else {
        root = FixedToStr(mf.Mesh[page]->PageDirectory);
        if (e.ChildFolderFlag) relative = FixedToStr(e.ChildFolderName);
    }
    return TexturePathInside(root, relative + FixedToStr(e.MaterialName), path);
}

QStringList MissingPatternTextures(const TMf& mf)
{
    struct Missing {
        QString caption;
        QString file;
        QStringList patterns;
    };
    std::vector<Missing> found;
    const QString programFolder = FixedToStr(mf.TolvexJExePath);
    for (int p = 0; p < 8; ++p)
        for (int t = 0; t < mf.SimPageCnt && t < kMaxPartTypes; ++t) {
            const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
            // A colour wins over a texture recorded with it.
            if (e.MaterialColorFlag || !(e.MaterialReadFlag || e.IvraGroundTexFlag)) continue;
            for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
                const int page = mf.SimTypeReal[t][g];
                if (page < 0 || page >= mf.MeshPageCnt || !mf.Mesh[page]) continue;
                QString path;
                const bool inside = PatternTexturePath(mf, p, t, page, path);
                if (inside && FileExists(path)) continue;
                if (!inside) path = FixedToStr(e.MaterialName);
                if (path.startsWith(programFolder)) path = path.mid(programFolder.size());
                const QString caption = FixedToStr(mf.SimTypeBtnName[t]);
                auto same = std::find_if(found.begin(), found.end(),
                                         [&](const Missing& m) { return m.caption == caption && m.file == path; });
                if (same == found.end()) same = found.insert(found.end(), Missing{caption, path, {}});
                const QString number = QString::number(p + 1);
                if (!same->patterns.contains(number)) same->patterns << number;
            }
        }
    QStringList lines;
    for (const Missing& m : found)
        lines << QStringLiteral("%1：%2（パターン%3）").arg(m.caption, m.file, m.patterns.join(u'・'));
    return lines;
}

void TMf::StoreCurrentPatternImage()
{
    if (OperImagePattern < 0 || OperImagePattern >= 8 || !BInfo) return;
    const BYTE* source = BImageL ? BImageL : BImage;
    if (!source || !BImagePattern[OperImagePattern]) return;
    StorePatternPicture(OperImagePattern, BImagePattern[OperImagePattern], source, BInfo->biSizeImage);
}

void FinishRender(TMf& mf, TRenderFinish finish)
{
    // A render that came while a switch's pages were still left renders
    // them all first, from the records as they are now.
    FinishPatternRender(mf);
    if (mf.LayerPageCnt > 0) LayerForm->DisplayChangedImage();
    if (finish.show) mf.DisplayImage();
    mf.StoreCurrentPatternImage();
    KeepShownPattern(mf, finish.show);
    if (finish.estimate) {
        mf.EstimateTotal = TolvexEstimateViewForm->CheckNowTolvexEstimate(CurrentEstimateScene(mf));
        EstimateViewerForm->DisplayLabel(mf.EstimateTotal);
    }
}

void TMf::DisplayColorPattern(int iSim, bool bMode)
{
    // What the last switch left to render is done first.
    FinishPatternRender(*this);
    // The timer stays off while the pages are rendered.
    TimerFlag = false;
    TWaitCursor wait;
    // A scene's first pattern: nothing kept of the scene before is its.
    if (std::none_of(std::begin(SimImagePatternSetFlag), std::end(SimImagePatternSetFlag), [](bool b) { return b; }))
        ForgetKeptBoxes(*this);
    LeavingPattern(*this);
    OperImagePattern = iSim;
    // A pattern shown before is on screen at once, from what was kept of
    // it; its pages are rendered while the window is idle (below).
    const bool kept = bMode && ShowKeptPattern(*this, iSim);
    // Otherwise the textures it wears that are not kept yet are read side by
    // side, before the pages take them one after another.
    if (!kept && iSim >= 0 && iSim < 8) DecodePatternTextures(*this, iSim);
    // Every page takes what its part type wears in the pattern.
    for (int t = 0; t < SimPageCnt; ++t) {
        const SETDATA& e = Setdata[SetDataNow][OperImagePattern][t];
        if (bMode) FillPicture(SimTypeTexImage[t], 0x505050);
        std::vector<PictureStep> picture;
        for (int g = 0; g < SimTypeGroupCnt[t]; ++g) {
            const int p = SimTypeReal[t][g];
            if (p < 0 || p >= MeshPageCnt || !Mesh[p]) continue;
            MESH& m = *Mesh[p];
            MeshActivePage = p;
            if (m.MaterialReadFlag[0]) MeshForm->MaterialColor(0, 0, 0, 0);
            m.MaterialReadFlag[0] = false;
            m.MaterialColorFlag[0] = e.MaterialColorFlag;
            m.MaterialReadFlag[0] = e.MaterialReadFlag;
            m.CorrectionRed = e.CorrectionRed;
            m.CorrectionGreen = e.CorrectionGreen;
            m.CorrectionBlue = e.CorrectionBlue;
            m.CorrectionBright = e.CorrectionBright;
            m.IvraGroundTexFlag[0] = e.IvraGroundTexFlag;
            m.IvraGlazingColFlag[0] = e.IvraGlazingColFlag;
            m.VuxtPanelTextureFlag = e.VuxtPanelTextureFlag;
            std::memcpy(m.VuxtPanelTextureName, e.VuxtPanelTextureName, sizeof m.VuxtPanelTextureName);
            for (int c = 0; c < 3; ++c) {
                m.IvraGlazingColor[0][c] = e.IvraGlazingColor[c];
                m.HouseWindowColor[c] = e.HouseWindowColor[c];
            }
            m.HouseWindowColorSetFlag = e.HouseWindowColorSetFlag;
            std::memcpy(m.HouseWindowPageDirectory, e.HouseWindowPageDirectory, sizeof m.HouseWindowPageDirectory);
            std::memcpy(m.HouseWindowColorName, e.HouseWindowColorName, sizeof m.HouseWindowColorName);
            m.ChildFolderFlag = e.ChildFolderFlag;
            if (e.ChildFolderFlag) std::memcpy(m.ChildFolderName, e.ChildFolderName, sizeof m.ChildFolderName);
            m.QuenzChildFolderFlag = e.QuenzChildFolderFlag;
            if (e.QuenzChildFolderFlag)
                std::memcpy(m.QuenzChildFolderName, e.QuenzChildFolderName, sizeof m.QuenzChildFolderName);

            if (m.MaterialColorFlag[0]) {
                // A colour wins over a texture recorded with it.
                if (p < kHouseTypeSlots) HouseMatScale[p] = 1800;
                MeshForm->MaterialColor(0, e.MaterialColorRGB[0], e.MaterialColorRGB[1], e.MaterialColorRGB[2]);
                if (m.ExtendMeshPage >= 0 && m.AtMarkFlag) SwapMeshToMeshX(p, m.ExtendMeshPage);
                picture.push_back({.colour = true,
                                   .fill = TColor(e.MaterialColorRGB[0] + e.MaterialColorRGB[1] * 256 +
                                                  e.MaterialColorRGB[2] * 65536),
                                   .texture = QString()});
            } else if (m.MaterialReadFlag[0] || m.IvraGroundTexFlag[0]) {
                QString path;
                const bool inside = PatternTexturePath(*this, OperImagePattern, t, p, path);
                if (FixedToStr(m.PageName) == QStringLiteral("窓"))
                    for (int k = 0; k < HouseMultiDispCnt && k < kHouseMultiDisp; ++k)
                        if (HouseMultiDispPage[k] == p && HouseMultiDispHead[k] == 0 && HouseMultiDispMat[k] >= 0 &&
                            HouseMultiDispMat[k] < kHouseMultiDisp)
                            HouseWindowMatFullName[HouseMultiDispMat[k]] = inside ? path : QString();
                if (!inside) {
                    // Refused: the page wears no texture, as after a failed load.
                    m.MaterialReadFlag[0] = false;
                    continue;
                }
                if (!OpenKeptMaterial(*this, path)) continue;
                if (m.ExtendMeshPage >= 0 && !m.AtMarkFlag) SwapMeshToMeshX(p, m.ExtendMeshPage);
                int size = 0, direct = 0;
                char16_t maker[101], title[101], number[101], price[101], info[101];
                PFileAc->LoadMatSize(path, 101, size, direct, maker, title, number, price, info);
                int sizeX = size;
                if (m.BInfMat[0])
                    TextureRepeats(size, direct, m.BInfMat[0]->biWidth, m.BInfMat[0]->biHeight, m.AutoSetSize[0][0],
                                   m.AutoSetSize[0][1], m.MatCntX[0], m.MatCntY[0], sizeX);
                if (p < kHouseTypeSlots) HouseMatScale[p] = sizeX;
                picture.push_back({.colour = false, .fill = 0, .texture = path});
            }
        }
        // Thumbnails kept are drawn now; one to be made waits for the picture.
        if (bMode) DrawPictureSteps(*this, t, picture, false);
    }
    TScopedCursor appStart(crAppStart);
    if (bMode) {
        DisplayTextureTree();
        DisplayColTexImage(true);
    }
    // A scene opened from the command line shows no estimate.
    const bool estimate = !DirectSimurationMode && !DirectYolMode;
    if (kept) {
        // The estimate reads the pattern's records, not its pages. The timer
        // comes back when the pages are rendered.
        if (estimate) {
            EstimateTotal = TolvexEstimateViewForm->CheckNowTolvexEstimate(CurrentEstimateScene(*this));
            EstimateViewerForm->DisplayLabel(EstimateTotal);
        }
        RenderShownPatternLater(*this);
        return;
    }
    for (int i = 0; i < MeshPageCnt; ++i) {
        TWaitCursor pageWait;
        MeshForm->MeshExecute(i);
    }
    if (OperImagePattern < 8) SimImagePatternSetFlag[OperImagePattern] = true;
    FinishRender(*this, {.show = bMode, .estimate = estimate});
    TimerFlag = true;
}

bool TMf::LoadSimPattern()
{
    const QString name = ChangeFileExt(NowQvaFullPathName, QStringLiteral(".ptl"));
    return PFileAc->LoadPtlFromFile(name, Setdata[std::clamp(SetDataNow, 0, kPatternSets - 1)], SimPageCnt);
}

void TMf::SetColorPattern()
{
    if (SimPtnBtnMakeFlag) {
        for (int i = 0; i < 9; ++i)
            if (SimPtnBtn[i]) SimPtnBtn[i]->Picture()->Assign(SimPtnUpBtn[i]->Picture());
        if (OperImagePattern >= 0 && OperImagePattern < 9 && SimPtnBtn[OperImagePattern])
            SimPtnBtn[OperImagePattern]->Picture()->Assign(SimPtnActBtn[OperImagePattern]->Picture());
    }
    for (int i = 0; i < 9; ++i) {
        bool held = false;
        for (int t = 0; t < kMaxPartTypes && !held; ++t) {
            const SETDATA& e = Setdata[SetDataNow][i][t];
            held = e.MaterialColorFlag || e.MaterialReadFlag || e.IvraGroundTexFlag;
        }
        SimPtnSetFlag[i] = held;
        if (SimPtnBtnMakeFlag && i != OperImagePattern && i <= 7 && SimPtnBtn[i])
            SimPtnBtn[i]->Picture()->Assign(held ? SimPtnYelBtn[i]->Picture() : SimPtnUpBtn[i]->Picture());
    }
}
