// Opening a scene on the simulation screen: reading the scene and its
// companions, deriving the part types, making the part-type and pattern
// buttons and showing the first pattern.

#include "mainwindow/Main.h"
#include "model/MeHous.h"
#include "estimate/TolvexEstimate.h"
#include "mainwindow/SimScreen.h"

#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "files/QvaFormat.h"
#include "model/Mesh.h"
#include "model/Layer.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <cstring>

namespace {

// The title of a group name: the text before its last at sign, or the whole
// name when that is empty (no at sign, or the at sign first).
QString GroupTitle(const QString& groupName)
{
    const int at = groupName.lastIndexOf(u'@');
    const QString title = at > 0 ? groupName.left(at) : QString();
    return title.isEmpty() ? groupName : title;
}

// The part of a group name after its last "@" (the whole name without one).
QString GroupSuffix(const QString& groupName)
{
    const int at = groupName.lastIndexOf(u'@');
    return at < 0 ? groupName : groupName.mid(at + 1);
}

// Clears what every part type wears in every pattern of the current set.
void ClearPatterns(TMf& mf)
{
    for (int p = 0; p < kPatternEntries; ++p)
        for (int t = 0; t < kMaxPartTypes; ++t) {
            TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
            e.MaterialReadFlag = false;
            e.MaterialColorFlag = false;
            e.CorrectionRed = e.CorrectionGreen = e.CorrectionBlue = e.CorrectionBright = 0;
            e.IvraGroundTexFlag = false;
            e.IvraGlazingColFlag = false;
            e.VuxtPanelTextureFlag = false;
            e.ChildFolderFlag = false;
            e.QuenzChildFolderFlag = false;
            e.HouseWindowColorSetFlag = false;
            e.HouseWindowColorName[0] = 0;
            e.MaterialName[0] = 0;
            e.ChildFolderName[0] = 0;
            e.HouseWindowPageDirectory[0] = 0;
        }
}

TImage* MakeHandlerImage(QWidget* parent, int tag)
{
    auto* image = new TImage(parent);
    image->Tag = tag;
    return image;
}

}  // namespace

void BuildSimPartTypes(TMf& mf)
{
    mf.SimPageCnt = 0;
    for (int i = 0; i < mf.MeshPageCnt && i < kMaxMeshPages; ++i) {
        TMf::MESH* mesh = mf.Mesh[i];
        if (!mesh) continue;
        if (mf.SimPageCnt < kMaxPartTypes) mf.SimTypeTreeFirst[mf.SimPageCnt] = false;
        const QString group = FixedToStr(mesh->GroupName);
        bool joined = false;
        if (!group.isEmpty()) {
            const QString title = GroupTitle(group);
            for (int s = 0; s < mf.SimPageCnt; ++s) {
                if (mf.SimTypeMode[s] != 1 || FixedToStr(mf.SimTypeGroupName[s]) != title) continue;
                if (mf.SimTypeGroupCnt[s] < kMaxMeshPagesPerType) mf.SimTypeReal[s][mf.SimTypeGroupCnt[s]++] = i;
                mesh->GroupNumber = s;
                joined = true;
            }
            if (joined) continue;
        }
        if (mf.SimPageCnt >= kMaxPartTypes) continue;
        const int s = mf.SimPageCnt++;
        mf.SimTypeMode[s] = group.isEmpty() ? 0 : 1;
        mf.SimTypeGroupLayout[s] = !group.isEmpty() && GroupSuffix(group) == QStringLiteral("レイアウト");
        if (!group.isEmpty()) StrToFixed(mf.SimTypeGroupName[s], GroupTitle(group));
        mf.SimTypeReal[s][0] = i;
        mf.SimTypeGroupCnt[s] = 1;
        mesh->GroupNumber = s;
    }
}

void TMf::DisplaySimImagePanel()
{
    const int r374 = GetPositionDisplayRatio(374);
    SimImagePanel->SetBounds(DisplayLeft + r374, DisplayTop, GetPositionDisplayRatio(1386),
                             GetPositionDisplayRatio(867));
    SimImage->SetBounds(0, 0, SimImagePanel->Width(), SimImagePanel->Height());
    SimImage->Picture()->Bitmap()->SetSize(SimImagePanel->Width(), SimImagePanel->Height());
    ScrollHorz->SetTop(SimImagePanel->Height() - ScrollHorz->Height());
    ScrollVert->SetLeft(SimImagePanel->Width() - ScrollVert->Width());
}

void TMf::DisplaySimImage()
{
    if (SelectImageNumber < 0) return;
    AttachSimScreenEvents();
    QueryMemoryImage(QStringLiteral("選択ボタンクリック"));
    // A received scene is fetched into a scene folder, not opened.
    if (NowMode == kWebReceiveMode) {
        ReceiveWebScene();
        return;
    }
    TWaitCursor wait;
    // The scene, its house structure and its companion image.
    if (!OpenSimScene()) return;
    // Window caption and the scene's file name.
    const QString name = SelectImageNumber < ListBox2->Count() ? ListBox2->Strings(SelectImageNumber) : QString();
    SetCaption(DialogName + QStringLiteral("  ") + name);
    StrToFixed(NowImageFileName, name + QStringLiteral(".qva"));
    // Image and view state.
    for (int i = 0; i < MeshPageCnt; ++i)
        if (Mesh[i] && Mesh[i]->DisplayMode == 1) MeshForm->MeshCurveCalculate(i);
    DisplaySimImagePanel();
    ScalePar = 10000;
    ImagePos[0] = ImagePos[1] = 0;
    ScrollHorz->Hide();
    ScrollVert->Hide();
    SimListMode = false;
    PrintType = 4;
    ResetPrintViewShape(4);
    SetScaleAll();
    if (LayerPageCnt > 0) BImageToBImageL();
    if (MakeBInfoPattern() && BImage && BImagePattern[0]) std::memcpy(BImagePattern[0], BImage, BInfo->biSizeImage);
    ForgetPatternPictures();
    SimDisplayMode = true;
    MeshApproMode = CheckMeshApproMode();
    TexSortMode = CheckTexSortMode();
    // Part types.
    OperImagePattern = 0;
    TreeScrollPos = 0;
    BuildSimPartTypes(*this);
    if (SimPageCnt <= 0) return;
    // Part-type buttons.
    MakeSimTypeButtons();
    // The part-type column from its top.
    SimTypeScrollBar->Hide();
    SimTypeScrollBar->SetPosition(0);
    SimTypeScrollPos = 0;
    DisplaySimTypePanel();
    // Pattern buttons.
    MakeSimPatternButtons();
    // A search belongs to the scene it was made in: the new scene starts
    // without one, its field empty.
    SimSearchStop();
    if (SimSearchEdit) SimSearchEdit->SetText(QString());
    ColorSearchCnt = 0;
    TextureSearchCnt = 0;
    TextureSearchFileName.clear();
    // Strip and tree settings.
    NowColTexMode = 0;
    GetColorPageMax();
    NowColTexMode = CheckSimDefaultThumbnail() ? 1 : 0;
    TextureTreeCharMode = CheckTextureTreeCharMode();
    TextureTreeCharSize = TextureTreeCharMode == 1 ? 11 : (TextureTreeCharMode == 2 ? 13 : 9);
    TextureAttrPtNow = -1;
    // Estimate texts.
    ResetSimEstimateTexts();
    // Strip, pattern flags and tree state of the new scene; command buttons.
    ColTexPanel->Show();
    for (bool& held : SimImagePatternSetFlag) held = false;
    for (int t = 0; t < SimPageCnt && t < kFolderTreeTypes; ++t) FolderTotal[t] = 0;
    if (SimTypeNow < kFolderTreeTypes) FolderClickTag[SimTypeNow] = 0;
    SetComandBtn();
    // The scene's patterns, the first one shown.
    LoadSimPattern();
    DisplayColorPattern(OperImagePattern, true);
    SetColorPattern();
    SimPtnBtn[OperImagePattern]->Picture()->Assign(SimPtnDownBtn[OperImagePattern]->Picture());
    // Print texts.
    ResetSimPrintTexts();
    // The simulation screen replaces the selection screen.
    SelectPanel->Hide();
    SimPanel->SetLeft(0);
    SimPanel->SetTop(0);
    SimPanel->Show();
    SimPanel->raise();
    ImageModified = false;
    ReportMissingPatternTextures();
}

void TMf::ReportMissingPatternTextures()
{
    // A catalogue on an unplugged drive: the parts show bare, so say once
    // which textures are not there. The patterns keep them.
    constexpr int kShownLines = 12;
    const QStringList missing = MissingPatternTextures(*this);
    if (missing.isEmpty()) return;
    QString text = QStringLiteral("次のテクスチャが見つからないため、その部位は素材なしで表示しています。\n"
                                  "テクスチャのフォルダを確認してください。\n"
                                  "（パターンには選んだテクスチャがそのまま残ります）\n");
    for (int i = 0; i < missing.size() && i < kShownLines; ++i) text += u'\n' + missing[i];
    if (missing.size() > kShownLines) text += QStringLiteral("\nほか %1 件").arg(missing.size() - kShownLines);
    MessageBox(this, text, DialogName, MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

bool TMf::OpenSimScene()
{
    // Folder of the album's scenes.
    QString dir = FixedToStr(TolvexJExePath);
    if (NowMode == 999) {
        // Received web scenes are fetched into a scene folder by the
        // online services; nothing is opened here.
        return false;
    }
    if (NowMode < 0 || NowMode >= kTopFolderSlots) return false;
    const int m = SelectMode[NowMode];
    if (m >= 0 && m < kTopFolderEntries && !TopItemsDir[NowMode][m].isEmpty())
        dir += TopItemsFirstDir[NowMode] + TopItemsDir[NowMode][m] + QStringLiteral("/");
    else
        dir += TopItemsFirstDir[NowMode];
    // The scene's path: the one named on the command line, or the chosen
    // entry of the album.
    if (DirectSimurationMode || DirectYolMode)
        NowQvaFullPathName = FixedToStr(DirectSimurationFileName);
    else if (SelectImageNumber < ListBox->Count())
        NowQvaFullPathName = dir + ListBox->Strings(SelectImageNumber);
    else
        return false;
    // No pattern of the last scene carries over.
    ClearPatterns(*this);
    // Reading state of the new scene.
    QVAFileMeshInitMode = false;
    BmeFileExistence = false;
    SimImageLeftPos = SimImageTopPos = 0;
    DebugString(NowQvaFullPathName);
    // The scene itself.
    int w = 0, h = 0;
    if (!PFileAc->FileOpen(NowQvaFullPathName, w, h)) return false;
    // House structure.
    HouseProjectMode = false;
    {
        const QString qsi = qva::SideFileName(NowQvaFullPathName, QStringLiteral(".QSI"));
        if (FileExists(qsi)) {
            // Without the polygon store a house scene cannot be shown at all.
            if (!CheckHouseAreaReady()) return false;
            if (!PFileAc->LoadMeshIntegrate(qsi)) return false;
            HouseProjectMode = true;
            PMeHous->GetHouseInformation();
            PMeHous->SetMeshPageDirectory();
        }
    }
    // Companion image.
    if (!BmeFileExistence && PFileAc->BMELoadFromFile(NowQvaFullPathName, w, h)) BmeFileExistence = true;
    return true;
}

void TMf::MakeSimTypeButtons()
{
    FreeSimScreenControls();
    SimTypeNow = SimPageCnt - 1;
    SimTypeBtnMakeCnt = SimPageCnt;
    SimTypePanel->SetLeft(DisplayLeft);
    SimTypePanel->SetTop(GetPositionDisplayRatio(50) + DisplayTop);
    for (int t = 0; t < SimPageCnt; ++t) {
        SimTypeBtn[t] = MakeHandlerImage(SimTypePanel, t);
        SimTypeBtn[t]->OnMouseDown = std::bind_front(&TMf::SimTypeBtnMouseDown, this);
        SimTypeBtn[t]->OnMouseUp = std::bind_front(&TMf::SimTypeBtnMouseUp, this);
        SimTypeTexPanel[t] = new TPanel(SimTypePanel);
        SimTypeTexPanel[t]->setFrameShape(QFrame::NoFrame);
        SimTypeTexPanel[t]->SetColor(0x808080);
        SimTypeTexImage[t] = MakeHandlerImage(SimTypeTexPanel[t], t);
        SimTypeTexImage[t]->SetStretch(true);
        SimTypeTexImage[t]->OnMouseDown = std::bind_front(&TMf::SimTypeTexImageMouseDown, this);
        SimTypeBtn[t]->SetBounds(0, 0, GetPositionDisplayRatio(326), GetPositionDisplayRatio(58));
        SetBtnColor(SimTypeBtn[t], t == SimTypeNow ? BTN_DOWN : BTN_UP);
        const TMf::MESH* first = Mesh[SimTypeReal[t][0]];
        if (SimTypeMode[t] != 0)
            std::memcpy(SimTypeBtnName[t], SimTypeGroupName[t], sizeof SimTypeBtnName[t]);
        else
            StrToFixed(SimTypeBtnName[t], FixedToStr(first->PageName).left(30));
        SimTypeTimer[t] = -1;
    }
    // A house shows only the part types whose caption holds one of its
    // exclusion names.
    if (HouseProjectMode && HouseExclusionCnt > 0) {
        for (int t = 0; t < SimPageCnt; ++t) {
            SimTypeBtn[t]->Hide();
            SimTypeTexPanel[t]->Hide();
            const QString caption = FixedToStr(SimTypeBtnName[t]);
            for (int k = 0; k < HouseExclusionCnt && k < kHouseExclusionNames; ++k) {
                if (caption.contains(HouseExclusionName[k])) {
                    SimTypeBtn[t]->Show();
                    SimTypeTexPanel[t]->Show();
                    SimTypeNow = t;
                }
            }
        }
        for (int t = 0; t < SimPageCnt && t < kHouseTypeSlots; ++t) HousePageEgnore[t] = SimTypeBtn[t]->Visible();
    }
}

void TMf::MakeSimPatternButtons()
{
    // Pattern pictures at the layout's size.
    const int r39 = GetPositionDisplayRatio(39);
    const int r24 = GetPositionDisplayRatio(24);
    for (int i = 0; i < 8; ++i) {
        for (TImage* holder : {SimPtnActBtn[i], SimPtnUpBtn[i], SimPtnDownBtn[i], SimPtnYelBtn[i]})
            if (holder && holder->Width() != r39) TImageResize(holder, r39, r39);
    }
    for (TImage* holder : {SimPtnActBtn[8], SimPtnUpBtn[8], SimPtnDownBtn[8]})
        if (holder && holder->Width() != r39) TImageResize(holder, r39, r24);
    // Pattern buttons.
    for (int i = 0; i < 9; ++i) {
        TImage* button = MakeHandlerImage(SimPanel, i);
        if (i < 8) {
            const int left = GetPositionDisplayRatio(i % 2 == 0 ? 1803 : 1846) + DisplayLeft;
            button->SetBounds(left, GetPositionDisplayRatio((i / 2) * 43 + 66) + DisplayTop, r39, r39);
        } else {
            button->SetBounds(GetPositionDisplayRatio(1824) + DisplayLeft, GetPositionDisplayRatio(15) + DisplayTop,
                              r39, r24);
            button->setToolTip(QStringLiteral("初期画像"));
        }
        button->Picture()->Assign(SimPtnUpBtn[i]->Picture());
        button->OnMouseDown = std::bind_front(&TMf::SimPtnBtnMouseDown, this);
        button->OnMouseUp = std::bind_front(&TMf::SimPtnBtnMouseUp, this);
        button->Show();
        SimPtnBtn[i] = button;
    }
    SimPtnBtnMakeFlag = true;
}

void TMf::ResetSimEstimateTexts()
{
    const bool fromCommandLine = DirectSimurationMode || DirectYolMode;
    for (int i = 0; i < kSpecRows; ++i) {
        SimSpecFullName[i].clear();
        SimSpecSuryo[i] = QStringLiteral("1.0");
        SimSpecTanka[i] = 0;
        if (!fromCommandLine) TolvexEstimateForm->SimTypeFlag[i] = true;
    }
    EstimateTotal = 0;
    if (!fromCommandLine) {
        TolvexEstimateForm->InfoPriceFlag = true;
        TolvexEstimateForm->InfoGroundworkFlag = true;
    }
    for (int i = 0; i < kSpecConstRows; ++i) {
        SimSpecConstName[i] = WindowsLanguage == 2 ? QStringLiteral("其他工程费") : QStringLiteral("その他工事費");
        SimSpecConstMaker[i].clear();
        SimSpecConstGoods[i].clear();
        SimSpecConstNumber[i].clear();
        SimSpecConstSuryo[i] = QStringLiteral("1.0");
        SimSpecConstTanka[i] = 0;
    }
    SimSpecViewerMode = false;
}

void TMf::ResetSimPrintTexts()
{
    ImageTitle = ChangeFileExt(FixedToStr(NowImageFileName), QString()).left(100);
    for (int i = 0; i < 4; ++i) ImageSimPtn[i] = i;
    for (auto& row : ImageComent)
        for (UnicodeString& text : row) text.clear();
    for (UnicodeString& text : ImageComentEstimate) text.clear();
    ImageComentEstimate[1] = ImageComentEstimate[2] = QStringLiteral(" 年 月 日");
    PrintDisplayFlag = false;
}

void TMf::FreeSimScreenControls()
{
    for (int i = 0; i < SimTypeBtnMakeCnt && i < kMaxPartTypes; ++i) {
        delete SimTypeBtn[i];
        delete SimTypeTexImage[i];
        delete SimTypeTexPanel[i];
        SimTypeBtn[i] = nullptr;
        SimTypeTexImage[i] = nullptr;
        SimTypeTexPanel[i] = nullptr;
    }
    if (SimPtnBtnMakeFlag)
        for (TImage*& button : SimPtnBtn) {
            delete button;
            button = nullptr;
        }
    SimTypeBtnMakeCnt = 0;
    SimPtnBtnMakeFlag = false;
}
