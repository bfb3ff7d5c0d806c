// The command buttons of the simulation screen.

#include "mainwindow/Main.h"
#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateView.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/SimScreen.h"

#include "albums/ImageCopy.h"
#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"
#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "printsheets/PrintScreen.h"
#include "files/FileAc.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Dialogs.h"
#include "web/BuildWeb.h"
#include "platform/Memory.h"

#include <cstdlib>
#include <cstring>
#include <functional>

// The press and release protocol of a picture button: the press with the
// left button clears TimerFlag and shows the pressed picture; the release
// runs the command only while the flag is clear, then shows the normal
// picture and sets the flag. The mode buttons (flag only) never change their
// own picture: the strip's redraw shows the chosen mode pressed, and putting
// the normal picture back afterwards would hide which mode is on.
void BindPictureButton(TMf* mf, TImage* button, TImage* up, TImage* down, bool flagOnly,
                       std::function<void()> command)
{
    // A missing button gets no handlers at all. The pictures up and down may be null too; then
    // that swap is left out and the flag still works.
    if (!button) return;
    // The handlers keep copies of the pointers, so the form, the button and both pictures must
    // live as long as the handlers can be called.
    button->OnMouseDown = [mf, button, down, flagOnly](TObject*, TMouseButton, TShiftState shift, int, int) {
        if (!shift.Contains(ssLeft)) return;
        mf->TimerFlag = false;
        if (!flagOnly && down) button->Picture()->Assign(down->Picture());
    };
    button->OnMouseUp = [mf, button, up, flagOnly, command](TObject*, TMouseButton, TShiftState, int, int) {
        // TimerFlag is shared by the whole screen. A press with the right button leaves it set, so
        // its release ends here and runs nothing.
        if (mf->TimerFlag) return;
        // The command runs while TimerFlag is still clear, and TextureWebBtnMouseUp depends on
        // that: it returns at once when the flag is set. A command that puts back the picture and
        // the flag itself only does so twice.
        command();
        if (!flagOnly && up) button->Picture()->Assign(up->Picture());
        mf->TimerFlag = true;
    };
}

// Connects the controls of the simulation screen to their handlers, once. Apart from the buttons
// that go through BindPictureButton and SimTextureQorvBtn, the controls are used without a null
// check, so they must exist before the first call.
void TMf::AttachSimScreenEvents()
{
    if (SimScreenEventsAttached) return;
    SimScreenEventsAttached = true;
    AttachTreeAndSearchEvents();
    // The handlers called this way ignore their mouse arguments, so the values passed here are
    // only fillers.
    BindPictureButton(this, SimReturnBtn, SimReturnUpBtn, SimReturnDownBtn, false,
                      [this]() { SimReturnBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, PatternRegistBtn, PatternRegistUpBtn, PatternRegistDownBtn, false,
                      [this]() { SaveSimPattern(nullptr); });
    BindPictureButton(this, EstimateViewBtn, EstimateViewUpBtn, EstimateViewDownBtn, false,
                      [this]() { EstimateViewBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, SimImageCopyBtn, SimImageCopyUpBtn, SimImageCopyDownBtn, false,
                      [this]() { SimImageCopyBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, SimImageClearBtn, SimImageClearUpBtn, SimImageClearDownBtn, false,
                      [this]() { SimImageClearBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, SimSaveBtn, SimSaveUpBtn, SimSaveDownBtn, false, std::bind_front(&TMf::SaveSimImage, this));
    BindPictureButton(this, SimImagePrintBtn, SimImagePrintUpBtn, SimImagePrintDownBtn, false,
                      [this]() { SimImagePrintBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    // The numbers 0 to 4 go into NowColTexMode as they are, and EditBtnMouseUp tests the same
    // numbers to choose its editor. Renumbering one side means renumbering the other.
    BindPictureButton(this, ColorBtn, ColorUpBtn, ColorDownBtn, true, [this]() { ModeBtnMouseUp(0); });
    BindPictureButton(this, TextureBtn, TextureUpBtn, TextureDownBtn, true, [this]() { ModeBtnMouseUp(1); });
    BindPictureButton(this, IvraGroundBtn, IvraGroundUpBtn, IvraGroundDownBtn, true, [this]() { ModeBtnMouseUp(2); });
    BindPictureButton(this, IvraGlazingBtn, IvraGlazingUpBtn, IvraGlazingDownBtn, true,
                      [this]() { ModeBtnMouseUp(3); });
    BindPictureButton(this, VuxtPanelTextureBtn, VuxtPanelTextureUpBtn, VuxtPanelTextureDownBtn, true,
                      [this]() { ModeBtnMouseUp(4); });
    BindPictureButton(this, TextureWebBtn, TextureWebUpBtn, TextureWebDownBtn, false,
                      [this]() { TextureWebBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    BindPictureButton(this, EditBtn, EditUpBtn, EditDownBtn, false,
                      [this]() { EditBtnMouseUp(nullptr, mbLeft, TShiftState(), 0, 0); });
    // This button does its work on the press, not on the release, so it can't use
    // BindPictureButton, which runs its command on the release.
    FullScreenBtn->OnMouseDown = std::bind_front(&TMf::FullScreenBtnMouseDown, this);
    FullScreenBtn->OnMouseUp = std::bind_front(&TMf::FullScreenBtnMouseUp, this);
    // The picture lies over part of the panel and takes the clicks there, so both need the handler
    // that closes the full-screen view.
    FullScreenImage->OnClick = std::bind_front(&TMf::FullScreenPanelClick, this);
    FullScreenPanel->OnClick = std::bind_front(&TMf::FullScreenPanelClick, this);
    if (SimTextureQorvBtn) {
        SimTextureQorvBtn->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) {
            if (shift.Contains(ssLeft)) TimerFlag = false;
        };
        // No picture changes here, so only the flag is handled. SimTextureQorvBtnMouseUp has to
        // set TimerFlag again itself, as no wrapper does it afterwards.
        SimTextureQorvBtn->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            if (TimerFlag) return;
            SimTextureQorvBtnMouseUp(s, b, sh, x, y);
        };
    }
    // Acts on the press of any mouse button and leaves TimerFlag alone.
    EstimateViewerBtn->OnMouseDown = std::bind_front(&TMf::EstimateViewerBtnMouseDown, this);
    ColTexImage->OnMouseDown = std::bind_front(&TMf::ColTexImageMouseDown, this);
    ColTexImage->OnMouseMove = std::bind_front(&TMf::ColTexImageMouseMove, this);
    SimImage->OnMouseDown = std::bind_front(&TMf::SimImageMouseDown, this);
    SimImage->OnMouseUp = std::bind_front(&TMf::SimImageMouseUp, this);
    SimImage->OnMouseMove = std::bind_front(&TMf::SimImageMouseMove, this);
    SimTypeScrollImage->OnMouseDown = std::bind_front(&TMf::SimTypeScrollImageMouseDown, this);
    SimTypeScrollImage->OnMouseUp = std::bind_front(&TMf::SimTypeScrollImageMouseUp, this);
    SimTypeScrollImage->OnMouseMove = std::bind_front(&TMf::SimTypeScrollImageMouseMove, this);
    ScrollHorz->OnScroll = std::bind_front(&TMf::ScrollHorzScroll, this);
    ScrollVert->OnScroll = std::bind_front(&TMf::ScrollVertScroll, this);
    SimTypeScrollBar->OnScroll = std::bind_front(&TMf::SimTypeScrollBarScroll, this);
    ColScrollBar->OnScroll = std::bind_front(&TMf::ColScrollBarScroll, this);
    TexScrollBar->OnScroll = std::bind_front(&TMf::TexScrollBarScroll, this);
}

void TMf::SimReturnBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    if (!Shift.Contains(ssLeft)) return;
    TimerFlag = false;
    SimReturnBtn->Picture()->Assign(SimReturnDownBtn->Picture());
}

void TMf::SimReturnBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // Freeing the screen would lose unregistered patterns: the question comes
    // first, and Cancel keeps the scene open with them.
    if (!RegisterPatternsBeforeLeaving(*this)) {
        // Nothing has been freed at this point, so Cancel only has to undo the press.
        SimReturnBtn->Picture()->Assign(SimReturnUpBtn->Picture());
        TimerFlag = true;
        return;
    }
    // Registered or given up: closing the program asks nothing more.
    ImageModified = false;
    FreeSimScreenControls();
    SimReturnBtn->Picture()->Assign(SimReturnUpBtn->Picture());
    // The estimate viewer is a window of its own and would stay over the selection screen. The
    // caption goes back to its ON text with it, so that the next scene starts with both in step.
    if (EstimateViewerForm->Visible()) EstimateViewerForm->SetVisible(false);
    SetEstimateViewerCaption(false);
    // Back to the selection screen.
    SimPanel->Hide();
    SelectPanel->Show();
    SetCaption(DialogName);
    // A scene opened from the command line ends the program; a converted
    // YOL scene leaves its mode for the selection screen.
    if (DirectSimurationMode) {
        // BindPictureButton still uses the form and the button after this handler returns, so
        // close() must not destroy the form on the spot.
        TimerFlag = true;
        close();
        return;
    }
    // The selection screen is shown afresh: the chosen folder stays, its
    // album starts at the first page again.
    DisplaySelectImage();
    // Cleared after the redraw, so DisplaySelectImage still runs with the mode the scene was
    // opened in.
    DirectYolMode = false;
    TimerFlag = true;
}

// Builds the enlarged picture and shows it over the whole window while the button is still held.
// The panel stays up after the release, until it is clicked.
void TMf::FullScreenBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    if (!Shift.Contains(ssLeft)) return;
    TimerFlag = false;
    FullScreenBtn->Picture()->Assign(FullScreenDownBtn->Picture());
    // Painted right away, because the resampling below keeps the event loop busy and the pressed
    // picture would otherwise come too late.
    FullScreenBtn->Repaint();
    TWaitCursor wait;
    const int sw = SimImage->Width();
    const int sh = SimImage->Height();
    FullScreenPanel->SetBounds(0, 0, Width(), Height());
    // A picture without width or height would lead to a division by zero below, so the panel is
    // shown without a new picture.
    if (sw <= 0 || sh <= 0) {
        FullScreenPanel->Show();
        FullScreenPanel->raise();
        return;
    }
    // The smaller ratio makes the whole picture fit without distortion. A 1200 x 800 picture in a
    // 1920 x 1080 window gives 1.6 and 1.35; with 1.35 it becomes 1620 x 1080. Adding 0.5 rounds
    // to the nearest pixel.
    const double ratio = std::min(double(Width()) / sw, double(Height()) / sh);
    const int iw = int(sw * ratio + 0.5);
    const int ih = int(sh * ratio + 0.5);
    // In the same example the centring part is 960 - 810 = 150 pixels, to which the scaled
    // position of SimImage is added.
    const int left = int(SimImage->Left() * ratio + 0.5) + (FullScreenPanel->Width() / 2 - iw / 2);
    const int top = int(SimImage->Top() * ratio + 0.5) + (FullScreenPanel->Height() / 2 - ih / 2);
    FullScreenImage->SetBounds(left, top, iw, ih);
    FullScreenImage->Picture()->Bitmap()->SetSize(iw, ih);

    // The picture on screen as a 24-bit buffer, resampled to the full size.
    LPBITMAPINFOHEADER source = nullptr;
    LPBITMAPINFOHEADER target = nullptr;
    SetBitmapInfo(source, sw, sh);
    SetBitmapInfo(target, iw, ih);
    // A buffer is allocated only when its header exists. If anything is missing, the conversion is
    // skipped and the code falls through to the releases.
    BYTE* sourceBits = source ? static_cast<BYTE*>(MemAlloc(source->biSizeImage)) : nullptr;
    BYTE* targetBits = target ? static_cast<BYTE*>(MemAlloc(target->biSizeImage)) : nullptr;
    if (sourceBits && targetBits) {
        // Converting to RGB32 guarantees that every scan line is a row of QRgb values, which the
        // cast in the loop relies on.
        const QImage shown = SimImage->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32);
        // Bitmap rows are padded to a multiple of four bytes: 1201 pixels take 3603 bytes and a
        // stride of 3604.
        const int stride = (3 * sw + 3) / 4 * 4;
        // The bitmap may be smaller than the control, so both sizes limit the loops; otherwise the
        // reads would run past the image.
        for (int y = 0; y < sh && y < shown.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            // The buffer is stored bottom-up: screen row 0 goes to the last row, sh - 1. Within a
            // pixel the order is blue, green, red.
            BYTE* out = sourceBits + std::size_t(sh - 1 - y) * stride;
            for (int x = 0; x < sw && x < shown.width(); ++x) {
                out[3 * x] = BYTE(qBlue(row[x]));
                out[3 * x + 1] = BYTE(qGreen(row[x]));
                out[3 * x + 2] = BYTE(qRed(row[x]));
            }
        }
        PFileCom->Stretch(sw, sh, sourceBits, iw, ih, targetBits);
        StretchDIBits(FullScreenImage->Canvas(), 0, 0, iw, ih, 0, 0, iw, ih, targetBits, target);
        FullScreenImage->Picture()->Bitmap()->Changed();
    }
    // Reached on failure as well. The pixel buffers come from MemAlloc and go back through
    // MemRelease, while the headers are released with std::free; the two pairs must not be mixed.
    MemRelease(sourceBits);
    MemRelease(targetBits);
    std::free(source);
    std::free(target);
    FullScreenPanel->Show();
    FullScreenPanel->raise();
}

void TMf::FullScreenBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    FullScreenBtn->Picture()->Assign(FullScreenUpBtn->Picture());
    if (!TimerFlag) TimerFlag = true;
}

void TMf::FullScreenPanelClick(TObject*)
{
    FullScreenPanel->Hide();
}

void TMf::PatternRegistBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    SaveSimPattern(nullptr);
}

void TMf::EstimateViewBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // The sheet has the main form as its owner but is deleted below, so repeated use doesn't pile
    // up dialogs until the program ends.
    auto* sheet = new TTolvexEstimateViewForm(this);
    sheet->Scene = CurrentEstimateScene(*this);
    sheet->CenterOver(this);
    // The flag goes in as the viewer's present state and comes back as the user's choice. Cancel
    // leaves the viewer as it was.
    sheet->EstimateViewerFlag = EstimateViewerForm->Visible();
    if (sheet->ShowModal() != mrCancel) EstimateViewerForm->SetVisible(sheet->EstimateViewerFlag);
    delete sheet;
    // The total is worked out again before the label is drawn, so a viewer that stays open shows
    // the current scene. The design point is scaled to the display, and the frame size is
    // subtracted to turn a bottom-right corner into the top-left one that move() needs.
    if (EstimateViewerForm->Visible()) {
        EstimateTotal = TolvexEstimateViewForm->CheckNowTolvexEstimate(CurrentEstimateScene(*this));
        EstimateViewerForm->DisplayLabel(EstimateTotal);
        // Its bottom-right corner at the design point (1759, 889).
        EstimateViewerForm->move(GetPositionDisplayRatio(1759) + DisplayLeft - EstimateViewerForm->frameGeometry().width(),
                                 GetPositionDisplayRatio(889) + DisplayTop - EstimateViewerForm->frameGeometry().height());
    }
}

void TMf::SimImageCopyBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    int destination = -1;
    if (RunImageCopyForm(this, false, OperImagePattern, destination) == mrCancel) return;
    // Slot 9 takes the pattern's settings only; it has no picture of its own.
    if (destination < 0 || destination >= kPatternEntries || destination == OperImagePattern) return;
    for (int i = 0; i < MeshPageCnt && i < kMaxPartTypes; ++i) {
        const SETDATA& from = Setdata[SetDataNow][OperImagePattern][i];
        SETDATA& to = Setdata[SetDataNow][destination][i];
        // Every field but the panel bitmap references, which patterns never hold.
        LPBITMAPINFOHEADER info = to.VuxtPanelBInfMat;
        BYTE* bits = to.VuxtPanelBImgMat;
        // The plain assignment also copies the two bitmap pointers, which would leave both entries
        // pointing at the same bitmap. The target's own pointers, saved above, are therefore put
        // back.
        to = from;
        to.VuxtPanelBInfMat = info;
        to.VuxtPanelBImgMat = bits;
    }
    ImageModified = true;
    SetColorPattern();
    if (destination < 8 && BInfo && BImagePattern[destination]) {
        SimImagePatternSetFlag[destination] = true;
        // Either buffer is copied with the size from BInfo, so both must hold at least biSizeImage
        // bytes.
        const BYTE* source = BImageL ? BImageL : BImage;
        if (source) StorePatternPicture(destination, BImagePattern[destination], source, BInfo->biSizeImage);
    }
}

void TMf::SimImageClearBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (MessageBox(this, QStringLiteral("画面をクリアしますか？"), QStringLiteral("画面クリア"),
                   MB_YESNO | MB_TOPMOST) != IDYES)
        return;
    // The mesh pages and the record of the current pattern are cleared together; with only one of
    // them done, the screen and the stored pattern would disagree. Other patterns keep their
    // records.
    for (int t = 0; t < SimPageCnt; ++t) {
        ClearPartTypePages(*this, t);
        SETDATA& e = Setdata[SetDataNow][OperImagePattern][t];
        // Only the flags are reset. Names and colour values stay in the record, but no flag refers
        // to them any more.
        e.MaterialColorFlag = e.MaterialReadFlag = e.IvraGroundTexFlag = e.IvraGlazingColFlag = false;
        e.VuxtPanelTextureFlag = e.HouseWindowColorSetFlag = e.ChildFolderFlag = e.QuenzChildFolderFlag = false;
        FillMaterialPicture(SimTypeTexImage[t], 0x505050);
    }
    ImageModified = true;
    // The counterpart of ColTexImageMouseDown, which sets this flag once a material has been
    // applied.
    SimPtnSetFlag[OperImagePattern] = false;
    DisplayColTexImage(false);
    // One render after the loop covers all part types.
    FinishRender(*this, {.show = true, .estimate = true});
}

void TMf::SimImagePrintBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    AttachPrintScreenEvents();
    // As a separate window the viewer could cover the print screen, so it is hidden and its button
    // caption follows.
    if (EstimateViewerForm->Visible()) EstimateViewerForm->SetVisible(false);
    SetEstimateViewerCaption(false);
    PrintImageChangeFlag = false;
    // Remembers which pattern was on screen when printing began.
    PrintOperImageKeep = OperImagePattern;
    PrintDisplayFlag = true;
    TolvexEstimateForm->LoadAreaInfoFile(CurrentEstimateScene(*this));
    // The loop variable must be a reference; with a copy the array would stay unchanged. Every
    // entry starts out checked.
    for (bool& check : ListPrintPageCheck) check = true;
    // PrintType isn't reset here, so the layout and the pressed paper button follow the value it
    // already has.
    DisplayPrintImage(PrintType);
    ShowPaperButtonPressed(*this, PrintType);
    PrintLayoutFormImage->Picture()->Assign(PrintLayoutFormUpImage->Picture());
    PrintOutImage->Picture()->Assign(PrintOutUpImage->Picture());
    PrintReturnImage->Picture()->Assign(PrintReturnUpImage->Picture());
    DisplayPrintLayoutSelect();
    PrintPanel->SetLeft(0);
    PrintPanel->SetTop(0);
    PrintPanel->Show();
    PrintPanel->raise();
}

void TMf::ModeBtnMouseUp(int iMode)
{
    // The search is stopped before the mode changes, so the stop handler still sees the old mode.
    // Modes 2 to 4 leave a running search as it is.
    if (iMode == 0 || iMode == 1) {
        TWaitCursor wait;
        SimSearchStopImageMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
    }
    NowColTexMode = iMode;
    DisplayTextureTree();
    DisplayColTexImage(true);
}

void TMf::TextureWebBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // Runs only between a press and its release, while the flag is clear.
    if (TimerFlag) return;
    // Centred over the main window; the textures it downloads show at once.
    RunBuildWebForm(this);
    TreeScrollPos = 0;
    // The dialog may have added textures, so the tree starts again from the top and no part type
    // keeps its earlier tree state. The bound keeps the index inside the array when there are more
    // mesh pages than part types.
    for (int i = 0; i < MeshPageCnt && i < kMaxPartTypes; ++i) SimTypeTreeFirst[i] = false;
    DisplayTextureTree();
    DisplayColTexImage(true);
    if (TextureWebBtn && TextureWebUpBtn) TextureWebBtn->Picture()->Assign(TextureWebUpBtn->Picture());
    TimerFlag = true;
}

void TMf::EditBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // The texture editor opens on the folder of what the strip shows now.
    if (NowColTexMode == 0 || NowColTexMode == 3) {
        // Cancel skips both the file and the page count. After any other result the colours are
        // written first, then the highest pages are worked out again, since the edit may have
        // changed them.
        if (RunColSetForm(this) != mrCancel) {
            PFileAc->ColorFileWrite(FixedToStr(TolvexJExePath) + QStringLiteral("TolvexView.col"), SelCol,
                                    ColorGroupName);
            GetColorPageMax();
        }
    } else if (NowColTexMode == 1) {
        // The folder comes from the first mesh page of the selected part type. With no valid
        // selection, TextureFullPath keeps its last value.
        if (SimTypeNow >= 0 && SimTypeNow < SimPageCnt) TextureFullPath = FixedToStr(Mesh[SimTypeReal[SimTypeNow][0]]->PageDirectory);
        RunTexSetForm(this, TextureFullPath);
    } else if (NowColTexMode == 2) {
        // TextureFullPath itself is changed, not just the argument, so it still names the ground
        // panel folder when the strip is redrawn below.
        TextureFullPath = FixedToStr(TolvexJExePath) + GroundPanelFolderName;
        RunTexSetForm(this, TextureFullPath);
    }
    // Redrawn after Cancel too, and in mode 4, which opens no editor.
    DisplayColTexImage(true);
}

void TMf::SimTextureQorvBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (SimTypeNow >= 0 && SimTypeNow < kMaxPartTypes) SimTypeTreeFirst[SimTypeNow] = false;
    // Tag holds the state of the switch: 0 goes with the ON caption, 1 with the OFF caption. Both
    // must change together, and before DisplayTreeFolder, so that the tree is drawn with the new
    // state.
    if (SimTextureQorvBtn->Tag == 0) {
        SetSimExtBtn(SimTextureQorvBtn, QStringLiteral("生産終了品 OFF"), false, true);
        SimTextureQorvBtn->Tag = 1;
    } else {
        SetSimExtBtn(SimTextureQorvBtn, QStringLiteral("生産終了品 ON"), false, true);
        SimTextureQorvBtn->Tag = 0;
    }
    DisplayTreeFolder(0);
    TimerFlag = true;
}

void TMf::EstimateViewerBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    EstimateTotal = TolvexEstimateViewForm->CheckNowTolvexEstimate(CurrentEstimateScene(*this));
    EstimateViewerForm->DisplayLabel(EstimateTotal);
    const bool show = !EstimateViewerForm->Visible();
    EstimateViewerForm->SetVisible(show);
    if (show) {
        // Its bottom-right corner 108 pixels above the main window's; placed
        // once shown, when its frame is known.
        const QRect main = frameGeometry();
        const QRect own = EstimateViewerForm->frameGeometry();
        // With a 1920 x 1080 main window at (0, 0) and a viewer frame of 300 x 200, the viewer
        // goes to x = 1920 - 300 = 1620 and y = 1080 - 200 - 108 = 772.
        EstimateViewerForm->move(main.x() + main.width() - own.width(), main.y() + main.height() - own.height() - 108);
    }
    SetEstimateViewerCaption(show);
}

// The caption names what the next press will do, not the present state: OFF while the viewer is
// shown, ON while it is hidden.
void TMf::SetEstimateViewerCaption(bool viewerShown)
{
    // Language 2 gets the Chinese text, 0 and 1 share the Japanese one. With any other value the
    // button keeps the caption it has.
    if (WindowsLanguage < 0 || WindowsLanguage > 2) return;
    const bool chinese = WindowsLanguage == 2;
    const QString caption = viewerShown ? (chinese ? QStringLiteral("估算显示 OFF") : QStringLiteral("概算ﾋﾞｭｰｱ OFF"))
                                        : (chinese ? QStringLiteral("估算显示 ON") : QStringLiteral("概算ﾋﾞｭｰｱ ON"));
    SetSimExtBtn(EstimateViewerBtn, caption, false, true);
}
