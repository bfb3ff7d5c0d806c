// The page of the print screen: the preview into an A4 bitmap, the same
// page on the printer, and the print button.

#include "printsheets/PrintPage.h"

#include "common/BmpDecode.h"
#include "common/WaitCursor.h"
#include "sheets/PrintGeometry.h"
#include "printsheets/PrintLegend.h"
#include "printsheets/PrintScreen.h"
#include "files/CompanionImage.h"
#include "files/FileAc.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/Main.h"
#include "common/ImageGeometry.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/Printer.h"
#include "platform/ProgramInfo.h"
#include "sheets/EstimateTable.h"
#include "sheets/SheetPicture.h"

#include <vector>

namespace {

// A texture thumbnail's pixels: 24-bit bottom-up rows.
struct Picture24 {
    BITMAPINFOHEADER info{};
    std::vector<BYTE> bits;
};

// Resets the whole header and describes 24-bit rows; the positive height marks them as bottom-up.
// Callers check that both sides are positive first, because the height is cast to an unsigned
// DWORD for the size.
void FillHeader(BITMAPINFOHEADER& info, int width, int height)
{
    info = BITMAPINFOHEADER{};
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = DWORD(BgrRowStride(width)) * DWORD(height);
}

// ".BMP" and ".JPG" textures (case ignored); false for any other extension
// and for a file that cannot be decoded.
bool LoadLegendPicture(const QString& path, Picture24& picture)
{
    const QString ext = ExtractFileExt(path).toUpper();
    if (ext == QStringLiteral(".JPG")) {
        JpegImage image;
        if (!JpegDecodeFile(ResolvePath(path), image) || image.Width <= 0 || image.Height <= 0) return false;
        FillHeader(picture.info, image.Width, image.Height);
        picture.bits = std::move(image.Bits);
        return true;
    }
    if (ext != QStringLiteral(".BMP")) return false;
    QByteArray data;
    if (!ReadWholeFile(ResolvePath(path), data)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    BmpHeader header;
    if (!ParseBmpHeader(bytes, std::size_t(data.size()), header) || !header.signature) return false;
    if (header.width <= 0 || header.height <= 0 || !BitmapSizeUsable(header.width, header.height)) return false;
    FillHeader(picture.info, header.width, header.height);
    picture.bits.assign(std::size_t(picture.info.biSizeImage) + 2, 0);
    return DecodeBmpPixels(bytes, std::size_t(data.size()), header, picture.bits.data(), picture.bits.size(),
                           kThumbnailBmp);
}

void SetPageFont(TCanvas* canvas, int height, bool bold)
{
    TFont font;
    font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    font.Height = height;
    font.Style = bold ? unsigned(fsBold) : 0u;
    font.Color = clBlack;
    canvas->Font = font;
    canvas->Brush.Style = bsClear;
}

void Frame(TCanvas* canvas, const TRect& r)
{
    canvas->Pen.Style = psSolid;
    canvas->Pen.Width = 1;
    canvas->Pen.Color = clBlack;
    // Without the clear brush Rectangle would fill its inside and cover the text, which the
    // callers draw before the frame.
    canvas->Brush.Style = bsClear;
    canvas->Rectangle(r);
}

// Draws nothing for a missing picture or an empty box. The printer gets the picture through
// SendPictureInTiles, the preview in a single stretch with COLORONCOLOR, which drops surplus pixel
// rows and columns instead of blending them.
void DrawPicture(TCanvas* canvas, const BITMAPINFOHEADER* info, const BYTE* bits, const PrintRect& r, PageTwin twin)
{
    if (!info || !bits || r.w <= 0 || r.h <= 0) return;
    if (twin == PageTwin::Printer) {
        SendPictureInTiles(canvas, info, bits, r.x, r.y, r.w, r.h);
        return;
    }
    SetStretchBltMode(canvas, COLORONCOLOR);
    StretchDIBits(canvas, r.x, r.y, r.w, r.h, 0, 0, info->biWidth, info->biHeight, bits, info);
}

// Finds the part in the legend table by its button name and asks whether that line has its check
// flag set. The table must already belong to the pattern being drawn, since DrawPrintPage does not
// rebuild it.
bool LegendShows(const TMf& mf, int type)
{
    const QString name = FixedToStr(mf.SimTypeBtnName[type]);
    for (int j = 0; j < mf.ListPrintCnt && j < kListPrintLines; ++j)
        if (mf.ListPrintPageCheck[j] && FixedToStr(mf.ListPrint[j].PageName) == name) return true;
    return false;
}

// Draws one entry at its origin: the part name in a frame, then below it either the texture
// thumbnail with the material texts, or a colour square with the palette texts. The offsets go
// through PerMille of the page height, so the entry keeps its proportions on pages of different
// resolution.
void DrawLegendEntry(TMf& mf, TCanvas* canvas, int h, int type, const TMf::SETDATA& e, TPoint at)
{
    const int x = at.x;
    const int y = at.y;
    canvas->TextOut(x + PerMille(h, 8), y, FixedToStr(mf.SimTypeBtnName[type]));
    Frame(canvas, Rect(x, y - PerMille(h, 2), x + PerMille(h, 280), y + PerMille(h, 19)));
    const int textX = x + PerMille(h, 100);
    const int textY = y + PerMille(h, 30);
    if (e.MaterialReadFlag) {
        QString path;
        // A texture that is missing (or named outside its folder) keeps the
        // entry's slot with its name and frame only.
        if (!PageTexturePath(ScenePartWearing(mf, e, type), path) || !FileExists(path)) return;
        Picture24 picture;
        if (LoadLegendPicture(path, picture)) {
            const PrintRect r = LegendThumbRect(h, x, y, picture.info.biWidth, picture.info.biHeight);
            SetStretchBltMode(canvas, COLORONCOLOR);
            StretchDIBits(canvas, r.x, r.y, r.w, r.h, 0, 0, picture.info.biWidth, picture.info.biHeight,
                          picture.bits.data(), &picture.info);
        }
        if (FixedToStr(e.MaterialName).isEmpty() || !PFileAc) return;
        int size = 0, direct = 0;
        char16_t corp[101] = {}, name[101] = {}, mark[101] = {}, price[101] = {}, info[101] = {};
        if (!PFileAc->LoadMatSize(path, 101, size, direct, corp, name, mark, price, info)) return;
        canvas->TextOut(textX, textY, FixedToStr(name));
        canvas->TextOut(textX, textY + PerMille(h, 18), FixedToStr(mark));
        canvas->TextOut(textX, textY + PerMille(h, 36), FixedToStr(info));
        return;
    }
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = TColor(e.MaterialColorRGB[0] + 256 * e.MaterialColorRGB[1] + 65536 * e.MaterialColorRGB[2]);
    canvas->FillRect(Rect(x, textY, x + PerMille(h, 92), textY + PerMille(h, 92)));
    canvas->Brush.Style = bsClear;
    const int g = e.SelColGroup, p = e.SelColPage, c = e.SelColNumber;
    if (g < 0 || g >= kPaletteGroups || p < 0 || p >= kPalettePages || c < 0 || c >= kPaletteCells) return;
    canvas->TextOut(textX, textY, mf.SelCol[g][p].Mark[c]);
    canvas->TextOut(textX, textY + PerMille(h, 18), mf.SelCol[g][p].Info[c]);
}

// Lays out the page in order: title with frame, picture of slot 0, then up to six legend entries.
// The legend does not depend on the picture, so it is drawn even when the slot has none. On the
// 3508-pixel preview page the title font height is 3508 / 42 = 83 and the legend font height 3508
// / 64 = 54.
void DrawTitledPage(TMf& mf, TCanvas* canvas, int w, int h, PageTwin twin)
{
    SetPageFont(canvas, h / 42, true);
    const QString title = PrintPageTitle(mf.ImageTitle);
    // The width is measured after the title font is set, because both the title's position and its
    // frame are worked out from it.
    const int tw = canvas->TextWidth(title);
    canvas->TextOut(TitleLeft(w, tw), TitleTop(h), title);
    Frame(canvas, TitleFrame(w, h, tw));

    const SlotPicture slot = PrintSlotPicture(mf);
    if (slot.bits)
        DrawPicture(canvas, slot.info, slot.bits, TitledImageRect(w, h, slot.info->biWidth, slot.info->biHeight),
                    twin);

    const int ptn = mf.ImageSimPtn[0];
    if (ptn < 0 || ptn >= kPatternEntries) return;
    int n = 0;
    for (int a = mf.SimPageCnt - 1; a >= 0 && n < 6; --a) {
        const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][ptn][a];
        // A skipped part does not advance n, so the shown entries close up: if parts 7 and 4 are
        // shown and 6 and 5 are not, they take positions 0 and 1.
        if (!e.MaterialReadFlag && !e.MaterialColorFlag) continue;
        if (!LegendShows(mf, a)) continue;
        SetPageFont(canvas, h / 64, twin == PageTwin::Printer);
        DrawLegendEntry(mf, canvas, h, a, e, LegendEntryOrigin(h, n));
        ++n;
    }
}

// Fits slot 0's picture to a portrait page: one that is wider than high is turned first, so 1600 x
// 1200 becomes 1200 x 1600, while a square one stays as it is. The target rectangle is computed
// separately for preview and printer.
void DrawSingleImagePage(TMf& mf, TCanvas* canvas, int w, int h, PageTwin twin)
{
    const SlotPicture slot = PrintSlotPicture(mf);
    if (!slot.bits) return;
    const BITMAPINFOHEADER* info = slot.info;
    const BYTE* bits = slot.bits;
    LPBITMAPINFOHEADER turnedInfo = nullptr;
    BYTE* turnedBits = nullptr;
    if (info->biWidth > info->biHeight) {
        // The buffer of the turned picture cannot be had: no image.
        if (!TurnQuarterAnticlockwise(info, bits, turnedInfo, turnedBits)) return;
        // From here info and bits point to the turned copy, so the rectangle is worked out from
        // the swapped sides; the copy must live until DrawPicture returns.
        info = turnedInfo;
        bits = turnedBits;
    }
    const PrintRect r = twin == PageTwin::Preview ? SingleImagePreviewRect(w, h, info->biWidth, info->biHeight)
                                                  : SingleImagePrinterRect(w, h, info->biWidth, info->biHeight);
    DrawPicture(canvas, info, bits, r, twin);
    MemFree(turnedBits);
    FreeBitmapInfo(turnedInfo);
}

}  // namespace

QString PrintPageTitle(const QString& imageTitle)
{
    return imageTitle + QStringLiteral("外観プラン");
}

// Picks the pixels by pattern number, 0 to 7 for a rendered pattern and 8 for the initial picture.
// The result holds the pointers of the TMf object, not copies, so it must not be freed. info is
// set only together with bits, which lets callers test bits alone.
SlotPicture PrintSlotPicture(const TMf& mf)
{
    SlotPicture s;
    if (!mf.BInfo) return s;
    const int ptn = mf.ImageSimPtn[0];
    if (ptn >= 0 && ptn < 8)
        s.bits = mf.BImagePattern[ptn];
    else if (ptn == 8)
        s.bits = mf.BmeFileExistence && mf.BImageM ? mf.BImageM : mf.BImage;
    if (s.bits) s.info = mf.BInfo;
    return s;
}

void DrawPrintPage(TMf& mf, int kind, TCanvas* canvas, int w, int h, PageTwin twin)
{
    if (!canvas || w <= 0 || h <= 0) return;
    if (kind == 4)
        DrawTitledPage(mf, canvas, w, h, twin);
    else if (kind == 5)
        DrawSingleImagePage(mf, canvas, w, h, twin);
}

// Sends the estimate, second-firm, exterior and arrangement kinds to their own methods. For the
// remaining kinds it renders slot 0's pattern if it has no picture yet and rebuilds the legend
// table, and only then draws, since DrawPrintPage does neither.
void TMf::DisplayPrintTolvexViewer(int iPrintType, TBitmap* Bitmap)
{
    if (!Bitmap) return;
    if (EstimateSheetLayout(iPrintType)) {
        DisplayPrintEstimate(iPrintType, Bitmap);
        return;
    }
    // The sheets of the hidden kinds: the second firm's layout (kind 2), the
    // exterior plan (kind 3) and the arrangement sheet (kind 9).
    if (iPrintType == kPrintKindSecondFirm) {
        DisplayPrintZenora(iPrintType, Bitmap);
        return;
    }
    if (iPrintType == kPrintKindExteriorPlan) {
        DisplayPrintDunmorBuild(Bitmap);
        return;
    }
    if (iPrintType == kPrintKindArrange) {
        DisplayPrintArrange(Bitmap);
        return;
    }
    const int ptn = ImageSimPtn[0];
    if (ptn >= 0 && ptn < 8) {
        if (!SimImagePatternSetFlag[ptn]) {
            PrintImageChangeFlag = true;
            DisplayColorPattern(ptn, false);
        }
        SetPrintInformation(ptn);
    } else if (ptn == 8) {
        // The initial picture's legend comes from its own pattern entries.
        SetPrintInformation(ptn);
    }
    DrawPrintPage(*this, iPrintType, Bitmap->Canvas(), Bitmap->Width(), Bitmap->Height(), PageTwin::Preview);
}

// Follows the preview's choice of sheet, but for the page of DrawPrintPage it neither renders a
// pattern nor rebuilds the legend. It relies on the legend table left by an earlier
// SetPrintInformation and on PrintOutImageMouseUp for the pattern picture.
void TMf::PrintOutTolvexViewer(int PrintWidth, int PrintHeight)
{
    if (EstimateSheetLayout(PrintType)) {
        PrintOutEstimate(PrintWidth, PrintHeight);
        return;
    }
    if (PrintType == kPrintKindSecondFirm) {
        PrintOutZenora(PrintWidth, PrintHeight);
        return;
    }
    // The exterior plan is a preview sheet: its page prints blank.
    if (PrintType == kPrintKindExteriorPlan) return;
    if (PrintType == kPrintKindArrange) {
        PrintOutArrange(PrintWidth, PrintHeight);
        return;
    }
    DrawPrintPage(*this, PrintType, Printer()->Canvas(), PrintWidth, PrintHeight, PageTwin::Printer);
}

// HALFTONE averages the source pixels behind each target pixel, where COLORONCOLOR would drop
// whole rows and with them thin lines.
QImage PreviewPageImage(const QImage& page, int width, int height)
{
    return StretchImage(page, page.rect(), width, height, HALFTONE);
}

// Rebuilds the preview from scratch: button visibility, frame, full-size page, then the page
// scaled into the image control. ResetPrintViewShape must run before the bounds are set, because
// the control is placed from PrintViewShape.
void TMf::DisplayPrintImage(int iPrintType)
{
    TWaitCursor wait;
    const auto layouts = PrintPaperButtons(*this);
    PrintLayoutFormImage->Show();
    // The developer entry point shows the paper buttons of every kind.
    const bool allKinds = DeveloperEntryPoint(QStringLiteral("print-layouts"));
    for (int i = 0; i < 10; ++i) layouts[i]->SetVisible(allKinds || i == 4 || i == 5);
    if (allKinds) {
        // Ten paper buttons take four rows, drawn closer together so that
        // the fourth ends above the pattern rows (design 554): the tenth in
        // the third column, the layout-comment button beside it, both in the
        // fourth row.
        constexpr int kTop = 106, kPitch = 110, kColumns[3] = {10, 126, 242};
        const auto at = [this](TControl* c, int x, int y) {
            c->SetLeft(GetPositionDisplayRatio(x) + DisplayLeft);
            c->SetTop(GetPositionDisplayRatio(y) + DisplayTop);
        };
        for (int i = 0; i < 10; ++i)
            at(layouts[i], kColumns[i < 9 ? i % 3 : 2], kTop + kPitch * (i < 9 ? i / 3 : 3));
        at(PrintLayoutFormImage, kColumns[0], kTop + 3 * kPitch + 33);
    }
    ResetPrintViewShape(iPrintType);

    TBitmap page;
    page.SetPixelFormat(pf24bit);
    if (LandscapePageKind(iPrintType))
        page.SetSize(kPrintPageLong, kPrintPageShort);
    else
        page.SetSize(kPrintPageShort, kPrintPageLong);
    // The page is painted white first, because a kind that DrawPrintPage does not draw leaves it
    // as it is.
    page.Canvas()->Brush.Style = bsSolid;
    page.Canvas()->Brush.Color = clWhite;
    page.Canvas()->FillRect(Rect(0, 0, page.Width(), page.Height()));
    DisplayPrintTolvexViewer(iPrintType, &page);

    // One pixel is left free on each side, so the black outline drawn by ResetPrintViewShape stays
    // visible around the preview.
    PrintImage->SetBounds(PrintViewShape->Left() + 1, PrintViewShape->Top() + 1, PrintViewShape->Width() - 2,
                          PrintViewShape->Height() - 2);
    TBitmap* preview = PrintImage->Picture()->Bitmap();
    preview->SetPixelFormat(pf24bit);
    preview->SetImage(PreviewPageImage(page.Image(), PrintImage->Width(), PrintImage->Height()));
    PrintImage->BringToFront();
    PrintImage->Repaint();
}

// Prints in a fixed order: dialog, swap to the full-size scene, rendering, the document, put-back.
// Every way out after the swap must call ScaledQvaFilePutback, or the program would go on with the
// swapped scene. Cancelling the dialog leaves before the swap, so nothing has to be undone.
void TMf::PrintOutImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    TPrintDialog dialog;
    TPrinter& printer = *Printer();
    if (!dialog.Execute(printer, this)) return;
    bool printed = false;
    QString error;
    {
        TWaitCursor wait;
        ScaledQvaFileExecute(*this);
        const bool swapped = ScaledQvaFileFlag;
        // The swap rebuilt the pattern pictures and rendered only the current
        // pattern: render the one the page prints as well.
        // Layout 8 prints slot 1 as well.
        const int printedSlots = PrintType == kEstimateLayoutLandscape ? 2 : 1;
        for (int k = 0; k < printedSlots; ++k) {
            const int ptn = ImageSimPtn[k];
            // With OperImagePattern 2 and slots 5 and 5, slot 0 renders pattern 5 and slot 1 skips
            // it as a repeat. Number 8 is skipped too, as it stands for the initial picture.
            if (swapped && ptn >= 0 && ptn < 8 && ptn != OperImagePattern && (k == 0 || ptn != ImageSimPtn[0])) {
                PrintImageChangeFlag = true;
                DisplayColorPattern(ptn, false);
            }
        }
        const int pw = printer.PageWidth();
        const int ph = printer.PageHeight();
        // The estimate sheets are drawn on a portrait page only.
        if (EstimateSheetLayout(PrintType) && pw > ph) {
            ScaledQvaFilePutback(*this, ScaledQvaFileFlag);
            if (swapped)
                for (int i = 0; i < 8; ++i) SimImagePatternSetFlag[i] = i == OperImagePattern;
            MessageBox(this, QStringLiteral("用紙を縦向きにして印刷してください。"), DialogName, MB_OK | MB_ICONERROR);
            return;
        }
        printer.Title = DialogName + QStringLiteral(" ") + ImageTitle;
        // printed becomes true only when both BeginDoc and EndDoc succeed; a document that was
        // begun but did not end properly is aborted.
        if (printer.BeginDoc()) {
            SetStretchBltMode(printer.Canvas(), COLORONCOLOR);
            PrintOutTolvexViewer(pw, ph);
            printed = printer.EndDoc();
            if (!printed) printer.Abort();
        }
        // The text is taken here but shown after the block, when the put-back has run and the wait
        // cursor is gone.
        if (!printed) error = printer.ErrorText();
        ScaledQvaFilePutback(*this, ScaledQvaFileFlag);
        // Put back at the working size, only the pattern rendered again holds
        // a picture; the others render on their next preview.
        if (swapped)
            for (int i = 0; i < 8; ++i) SimImagePatternSetFlag[i] = i == OperImagePattern;
    }
    if (!printed)
        MessageBox(this, QStringLiteral("印刷できませんでした。\n") + error, DialogName, MB_OK | MB_ICONERROR);
}
