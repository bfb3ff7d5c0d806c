/*
 * Checks how the main form paints its picture buttons, reacts to presses and places its controls,
 * mostly by reading single pixels back from the bitmaps. The fixture starts a main form and gives
 * each test a 40 x 20 image to paint on, while the last four tests use the form's own controls.
 * Start leaves the form's timer disabled, so the tests make the ticks themselves. Many of the
 * pixels read lie right at the edge between two areas, so a frame that is one pixel too wide or
 * too narrow fails.
 */
#include "tests/mainwindow/MainFixture.h"

namespace {

TColor PixelOf(TImage* image, int x, int y)
{
    return image->Picture()->Bitmap()->Canvas()->Pixels(x, y);
}

class ImageButtonsTest : public MainFormTest {
protected:
    void SetUp() override
    {
        // The base SetUp installs the file access and Start creates the form and sets Mf, so both
        // have to run before an image can be built on Mf.
        MainFormTest::SetUp();
        Start();
        button_ = new TImage(Mf);
        button_->SetBounds(0, 0, 40, 20);
    }
    TImage* button_ = nullptr;
};

TEST_F(ImageButtonsTest, PaintedFacesByState)
{
    struct Case {
        int state;
        TColor frame, face;
    };
    // The states 3 and -1 expect one colour for frame and face, so the button looks flat there.
    const Case cases[] = {{BTN_ACT, 0x868686, 0x505050},
                          {BTN_UP, 0x868686, 0x505050},
                          {BTN_DOWN, 0x868686, 0x341F00},
                          {3, 0x262626, 0x262626},
                          {-1, 0x262626, 0x262626}};
    for (const Case& c : cases) {
        Mf->SetBtnColor(button_, c.state);
        // Frame: 2 pixels left and right, 1 top and bottom.
        EXPECT_EQ(PixelOf(button_, 0, 10), c.frame) << c.state;
        EXPECT_EQ(PixelOf(button_, 1, 10), c.frame) << c.state;
        // Of the 40 columns, 38 and 39 belong to the right frame, so this is its inner column.
        EXPECT_EQ(PixelOf(button_, 38, 10), c.frame) << c.state;
        EXPECT_EQ(PixelOf(button_, 20, 0), c.frame) << c.state;
        EXPECT_EQ(PixelOf(button_, 20, 19), c.frame) << c.state;
        // The first face pixel at the top left, after two frame columns and one frame row. The
        // last one at the bottom right is (40 - 3, 20 - 2) = (37, 18).
        EXPECT_EQ(PixelOf(button_, 2, 1), c.face) << c.state;
        EXPECT_EQ(PixelOf(button_, 37, 18), c.face) << c.state;
        EXPECT_EQ(PixelOf(button_, 20, 10), c.face) << c.state;
    }
}

TEST_F(ImageButtonsTest, CaptionStartsAt18PixelsInTheGivenColour)
{
    Mf->SetBtnColor(button_, BTN_UP);
    button_->SetBounds(0, 0, 200, 30);
    // Painted again because the bounds have changed since the first call: the face has to cover
    // 200 x 30 before the caption is drawn on it.
    Mf->SetBtnColor(button_, BTN_UP);
    Mf->SetSelectBtnName(button_, Point(200, 30), QStringLiteral("ＷＷＷ"), clWhite, false);
    // The search goes column by column from the left, so the first hit is the caption's leftmost
    // white pixel. If none is found, -1 stays and fails the lower limit below.
    int firstWhite = -1;
    for (int x = 0; x < 200 && firstWhite < 0; ++x)
        for (int y = 0; y < 30; ++y)
            if (PixelOf(button_, x, y) == clWhite) {
                firstWhite = x;
                break;
            }
    EXPECT_GE(firstWhite, 18);
    // The font may leave a few empty columns before the first glyph, so 18 to 23 are accepted.
    EXPECT_LT(firstWhite, 24);
    EXPECT_EQ(PixelOf(button_, 10, 15), 0x505050);  // left of the caption: face untouched
}

TEST_F(ImageButtonsTest, ExtensionToggleFaceBevelAndGreyCaption)
{
    button_->SetBounds(0, 0, 90, 20);
    Mf->SetSimExtBtn(button_, QString(), false, true);
    EXPECT_EQ(PixelOf(button_, 0, 0), 0x666666);
    EXPECT_EQ(PixelOf(button_, 1, 5), 0xE9F6CC);   // light left edge
    EXPECT_EQ(PixelOf(button_, 5, 1), 0xE9F6CC);   // light top edge
    // On a 90 x 20 button, column 88 and row 18 are one pixel inside the outer line, matching
    // column 1 and row 1 on the light side.
    EXPECT_EQ(PixelOf(button_, 88, 5), 0xA3AD88);  // dark right edge
    EXPECT_EQ(PixelOf(button_, 5, 18), 0xA3AD88);  // dark bottom edge
    EXPECT_EQ(PixelOf(button_, 45, 10), 0xB6BEA2);
    Mf->SetSimExtBtn(button_, QString(), true, false);
    EXPECT_EQ(PixelOf(button_, 45, 10), 0xD4DCC0);
    Mf->SetSimExtBtn(button_, QStringLiteral("ＯＮ"), true, false);
    bool grey = false;
    // Where the glyphs fall depends on the font, so one pixel of exactly the grey is enough, and
    // both loops stop at it.
    for (int x = 0; x < 90 && !grey; ++x)
        for (int y = 0; y < 20 && !grey; ++y) grey = PixelOf(button_, x, y) == 0x999999;
    EXPECT_TRUE(grey);
}

TEST_F(ImageButtonsTest, ResizeResamplesThePicture)
{
    // The pointer is taken once and read again after the resize, so the resize has to work on this
    // same bitmap.
    TBitmap* bitmap = button_->Picture()->Bitmap();
    bitmap->SetSize(4, 2);
    bitmap->Canvas()->Brush.Color = 0x0000FF;
    bitmap->Canvas()->FillRect(Rect(0, 0, 2, 2));
    bitmap->Canvas()->Brush.Color = 0x00FF00;
    bitmap->Canvas()->FillRect(Rect(2, 0, 4, 2));
    button_->SetBounds(0, 0, 4, 2);
    Mf->TImageResize(button_, 8, 4);
    EXPECT_EQ(button_->Width(), 8);
    EXPECT_EQ(bitmap->Width(), 8);
    EXPECT_EQ(bitmap->Height(), 4);
    // At twice the size, target column x comes from source column x / 2: column 3 still reads
    // source 1 and column 4 already reads source 2. Exact colours on both sides show that nothing
    // is blended at the border.
    EXPECT_EQ(PixelOf(button_, 0, 0), 0x0000FF);
    EXPECT_EQ(PixelOf(button_, 3, 3), 0x0000FF);
    EXPECT_EQ(PixelOf(button_, 4, 0), 0x00FF00);
    EXPECT_EQ(PixelOf(button_, 7, 3), 0x00FF00);
}

TEST_F(ImageButtonsTest, PressAndReleaseProtocol)
{
    TImage* up = Mf->SimReturnUpBtn;
    TImage* down = Mf->SimReturnDownBtn;
    TImage* button = Mf->SimReturnBtn;
    int runs = 0;
    // A press of another button alone does nothing.
    Mf->PictureButtonDown(button, down, TShiftState(ssRight));
    EXPECT_TRUE(Mf->TimerFlag);
    // TimerFlag is still set, so no press is pending: the release returns false and leaves the
    // command alone.
    EXPECT_FALSE(Mf->PictureButtonUp(button, up, [&] { ++runs; }));
    EXPECT_EQ(runs, 0);
    // Left press: the flag clears and the held-down picture shows.
    Mf->PictureButtonDown(button, down, TShiftState(ssLeft));
    EXPECT_FALSE(Mf->TimerFlag);
    EXPECT_EQ(button->Picture()->Bitmap()->Image(), down->Picture()->Bitmap()->Image());
    // The timer does nothing meanwhile.
    Mf->MainPanelFlag = false;
    Mf->TimerTimer(Mf);
    EXPECT_FALSE(Mf->MainPanelFlag);
    Mf->MainPanelFlag = true;
    // The release runs the command once, restores the picture and the flag.
    EXPECT_TRUE(Mf->PictureButtonUp(button, up, [&] {
        // The command runs while the flag is still clear, so the flag may be set again only after
        // the command has returned.
        ++runs;
        EXPECT_FALSE(Mf->TimerFlag);
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(button->Picture()->Bitmap()->Image(), up->Picture()->Bitmap()->Image());
    // A second release has no press to go with it, so the command must not run twice.
    EXPECT_FALSE(Mf->PictureButtonUp(button, up, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(ImageButtonsTest, OutlineMarchesOnePointPerTick)
{
    TPoint points[7];
    for (int i = 0; i < 7; ++i) points[i] = Point(i, 0);
    Mf->SimImage->SetBounds(0, 0, 10, 2);
    Mf->SimImage->Picture()->Bitmap()->SetSize(10, 2);
    Mf->DLinePt = points;
    Mf->DLineCnt = 7;
    Mf->GSignal = 0;
    Mf->SignalDisplay();
    // Phase 0: points 0-2 black, 3-5 white, 6 black.
    const TColor expected0[7] = {clBlack, clBlack, clBlack, clWhite, clWhite, clWhite, clBlack};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PixelOf(Mf->SimImage, i, 0), expected0[i]) << i;
    // The phase runs from 0 to 5, and each call draws with the current phase before moving it on.
    // In phase 1 the black run covers points 1 to 3, so point 0 turns white.
    EXPECT_EQ(Mf->GSignal, 1);
    Mf->SignalDisplay();
    EXPECT_EQ(PixelOf(Mf->SimImage, 0, 0), clWhite);
    EXPECT_EQ(PixelOf(Mf->SimImage, 1, 0), clBlack);
    EXPECT_EQ(PixelOf(Mf->SimImage, 3, 0), clBlack);
    // Two calls have brought the phase to 2; four more take it through 3, 4 and 5 back to 0.
    for (int t = 0; t < 4; ++t) Mf->SignalDisplay();
    EXPECT_EQ(Mf->GSignal, 0);
    // An outline without points still moves the phase on.
    Mf->DLineCnt = 0;
    Mf->SignalDisplay();
    EXPECT_EQ(Mf->GSignal, 1);
    // The points are a local array, so the form must let go of them before the test returns and
    // TearDown destroys the form.
    Mf->DLinePt = nullptr;
}

TEST_F(ImageButtonsTest, StartUpFacesAndLayoutPlacement)
{
    // The simulation buttons wear their normal pictures after the placement.
    EXPECT_EQ(Mf->SimSaveBtn->Picture()->Bitmap()->Image(), Mf->SimSaveUpBtn->Picture()->Bitmap()->Image());
    EXPECT_EQ(Mf->SimReturnBtn->Left(), Mf->GetPositionDisplayRatio(1785) + Mf->DisplayLeft);
    EXPECT_EQ(Mf->SimReturnBtn->Top(), Mf->GetPositionDisplayRatio(696) + Mf->DisplayTop);
    EXPECT_EQ(Mf->FileDeleteBtn->Left(), 42);
    EXPECT_EQ(Mf->EstimateViewerBtn->Left(), 10);
    const int r39 = Mf->GetPositionDisplayRatio(39);
    // The cell width is scaled first and then multiplied. At a ratio of 0.996875, 39 becomes 38
    // and column 4 starts at 152, while scaling 156 in one go would give 155.
    EXPECT_EQ(Mf->PrintLayoutSelectBtn[2][4]->Left(), 4 * r39);
    EXPECT_EQ(PixelOf(Mf->PrintLayoutSelectBtn[0][0], 0, 0), 0x373737);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Mf->PrintLayoutSelectPanel[k]->Top(), Mf->GetPositionDisplayRatio(554 + 47 * k) + Mf->DisplayTop);
}

// On a 1920 x 1080 screen the main image is 1920 x 1014: the selection rows
// of the print screen stand at 552, 599, 645 and 692.
TEST_F(ImageButtonsTest, PrintSelectionRowsScaleTheirWholeDesignPosition)
{
    // The layout sets the ratio and the offsets that the placement then uses, so the order
    // matters.
    Mf->SetDesignLayout(1920, 1014);
    Mf->PlaceMainWindowControls();
    // Each row is scaled as a whole and truncated: row 2 is (554 + 94) * 0.996875 = 645.975, so
    // 645. Scaling 554 and 47 separately would give 552 + 2 * 46 = 644.
    const int tops[] = {552, 599, 645, 692};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Mf->PrintLayoutSelectPanel[k]->Top(), tops[k] + Mf->DisplayTop) << k;
    EXPECT_EQ(Mf->DisplayTop, 0);
}

}  // namespace
