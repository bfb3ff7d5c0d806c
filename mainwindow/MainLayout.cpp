// Placement of the main window's controls from their design coordinates.

#include "mainwindow/Main.h"
#include "mainwindow/MainLayout.h"

#include "common/ImageGeometry.h"

// Fits a picture of the design's proportions into the client area, then uses one scale to move and
// size the controls of the three screens. PlaceMainWindowControls builds a DesignPlacement, which
// computes the fit and captures some sizes, and hands it to one method per screen and a final
// painting step. Scaling goes through the form's GetPositionDisplayRatio and shifting through its
// DisplayLeft and DisplayTop, so these must be current before a layout starts. Design sizes are
// read from the live controls that the layout then resizes, so many reads must come before the
// matching resize.
MainImageFit FitMainImage(int clientWidth, int clientHeight)
{
    MainImageFit fit;
    // A client area without width or height gives back the default-constructed fit, so neither
    // division result nor ratio is computed from it.
    if (clientWidth <= 0 || clientHeight <= 0) return fit;
    // Height the picture would have at full client width. The product is formed in long long so it
    // can't overflow int, and the quotient is truncated.
    const int h = int(static_cast<long long>(clientWidth) * kDesignHeight / kDesignWidth);
    // Room is left above and below, so width is the limit. With a 16:9 design and a 1600 x 1200
    // client, h is 900 and top is 600 - 450 = 150. A 2000 x 900 client gives h = 1125 and takes
    // the other branch: width 1600, left 200. An exact match also goes there, with both margins 0.
    if (h < clientHeight) {
        fit.width = clientWidth;
        fit.height = h;
        // Taken from the truncated height, so the ratio matches the pixels really covered.
        fit.ratio = double(fit.height) / kDesignHeight;
        fit.left = 0;
        fit.top = clientHeight / 2 - fit.height / 2;
    } else {
        fit.height = clientHeight;
        fit.width = int(static_cast<long long>(clientHeight) * kDesignWidth / kDesignHeight);
        fit.ratio = double(fit.width) / kDesignWidth;
        fit.left = clientWidth / 2 - fit.width / 2;
        fit.top = 0;
    }
    return fit;
}

// Design lengths scaled to the layout ratio, and where controls go.
struct TMf::DesignPlacement {
    explicit DesignPlacement(TMf& form)
        : mf(form),
          fit(FitMainImage(form.MainImage->Width(), form.MainImage->Height())),
          selectBackSize{form.SelectBackUpBtn->Width(), form.SelectBackUpBtn->Height()},
          colorSize{form.ColorUpBtn->Width(), form.ColorUpBtn->Height()},
          patternRegistSize{form.PatternRegistUpBtn->Width(), form.PatternRegistUpBtn->Height()},
          simSaveSize{form.SimSaveUpBtn->Width(), form.SimSaveUpBtn->Height()}
    {
    }
    TMf& mf;
    // Only width and height are read by the placement methods; the margins they apply are the
    // form's DisplayLeft and DisplayTop.
    MainImageFit fit;
    // Design sizes of the families that share one, taken before any member
    // is rescaled.
    TSize selectBackSize;
    // Also the size of the Texture, IvraGround and IvraGlazing families.
    TSize colorSize;
    TSize patternRegistSize;
    // Shared by the save, print and return buttons of the simulation screen.
    TSize simSaveSize;

    int r(int n) const { return mf.GetPositionDisplayRatio(n); }
    // On one of the full-window panels: scaled and shifted by the margins.
    void place(TControl* c, int x, int y) const
    {
        // The margin is in real pixels and is added after scaling; adding it to x first would
        // scale it too.
        c->SetLeft(r(x) + mf.DisplayLeft);
        c->SetTop(r(y) + mf.DisplayTop);
    }
    // Inside a panel: scaled only.
    void placeIn(TControl* c, int x, int y) const
    {
        c->SetLeft(r(x));
        c->SetTop(r(y));
    }
    // A picture button and its holders at the scaled design size of
    // `design` (the family's first member as designed).
    void size(std::initializer_list<TImage*> images, const TImage* design) const
    {
        // Both lengths are fixed before the loop because design is usually one of the images. Read
        // inside the loop, a width of 100 at ratio 0.5 would give 50 for the members up to design
        // and 25 for those after it.
        const int w = r(design->Width());
        const int h = r(design->Height());
        for (TImage* image : images) mf.TImageResize(image, w, h);
    }
    // For families measured by another family's member. The size is a copy taken at construction,
    // so it still holds the design value after that member has been resized.
    void sizeAs(std::initializer_list<TImage*> images, TSize design) const
    {
        for (TImage* image : images) mf.TImageResize(image, r(design.cx), r(design.cy));
    }
};

void TMf::PlaceMainWindowControls()
{
    // Must be built before the first Place call, since its constructor measures controls that
    // those calls rescale.
    const DesignPlacement d(*this);
    PlaceStartPicture(d);
    PlaceSelectScreen(d);
    PlaceSimScreen(d);
    PlacePrintScreen(d);
    // Comes after the placing steps because it copies pictures from holders they resize and fills
    // buttons they size.
    PaintButtonFaces(d);
    // Hooks into the other screens.
    ResetPrintViewShape(PrintType);
    // The two redraws are skipped for hidden panels, while the shape reset before them runs
    // regardless.
    if (PrintPanel->Visible()) DisplayPrintImage(PrintType);
    if (SimPanel->Visible()) DisplaySimTypePanel();
}

// The start picture and the three screens' backgrounds.
void TMf::PlaceStartPicture(const DesignPlacement& d)
{
    TCanvas* start = MainImage->Canvas();
    // Set before the stretch below: this mode drops surplus pixel lines when shrinking instead of
    // blending them.
    start->SetStretchBltMode(COLORONCOLOR);
    if (!InitImage->Picture()->Bitmap()->Empty())
        start->StretchDraw(Rect(DisplayLeft, DisplayTop, DisplayLeft + d.fit.width, DisplayTop + d.fit.height),
                           InitImage->Picture()->Bitmap());
    // Each pair holds the background shown and the image with its design picture.
    const std::pair<TImage*, TImage*> backgrounds[] = {
        {SelectBackImage, SelectInitImage}, {SimBackImage, SimInitImage}, {PrintBackImage, PrintInitImage}};
    for (const auto& [back, design] : backgrounds) {
        back->SetBounds(DisplayLeft, DisplayTop, d.fit.width, d.fit.height);
        // Resizing the control is not enough: its bitmap needs the same pixel size for the
        // stretched copy to fill it.
        back->Picture()->Bitmap()->SetSize(d.fit.width, d.fit.height);
        TImageStretchCopy(back, design);
        back->SendToBack();
    }
    // Spans the whole client area, margins included, which is why children get DisplayLeft and
    // DisplayTop added. PlaceSelectScreen reads this width to centre the grid, so it must be set
    // first.
    SelectPanel->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

// Selection screen: the album grid and its buttons.
void TMf::PlaceSelectScreen(const DesignPlacement& d)
{
    const int gridW = d.r(1234);
    const int gridH = d.r(857);
    // Centres the grid in the width to the right of a 374-unit strip. Unscaled and with a panel
    // 1920 wide, that is 773 - 617 + 374 = 530 before DisplayLeft.
    SelectBasePanel->SetBounds((SelectPanel->Width() - d.r(374)) / 2 - gridW / 2 + d.r(374) + DisplayLeft,
                               d.r(26) + DisplayTop, gridW, gridH);
    // Three columns share what two gaps leave, and two rows what one gap leaves. Unscaled, a cell
    // is (1234 - 46) / 3 = 396 by (857 - 27) / 2 = 415. Pixels lost to the integer division stay
    // empty at the right and bottom edges.
    const int cellW = (gridW - 2 * d.r(23)) / 3;
    const int cellH = (gridH - d.r(27)) / 2;
    TPanel* outs[] = {SelectPanelOut0, SelectPanelOut1, SelectPanelOut2,
                      SelectPanelOut3, SelectPanelOut4, SelectPanelOut5};
    TPanel* cells[] = {SelectPanel0, SelectPanel1, SelectPanel2, SelectPanel3, SelectPanel4, SelectPanel5};
    TImage* cellImages[] = {SelectImage0, SelectImage1, SelectImage2, SelectImage3, SelectImage4, SelectImage5};
    TLabel* cellLabels[] = {SelectLabel0, SelectLabel1, SelectLabel2, SelectLabel3, SelectLabel4, SelectLabel5};
    for (int i = 0; i < 6; ++i) {
        const int col = i % 3;
        const int row = i / 3;
        // Cells run row by row. Unscaled, i = 4 is column 1, row 1, at left 419 and top 442.
        outs[i]->SetBounds(col * (cellW + d.r(23)), row * (cellH + d.r(27)), cellW, cellH);
        // The 6-pixel inset is not scaled.
        cells[i]->SetBounds(3, 3, cellW - 6, cellH - 6);
        // The label takes its height from the bottom of the inset area and the image gets the
        // rest: unscaled, 415 - 6 - 30 = 379, which is also the label's top.
        const int labelH = d.r(30);
        cellImages[i]->SetBounds(0, 0, cellW - 6, cellH - 6 - labelH);
        cellLabels[i]->SetBounds(0, cellH - 6 - labelH, cellW - 6, labelH);
    }
    d.place(SelectBackBtn, 976, 925);
    d.sizeAs({SelectBackBtn, SelectBackUpBtn, SelectBackActBtn, SelectBackDownBtn}, d.selectBackSize);
    d.place(SelectNextBtn, 1169, 925);
    d.sizeAs({SelectNextBtn, SelectNextUpBtn, SelectNextActBtn, SelectNextDownBtn}, d.selectBackSize);
    // Not scaled.
    FileDeleteBtn->SetBounds(42, Height() - 200, FileDeleteUpBtn->Width(), FileDeleteUpBtn->Height());
    d.place(WebUploadBtn, 81, 620);
    d.size({WebUploadBtn, TolvexViewerSettingUpBtn, TolvexViewerSettingDownBtn}, TolvexViewerSettingUpBtn);
    d.place(SettingBtn, 291, 932);
    d.size({SettingBtn}, SettingBtn);
    d.place(StockroomBtn, 255, 972);
    d.size({StockroomBtn}, StockroomBtn);
    d.place(SelectReturnBtn, 139, 825);
    d.size({SelectReturnBtn, SelectReturnUpBtn, SelectReturnActBtn, SelectReturnDownBtn}, SelectReturnUpBtn);
    // The panel's width stays 324 pixels at any ratio. The scroll bar adds the same unscaled 324
    // to its left, so the two keep touching; change both together.
    SelectTypePanel->SetBounds(d.r(40) + DisplayLeft, d.r(60) + DisplayTop, 324, d.r(540));
    SelectTypeScrollBar->SetBounds(d.r(40) + DisplayLeft + 324, d.r(60) + DisplayTop, d.r(18), d.r(540));
    d.place(ScrollTopImage, 370, 30);
    d.size({ScrollTopImage}, ScrollTopImage);
    d.place(ScrollBottomImage, 370, 600);
    d.size({ScrollBottomImage}, ScrollBottomImage);
}

// Simulation screen: the strip, search, tree and the command buttons.
void TMf::PlaceSimScreen(const DesignPlacement& d)
{
    ColTexPanel->SetLeft(d.r(386) + DisplayLeft);
    ColTexPanel->SetTop(d.r(867) + DisplayTop + 1);
    // The strip and its scroll bars keep their designed lefts inside the
    // panel at every size; the strip's redraw sets only their widths and tops.
    ColTexImage->SetLeft(1);
    ColScrollBar->SetLeft(2);
    TexScrollBar->SetLeft(2);
    EstimateViewerBtn->SetBounds(10, 5, 90, 20);  // pixels, not scaled
    // The Ivra pair uses the same two spots as the colour and texture pair, so moving one pair
    // means moving the other.
    d.place(ColorBtn, 15, 528);
    d.place(TextureBtn, 189, 528);
    d.place(IvraGroundBtn, 15, 528);
    d.place(IvraGlazingBtn, 189, 528);
    // The first list spells out its type because the loop can't deduce an element type from bare
    // nested braces.
    for (auto family : {std::initializer_list<TImage*>{ColorBtn, ColorUpBtn, ColorActBtn, ColorDownBtn},
                        {TextureBtn, TextureUpBtn, TextureActBtn, TextureDownBtn},
                        {IvraGroundBtn, IvraGroundUpBtn, IvraGroundActBtn, IvraGroundDownBtn},
                        {IvraGlazingBtn, IvraGlazingUpBtn, IvraGlazingActBtn, IvraGlazingDownBtn}})
        d.sizeAs(family, d.colorSize);
    d.place(EditBtn, 293, 659);
    d.size({EditBtn, EditUpBtn, EditActBtn, EditDownBtn}, EditUpBtn);
    d.place(TextureWebBtn, 116, 659);
    // Uses the holder's design size, so it has to stand before the call below, which rescales
    // button and holder alike.
    TextureWebBtn->Picture()->Bitmap()->SetSize(TextureWebUpBtn->Width(), TextureWebUpBtn->Height());
    d.size({TextureWebBtn, TextureWebUpBtn, TextureWebActBtn, TextureWebDownBtn}, TextureWebUpBtn);
    d.place(SimSearchPanel, 15, 714);
    // Measures SimSearchImage while it still has its design size; it is itself resized further
    // down.
    SimSearchPanel->SetWidth(d.r(SimSearchImage->Width()));
    SimSearchPanel->SetHeight(d.r(SimSearchImage->Height()));
    d.placeIn(SimSearchColorImage, 2, 1);
    d.placeIn(SimSearchTextureImage, 2, 1);
    d.size({SimSearchColorImage, SimSearchTextureImage}, SimSearchColorImage);
    // Covers the colour image less one pixel of height, reading its already scaled bounds, so it
    // must follow the placing and sizing above.
    SimSearchEdit->SetBounds(SimSearchColorImage->Left(), SimSearchColorImage->Top(), SimSearchColorImage->Width(),
                             SimSearchColorImage->Height() - 1);
    d.placeIn(SimSearchImage, 0, 0);
    d.size({SimSearchImage}, SimSearchImage);
    SimSearchImage->SendToBack();
    // Both buttons get the same position, one pixel right of the search field, but each scales
    // from its own design size.
    for (TImage* button : {SimSearchGoImage, SimSearchStopImage}) {
        button->SetLeft(SimSearchColorImage->Left() + SimSearchColorImage->Width() + 1);
        button->SetTop(SimSearchColorImage->Top());
        d.size({button}, button);
    }
    d.place(SimTextureTreePanel, 15, 745);
    // Reads FolderTransparentImage before it is rescaled two lines on. The folder image, scroll
    // image and outer panel then follow TreePanel's finished size.
    TreePanel->SetBounds(0, 0, d.r(FolderTransparentImage->Width()), d.r(FolderTransparentImage->Height()));
    FolderImage->SetBounds(0, 0, TreePanel->Width(), TreePanel->Height());
    d.size({FolderTransparentImage}, FolderTransparentImage);
    TreeScrollImage->SetBounds(TreePanel->Width() + d.r(2), 0, d.r(18), TreePanel->Height());
    // Unscaled, the scroll image starts 2 past the tree and is 18 wide, so the extra 4 covers that
    // gap and leaves 2 free on the right.
    SimTextureTreePanel->SetWidth(TreePanel->Width() + TreeScrollImage->Width() + d.r(4));
    SimTextureTreePanel->SetHeight(TreePanel->Height() + d.r(4));
    d.place(SimImageCopyBtn, 1803, 240);
    d.size({SimImageCopyBtn, SimImageCopyUpBtn, SimImageCopyActBtn, SimImageCopyDownBtn}, SimImageCopyUpBtn);
    d.place(SimImageClearBtn, 1845, 240);
    d.size({SimImageClearBtn, SimImageClearUpBtn, SimImageClearActBtn, SimImageClearDownBtn}, SimImageClearUpBtn);
    d.place(PatternRegistBtn, 1785, 290);
    d.place(EstimateViewBtn, 1785, 340);
    d.place(FullScreenBtn, 1785, 390);
    for (auto family : {std::initializer_list<TImage*>{PatternRegistBtn, PatternRegistUpBtn, PatternRegistActBtn,
                                                         PatternRegistDownBtn},
                        {EstimateViewBtn, EstimateViewUpBtn, EstimateViewActBtn, EstimateViewDownBtn},
                        {FullScreenBtn, FullScreenUpBtn, FullScreenActBtn, FullScreenDownBtn}})
        d.sizeAs(family, d.patternRegistSize);
    d.place(SimSaveBtn, 1785, 472);
    d.place(SimImagePrintBtn, 1785, 584);
    d.place(SimReturnBtn, 1785, 696);
    for (auto family : {std::initializer_list<TImage*>{SimSaveBtn, SimSaveUpBtn, SimSaveActBtn, SimSaveDownBtn},
                        {SimImagePrintBtn, SimImagePrintUpBtn, SimImagePrintActBtn, SimImagePrintDownBtn},
                        {SimReturnBtn, SimReturnUpBtn, SimReturnActBtn, SimReturnDownBtn}})
        d.sizeAs(family, d.simSaveSize);
}

// Print screen: layout choice and its buttons, and the pattern holders.
void TMf::PlacePrintScreen(const DesignPlacement& d)
{
    d.place(PrintLayoutFormImage, 66, 487);
    d.size({PrintLayoutFormImage, PrintLayoutFormUpImage, PrintLayoutFormActImage, PrintLayoutFormDownImage},
         PrintLayoutFormUpImage);
    // The first entry of a row is the control that gets a position; the other three are holders
    // that are only resized.
    TImage* layouts[10][4] = {
        {PrintLayout1Image, PrintLayout1UpImage, PrintLayout1ActImage, PrintLayout1DownImage},
        {PrintLayout2Image, PrintLayout2UpImage, PrintLayout2ActImage, PrintLayout2DownImage},
        {PrintLayout3Image, PrintLayout3UpImage, PrintLayout3ActImage, PrintLayout3DownImage},
        {PrintLayout4Image, PrintLayout4UpImage, PrintLayout4ActImage, PrintLayout4DownImage},
        {PrintLayout5Image, PrintLayout5UpImage, PrintLayout5ActImage, PrintLayout5DownImage},
        {PrintLayout6Image, PrintLayout6UpImage, PrintLayout6ActImage, PrintLayout6DownImage},
        {PrintLayout7Image, PrintLayout7UpImage, PrintLayout7ActImage, PrintLayout7DownImage},
        {PrintLayout8Image, PrintLayout8UpImage, PrintLayout8ActImage, PrintLayout8DownImage},
        {PrintLayout9Image, PrintLayout9UpImage, PrintLayout9ActImage, PrintLayout9DownImage},
        {PrintLayout10Image, PrintLayout10UpImage, PrintLayout10ActImage, PrintLayout10DownImage},
    };
    // Measured once before the loop, which resizes this very image on its first pass. All ten
    // layouts take this size.
    const int layoutW = d.r(PrintLayout1UpImage->Width());
    const int layoutH = d.r(PrintLayout1UpImage->Height());
    for (int n = 0; n < 10; ++n) {
        // Nine buttons form a 3 x 3 grid, so n = 4 stands at 126, 235. The tenth stands alone at
        // 10, 461, one row step of 113 below the third row.
        const int x = n < 9 ? 10 + (n % 3) * 116 : 10;
        const int y = n < 9 ? 122 + (n / 3) * 113 : 461;
        d.place(layouts[n][0], x, y);
        for (TImage* image : layouts[n]) TImageResize(image, layoutW, layoutH);
    }
    for (int p = 0; p < 4; ++p) {
        // Row p stands at 554 + 47 p design units, scaled as one length.
        PrintLayoutSelectPanel[p]->SetBounds(d.r(4) + DisplayLeft, d.r(554 + 47 * p) + DisplayTop, 9 * d.r(39),
                                             d.r(39));
        for (int b = 0; b < 9; ++b) PrintLayoutSelectBtn[p][b]->SetBounds(b * d.r(39), 0, d.r(39), d.r(39));
    }
    for (int i = 0; i < 9; ++i) {
        // The ninth holder is lower than the others, 24 units instead of 39.
        const int h = i < 8 ? d.r(39) : d.r(24);
        for (TImage* holder : {SimPtnUpBtn[i], SimPtnDownBtn[i]}) TImageResize(holder, d.r(39), h);
        TImageResize(SimPtnActBtn[i], d.r(39), h);
        // This family is resized only for the first eight indexes.
        if (i < 8) TImageResize(SimPtnYelBtn[i], d.r(39), h);
    }
    d.place(PrintReturnImage, 117, 810);
    d.size({PrintReturnImage, PrintReturnUpImage, PrintReturnActImage, PrintReturnDownImage}, PrintReturnUpImage);
    d.place(PrintOutImage, 976, 902);
    d.size({PrintOutImage, PrintOutUpImage, PrintOutActImage, PrintOutDownImage}, PrintOutUpImage);
}

// Faces of the picture buttons and of the print layout choice.
void TMf::PaintButtonFaces(const DesignPlacement& d)
{
    SetSimExtBtn(EstimateViewerBtn, QStringLiteral("概算ﾋﾞｭｰｱ ON"), false, true);
    const std::pair<TImage*, TImage*> faces[] = {
        {TextureWebBtn, TextureWebUpBtn},       {EditBtn, EditUpBtn},
        {SimImageCopyBtn, SimImageCopyUpBtn},   {SimImageClearBtn, SimImageClearUpBtn},
        {PatternRegistBtn, PatternRegistUpBtn}, {EstimateViewBtn, EstimateViewUpBtn},
        {FullScreenBtn, FullScreenUpBtn},       {SimSaveBtn, SimSaveUpBtn},
        {SimImagePrintBtn, SimImagePrintUpBtn}, {SimReturnBtn, SimReturnUpBtn}};
    // Shows the Up picture as the initial face, taken from the holder after its resize so that it
    // fits the button.
    for (const auto& [button, holder] : faces) button->Picture()->Assign(holder->Picture());
    for (auto& row : PrintLayoutSelectBtn)
        for (TImage* button : row) {
            TCanvas* canvas = button->Canvas();
            canvas->Brush.Style = bsSolid;
            // The three colour bytes are equal, so this is a dark grey in either byte order.
            canvas->Brush.Color = 0x373737;
            // Same scaled 39-unit square that PlacePrintScreen gave the button, so the fill covers
            // it fully.
            canvas->FillRect(Rect(0, 0, d.r(39), d.r(39)));
        }
}
