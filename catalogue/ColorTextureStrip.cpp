// The colour and texture strip of the simulation screen: five columns of
// palette pages or a row of texture thumbnails for the current part type,
// with the mark of what that part type wears in the current pattern.

#include "catalogue/StripLogic.h"
#include "mainwindow/Main.h"

#include "files/FileAc.h"
#include "platform/Graphics.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/Ui.h"

#include <algorithm>

// Paints the strip into an off-screen bitmap and then hands that bitmap to the image control.
// DisplayColTexImage is the hub: it corrects the mode, sizes the controls, gathers what the part
// type wears into a WornMaterial and passes on to the texture or the colour painter. The scroll
// handlers change the first texture or the table of shown pages and call the hub with false, while
// a call with true ends by scrolling to the worn material through those same handlers.
// DisplayColLine carries the row borders from DrawColourStrip to DisplayColorPage, so the grid
// must be drawn before the pages.
int DisplayColLine[3] = {};

namespace {

constexpr TColor kStripBackground = 0xE6E6E6;
constexpr TColor kDisabledCell = 0x808080;
constexpr TColor kLabelText = 0x3C3C3C;
// Red sits in the low byte of a TColor, so 255 red with no green or blue is 0x0000FF.
constexpr TColor kMarkTransparent = 0x0000FF;  // pure red pixels of the in-use mark
constexpr int kColorPositions = 15;  // five columns of three pages

const char16_t kWindowPageName[] = u"窓";

// Copies every pixel of the mark that is not pure red to (left, top).
void DrawInUseMark(TCanvas* canvas, const TImage* mark, int left, int top)
{
    if (!canvas || !mark) return;
    // The cast is there just to reach Picture(); the mark's pixels are read and not changed.
    const TBitmap* picture = const_cast<TImage*>(mark)->Picture()->Bitmap();
    const TCanvas* source = picture->Canvas();
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            const TColor c = source->Pixels(x, y);
            // CLR_INVALID is what a GDI pixel read returns on failure, so such a point is skipped
            // like a transparent one.
            if (c != kMarkTransparent && c != CLR_INVALID) canvas->SetPixels(left + x, top + y, c);
        }
}

// Shows a button state by giving the button the picture of a holder image; when either control is
// null the button keeps its look.
void TakePicture(TImage* button, TImage* holder)
{
    if (!button || !holder) return;
    button->Picture()->Assign(holder->Picture());
    button->Invalidate();
}

}  // namespace

// The first mesh page of the current part type, or null when the scene has
// none for it.
static TMf::MESH* FirstMeshOfType(TMf& mf)
{
    const int t = mf.SimTypeNow;
    // The type index is checked before it is used on the tables, and a type without pages stops
    // here because its first SimTypeReal entry would mean nothing.
    if (t < 0 || t >= kMaxPartTypes || mf.SimTypeGroupCnt[t] <= 0) return nullptr;
    const int page = mf.SimTypeReal[t][0];
    if (page < 0 || page >= kMaxMeshPages) return nullptr;
    return mf.Mesh[page];
}

// The current pattern's record of the current part type, or null when an
// index is out of the table.
static TMf::SETDATA* CurrentRecord(TMf& mf)
{
    if (mf.SetDataNow < 0 || mf.SetDataNow >= kPatternSets) return nullptr;
    if (mf.OperImagePattern < 0 || mf.OperImagePattern >= kPatternEntries) return nullptr;
    if (mf.SimTypeNow < 0 || mf.SimTypeNow >= kMaxPartTypes) return nullptr;
    // The record is found by pattern set, entry in the set and part type, in that order; the three
    // checks above cover one index each.
    return &mf.Setdata[mf.SetDataNow][mf.OperImagePattern][mf.SimTypeNow];
}

static bool IsHouseWindowPage(const TMf& mf, const TMf::MESH* m)
{
    // The page counts as a window page in house project mode alone, and its name must match
    // exactly.
    return mf.HouseProjectMode && m && FixedToStr(m->PageName) == QString::fromUtf16(kWindowPageName);
}

// Flattens the record into plain values for the in-use tests, so those need no access to the
// scene. A null record gives a default WornMaterial.
static WornMaterial WornBy(const TMf::SETDATA* record, bool houseWindowPage)
{
    WornMaterial worn;
    if (!record) return worn;
    worn.textureSet = record->MaterialReadFlag;
    worn.textureName = FixedToStr(record->MaterialName);
    worn.groundTextureSet = record->IvraGroundTexFlag;
    worn.panelTextureSet = record->VuxtPanelTextureFlag;
    worn.panelTextureName = FixedToStr(record->VuxtPanelTextureName);
    worn.houseWindowPage = houseWindowPage;
    worn.houseWindowName = FixedToStr(record->HouseWindowColorName);
    worn.colorSet = record->MaterialColorFlag;
    worn.glazingColorSet = record->IvraGlazingColFlag;
    worn.colorPage = record->SelColPage;
    worn.colorCell = record->SelColNumber;
    return worn;
}

// Gathers what the mesh page offers and how the buttons stand, lets CorrectColTexMode choose the
// mode, and writes the button states back. Without a mesh page the mode and the buttons stay as
// they were.
void TMf::SetNowColTexMode()
{
    const MESH* m = FirstMeshOfType(*this);
    if (!m) return;
    const SETDATA* record = CurrentRecord(*this);
    ModeButtonStates buttons;
    // The colour and texture buttons hand in their present state; the ground, glazing and panel
    // states start from the defaults of ModeButtonStates.
    if (ColorBtn) buttons.color = ColorBtn->Enabled();
    if (TextureBtn) buttons.texture = TextureBtn->Enabled();
    ModeOffer offer;
    offer.matSelect = m->TolvexJMatSelect;
    offer.groundSelect = m->TolvexJIvraMatGroundSelect;
    // Without a record the ground texture counts as not set.
    offer.groundTextureSet = record && record->IvraGroundTexFlag;
    NowColTexMode = CorrectColTexMode(NowColTexMode, offer, buttons);
    if (ColorBtn) ColorBtn->SetEnabled(buttons.color);
    if (TextureBtn) TextureBtn->SetEnabled(buttons.texture);
    if (IvraGroundBtn) IvraGroundBtn->SetEnabled(buttons.ground);
    if (IvraGlazingBtn) IvraGlazingBtn->SetEnabled(buttons.glazing);
    if (VuxtPanelTextureBtn) VuxtPanelTextureBtn->SetEnabled(buttons.panel);
}

bool TMf::GetStripTextureEntry(int iSlot, UnicodeString& usEntry) const
{
    if (!ListBoxMat) return false;
    // The list box and SearchTexPage are filled at different moments, so the smaller size limits
    // the lookup until the next drawing brings them together.
    const int count = std::min<int>(ListBoxMat->Count(), int(SearchTexPage.size()));
    const int index = TextureSlotEntry(TexturePageTop, iSlot, std::min(count, SearchTexPageCnt), TexDispMax);
    if (index < 0) return false;
    const int entry = SearchTexPage[std::size_t(index)];
    // The stored entry is checked again because the list box may have become shorter since the
    // table was filled.
    if (entry < 0 || entry >= ListBoxMat->Count()) return false;
    usEntry = ListBoxMat->Strings(entry);
    return true;
}

void TMf::DisplayColTexImage(bool bPageSetFlag)
{
    if (!ColTexImage || !ColTexPanel || !ColScrollBar || !TexScrollBar || !ListBoxMat) return;
    // The strip's scroll bars report to the strip from its first drawing on.
    if (!ColScrollBar->OnScroll)
        ColScrollBar->OnScroll = std::bind_front(&TMf::ColScrollBarScroll, this);
    if (!TexScrollBar->OnScroll)
        TexScrollBar->OnScroll = std::bind_front(&TMf::TexScrollBarScroll, this);

    // Allowed mode and the mode buttons' pictures.
    SetNowColTexMode();
    if (NowColTexMode == kModeColor || NowColTexMode == kModeTexture) {
        const bool color = NowColTexMode == kModeColor;
        TakePicture(ColorBtn, color ? ColorDownBtn : ColorUpBtn);
        TakePicture(TextureBtn, color ? TextureUpBtn : TextureDownBtn);
        TakePicture(IvraGroundBtn, IvraGroundUpBtn);
        TakePicture(IvraGlazingBtn, IvraGlazingUpBtn);
    }

    // The strip bitmap and the controls around it.
    const StripGeometry g = MakeStripGeometry(DisplayRatio);
    const bool textureLike = IsTextureLikeMode(NowColTexMode);
    const bool colorLike = IsColorLikeMode(NowColTexMode);
    // A mode that is neither colour-like nor texture-like also takes the texture width, and is
    // then filled with plain background.
    const int width = colorLike ? ColorStripWidth(g) : TextureStripWidth(g, TexDispMax);
    const int height = std::max(g.imageHeight, 1);
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    // At least one pixel each way keeps the bitmap valid when the computed width is zero.
    strip.SetSize(std::max(width, 1), height);
    ColTexImage->SetWidth(width);
    ColTexPanel->SetWidth(width + 8);
    ColTexPanel->SetHeight(g.panelHeight);
    ColTexImage->SetHeight(height);
    // Centres the image in the panel: a panel 100 high with an image 80 high puts the top at 10.
    ColTexImage->SetTop((g.panelHeight - height) / 2);
    for (TScrollBar* bar : {ColScrollBar, TexScrollBar}) {
        bar->SetWidth(width);
        // The bar ends one pixel above the panel's lower edge: panel height 100 and bar height 16
        // give top 83.
        bar->SetTop(g.panelHeight - bar->Height() - 1);
    }
    TCanvas* canvas = strip.Canvas();
    // The font is reset before its name, height and style are set, because assigning a whole TFont
    // later would discard them.
    canvas->Font = TFont();
    canvas->Font.Name = QStringLiteral("ＭＳ Ｐゴシック");
    canvas->Font.Height = g.fontHeight;
    canvas->Font.Style = 0;

    // Labels come back only for slots whose texture has a record.
    for (int i = 0; i < std::min(TexDispMax, 26); ++i)
        if (ColTexLabelImage[i]) ColTexLabelImage[i]->Hide();

    // Read after SetNowColTexMode; a null page simply means that this is no window page.
    MESH* m = FirstMeshOfType(*this);
    const SETDATA* record = CurrentRecord(*this);
    const bool windowPage = IsHouseWindowPage(*this, m);
    const WornMaterial worn = WornBy(record, windowPage);
    canvas->Brush.Style = bsSolid;

    if (textureLike) {
        // Textures of the current folder (or the search hits).
        DrawTextureStrip(strip, g, worn, windowPage);
    } else if (colorLike) {
        // Palette pages on their grid.
        DrawColourStrip(strip, g);
    } else {
        canvas->Brush.Color = kStripBackground;
        canvas->FillRect(Rect(0, 0, strip.Width(), strip.Height()));
        ColScrollBar->Hide();
        TexScrollBar->Hide();
    }

    // The strip is shown.
    ColTexImage->Picture()->Bitmap()->Assign(&strip);
    ColTexImage->Repaint();

    // Scroll to what the part type wears.
    if (!bPageSetFlag || !record) return;
    // Done after the strip is shown, because the scroll handlers draw the whole strip again. They
    // pass false, which ends the second drawing before it gets here and so stops the recursion.
    ScrollToWornMaterial(*record, worn);
}

// Refreshes the texture list, brings the table and the first shown texture into line with it, and
// then paints one thumbnail, in-use mark and label per slot. The list must be settled before the
// slots are read.
void TMf::DrawTextureStrip(TBitmap& strip, const StripGeometry& g, const WornMaterial& worn, bool windowPage)
{
    TCanvas* canvas = strip.Canvas();
    ColScrollBar->Hide();
    canvas->Brush.Color = kStripBackground;
    canvas->FillRect(Rect(0, 0, strip.Width(), strip.Height()));
    QString folder;
    // A part type outside the folder tree has no clicked folder, so the path stays empty unless
    // the window page replaces it below.
    if (SimTypeNow >= 0 && SimTypeNow < kFolderTreeTypes) folder = FolderClickName[SimTypeNow] + kPathSeparator;
    if (windowPage)
        folder = FixedToStr(TolvexJExePath) + kWindowColorFolderName;
    // In search mode ListBoxMat already holds the hits, and reading a folder here would overwrite
    // them.
    if (!NowSearchMode) GetTextureFile(folder);

    const int n = ListBoxMat->Count();
    SearchTexPageCnt = n;
    SearchTexPage.resize(std::size_t(n));
    // The table maps a position to itself, so strip positions and list entries are the same after
    // this loop.
    for (int i = 0; i < n; ++i) SearchTexPage[std::size_t(i)] = i;
    // A list that became shorter keeps its first shown texture inside it.
    TexturePageTop = ClampTexturePageTop(TexturePageTop, n, TexDispMax);
    if (n > TexDispMax) {
        // The last position still fills the strip: 30 textures with 8 slots give a maximum of 22,
        // which shows entries 22 to 29.
        TexScrollBar->SetParams(TexturePageTop, 0, n - TexDispMax);
        TexScrollBar->Show();
    } else {
        TexScrollBar->Hide();
    }

    for (int s = 0; s < std::min(n, TexDispMax); ++s) {
        UnicodeString entry;
        if (!GetStripTextureEntry(s, entry)) continue;
        // Search hits are used as full paths, while folder entries need TextureFullPath in front.
        const QString full = NowSearchMode ? entry : TextureFullPath + entry;
        const QString fileName = ExtractFileName(entry);

        TBitmap thumb;
        // DisplayTexturePage also returns true for a file type it does not draw and leaves the
        // bitmap untouched, so the test for an empty thumbnail is needed too.
        if (DisplayTexturePage(full, g.thumbWidth, g.thumbHeight, &thumb, true) && !thumb.Empty()) {
            // The stretch mode is set before the copy because it decides how pixels are merged
            // when the sizes differ.
            canvas->SetStretchBltMode(HALFTONE);
            canvas->CopyRect(Rect(s * g.slot + 1, 1, s * g.slot + g.thumbWidth, g.thumbHeight), thumb.Canvas(),
                             Rect(0, 0, thumb.Width(), thumb.Height()));
        }
        if (TextureInUse(NowColTexMode, worn, fileName))
            DrawInUseMark(canvas, ColorClickImage, s * g.slot + 5, 10);

        // There are 26 label images, so a slot from 26 on goes without a label.
        TImage* label = s < 26 ? ColTexLabelImage[s] : nullptr;
        QString mark;
        if (label && PFileAc && PFileAc->LoadMatMark(full, mark)) {
            TBitmap text;
            text.SetSize(std::max(g.slot, 1), std::max(g.labelHeight, 1));
            text.Canvas()->Brush.Style = bsSolid;
            text.Canvas()->Brush.Color = kStripBackground;
            text.Canvas()->FillRect(Rect(0, 0, text.Width(), text.Height()));
            // A clear brush lets the text keep the background that was just filled in.
            text.Canvas()->Brush.Style = bsClear;
            text.Canvas()->Font.Color = kLabelText;
            text.Canvas()->Font.SetSize(g.labelFont);
            text.Canvas()->TextOut(0, 0, mark);
            label->SetBounds(s * g.slot + 2, g.labelTop, text.Width(), text.Height());
            label->Picture()->Bitmap()->Assign(&text);
            label->Show();
            label->Repaint();
        }
    }
}

// Draws the frame, two row borders and the cell lines first, then lets DisplayColorPage fill the
// boxes between them.
void TMf::DrawColourStrip(TBitmap& strip, const StripGeometry& g)
{
    TCanvas* canvas = strip.Canvas();
    TexScrollBar->Hide();
    canvas->Brush.Color = clWhite;
    canvas->FillRect(Rect(0, 0, strip.Width(), strip.Height()));
    canvas->Pen.Color = clBlack;
    canvas->Pen.Style = psSolid;
    const int w = strip.Width();
    const int h = strip.Height();
    canvas->MoveTo(0, 0);
    canvas->LineTo(w, 0);
    canvas->LineTo(w, h - 1);
    canvas->LineTo(0, h - 1);
    canvas->LineTo(0, 0);
    canvas->MoveTo(0, g.row1);
    canvas->LineTo(w, g.row1);
    canvas->MoveTo(0, g.row2);
    canvas->LineTo(w, g.row2);
    // These are the lower borders of the three rows. DisplayColorPage reads them, so they are set
    // before the first page is drawn.
    DisplayColLine[0] = g.row1;
    DisplayColLine[1] = g.row2;
    DisplayColLine[2] = h - 1;
    canvas->MoveTo(g.caption, 0);
    canvas->LineTo(g.caption, h - 1);
    for (int j = 0; j < 5; ++j) {
        const int x0 = ColorColumnWidth(g) * j;
        // Ten lines enclose nine cells; the first one also closes the caption area of its column.
        for (int k = 0; k <= 9; ++k) {
            canvas->MoveTo(x0 + g.caption + k * g.cell, 0);
            canvas->LineTo(x0 + g.caption + k * g.cell, h - 1);
        }
    }
    if (!NowSearchMode) {
        ColScrollBar->Show();
        if (ColorScrollMax(DispColorPageMax) <= 0) ColScrollBar->Hide();
        // A page number outside the palette is refused by DisplayColorPage, so such a position
        // shows just the empty grid.
        for (int p = 0; p < kColorPositions; ++p) DisplayColorPage(p, ColorDispPage[p], &strip);
    } else if (ColorSearchCnt > 0) {
        // The count is clamped because it limits the index into ColorDispPage in the loop below.
        const int pages = std::clamp(ColorPageCnt, 0, kPalettePages);
        for (int p = 0; p < std::min(pages, kColorPositions); ++p)
            if (ColorDispPage[p] >= 0) DisplayColorPage(p, ColorDispPage[p], &strip);
        const int c = ColorScrollMax(pages);
        if (c > 0) {
            ColScrollBar->SetMax(c);
            ColScrollBar->Show();
        } else {
            ColScrollBar->Hide();
        }
    }
}

// Works out where the worn colour or texture lies, sets the bar and calls its handler, which
// redraws the strip. Search results are left in place in the colour modes.
void TMf::ScrollToWornMaterial(const SETDATA& record, const WornMaterial& worn)
{
    const bool colorLike = IsColorLikeMode(NowColTexMode);
    if (colorLike) {
        const bool colorSet = NowColTexMode == kModeColor ? record.MaterialColorFlag : record.IvraGlazingColFlag;
        if (!colorSet || NowSearchMode) return;
        // A named variable is needed because the scroll handler takes its position by reference.
        int position = ColorScrollTarget(record.SelColPage, DispColorPageMax);
        ColScrollBar->SetPosition(position);
        ColScrollBarScroll(ColScrollBar, scPosition, position);
    } else if (NowColTexMode == kModeTexture || NowColTexMode == kModeGroundPanel) {
        const QString name = WornTextureName(NowColTexMode, worn);
        const bool textureSet = NowColTexMode == kModeTexture ? record.MaterialReadFlag : record.IvraGroundTexFlag;
        if (!textureSet) return;
        int found = -1;
        for (int i = 0; i < SearchTexPageCnt && i < int(SearchTexPage.size()); ++i) {
            const int entry = SearchTexPage[std::size_t(i)];
            // Names are compared exactly and the first match wins; found stays -1 when the texture
            // is not listed, and TextureScrollTarget receives that value.
            if (entry >= 0 && entry < ListBoxMat->Count() && ListBoxMat->Strings(entry) == name) {
                found = i;
                break;
            }
        }
        int position = TextureScrollTarget(found, SearchTexPageCnt, TexDispMax);
        TexScrollBar->SetPosition(position);
        TexScrollBarScroll(TexScrollBar, scPosition, position);
    }
}

// Fills one page's box in the grid. Positions run down the columns: position 7 lies in column 2,
// row 1, between the first and second row borders.
void TMf::DisplayColorPage(int iPosition, int iPage, TBitmap* Bitmap)
{
    if (!Bitmap || iPosition < 0 || iPosition >= kPalettePages || iPage < 0 || iPage >= kPalettePages) return;
    if (OperGroup < 0 || OperGroup >= kPaletteGroups) return;
    // The geometry is computed afresh from DisplayRatio, so it agrees with the grid as long as the
    // ratio does not change between the two.
    const StripGeometry g = MakeStripGeometry(DisplayRatio);
    const int a = g.cell;
    const int column = iPosition / 3;
    const int row = iPosition % 3;
    const int x0 = column * ColorColumnWidth(g) + g.caption + 1;
    const int top = row == 0 ? 1 : DisplayColLine[row - 1] + 1;
    const int bottom = DisplayColLine[row];
    TCanvas* canvas = Bitmap->Canvas();
    canvas->Font.SetSize(g.fontHeight);

    const SELCOL& page = SelCol[OperGroup][iPage];
    const WornMaterial worn = WornBy(CurrentRecord(*this), false);
    const TBitmap* none = ColSearchNoneImage ? ColSearchNoneImage->Picture()->Bitmap() : nullptr;
    for (int i = 0; i < kPaletteCells; ++i) {
        const int x = x0 + i * a;
        canvas->Brush.Style = bsSolid;
        canvas->Brush.Color = page.Enable[i] ? page.Color[i] : kDisabledCell;
        // FillRect leaves out the right and bottom edge. With cell width 20 the fill covers 19
        // columns and the grid line in the twentieth survives.
        canvas->FillRect(Rect(x, top, x + a - 1, bottom));
        if (NowSearchMode && none && !none->Empty()) {
            bool hit = false;
            // A cell is a hit when both page and cell number match the same search result.
            for (int j = 0; j < std::min(ColorSearchCnt, kPalettePages) && !hit; ++j)
                hit = ColorSearchPage[j] == ColorDispPage[iPosition] &&
                      ColorSearchNumb[j] == i;
            if (!hit) {
                // The cover picture is cut to the cell, so a larger one cannot paint over the
                // neighbouring cells.
                const int w = std::min(a - 1, none->Width());
                const int h = std::min(bottom - top, none->Height());
                if (w > 0 && h > 0)
                    canvas->CopyRect(Rect(x, top, x + w, bottom), none->Canvas(), Rect(0, 0, w, h));
            }
        }
        // The mark is drawn after the fill and the search cover, which would otherwise hide it.
        if (page.Enable[i] && ColorCellInUse(worn, iPage, i)) DrawInUseMark(canvas, ColorClickImage, x + 5, top + 10);
        if (!page.Enable[i] && !NowSearchMode) {
            canvas->Brush.Style = bsClear;
            canvas->Font.Color = clBlack;
            canvas->TextOut(x + 3, top + 6, QString::fromUtf16(u"空"));
        }
    }
    canvas->Brush.Style = bsClear;
    canvas->Font.Color = clBlack;
    // Subtracting the caption width leads back from the first cell to the caption area left of it.
    canvas->TextOut(x0 - g.caption + 6, top + 7, ColorPageCaption(iPage));
    canvas->Brush.Style = bsSolid;
}

bool TMf::DisplayTexturePage(UnicodeString usFileName, int iWidth, int iHeight, TBitmap* Bitmap, bool bViewWrite)
{
    const QString ext = UpperCase(ExtractFileExt(usFileName));
    // Another file type counts as handled without a picture, so true does not prove that the
    // bitmap was filled.
    if (ext != u".BMP" && ext != u".JPG") return true;
    if (!Bitmap || !PFileAc || iWidth <= 0 || iHeight <= 0) return false;
    Bitmap->SetSize(iWidth, iHeight);
    if (ext == u".BMP") return PFileAc->MaterialViewBMPLoadFromFile(usFileName, iWidth, iHeight, Bitmap, bViewWrite);
    return PFileAc->MaterialViewJPGLoadFromFile(usFileName, iWidth, iHeight, Bitmap, bViewWrite);
}

void TMf::ColScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    // One scroll step moves a whole column of three pages, so position 2 starts at page 6.
    const int first = ScrollPos * 3;
    if (NowSearchMode) {
        const int pages = std::clamp(ColorPageCnt, 0, kPalettePages);
        // Positions past the last hit get -1 and are skipped in drawing: with 7 pages and scroll
        // position 1, positions 0 to 3 show hits 3 to 6 and the rest are empty.
        for (int i = 0; i < pages; ++i)
            ColorDispPage[i] = first + i >= 0 && first + i < pages ? ColorDispPageSearch[first + i] : -1;
    } else {
        // The numbers may run past the last palette page here, since DisplayColorPage checks them.
        for (int i = 0; i < kPalettePages; ++i) ColorDispPage[i] = first + i;
    }
    if (SimPanel && SimPanel->Visible()) DisplayColTexImage(false);
}

void TMf::TexScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)
{
    // No check is needed here, because the redraw clamps the value to the current list.
    TexturePageTop = ScrollPos;
    DisplayColTexImage(false);
}
