// Placement of the main window's controls from their design coordinates.

#include "mainwindow/Main.h"
#include "mainwindow/MainLayout.h"

#include "model/ImageGeometry.h"

MainImageFit FitMainImage(int clientWidth, int clientHeight)
{
    MainImageFit fit;
    if (clientWidth <= 0 || clientHeight <= 0) return fit;
    const int h = int(static_cast<long long>(clientWidth) * kDesignHeight / kDesignWidth);
    if (h < clientHeight) {
        fit.width = clientWidth;
        fit.height = h;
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

void TMf::PlaceMainWindowControls()
{
    const auto r = [this](int n) { return GetPositionDisplayRatio(n); };
    const MainImageFit fit = FitMainImage(MainImage->Width(), MainImage->Height());
    // On one of the full-window panels: scaled and shifted by the margins.
    const auto place = [&](TControl* c, int x, int y) {
        c->SetLeft(r(x) + DisplayLeft);
        c->SetTop(r(y) + DisplayTop);
    };
    // Inside a panel: scaled only.
    const auto placeIn = [&](TControl* c, int x, int y) {
        c->SetLeft(r(x));
        c->SetTop(r(y));
    };
    // A picture button and its holders at the scaled design size of
    // `design` (the family's first member as designed).
    const auto size = [&](std::initializer_list<TImage*> images, const TImage* design) {
        const int w = r(design->Width());
        const int h = r(design->Height());
        for (TImage* image : images) TImageResize(image, w, h);
    };
    // Design sizes of the families that share one, taken before any member
    // is rescaled.
    const TSize selectBackSize{SelectBackUpBtn->Width(), SelectBackUpBtn->Height()};
    const TSize colorSize{ColorUpBtn->Width(), ColorUpBtn->Height()};
    const TSize patternRegistSize{PatternRegistUpBtn->Width(), PatternRegistUpBtn->Height()};
    const TSize simSaveSize{SimSaveUpBtn->Width(), SimSaveUpBtn->Height()};
    const auto sizeAs = [&](std::initializer_list<TImage*> images, TSize design) {
        for (TImage* image : images) TImageResize(image, r(design.cx), r(design.cy));
    };

    // Start picture and backgrounds.
    TCanvas* start = MainImage->Canvas();
    start->SetStretchBltMode(COLORONCOLOR);
    if (!InitImage->Picture()->Bitmap()->Empty())
        start->StretchDraw(Rect(DisplayLeft, DisplayTop, DisplayLeft + fit.width, DisplayTop + fit.height),
                           InitImage->Picture()->Bitmap());
    const std::pair<TImage*, TImage*> backgrounds[] = {
        {SelectBackImage, SelectInitImage}, {SimBackImage, SimInitImage}, {PrintBackImage, PrintInitImage}};
    for (const auto& [back, design] : backgrounds) {
        back->SetBounds(DisplayLeft, DisplayTop, fit.width, fit.height);
        back->Picture()->Bitmap()->SetSize(fit.width, fit.height);
        TImageStretchCopy(back, design);
        back->SendToBack();
    }
    SelectPanel->SetBounds(0, 0, ClientWidth(), ClientHeight());

    // Selection screen: the album grid.
    const int gridW = r(1234);
    const int gridH = r(857);
    SelectBasePanel->SetBounds((SelectPanel->Width() - r(374)) / 2 - gridW / 2 + r(374) + DisplayLeft,
                               r(26) + DisplayTop, gridW, gridH);
    const int cellW = (gridW - 2 * r(23)) / 3;
    const int cellH = (gridH - r(27)) / 2;
    TPanel* outs[] = {SelectPanelOut0, SelectPanelOut1, SelectPanelOut2,
                      SelectPanelOut3, SelectPanelOut4, SelectPanelOut5};
    TPanel* cells[] = {SelectPanel0, SelectPanel1, SelectPanel2, SelectPanel3, SelectPanel4, SelectPanel5};
    TImage* cellImages[] = {SelectImage0, SelectImage1, SelectImage2, SelectImage3, SelectImage4, SelectImage5};
    TLabel* cellLabels[] = {SelectLabel0, SelectLabel1, SelectLabel2, SelectLabel3, SelectLabel4, SelectLabel5};
    for (int i = 0; i < 6; ++i) {
        const int col = i % 3;
        const int row = i / 3;
        outs[i]->SetBounds(col * (cellW + r(23)), row * (cellH + r(27)), cellW, cellH);
        // The 6-pixel inset is not scaled.
        cells[i]->SetBounds(3, 3, cellW - 6, cellH - 6);
        const int labelH = r(30);
        cellImages[i]->SetBounds(0, 0, cellW - 6, cellH - 6 - labelH);
        cellLabels[i]->SetBounds(0, cellH - 6 - labelH, cellW - 6, labelH);
    }
    place(SelectBackBtn, 976, 925);
    sizeAs({SelectBackBtn, SelectBackUpBtn, SelectBackActBtn, SelectBackDownBtn}, selectBackSize);
    place(SelectNextBtn, 1169, 925);
    sizeAs({SelectNextBtn, SelectNextUpBtn, SelectNextActBtn, SelectNextDownBtn}, selectBackSize);
    // Not scaled.
    FileDeleteBtn->SetBounds(42, Height() - 200, FileDeleteUpBtn->Width(), FileDeleteUpBtn->Height());
    place(WebUploadBtn, 81, 620);
    size({WebUploadBtn, TolvexViewerSettingUpBtn, TolvexViewerSettingDownBtn}, TolvexViewerSettingUpBtn);
    place(SettingBtn, 291, 932);
    size({SettingBtn}, SettingBtn);
    place(StockroomBtn, 280, 986);
    size({StockroomBtn}, StockroomBtn);
    place(SelectReturnBtn, 139, 825);
    size({SelectReturnBtn, SelectReturnUpBtn, SelectReturnActBtn, SelectReturnDownBtn}, SelectReturnUpBtn);
    SelectTypePanel->SetBounds(r(40) + DisplayLeft, r(60) + DisplayTop, 324, r(540));
    SelectTypeScrollBar->SetBounds(r(40) + DisplayLeft + 324, r(60) + DisplayTop, r(18), r(540));
    place(ScrollTopImage, 370, 30);
    size({ScrollTopImage}, ScrollTopImage);
    place(ScrollBottomImage, 370, 600);
    size({ScrollBottomImage}, ScrollBottomImage);

    // Simulation screen.
    ColTexPanel->SetLeft(r(386) + DisplayLeft);
    ColTexPanel->SetTop(r(867) + DisplayTop + 1);
    // The strip and its scroll bars keep their designed lefts inside the
    // panel at every size; the strip's redraw sets only their widths and tops.
    ColTexImage->SetLeft(1);
    ColScrollBar->SetLeft(2);
    TexScrollBar->SetLeft(2);
    EstimateViewerBtn->SetBounds(10, 5, 90, 20);  // pixels, not scaled
    place(ColorBtn, 15, 528);
    place(TextureBtn, 189, 528);
    place(IvraGroundBtn, 15, 528);
    place(IvraGlazingBtn, 189, 528);
    for (auto family : {std::initializer_list<TImage*>{ColorBtn, ColorUpBtn, ColorActBtn, ColorDownBtn},
                        {TextureBtn, TextureUpBtn, TextureActBtn, TextureDownBtn},
                        {IvraGroundBtn, IvraGroundUpBtn, IvraGroundActBtn, IvraGroundDownBtn},
                        {IvraGlazingBtn, IvraGlazingUpBtn, IvraGlazingActBtn, IvraGlazingDownBtn}})
        sizeAs(family, colorSize);
    place(EditBtn, 293, 659);
    size({EditBtn, EditUpBtn, EditActBtn, EditDownBtn}, EditUpBtn);
    place(TextureWebBtn, 116, 659);
    TextureWebBtn->Picture()->Bitmap()->SetSize(TextureWebUpBtn->Width(), TextureWebUpBtn->Height());
    size({TextureWebBtn, TextureWebUpBtn, TextureWebActBtn, TextureWebDownBtn}, TextureWebUpBtn);
    place(SimSearchPanel, 15, 714);
    SimSearchPanel->SetWidth(r(SimSearchImage->Width()));
    SimSearchPanel->SetHeight(r(SimSearchImage->Height()));
    placeIn(SimSearchColorImage, 2, 1);
    placeIn(SimSearchTextureImage, 2, 1);
    size({SimSearchColorImage, SimSearchTextureImage}, SimSearchColorImage);
    SimSearchEdit->SetBounds(SimSearchColorImage->Left(), SimSearchColorImage->Top(), SimSearchColorImage->Width(),
                             SimSearchColorImage->Height() - 1);
    placeIn(SimSearchImage, 0, 0);
    size({SimSearchImage}, SimSearchImage);
    SimSearchImage->SendToBack();
    for (TImage* button : {SimSearchGoImage, SimSearchStopImage}) {
        button->SetLeft(SimSearchColorImage->Left() + SimSearchColorImage->Width() + 1);
        button->SetTop(SimSearchColorImage->Top());
        size({button}, button);
    }
    place(SimTextureTreePanel, 15, 745);
    TreePanel->SetBounds(0, 0, r(FolderTransparentImage->Width()), r(FolderTransparentImage->Height()));
    FolderImage->SetBounds(0, 0, TreePanel->Width(), TreePanel->Height());
    size({FolderTransparentImage}, FolderTransparentImage);
    TreeScrollImage->SetBounds(TreePanel->Width() + r(2), 0, r(18), TreePanel->Height());
    SimTextureTreePanel->SetWidth(TreePanel->Width() + TreeScrollImage->Width() + r(4));
    SimTextureTreePanel->SetHeight(TreePanel->Height() + r(4));
    place(SimImageCopyBtn, 1803, 240);
    size({SimImageCopyBtn, SimImageCopyUpBtn, SimImageCopyActBtn, SimImageCopyDownBtn}, SimImageCopyUpBtn);
    place(SimImageClearBtn, 1845, 240);
    size({SimImageClearBtn, SimImageClearUpBtn, SimImageClearActBtn, SimImageClearDownBtn}, SimImageClearUpBtn);
    place(PatternRegistBtn, 1785, 290);
    place(EstimateViewBtn, 1785, 340);
    place(FullScreenBtn, 1785, 390);
    for (auto family : {std::initializer_list<TImage*>{PatternRegistBtn, PatternRegistUpBtn, PatternRegistActBtn,
                                                         PatternRegistDownBtn},
                        {EstimateViewBtn, EstimateViewUpBtn, EstimateViewActBtn, EstimateViewDownBtn},
                        {FullScreenBtn, FullScreenUpBtn, FullScreenActBtn, FullScreenDownBtn}})
        sizeAs(family, patternRegistSize);
    place(SimSaveBtn, 1785, 472);
    place(SimImagePrintBtn, 1785, 584);
    place(SimReturnBtn, 1785, 696);
    for (auto family : {std::initializer_list<TImage*>{SimSaveBtn, SimSaveUpBtn, SimSaveActBtn, SimSaveDownBtn},
                        {SimImagePrintBtn, SimImagePrintUpBtn, SimImagePrintActBtn, SimImagePrintDownBtn},
                        {SimReturnBtn, SimReturnUpBtn, SimReturnActBtn, SimReturnDownBtn}})
        sizeAs(family, simSaveSize);

    // Print screen.
    place(PrintLayoutFormImage, 66, 487);
    size({PrintLayoutFormImage, PrintLayoutFormUpImage, PrintLayoutFormActImage, PrintLayoutFormDownImage},
         PrintLayoutFormUpImage);
    TImage* layouts[10][4] = {
#define TOLVEX_LAYOUT_ROW(n) {PrintLayout##n##Image, PrintLayout##n##UpImage, PrintLayout##n##ActImage, PrintLayout##n##DownImage},
        TOLVEX_LAYOUT_ROW(1) TOLVEX_LAYOUT_ROW(2) TOLVEX_LAYOUT_ROW(3) TOLVEX_LAYOUT_ROW(4) TOLVEX_LAYOUT_ROW(5)
        TOLVEX_LAYOUT_ROW(6) TOLVEX_LAYOUT_ROW(7) TOLVEX_LAYOUT_ROW(8) TOLVEX_LAYOUT_ROW(9) TOLVEX_LAYOUT_ROW(10)
#undef TOLVEX_LAYOUT_ROW
    };
    const int layoutW = r(PrintLayout1UpImage->Width());
    const int layoutH = r(PrintLayout1UpImage->Height());
    for (int n = 0; n < 10; ++n) {
        const int x = n < 9 ? 10 + (n % 3) * 116 : 10;
        const int y = n < 9 ? 122 + (n / 3) * 113 : 461;
        place(layouts[n][0], x, y);
        for (TImage* image : layouts[n]) TImageResize(image, layoutW, layoutH);
    }
    for (int p = 0; p < 4; ++p) {
        PrintLayoutSelectPanel[p]->SetBounds(r(4) + DisplayLeft, p * r(47) + r(554) + DisplayTop, 9 * r(39), r(39));
        for (int b = 0; b < 9; ++b) PrintLayoutSelectBtn[p][b]->SetBounds(b * r(39), 0, r(39), r(39));
    }
    for (int i = 0; i < 9; ++i) {
        const int h = i < 8 ? r(39) : r(24);
        for (TImage* holder : {SimPtnUpBtn[i], SimPtnDownBtn[i]}) TImageResize(holder, r(39), h);
        TImageResize(SimPtnActBtn[i], r(39), h);
        if (i < 8) TImageResize(SimPtnYelBtn[i], r(39), h);
    }
    place(PrintReturnImage, 117, 810);
    size({PrintReturnImage, PrintReturnUpImage, PrintReturnActImage, PrintReturnDownImage}, PrintReturnUpImage);
    place(PrintOutImage, 976, 902);
    size({PrintOutImage, PrintOutUpImage, PrintOutActImage, PrintOutDownImage}, PrintOutUpImage);

    // Button faces.
    SetSimExtBtn(EstimateViewerBtn, QStringLiteral("概算ﾋﾞｭｰｱ ON"), false, true);
    const std::pair<TImage*, TImage*> faces[] = {
        {TextureWebBtn, TextureWebUpBtn},       {EditBtn, EditUpBtn},
        {SimImageCopyBtn, SimImageCopyUpBtn},   {SimImageClearBtn, SimImageClearUpBtn},
        {PatternRegistBtn, PatternRegistUpBtn}, {EstimateViewBtn, EstimateViewUpBtn},
        {FullScreenBtn, FullScreenUpBtn},       {SimSaveBtn, SimSaveUpBtn},
        {SimImagePrintBtn, SimImagePrintUpBtn}, {SimReturnBtn, SimReturnUpBtn}};
    for (const auto& [button, holder] : faces) button->Picture()->Assign(holder->Picture());
    for (auto& row : PrintLayoutSelectBtn)
        for (TImage* button : row) {
            TCanvas* canvas = button->Canvas();
            canvas->Brush.Style = bsSolid;
            canvas->Brush.Color = 0x373737;
            canvas->FillRect(Rect(0, 0, r(39), r(39)));
        }

    // Hooks into the other screens.
    ResetPrintViewShape(PrintType);
    if (PrintPanel->Visible()) DisplayPrintImage(PrintType);
    if (SimPanel->Visible()) DisplaySimTypePanel();
}
