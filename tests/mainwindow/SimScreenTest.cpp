// The simulation screen through the real main form and the demo program
// folder: opening from the command line, picking parts, applying colours and
// textures, switching, registering and saving patterns.

#include "tests/mainwindow/MainFixture.h"

#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"
#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"
#include "tests/common/FormDriver.h"
#include "common/CalcCom.h"
#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateView.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/PatternKeep.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/SimScreen.h"
#include "common/ImageGeometry.h"
#include "model/EngineThreads.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/UiControls.h"
#include "platform/Paths.h"
#include "platform/Memory.h"
#include "tests/support/DialogResponder.h"
#include "tools/DemoFolder.h"
#include "web/BuildWeb.h"
#include "web/WebState.h"
#include "platform/AnsiCodec.h"
#include "platform/Jpeg.h"
#include "platform/ServiceSettings.h"
#include "tests/support/LoopbackServers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Drives the main form with synthetic mouse and key events, then checks what they leave behind:
// the pattern entries in Setdata, the layer coverage tables, the composite picture in BImageL and
// the files on disk. The fixture's helpers turn picture pixels, colour cells and texture slots
// into widget coordinates, so a click reaches the same handlers a user's would. A typical test
// opens the demo scene, selects a part type and a pattern, clicks a material and compares bytes
// before and after. Answers and callbacks for modal dialogs must be queued before the click that
// opens them, because that click returns only once the dialog is closed. Tests that reopen a scene
// call Stop first and then start again on the same folder, so what was written there is what comes
// back.
class SimScreenTest : public DemoSceneTest {
protected:
    // The demo scene opened from the command line (written first unless
    // makeFolder is false).
    void OpenDemo(bool makeFolder = true)
    {
        // A second opening within one test passes false: writing the demo again would overwrite
        // what the test has just registered, renamed or removed, and the reopened scene would
        // prove nothing.
        if (makeFolder) WriteDemo();
        OpenScene();
    }

    // A pixel of the working picture inside part type t: covered fully by
    // its first page's layer.
    std::vector<TPoint> CoveredPixels(int t) const
    {
        // A switch to a pattern seen before renders its pages while the
        // window is idle: they are read once rendered.
        FinishPatternRender(*Mf);
        // Only pixels whose table value is 255 are taken, so soft edges, where the part blends
        // with its surroundings, stay out of the colour checks. The table covers just the layer's
        // own rectangle, hence Pos is added to get picture coordinates. A page that has not been
        // rendered gives an empty list, which callers guard against by asserting its size.
        std::vector<TPoint> points;
        const int p = Mf->SimTypeReal[t][0];
        const TMf::LAYER& l = Mf->Layer[p];
        if (!l.PageMake || !l.BInfo) return points;
        for (int y = 0; y < l.BInfo->biHeight; ++y)
            for (int x = 0; x < l.BInfo->biWidth; ++x)
                if (l.Table[std::size_t(y) * l.BInfo->biWidth + x] == 255) points.push_back(TPoint{x + l.Pos.x, y + l.Pos.y});
        return points;
    }
    // True as soon as one page has a non-zero table value at the pixel, whereas CoveredPixels asks
    // for 255. A half-covered edge therefore counts as covered, and false means that no rendered
    // layer touches the pixel at all.
    bool Covered(int x, int y) const
    {
        FinishPatternRender(*Mf);
        for (int p = 0; p < Mf->LayerPageCnt; ++p) {
            const TMf::LAYER& l = Mf->Layer[p];
            if (!l.PageMake || !l.BInfo) continue;
            // The picture position is made relative to the layer, and the range test has to stand
            // before the table access because a layer is usually smaller than the picture. With
            // Pos at (100, 50), picture pixel (103, 52) becomes lx 3, ly 2 and reads entry 2 *
            // biWidth + 3.
            const int lx = x - l.Pos.x, ly = y - l.Pos.y;
            if (lx >= 0 && ly >= 0 && lx < l.BInfo->biWidth && ly < l.BInfo->biHeight &&
                l.Table[std::size_t(ly) * l.BInfo->biWidth + lx] != 0)
                return true;
        }
        return false;
    }
    void Composite(int x, int y, int& r, int& g, int& b) const { Mf->BImageLColorGet(x, y, r, g, b); }
    void Photo(int x, int y, int& r, int& g, int& b) const { Mf->BImageColorGet(x, y, r, g, b); }
    // Returns a deep copy, so a later click that renders into BImageL does not alter bytes taken
    // earlier. The before and after comparisons in the tests depend on this.
    QByteArray CompositeBytes() const
    {
        return QByteArray(reinterpret_cast<const char*>(Mf->BImageL), int(Mf->BInfo->biSizeImage));
    }

    // Clicks the picture where image pixel (x, y) is shown.
    void ClickPicture(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        // ScalePar is in ten-thousandths: at 5000, pixel 300 is shown 150 to the right of
        // SimImageLeftPos. The division drops the fraction, so one pixel is added to keep the
        // click from falling short of the wanted pixel. At 3333, pixel 300 lies at 99.99, is cut
        // to 99 and becomes 100.
        const QPoint at(x * Mf->ScalePar / 10000 + Mf->SimImageLeftPos + 1,
                        y * Mf->ScalePar / 10000 + Mf->SimImageTopPos + 1);
        QTest::mouseClick(Mf->SimImage, button, Qt::NoModifier, at);
    }
    void ClickColourCell(int position, int cell)
    {
        // Groups fill the strip three to a column, from top to bottom: position 4 is column 1, row
        // 1. A column is a caption of width r70 followed by nine cells of width a. Position 0 with
        // cell 7 thus gives x = r70 + 7 * a + 2, just inside the cell. A cell number of 9 would
        // already land in the next column's caption. Lengths are scaled first and multiplied
        // afterwards, so the rounding of one cell is repeated across the row.
        const int a = Mf->GetPositionDisplayRatio(26), r70 = Mf->GetPositionDisplayRatio(70);
        const int x = (position / 3) * (9 * a + r70) + r70 + 1 + cell * a + 1;
        const int y = (position % 3) * Mf->GetPositionDisplayRatio(30) + 2;
        QTest::mouseClick(Mf->ColTexImage, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    void ClickTextureSlot(int slot)
    {
        // A slot is 152 design units wide after scaling, and the click goes three pixels in from
        // its left and top edges. No scroll position enters the sum, so slots are counted from the
        // left edge of the strip as it is drawn.
        const int x = slot * Mf->GetPositionDisplayRatio(152) + 3;
        QTest::mouseClick(Mf->ColTexImage, Qt::LeftButton, Qt::NoModifier, QPoint(x, 3));
    }
    // A press and release on a picture button.
    void ClickButton(TImage* button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }
    // Runs the program entry on the folder with one argument; the entry
    // makes its own module forms and file access.
    int RunEntry(const QString& argument)
    {
        // The globals are cleared before the run so that nothing inside it can pick up the
        // fixture's objects in place of the ones the entry creates. Tests check afterwards what
        // the run left in them, for instance that LayerForm is null again.
        LayerForm = nullptr;
        MeshForm = nullptr;
        MaskForm = nullptr;
        PFileAc = nullptr;
        TStartupArgs args;
        args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
        args.Arguments = {argument};
        args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
        // The existing application object is handed over because a Qt process can hold only one.
        // The call runs the program's event loop, so the caller must already have armed a timer
        // that asks it to exit; the value returned is the exit code.
        return RunProgram(*qApp, args);
    }

};

TEST_F(SimScreenTest, CommandLineOpensTheDemoSceneWithItsPartTypesInPageOrder)
{
    OpenDemo();
    EXPECT_EQ(Mf->NowQvaFullPathName, scene_);
    QStringList captions;
    for (int t = 0; t < Mf->SimPageCnt; ++t) captions << FixedToStr(Mf->SimTypeBtnName[t]);
    // Pages with a group join the type of the group's title; the others
    // are types of their own, named by their page names.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("外壁"), QStringLiteral("屋根"), QStringLiteral("破風"),
                                     QStringLiteral("窓枠"), QStringLiteral("玄関ドア"), QStringLiteral("基礎")}));
    EXPECT_EQ(Mf->SimTypeGroupCnt[0], 3);
    // Opening leaves the last part type selected, here number 5 of six, not the wall. Tests that
    // colour or texture the wall therefore select it first, by its button or by a click on the
    // picture.
    EXPECT_EQ(Mf->SimTypeNow, Mf->SimPageCnt - 1);
    EXPECT_EQ(Mf->OperImagePattern, 0);
    // Patterns 0 and 2 come with materials and 5 comes empty. Other tests build on this: they take
    // coverage from pattern 0 and use an empty pattern when the composite has to start out as the
    // plain photograph.
    EXPECT_TRUE(Mf->SimPtnSetFlag[0]);
    EXPECT_TRUE(Mf->SimPtnSetFlag[2]);
    EXPECT_FALSE(Mf->SimPtnSetFlag[5]);
    EXPECT_TRUE(Mf->SimImagePatternSetFlag[0]);
    EXPECT_FALSE(Mf->ImageModified);
    EXPECT_EQ(Mf->EstimateTotal, 0);
    ASSERT_NE(Mf->SimPtnBtn[8], nullptr);
    // The wall wears its pattern-0 texture on every page.
    for (int g = 0; g < Mf->SimTypeGroupCnt[0]; ++g)
        EXPECT_TRUE(Mf->Mesh[Mf->SimTypeReal[0][g]]->MaterialReadFlag[0]);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
}

// What a click leaves in the display box is what sampling the whole picture
// again gives: colours, a texture and a pattern switch, each followed by
// the timer's ticks, on one engine thread and on four.
TEST_F(SimScreenTest, TheBoxAfterClicksIsWhatAFreshRefreshGives)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    // Pattern 0 dresses the wall, so its layer is rendered and has a coverage table to read. On an
    // empty pattern CoveredPixels could come back with nothing to click on.
    PressPattern(0);
    const std::vector<TPoint> inside = CoveredPixels(wall);
    ASSERT_GT(inside.size(), 50u);
    ClickPicture(inside[inside.size() / 2].x, inside[inside.size() / 2].y);
    ASSERT_EQ(Mf->SimTypeNow, wall);
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    // The display box is a buffer of its own with its own header, so its length comes from BInfBox
    // and not from the photograph's BInfo. The lambda copies the bytes, which lets two states of
    // the same buffer be compared.
    auto box = [] { return QByteArray(reinterpret_cast<const char*>(Mf->BImgBox), int(Mf->BInfBox->biSizeImage)); };
    for (const int threads : {1, 4}) {
        SetMeshEngineThreads(threads);
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(testing::Message() << threads << " threads, step " << step);
            // Steps 0, 1 and 2 click cells 3, 5 and 7 of the first colour group, and step 3 is the
            // pattern switch. The steps build on one another without a reset, so an error left in
            // the box by one partial update is still there to be noticed after the next.
            if (step == 3)
                PressPattern(1);
            else
                ClickColourCell(0, 3 + 2 * step);
            for (int tick = 0; tick < 3; ++tick) Mf->TimerTimer(Mf);
            const QByteArray shown = box();
            // The order matters here. The box is copied first, as the updates left it; then it is
            // forgotten, so that the refresh has to sample the whole picture again instead of
            // keeping parts it believes to be current. Only then do the two copies come from
            // different routes to the same result.
            Mf->ForgetDisplayBox();
            Mf->DisplayRefreshArea();
            ASSERT_EQ(shown, box());
        }
    }
    // The thread count is set through a free function and not through the form, so it would
    // outlast this test. It is put back to 0 in order that later tests do not run with the four
    // threads of the last round.
    SetMeshEngineThreads(0);
}

TEST_F(SimScreenTest, ClickingAPartAndAColourPaintsItWithThePhotographsShading)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    // An empty pattern: the composite is the photograph.
    PressPattern(5);
    // Pattern 5 has no materials and so no rendered layer for the wall. The lambda goes to pattern
    // 0 to read the coverage and comes back to 5, so that the bytes kept in before and the clicks
    // below belong to the empty pattern.
    const std::vector<TPoint> inside = [&] {
        // Coverage is known after a render; take it from pattern 0.
        PressPattern(0);
        auto points = CoveredPixels(wall);
        PressPattern(5);
        return points;
    }();
    ASSERT_GT(inside.size(), 50u);
    const QByteArray before = CompositeBytes();

    // The points were collected row by row, so the one in the middle of the list lies about
    // halfway down the covered area by pixel count, clear of its top and bottom rows. Using a
    // pixel known to be covered avoids fixed coordinates that would break if the demo picture
    // changed.
    ClickPicture(inside[inside.size() / 2].x, inside[inside.size() / 2].y);
    EXPECT_EQ(Mf->SimTypeNow, wall);
    EXPECT_FALSE(Mf->SimPtnSetFlag[5]);

    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    ClickColourCell(0, 7);  // sky blue (180, 200, 220) of the first group
    // The indices are the setting set, the pattern and the part type, not the page. The three wall
    // pages share this one entry. As a reference it shows the values after the click and not a
    // copy from before it.
    const TMf::SETDATA& e = Mf->Setdata[0][5][wall];
    EXPECT_TRUE(e.MaterialColorFlag);
    EXPECT_EQ(e.MaterialColorRGB[2], 220);
    EXPECT_TRUE(Mf->SimPtnSetFlag[5]);
    EXPECT_TRUE(Mf->ImageModified);

    // Inside the part the picture moves towards blue, with light and shade kept.
    int brightest = -1, darkest = 1 << 30, moved = 0;
    for (const TPoint& p : inside) {
        int r0, g0, b0, r1, g1, b1;
        Photo(p.x, p.y, r0, g0, b0);
        Composite(p.x, p.y, r1, g1, b1);
        // The test looks at how far blue exceeds red, because shading changes the overall
        // brightness of the new colour. A photograph pixel of (120, 118, 110) has a difference of
        // -10; painted as (108, 120, 132) it has +24 and counts as moved, although its red became
        // darker.
        if (b1 - r1 > b0 - r0) ++moved;
        brightest = std::max(brightest, r1 + g1 + b1);
        darkest = std::min(darkest, r1 + g1 + b1);
    }
    // One pixel in ten may fail, which leaves room for very dark or very bright spots where
    // rounding or clipping hides the tint. The product is whole-numbered: with 51 pixels the limit
    // is 45, so at least 46 have to move.
    EXPECT_GT(moved, int(inside.size()) * 9 / 10);
    // A flat fill with the chosen colour would give the same sum at each pixel and a difference of
    // 0. More than 30 over the three channels shows that the photograph's light and shade came
    // through the paint.
    EXPECT_GT(brightest - darkest, 30);
    // Outside every part nothing changed.
    const QByteArray after = CompositeBytes();
    // The count guards the loop that follows. If Covered answered true everywhere, no comparison
    // would run and the check would pass without having looked at a single pixel. Taking one pixel
    // in three in both directions keeps the loop short.
    int outside = 0;
    for (int y = 0; y < Mf->BInfo->biHeight; y += 3)
        for (int x = 0; x < Mf->BInfo->biWidth; x += 3) {
            if (Covered(x, y)) continue;
            int r0, g0, b0, r1, g1, b1;
            Mf->BImageColorGet(x, y, r0, g0, b0);
            Composite(x, y, r1, g1, b1);
            EXPECT_EQ(r0, r1);
            EXPECT_EQ(b0, b1);
            ++outside;
        }
    EXPECT_GT(outside, 100);
    EXPECT_NE(before, after);
    // The stored picture of the pattern is what is shown.
    EXPECT_EQ(std::memcmp(Mf->BImagePattern[5], Mf->BImageL, Mf->BInfo->biSizeImage), 0);
}

TEST_F(SimScreenTest, PressOutsideEveryCellLeavesThePatternUnmarked)
{
    OpenDemo();
    PressPattern(6);
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    // The point lies left of the first colour cell, which begins after a caption as wide as the
    // scaled 70 units. The strip receives the press, yet no colour is chosen, so neither the
    // pattern's mark nor the modified flag may be set by the press alone.
    QTest::mouseClick(Mf->ColTexImage, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));  // the page caption
    EXPECT_FALSE(Mf->SimPtnSetFlag[6]);
    EXPECT_FALSE(Mf->ImageModified);
}

TEST_F(SimScreenTest, TextureRepeatsFollowTheRealSizes)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ClickButton(Mf->SimTypeBtn[wall]);
    ASSERT_EQ(Mf->SimTypeNow, wall);
    PressPattern(4);
    ClickButton(Mf->TextureBtn);
    ASSERT_EQ(Mf->NowColTexMode, 1);
    ASSERT_GT(Mf->ListBoxMat->Count(), 0);
    // The name is read from the strip before the click, so the expected value follows whatever the
    // folder lists first. It is relative to TextureFullPath, and the entry must store it in that
    // form; the full path is put together only for reading the size data.
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(0, entry));
    EXPECT_FALSE(Mf->SimPtnSetFlag[4]);
    ClickTextureSlot(0);
    const TMf::SETDATA& e = Mf->Setdata[0][4][wall];
    EXPECT_TRUE(e.MaterialReadFlag);
    EXPECT_EQ(FixedToStr(e.MaterialName), entry);
    EXPECT_TRUE(Mf->SimPtnSetFlag[4]);

    const QString path = Mf->TextureFullPath + entry;
    int size = 0, direct = 0;
    // The five buffers hold 101 characters each, and the same 101 is passed as their capacity. The
    // two numbers have to be changed together, or the reader could be told of more room than there
    // is.
    char16_t t1[101], t2[101], t3[101], t4[101], t5[101];
    ASSERT_TRUE(PFileAc->LoadMatSize(path, 101, size, direct, t1, t2, t3, t4, t5));
    for (int g = 0; g < Mf->SimTypeGroupCnt[wall]; ++g) {
        const TMf::MESH& m = *Mf->Mesh[Mf->SimTypeReal[wall][g]];
        ASSERT_TRUE(m.MaterialReadFlag[0]);
        // The stored size is the real length of one side: the width when direct is 0, the height
        // otherwise. The other side follows from the bitmap's proportions: 300 with a 600 by 300
        // bitmap gives 300 by 150. Width and height are held as doubles so that the divisions keep
        // their fractions.
        const double w = m.BInfMat[0]->biWidth, h = m.BInfMat[0]->biHeight;
        const double sizeX = direct == 0 ? size : size * w / h;
        const double sizeY = direct == 0 ? size * h / w : size;
        // Equality is exact, so the expected value has to be built as the program builds it,
        // including the margin that starts as a single-precision 0.001. Each page of the group is
        // checked because it has its own AutoSetSize and therefore its own repeat count from the
        // same texture.
        EXPECT_EQ(m.MatCntX[0], m.AutoSetSize[0][0] / sizeX + double(0.001f));
        EXPECT_EQ(m.MatCntY[0], m.AutoSetSize[0][1] / sizeY + double(0.001f));
    }
}

TEST_F(SimScreenTest, ATextureNoPageCanOpenLeavesThePatternUnmarked)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ClickButton(Mf->SimTypeBtn[wall]);
    ASSERT_EQ(Mf->SimTypeNow, wall);
    PressPattern(4);
    ClickButton(Mf->TextureBtn);
    ASSERT_EQ(Mf->NowColTexMode, 1);
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(0, entry));
    // The listed texture was damaged after the strip was drawn.
    QFile damaged(ResolvePath(Mf->TextureFullPath + entry));
    // Truncating matters: without it the end of the old picture would remain behind the short
    // text. The strip still offers the entry, since it was drawn beforehand, so the failure
    // happens when the click tries to open the file and not when the folder is listed.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    const QByteArray before = CompositeBytes();
    ClickTextureSlot(0);
    // A click on a listed texture is not enough to mark the pattern; at least one page must have
    // loaded it. The pages stay without a material and the composite keeps its bytes, so the
    // failed choice leaves no trace in the picture.
    EXPECT_FALSE(Mf->SimPtnSetFlag[4]);
    for (int g = 0; g < Mf->SimTypeGroupCnt[wall]; ++g)
        EXPECT_FALSE(Mf->Mesh[Mf->SimTypeReal[wall][g]]->MaterialReadFlag[0]);
    EXPECT_EQ(CompositeBytes(), before);
    // A texture that opens marks it.
    UnicodeString other;
    // The second entry was not touched, and clicking it marks the same pattern. This shows that
    // the missing mark above came from the damaged file and not from a click that missed the
    // strip.
    ASSERT_TRUE(Mf->GetStripTextureEntry(1, other));
    ClickTextureSlot(1);
    EXPECT_TRUE(Mf->SimPtnSetFlag[4]);
}

// The first case reads 300 as the width: a 600 by 300 bitmap covers 300 by 150, so 3000 by 1500
// takes 10 repeats both ways. The second reads 500 as the height: 200 by 100 covers 1000 by 500,
// giving one repeat both ways and a sizeX of 1000. The margin of 0.001f widened to double differs
// slightly from 0.001, which is why the result is not 10.001.
TEST(SimScreenRules, RepeatRuleOfTheWorkedExamples)
{
    struct Case {
        int size, direct, w, h, areaW, areaH;
        double cntX, cntY;
        int sizeX;
    } cases[] = {
        {300, 0, 600, 300, 3000, 1500, 10 + double(0.001f), 10 + double(0.001f), 300},
        {500, 1, 200, 100, 1000, 500, 1 + double(0.001f), 1 + double(0.001f), 1000},
    };
    for (const Case& c : cases) {
        double x = 0, y = 0;
        int s = 0;
        ASSERT_TRUE(TextureRepeats(c.size, c.direct, c.w, c.h, c.areaW, c.areaH, x, y, s));
        EXPECT_EQ(x, c.cntX);
        EXPECT_EQ(y, c.cntY);
        EXPECT_EQ(s, c.sizeX);
        EXPECT_NE(x, 10.001);  // the margin is the single-precision value
    }
    // The outputs begin with values no calculation here would give. A real size of 0 or a bitmap
    // width of 0 has no meaningful repeat count, so the function returns false, and x still being
    // 7 shows that a refusal writes nothing to it.
    double x = 7, y = 8;
    int s = 9;
    EXPECT_FALSE(TextureRepeats(0, 0, 10, 10, 100, 100, x, y, s));
    EXPECT_FALSE(TextureRepeats(100, 0, 0, 10, 100, 100, x, y, s));
    EXPECT_EQ(x, 7);
}

TEST(SimScreenRules, TexturePathsFromPatternsStayInTheirFolder)
{
    QString path;
    // A backslash in a stored name is taken as a folder separator and comes out as a slash, so
    // names written in the Windows manner are found on other systems too.
    EXPECT_TRUE(TexturePathInside(QStringLiteral("/p/テクスチャ/外壁/"), QStringLiteral("sub\\a.jpg"), path));
    EXPECT_EQ(path, QStringLiteral("/p/テクスチャ/外壁/sub/a.jpg"));
    // The refused names are a climb through parent folders, an absolute path, a path with a drive
    // letter, and a climb that starts in a proper subfolder. The last one enters sub, returns to
    // the texture folder with the first step up and leaves it with the second, so looking only at
    // how a name begins would not catch it.
    for (const QString& bad : {QStringLiteral("../../etc/passwd"), QStringLiteral("/etc/passwd"),
                              QStringLiteral("C:\\x.jpg"), QStringLiteral("sub/../../x.jpg")})
        EXPECT_FALSE(TexturePathInside(QStringLiteral("/p/テクスチャ/外壁/"), bad, path)) << bad.toStdString();
}

TEST_F(SimScreenTest, APatternNamingAFileOutsideTheTextureFolderLoadsNothing)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    // A file beside the program folder that a crafted pattern points at.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("secret.jpg"), QByteArray("x")));
    // The entry is filled in directly because the strip offers only files of the part's own
    // folder. It has to be in place before PressPattern(7), since the switch is what reads the
    // entries and tries to load their textures.
    TMf::SETDATA& e = Mf->Setdata[0][7][wall];
    e.MaterialReadFlag = true;
    StrToFixed(e.MaterialName, QStringLiteral("../../secret.jpg"));
    PressPattern(7);
    for (int g = 0; g < Mf->SimTypeGroupCnt[wall]; ++g)
        EXPECT_FALSE(Mf->Mesh[Mf->SimTypeReal[wall][g]]->MaterialReadFlag[0]);
}

TEST_F(SimScreenTest, SwitchingPatternAndBackGivesTheSameBytes)
{
    OpenDemo();
    const QByteArray first = CompositeBytes();
    // The picture must change on the way to pattern 1, otherwise equal bytes at the end would be
    // no evidence. Coming back has to reproduce pattern 0 to the byte, whether it is shown from
    // its stored picture or rendered anew.
    PressPattern(1);
    EXPECT_EQ(Mf->OperImagePattern, 1);
    EXPECT_NE(CompositeBytes(), first);
    // Button 8 stands for the initial picture, which takes no materials; the colour and texture
    // panel is hidden while it is shown and returns with pattern 0.
    PressPattern(8);
    EXPECT_FALSE(Mf->ColTexPanel->Visible());
    // The initial picture is the photograph and is not stored.
    EXPECT_EQ(std::memcmp(Mf->BImageL, Mf->BImage, Mf->BInfo->biSizeImage), 0);
    PressPattern(0);
    EXPECT_TRUE(Mf->ColTexPanel->Visible());
    EXPECT_EQ(CompositeBytes(), first);
}

TEST_F(SimScreenTest, RegisteredPatternsComeBackAfterReopening)
{
    OpenDemo();
    const int frame = TypeOf(QStringLiteral("窓枠"));
    ClickButton(Mf->SimTypeBtn[frame]);
    PressPattern(3);
    ClickButton(Mf->ColorBtn);
    ClickColourCell(0, 3);
    ASSERT_TRUE(Mf->ImageModified);
    // The patterns lie one after another in memory, so the range from the start of pattern 0 to
    // the end of pattern 8 copies nine of them in one go. The copy is needed because Stop comes
    // before the comparison and the form's own entries do not survive it.
    std::vector<TMf::SETDATA> before(std::begin(Mf->Setdata[0][0]), std::end(Mf->Setdata[0][8]));

    // The answer is queued first: the click opens the question and comes back only after it has
    // been answered.
    testsupport::Dialogs().QueueAnswer(IDYES);
    ClickButton(Mf->PatternRegistBtn);
    EXPECT_FALSE(Mf->ImageModified);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Caption, QStringLiteral("パターン登録"));
    // Nothing changed since: the next registration asks nothing.
    ClickButton(Mf->PatternRegistBtn);
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 1u);

    // Stop ends the first form, and the scene is opened again without writing the demo. The values
    // read below can then have come only from the pattern file that the registration wrote.
    Stop();
    OpenDemo(false);
    for (int p = 0; p < 8; ++p)
        for (int t = 0; t < Mf->SimPageCnt; ++t) {
            // The flat copy is indexed as pattern times kMaxPartTypes plus part type, using the
            // array's full width and not the smaller SimPageCnt. Pattern 3, type 2 is entry 3 *
            // kMaxPartTypes + 2.
            const TMf::SETDATA& a = before[std::size_t(p * kMaxPartTypes + t)];
            const TMf::SETDATA& b = Mf->Setdata[0][p][t];
            EXPECT_EQ(a.MaterialReadFlag, b.MaterialReadFlag) << p << " " << t;
            EXPECT_EQ(a.MaterialColorFlag, b.MaterialColorFlag) << p << " " << t;
            // Colour values are compared only where the colour flag is on, and names only where
            // the texture flag is on. What an entry holds behind a flag that is off has no effect
            // on the picture and need not come back the same.
            if (a.MaterialColorFlag) {
                for (int c = 0; c < 3; ++c) EXPECT_EQ(a.MaterialColorRGB[c], b.MaterialColorRGB[c]);
            }
            if (a.MaterialReadFlag) {
                EXPECT_EQ(FixedToStr(a.MaterialName), FixedToStr(b.MaterialName));
            }
        }
    EXPECT_TRUE(Mf->SimPtnSetFlag[3]);
}

// The texture name and read flag of every record of a pattern file, in the
// order the file holds them.
std::vector<std::pair<QByteArray, std::int32_t>> PatternTextureFlags(const QByteArray& file)
{
    // These sizes describe a record as it lies in the file: 776 bytes of text fields, 72 bytes of
    // integers, then further fields. Without its optional part a record takes 1380 bytes; with it,
    // 532 more, which makes 1912. They are written out here and not taken from the program's
    // structures, so a change in the written layout shows up in this test.
    constexpr int kHead = 256 + 260 + 260, kInts = 18 * 4, kText = 260;
    std::vector<std::pair<QByteArray, std::int32_t>> out;
    // Records begin after the first 8 bytes of the file. From here on the position moves by whole
    // records only, so one wrong length would shift the reading of those that follow.
    qsizetype at = 8;
    auto i32 = [&](qsizetype pos) { return qFromLittleEndian<std::int32_t>(file.constData() + pos); };
    while (at + kHead + kInts + 4 + kText + 4 <= file.size()) {
        const QByteArray name = file.mid(at + 256, 260);
        out.emplace_back(name.left(name.indexOf('\0')), i32(at + kHead));
        qsizetype next = at + kHead + kInts + 4 + kText;
        // This integer decides the length of the rest of the record: if it is not zero, three
        // integers and two texts come before the closing fields. It must therefore be read before
        // the start of the next record can be worked out.
        const bool window = i32(next) != 0;
        next += 4 + (window ? 3 * 4 + 2 * kText : 0) + 4 + kText;
        at = next;
    }
    // The walk has to end exactly at the end of the file. A wrong field size, or a record that
    // stops halfway, leaves the position short of it or beyond it, and this check fails even if
    // the flags collected so far look plausible.
    EXPECT_EQ(at, file.size());
    return out;
}

// The catalogue away (an unplugged drive) while the patterns are registered:
// every texture choice is written back, the opening says once which part
// misses which file, and with the catalogue back the textures show again.
TEST_F(SimScreenTest, RegisteringWhileTheCatalogueIsAwayKeepsEveryTextureChoice)
{
    // The demo is written here and not by OpenDemo, because the catalogue has to be moved away
    // between the writing and the opening.
    WriteDemo();
    const QString ptl = ChangeFileExt(scene_, QStringLiteral(".ptl"));
    const auto before = PatternTextureFlags(testsupport::ReadFileBytes(ptl));
    // At least one record must use a texture. Otherwise the loop that compares the records after
    // registering would skip them all and pass.
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& r) { return r.second == 1; }));
    const QString catalogue = folder_.File(QStringLiteral("テクスチャ"));
    ASSERT_TRUE(QDir().rename(catalogue, catalogue + QStringLiteral(".away")));

    OpenDemo(false);
    // This is a reference to the recorder's own list, so the later size checks see new messages
    // without fetching it again: one after the opening, two after the registration and still two
    // after the second opening.
    const auto& messages = testsupport::Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Warning);
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("外壁：テクスチャ/外壁/"))) << messages[0].Text.toStdString();
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("（パターン"))) << messages[0].Text.toStdString();
    // The frame gets a colour, then the patterns are registered.
    ClickButton(Mf->SimTypeBtn[TypeOf(QStringLiteral("窓枠"))]);
    ClickButton(Mf->ColorBtn);
    ClickColourCell(0, 3);
    ASSERT_TRUE(Mf->ImageModified);
    testsupport::Dialogs().QueueAnswer(IDYES);
    ClickButton(Mf->PatternRegistBtn);
    EXPECT_FALSE(Mf->ImageModified);
    EXPECT_EQ(messages.size(), 2u);  // the question only
    const auto after = PatternTextureFlags(testsupport::ReadFileBytes(ptl));
    ASSERT_EQ(after.size(), before.size());
    // Records that had no texture before are skipped, since the new colour may rightly change the
    // record it belongs to. For the others both the flag and the name must survive: a texture that
    // could not be loaded is still the user's choice and may not be written back as switched off.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].second != 1) continue;
        EXPECT_EQ(after[i].second, 1) << i << " " << before[i].first.toStdString();
        EXPECT_EQ(after[i].first, before[i].first) << i;
    }

    Stop();
    ASSERT_TRUE(QDir().rename(catalogue + QStringLiteral(".away"), catalogue));
    OpenDemo(false);
    EXPECT_EQ(messages.size(), 2u);  // nothing missing now
    int textured = 0;
    for (int p = 0; p < 8; ++p) {
        std::vector<int> types;
        for (int t = 0; t < Mf->SimPageCnt; ++t) {
            // An entry can have both flags on. Those with a colour are left out here, so the pages
            // are expected to have loaded a texture only where the texture is the sole material
            // chosen.
            const TMf::SETDATA& e = Mf->Setdata[0][p][t];
            if (e.MaterialReadFlag && !e.MaterialColorFlag) types.push_back(t);
        }
        if (types.empty()) continue;
        PressPattern(p);
        for (int t : types) {
            SCOPED_TRACE(FixedToStr(Mf->SimTypeBtnName[t]).toStdString());
            for (int g = 0; g < Mf->SimTypeGroupCnt[t]; ++g)
                EXPECT_TRUE(Mf->Mesh[Mf->SimTypeReal[t][g]]->MaterialReadFlag[0]) << p;
            ++textured;
        }
    }
    EXPECT_GT(textured, 0);
}

TEST_F(SimScreenTest, SavedPicturesDecodeToTheComposite)
{
    OpenDemo();
    const QString bmp = folder_.File(QStringLiteral("out.bmp"));
    const QString jpg = folder_.File(QStringLiteral("out.Jpg"));
    // The file name is queued before the save button is clicked. The two saves differ only in the
    // extension of the name, and the capital J in the second shows that the case of the letters is
    // not what decides the format.
    testsupport::Dialogs().QueueFile(bmp);
    ClickButton(Mf->SimSaveBtn);
    testsupport::Dialogs().QueueFile(jpg);
    ClickButton(Mf->SimSaveBtn);
    ASSERT_EQ(testsupport::Dialogs().FileRequests().size(), 2u);
    EXPECT_EQ(testsupport::Dialogs().FileRequests()[0].FileName, QStringLiteral("デモ住宅"));
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());

    const QImage a(bmp, "BMP"), b(jpg, "JPEG");
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    ASSERT_EQ(a.width(), Mf->BInfo->biWidth);
    ASSERT_EQ(b.height(), Mf->BInfo->biHeight);
    // The bitmap must match the composite pixel for pixel, but JPEG loses detail. Its differences
    // are summed over the three channels and divided by three times the number of pixels, and the
    // average must stay below 6 steps of 255. Swapped channels or a flipped picture would
    // generally go far beyond that.
    long long jpegError = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            int r, g, bl;
            Composite(x, y, r, g, bl);
            ASSERT_EQ(a.pixel(x, y), qRgb(r, g, bl)) << x << "," << y;
            const QRgb j = b.pixel(x, y);
            jpegError += std::abs(qRed(j) - r) + std::abs(qGreen(j) - g) + std::abs(qBlue(j) - bl);
        }
    EXPECT_LT(double(jpegError) / (3.0 * a.width() * a.height()), 6.0);
}

// The saved file's kind from its first bytes.
QString FileKind(const QString& path)
{
    // A file that cannot be opened gives a null string, which equals none of the expected kinds.
    // The comparison in the test thus also fails when the file was not written at all.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray head = f.read(2);
    if (head == QByteArray("BM")) return QStringLiteral("BMP");
    if (head == QByteArray("\xFF\xD8", 2)) return QStringLiteral("JPEG");
    return QStringLiteral("other");
}

TEST_F(SimScreenTest, SavingFollowsTheChosenTypeAndTheNamesExtensionAndReportsFailures)
{
    OpenDemo();
    struct Case {
        int type;            // 1 JPEG, 2 bitmap, as chosen in the dialog
        const char* typed;   // the name typed, below the program folder
        const char* written; // the file that must exist afterwards, or null
        const char* kind;
        TMsgIcon message;    // None: nothing is said
    };
    // A name without an extension gets the one of the chosen type, a known extension in the name
    // overrides that type and keeps its spelling, and an unknown one is refused with a warning.
    // Where the folder does not exist the save itself fails, and the message is an error instead.
    const Case cases[] = {
        {1, "a", "a.jpg", "JPEG", TMsgIcon::None},
        {2, "b", "b.bmp", "BMP", TMsgIcon::None},
        {2, "c.Jpg", "c.Jpg", "JPEG", TMsgIcon::None},  // the name's own extension wins
        {1, "d.BMP", "d.BMP", "BMP", TMsgIcon::None},
        {1, "e.png", nullptr, nullptr, TMsgIcon::Warning},
        {2, "f.png", nullptr, nullptr, TMsgIcon::Warning},
        {1, "missing/g", nullptr, nullptr, TMsgIcon::Error},
        {2, "missing/h", nullptr, nullptr, TMsgIcon::Error},
        {2, "missing/i.bmp", nullptr, nullptr, TMsgIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorder keeps the messages of the earlier rows, so each row counts from where the
        // list stood before its own click.
        const std::size_t before = testsupport::Dialogs().Messages().size();
        testsupport::Dialogs().QueueFile(folder_.File(QString::fromLatin1(c.typed)), c.type);
        ClickButton(Mf->SimSaveBtn);
        const auto& messages = testsupport::Dialogs().Messages();
        if (c.message == TMsgIcon::None) {
            EXPECT_EQ(messages.size(), before);
        } else {
            ASSERT_EQ(messages.size(), before + 1);
            EXPECT_EQ(messages.back().Icon, c.message);
            if (c.message == TMsgIcon::Error) {
                EXPECT_EQ(messages.back().Text, QStringLiteral("正常に保存できませんでした。"));
            }
        }
        if (c.written) {
            EXPECT_EQ(FileKind(folder_.File(QString::fromLatin1(c.written))), QString::fromLatin1(c.kind));
        }
        // Nothing is written under another name.
        const QString typed = folder_.File(QString::fromLatin1(c.typed));
        // For a row such as "a", saved as "a.jpg", the bare name must not exist as well. Where
        // typed and written names agree, as with "c.Jpg", the file rightly exists and the check is
        // left out.
        if (!c.written || QString::fromLatin1(c.written) != QString::fromLatin1(c.typed)) {
            EXPECT_FALSE(QFile::exists(typed));
        }
    }
    // These names would appear if the wrong rule were at work: the other type's extension for "a"
    // and "b", an extension added after the refused one of "e.png", or the absent folder being
    // created in order to save into it.
    for (const char* never : {"a.bmp", "b.jpg", "e.png.jpg", "missing"})
        EXPECT_FALSE(QFile::exists(folder_.File(QString::fromLatin1(never)))) << never;
    // The dialog offers the scene's name with JPEG chosen.
    ASSERT_FALSE(testsupport::Dialogs().FileRequests().empty());
    EXPECT_EQ(testsupport::Dialogs().FileRequests()[0].FilterIndex, 1);
    EXPECT_EQ(testsupport::Dialogs().FileRequests()[0].DefaultExt, QStringLiteral("jpg"));
}

TEST_F(SimScreenTest, ASceneWhoseTextureFolderIsMissingShowsAnEmptyStrip)
{
    WriteDemo();
    // Only the wall's folder is removed, and before the opening. The other parts still find their
    // textures, so the single message at the opening speaks of the wall alone.
    ASSERT_TRUE(QDir(folder_.File(QStringLiteral("テクスチャ/外壁"))).removeRecursively());
    OpenDemo(false);
    const int wall = TypeOf(QStringLiteral("外壁"));
    ClickButton(Mf->SimTypeBtn[wall]);
    ClickButton(Mf->TextureBtn);
    EXPECT_EQ(Mf->NowColTexMode, 1);
    EXPECT_EQ(Mf->ListBoxMat->Count(), 0);
    EXPECT_EQ(Mf->SearchTexPageCnt, 0);
    // The opening said which of the wall's textures are missing; the empty
    // strip says nothing more.
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_TRUE(testsupport::Dialogs().Messages()[0].Text.contains(QStringLiteral("外壁：テクスチャ/外壁/")));
    // The strip has no entries, so a click where the first slot would be finds nothing to apply.
    // It must neither read past the empty list nor bring up another message.
    ClickTextureSlot(0);
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    // The wall's pattern textures could not be loaded: it wears nothing.
    EXPECT_FALSE(Mf->Mesh[Mf->SimTypeReal[wall][0]]->MaterialReadFlag[0]);
}

TEST_F(SimScreenTest, ClearAsksFirstAndTakesThePatternsMaterialsOff)
{
    OpenDemo();
    const QByteArray first = CompositeBytes();
    // Both answers are tried on the same pattern. After No the bytes and the mark are unchanged,
    // so the second click starts from the dressed pattern, and what follows Yes is the work of the
    // clearing itself.
    testsupport::Dialogs().QueueAnswer(IDNO);
    ClickButton(Mf->SimImageClearBtn);
    EXPECT_EQ(CompositeBytes(), first);
    EXPECT_TRUE(Mf->SimPtnSetFlag[0]);
    testsupport::Dialogs().QueueAnswer(IDYES);
    ClickButton(Mf->SimImageClearBtn);
    EXPECT_FALSE(Mf->SimPtnSetFlag[0]);
    EXPECT_TRUE(Mf->ImageModified);
    EXPECT_EQ(std::memcmp(Mf->BImageL, Mf->BImage, Mf->BInfo->biSizeImage), 0);
    // The names stay in the entries; only the flags are off.
    EXPECT_FALSE(Mf->Setdata[0][0][0].MaterialReadFlag);
    EXPECT_EQ(FixedToStr(Mf->Setdata[0][0][0].MaterialName), QStringLiteral("lap_siding.jpg"));
}

TEST_F(SimScreenTest, RightButtonOutlinesTheCurrentPartUntilReleased)
{
    OpenDemo();
    // Press and release are sent separately because the outline exists in between. The flag and
    // the line count are read while the button is down; after the release only the flag has to be
    // off, and the list of lines may stay allocated.
    QTest::mousePress(Mf->SimImage, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(Mf->SignalFlag);
    EXPECT_GT(Mf->DLineCnt, 0);
    QTest::mouseRelease(Mf->SimImage, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(Mf->SignalFlag);
}

TEST_F(SimScreenTest, ReturnFromACommandLineSceneFreesTheButtonsAndEndsTheProgram)
{
    OpenDemo();
    // A scene named on the command line has no selection screen to go back to, so the return
    // button closes the form. The pattern buttons were created for this screen, and their pointers
    // must be null afterwards so that later code cannot reach freed controls.
    ClickButton(Mf->SimReturnBtn);
    EXPECT_EQ(Mf->SimTypeBtnMakeCnt, 0);
    EXPECT_FALSE(Mf->SimPtnBtnMakeFlag);
    EXPECT_EQ(Mf->SimPtnBtn[0], nullptr);
    EXPECT_FALSE(Mf->SimPanel->Visible());
    EXPECT_FALSE(Mf->isVisible());
    // Nothing had changed: nothing was asked.
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
}

TEST_F(SimScreenTest, ReturnWithUnregisteredChangesAsksBeforeTheScreenIsFreed)
{
    // An unreadable file gives an empty array. The assertion on original rules that out for the
    // first reading, so a later equality means the file is still there with its old contents.
    const auto readPtl = [this] {
        QFile f(ChangeFileExt(scene_, QStringLiteral(".ptl")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The same change is made in both openings: a colour for the window frame in pattern 6, which
    // starts out empty. An ASSERT inside this lambda leaves only the lambda, not the test.
    const auto changePattern = [this] {
        const int frame = TypeOf(QStringLiteral("窓枠"));
        ClickButton(Mf->SimTypeBtn[frame]);
        PressPattern(6);
        ClickButton(Mf->ColorBtn);
        ClickColourCell(0, 3);
        ASSERT_TRUE(Mf->ImageModified);
        ASSERT_TRUE(Mf->Setdata[0][6][frame].MaterialColorFlag);
    };
    OpenDemo();
    const QByteArray original = readPtl();
    ASSERT_FALSE(original.isEmpty());

    // Cancel: the scene stays open with its patterns, and the next return asks again.
    changePattern();
    testsupport::Dialogs().QueueAnswer(IDCANCEL);
    ClickButton(Mf->SimReturnBtn);
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    // The message is copied, not held by reference, since the recorder's list grows with the later
    // questions and may move its elements.
    const testsupport::RecordedMessage question = testsupport::Dialogs().Messages()[0];
    EXPECT_EQ(question.Text, QStringLiteral("シミュレーションパターンを登録しますか？"));
    EXPECT_EQ(question.Caption, QStringLiteral("パターン登録"));
    EXPECT_EQ(question.Buttons, TMsgButtons::YesNoCancel);
    EXPECT_TRUE(Mf->SimPanel->Visible());
    EXPECT_TRUE(Mf->isVisible());
    ASSERT_NE(Mf->SimPtnBtn[0], nullptr);
    EXPECT_GT(Mf->SimTypeBtnMakeCnt, 0);
    EXPECT_TRUE(Mf->ImageModified);
    EXPECT_TRUE(Mf->SimPtnSetFlag[6]);
    // Cancelling must also leave the timer running. The screen relies on its ticks, so a return
    // that stopped it before asking would leave a scene that is visible but no longer kept up to
    // date.
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_EQ(readPtl(), original);

    // No: the changes go unregistered, and closing asks nothing more.
    testsupport::Dialogs().QueueAnswer(IDNO);
    ClickButton(Mf->SimReturnBtn);
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 2u);
    EXPECT_EQ(Mf->SimPtnBtn[0], nullptr);
    EXPECT_FALSE(Mf->isVisible());
    EXPECT_EQ(readPtl(), original);

    // Yes: registered first, then the program ends.
    Stop();
    OpenDemo(false);
    // The second opening reads the file left after the answer No. Pattern 6 being unmarked shows
    // that the refused changes are gone from disk as well as from the closed form.
    EXPECT_FALSE(Mf->SimPtnSetFlag[6]);
    changePattern();
    testsupport::Dialogs().QueueAnswer(IDYES);
    ClickButton(Mf->SimReturnBtn);
    // The recorder's list continues through Stop and the new opening, so this third question comes
    // after the two from the first scene.
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), 3u);
    EXPECT_FALSE(Mf->isVisible());
    EXPECT_NE(readPtl(), original);
    Stop();
    OpenDemo(false);
    EXPECT_TRUE(Mf->SimPtnSetFlag[6]);
}

TEST_F(SimScreenTest, TheStripSitsAtItsDesignedPlaceInItsPanelAtEverySize)
{
    OpenDemo();
    const std::pair<int, int> sizes[] = {{1920, 1014}, {1280, 958}, {1024, 700}, {3840, 2094}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(w);
        // The three steps build on each other: the picture area gets its size, the layout derives
        // its scale from that size, and the controls are placed with the new scale. Placing them
        // earlier would use the scale of the previous size.
        Mf->MainImage->SetBounds(0, 0, w, h);
        Mf->SetDesignLayout(w, h);
        Mf->PlaceMainWindowControls();
        for (int mode : {1, 0}) {
            Mf->NowColTexMode = mode;
            Mf->DisplayColTexImage(false);
            EXPECT_EQ(Mf->ColTexImage->Left(), 1);
            EXPECT_EQ(Mf->ColScrollBar->Left(), 2);
            EXPECT_EQ(Mf->TexScrollBar->Left(), 2);
            // The strip is centred in its panel: 132 units of panel less 91 of strip, halved. At a
            // scale of one this is 41 / 2, cut to 20. Both lengths are scaled before the
            // subtraction, so the expected value carries the same rounding at each window size.
            EXPECT_EQ(Mf->ColTexImage->Top(),
                      (Mf->GetPositionDisplayRatio(132) - Mf->GetPositionDisplayRatio(91)) / 2);
        }
    }
}

TEST_F(SimScreenTest, WallMaterialNeverCoversTheDoorTheFramesOrTheGlass)
{
    OpenDemo();
    // Every mesh scene of the album, the mirrored view and the one-storey
    // house too (the house-mode scene has no masks: its pages are polygons).
    QStringList scenes;
    QDirIterator it(folder_.File(QStringLiteral("ワーキング")), {QStringLiteral("*.qva")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString scene = it.next();
        // A .QSI file beside the scene marks the house-mode one, which is passed over. The count
        // of three asserted afterwards makes sure that the search really found the mesh scenes and
        // did not loop over an empty list.
        if (!FileExists(ChangeFileExt(scene, QStringLiteral(".QSI")))) scenes << scene;
    }
    ASSERT_EQ(scenes.size(), 3);
    for (const QString& scene : scenes) {
        SCOPED_TRACE(scene.toStdString());
        // The running form is stopped before the next scene starts. One call to TimerTimer then
        // stands in for the first tick, which is when the named scene is opened; until then the
        // simulation panel is not visible.
        Stop();
        Start({scene});
        Mf->show();
        Mf->TimerTimer(Mf);
        ASSERT_TRUE(Mf->SimPanel->Visible());
        const int wall = TypeOf(QStringLiteral("外壁"));
        const int frame = TypeOf(QStringLiteral("窓枠"));
        const int door = TypeOf(QStringLiteral("玄関ドア"));
        ASSERT_GE(wall, 0);
        ASSERT_GE(frame, 0);
        ASSERT_GE(door, 0);
        const int W = Mf->BInfo->biWidth, H = Mf->BInfo->biHeight;
        // A page that was not rendered, or a pixel outside its layer, counts as coverage 0, so the
        // loops can ask for any pixel of the picture without checking the range themselves.
        const auto coverage = [](int page, int x, int y) {
            const TMf::LAYER& l = Mf->Layer[page];
            if (!l.PageMake || !l.BInfo) return 0;
            const int lx = x - l.Pos.x, ly = y - l.Pos.y;
            if (lx < 0 || ly < 0 || lx >= l.BInfo->biWidth || ly >= l.BInfo->biHeight) return 0;
            return int(l.Table[std::size_t(ly) * l.BInfo->biWidth + lx]);
        };
        // A part type can have several pages, as the wall has in the demo. The highest coverage
        // among them is taken, so a stray wall pixel is noticed whichever of its pages painted it.
        const auto typeCoverage = [&](int t, int x, int y) {
            int most = 0;
            for (int g = 0; g < Mf->SimTypeGroupCnt[t]; ++g) most = std::max(most, coverage(Mf->SimTypeReal[t][g], x, y));
            return most;
        };
        // Fully inside the type's own paint: the pixel and its neighbours two away.
        const auto inside = [&](int t, int x, int y) {
            // A block of 5 by 5 pixels must be fully covered. This leaves out the soft borders
            // where a frame meets the wall and where both may rightly have partial coverage. It is
            // also why the loops below start at 2 and end 2 pixels short of the edges.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (typeCoverage(t, x + dx, y + dy) != 255) return false;
            return true;
        };
        const TMf::MASK& glass = Mf->Mask[0];
        const auto isGlass = [&](int x, int y) {
            const int mx = x - glass.Pos.x, my = y - glass.Pos.y;
            return mx >= 0 && my >= 0 && mx < glass.Width && my < glass.Height &&
                   glass.Table[std::size_t(my) * glass.Width + mx] == 255;
        };
        for (int pattern = 0; pattern < 4; ++pattern) {
            SCOPED_TRACE(pattern);
            PressPattern(pattern);
            int doorPixels = 0, framePixels = 0, glassPixels = 0;
            for (int y = 2; y < H - 2; ++y)
                for (int x = 2; x < W - 2; ++x) {
                    // The wall's coverage is worked out once per pixel and must be exactly 0
                    // inside a door, a frame or the glass. Even a faint blend of wall material
                    // fails, not just a pixel painted over completely. For glass the frame is held
                    // to the same rule.
                    const int onWall = typeCoverage(wall, x, y);
                    if (inside(door, x, y)) {
                        ++doorPixels;
                        EXPECT_EQ(onWall, 0) << x << "," << y;
                    }
                    if (inside(frame, x, y)) {
                        ++framePixels;
                        EXPECT_EQ(onWall, 0) << x << "," << y;
                    }
                    if (isGlass(x, y)) {
                        ++glassPixels;
                        EXPECT_EQ(onWall, 0) << x << "," << y;
                        EXPECT_EQ(typeCoverage(frame, x, y), 0) << x << "," << y;
                    }
                }
            // Every pattern dresses the wall, the door and the frames.
            EXPECT_GT(doorPixels, 40);
            EXPECT_GT(framePixels, 40);
            EXPECT_GT(glassPixels, 200);
        }
    }
}

bool SamePicture(TImage* a, TImage* b)
{
    // Compares the pixels of the two pictures and not the objects, so a button that received a
    // copy of the up or down picture still counts as showing it.
    return a->Picture()->Bitmap()->Image() == b->Picture()->Bitmap()->Image();
}

TEST_F(SimScreenTest, ModeButtonsShowTheChosenModePressedAfterTheirRelease)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    ClickButton(Mf->SimTypeBtn[wall]);
    ASSERT_EQ(Mf->SimTypeNow, wall);
    // If the pressed and the released picture were alike, the comparisons below would hold in
    // either state. The difference is therefore established first.
    ASSERT_FALSE(SamePicture(Mf->ColorDownBtn, Mf->ColorUpBtn));

    // ClickButton sends both the press and the release. The state is read after the release, so a
    // release handler that put the normal picture back on the active mode button would be caught
    // here.
    ClickButton(Mf->ColorBtn);
    EXPECT_EQ(Mf->NowColTexMode, 0);
    EXPECT_TRUE(SamePicture(Mf->ColorBtn, Mf->ColorDownBtn));
    EXPECT_TRUE(SamePicture(Mf->TextureBtn, Mf->TextureUpBtn));
    EXPECT_TRUE(Mf->TimerFlag);

    ClickButton(Mf->TextureBtn);
    EXPECT_EQ(Mf->NowColTexMode, 1);
    EXPECT_TRUE(SamePicture(Mf->ColorBtn, Mf->ColorUpBtn));
    EXPECT_TRUE(SamePicture(Mf->TextureBtn, Mf->TextureDownBtn));
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(SimScreenTest, FullScreenViewCoversTheFormAndAClickOnItsGroundClosesIt)
{
    OpenDemo();
    // The form gets a fixed size so that the enlarged picture, which keeps its own proportions,
    // can leave a strip of ground beside it.
    Mf->resize(1280, 720);
    ClickButton(Mf->FullScreenBtn);
    ASSERT_TRUE(Mf->FullScreenPanel->Visible());
    EXPECT_TRUE(Mf->FullScreenPanel->geometry().contains(Mf->rect()));

    // A point of the ground beside the enlarged picture shows black, not the
    // controls of the simulation screen underneath.
    const QRect picture = Mf->FullScreenImage->geometry();
    const QRect client = Mf->rect();
    // The four corners are tried, and one that the picture does not cover is kept. The starting
    // value of (-1, -1) lies outside the form, so it still being there means that no ground was
    // found and the test stops instead of clicking on the picture.
    QPoint ground(-1, -1);
    for (const QPoint p : {client.topLeft(), client.bottomRight(), client.bottomLeft(), client.topRight()})
        if (!picture.contains(p)) ground = p;
    ASSERT_NE(ground, QPoint(-1, -1));
    const QImage shot = Mf->grab().toImage();
    // The mask removes the alpha byte. An opaque black pixel reads as 0xFF000000 and would not
    // equal 0 without it.
    EXPECT_EQ(shot.pixel(ground) & 0xFFFFFF, 0u);

    QTest::mouseClick(Mf->FullScreenPanel, Qt::LeftButton, Qt::NoModifier, ground);
    EXPECT_FALSE(Mf->FullScreenPanel->Visible());
}

TEST_F(SimScreenTest, ShutDownReleasesTheOutlineList)
{
    OpenDemo();
    // The right-button press builds the list of outline lines. It is still allocated after the
    // release, so there is something for the shutdown to free, and the null pointer with a count
    // of 0 afterwards shows that it did.
    QTest::mousePress(Mf->SimImage, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(Mf->SimImage, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_NE(Mf->DLinePt, nullptr);
    Mf->FormDestroy(Mf);
    EXPECT_EQ(Mf->DLinePt, nullptr);
    EXPECT_EQ(Mf->DLineCnt, 0);
}

// A scene built in memory: two pages share the title "壁", a group whose at
// sign comes first names its type whole, a page without group stands alone.
TEST_F(SimScreenTest, PartTypesGroupByTheTitleBeforeTheLastAtSign)
{
    Start();
    const char16_t* groups[] = {u"壁@A", u"", u"壁@B", u"@屋根", u"@屋根"};
    for (const char16_t* g : groups) {
        // A new page is added at the end, which is why its group name goes to index MeshPageCnt -
        // 1. Pages 0 and 2 share the title "壁" and become type 0, the nameless page 1 becomes type
        // 1, and pages 3 and 4 become type 2 under the whole name "@屋根", as no title stands before
        // the at sign.
        ASSERT_TRUE(LayerForm->MakeMesh());
        StrToFixed(Mf->Mesh[Mf->MeshPageCnt - 1]->GroupName, QString::fromUtf16(g));
    }
    BuildSimPartTypes(*Mf);
    ASSERT_EQ(Mf->SimPageCnt, 3);
    EXPECT_EQ(FixedToStr(Mf->SimTypeGroupName[0]), QStringLiteral("壁"));
    EXPECT_EQ(Mf->SimTypeGroupCnt[0], 2);
    EXPECT_EQ(Mf->SimTypeReal[0][1], 2);
    EXPECT_EQ(Mf->SimTypeMode[1], 0);
    EXPECT_EQ(FixedToStr(Mf->SimTypeGroupName[2]), QStringLiteral("@屋根"));
    EXPECT_EQ(Mf->SimTypeGroupCnt[2], 2);
    EXPECT_EQ(Mf->Mesh[4]->GroupNumber, 2);
    LayerForm->InitMesh();
}

TEST_F(SimScreenTest, SwappingTwiceRestoresBothRecords)
{
    Start();
    // The size is set before the pages are made, so that any uneven table allocated with them can
    // have room for the entries written below. The tests on the pointers allow for pages without
    // such a table.
    Mf->MeshUnevenSize = 8;
    ASSERT_TRUE(LayerForm->MakeMesh());
    ASSERT_TRUE(LayerForm->MakeMeshX());
    TMf::MESH& a = *Mf->Mesh[0];
    TMf::MESH& b = *Mf->MeshX[0];
    // The two records get different values in an array, a flag, a repeat count and a separate
    // table. A swap that forgot one kind of member would leave its value on the wrong side after
    // the first call.
    a.Mpx[3][4] = 11;
    b.Mpx[3][4] = 22;
    a.AtMarkFlag = false;
    b.AtMarkFlag = true;
    a.MatCntX[1] = 1.5;
    if (a.UnevenTable[0] && b.UnevenTable[0]) {
        a.UnevenTable[0][5] = 1;
        b.UnevenTable[0][5] = 2;
    }
    // The bytes of the record are kept, including the values of its pointers but not what they
    // point at. After the second swap they must match exactly, so pointers that were exchanged
    // have to be back with their first owner.
    const std::vector<char> copyA(reinterpret_cast<char*>(&a), reinterpret_cast<char*>(&a) + sizeof a);
    Mf->SwapMeshToMeshX(0, 0);
    EXPECT_EQ(a.Mpx[3][4], 22);
    EXPECT_TRUE(a.AtMarkFlag);
    EXPECT_EQ(b.MatCntX[1], 1.5);
    if (a.UnevenTable[0]) {
        EXPECT_EQ(a.UnevenTable[0][5], 2);
    }
    Mf->SwapMeshToMeshX(0, 0);
    EXPECT_EQ(std::memcmp(copyA.data(), &a, sizeof a), 0);
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
}

TEST_F(SimScreenTest, EditCommandOpensThePaletteEditorOrTheTextureEditorOnThePartsFolder)
{
    OpenDemo();
    const QString palette = folder_.File(QStringLiteral("TolvexView.col"));
    Mf->ModeBtnMouseUp(0);
    // The palette file is removed first, so its presence later tells whether the editor wrote it:
    // absent after Cancel, there again after OK.
    ASSERT_TRUE(QFile::remove(palette));
    {
        // Cancel writes nothing.
        FormDriver cancel([](TForm* f) {
            ASSERT_NE(dynamic_cast<TColSetForm*>(f), nullptr);
            QTest::mouseClick(dynamic_cast<TColSetForm*>(f)->CancelBtn, Qt::LeftButton);
        });
        ClickButton(Mf->EditBtn);
    }
    EXPECT_FALSE(QFile::exists(palette));
    {
        FormDriver ok([](TForm* f) {
            auto* editor = dynamic_cast<TColSetForm*>(f);
            ASSERT_NE(editor, nullptr);
            // The group is renamed through the editor's own method and confirmed with OK. The file
            // is then read back from disk, so the new name is known to have been saved and not
            // merely kept in the form.
            editor->ApplyGroupRename(QStringLiteral("試験"), false, 0);
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        });
        ClickButton(Mf->EditBtn);
    }
    ASSERT_TRUE(QFile::exists(palette));
    ASSERT_TRUE(PFileAc->ColorFileRead(palette, Mf->SelCol, Mf->ColorGroupName));
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[Mf->OperGroup]), QStringLiteral("試験"));

    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    // The part type is set directly, as only the folder passed to the editor matters here. It must
    // be set before the texture mode is entered, because the strip and TextureFullPath follow the
    // current part.
    Mf->SimTypeNow = wall;
    Mf->ModeBtnMouseUp(1);
    QString shown;
    {
        FormDriver close([&shown](TForm* f) {
            auto* editor = dynamic_cast<TTexSetForm*>(f);
            ASSERT_NE(editor, nullptr);
            shown = editor->DirectoryListBox->Directory();
            QTest::mouseClick(editor->CancelBitBtn, Qt::LeftButton);
        });
        ClickButton(Mf->EditBtn);
    }
    QString expected = FixedToStr(Mf->Mesh[Mf->SimTypeReal[wall][0]]->PageDirectory);
    // PageDirectory ends in a slash, while the editor's directory list reports its folder without
    // one. The last comparison shows that closing the editor leaves TextureFullPath on the part's
    // folder.
    if (expected.endsWith(u'/')) expected.chop(1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Mf->TextureFullPath, FixedToStr(Mf->Mesh[Mf->SimTypeReal[wall][0]]->PageDirectory));
}

TEST_F(SimScreenTest, EstimateFollowsTheMaterialsAndTheAreasEnteredOnTheSheet)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ClickButton(Mf->SimTypeBtn[wall]);
    ClickButton(Mf->TextureBtn);
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(0, entry));
    // The first texture of the strip is priced "\3500"; the demo's area
    // file gives only the roof an area.
    const QString texture = Mf->TextureFullPath + entry;
    // The C++ literal with two backslashes stores the price as one backslash followed by 3500. It
    // must be written before the texture is clicked, so that the choice finds a price.
    ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, texture, false, 1000, 0, u"", u"試験材", u"", u"\\3500", u""));
    ClickButton(Mf->EstimateViewerBtn);  // the price window on
    ASSERT_TRUE(EstimateViewerForm->Visible());
    // 108 pixels above the main window's bottom-right corner.
    const QRect main = Mf->frameGeometry(), window = EstimateViewerForm->frameGeometry();
    EXPECT_EQ(window.x() + window.width(), main.x() + main.width());
    EXPECT_EQ(window.y() + window.height(), main.y() + main.height() - 108);
    const int roof = Mf->EstimateTotal;
    EXPECT_GT(roof, 0);
    ClickTextureSlot(0);
    // The wall now has a price but no area, so the product is nothing and the total stays at the
    // roof's share. This fixes the base for the sums that follow.
    EXPECT_EQ(Mf->EstimateTotal, roof);  // no area yet

    // The sheet, its setting dialog, the area 12 and OK twice.
    const int row = Mf->SimPageCnt - 1 - wall;
    long long sheetTotal = -1;
    // Two modal windows are nested here. The outer timer fires inside the sheet's own loop, and
    // the inner one is armed before the click that opens the setting dialog, since that click does
    // not return until the dialog closes. Armed afterwards, it would come too late and the test
    // would hang.
    QTimer::singleShot(0, [&] {
        auto* sheet = dynamic_cast<TTolvexEstimateViewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        QTimer::singleShot(0, [&] {
            TTolvexEstimateForm& setting = *TolvexEstimateForm;
            QTest::mousePress(setting.PriceShape[row], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            setting.PriceEdit->selectAll();
            QTest::keyClicks(setting.PriceEdit, QStringLiteral("12"));
            setting.OKBtn->Click();
        });
        QTest::mouseClick(sheet->EstimateBtn, Qt::LeftButton);
        // The sheet's total is read after the setting dialog has closed and before OK closes the
        // sheet. With 12 entered and a price of 3500 it rises by 12 * 3500 = 42000.
        sheetTotal = sheet->SheetTotal;
        sheet->OKBtn->Click();
    });
    ClickButton(Mf->EstimateViewBtn);
    EXPECT_EQ(sheetTotal, roof + 42000);
    EXPECT_TRUE(EstimateViewerForm->Visible());
    EXPECT_EQ(Mf->EstimateTotal, roof + 42000);
    // Now at the design point of the layout.
    const QRect placed = EstimateViewerForm->frameGeometry();
    EXPECT_EQ(placed.x() + placed.width(), Mf->GetPositionDisplayRatio(1759) + Mf->DisplayLeft);
    EXPECT_EQ(placed.y() + placed.height(), Mf->GetPositionDisplayRatio(889) + Mf->DisplayTop);
    EXPECT_TRUE(testsupport::Dialogs().UnexpectedForms().isEmpty());

    // Another texture: the total and the window follow.
    UnicodeString second;
    ASSERT_TRUE(Mf->GetStripTextureEntry(1, second));
    int size = 0, direct = 0;
    char16_t t1[101], t2[101], t3[101], price[101], t5[101];
    ASSERT_TRUE(PFileAc->LoadMatSize(Mf->TextureFullPath + second, 101, size, direct, t1, t2, t3, price, t5));
    // The price text starts with a sign, so its first character is skipped before the conversion.
    // The expected total is computed from whatever the second texture costs; the area of 12
    // belongs to the part and stays when its texture changes.
    const int unit = FixedToStr(price).mid(1).toInt();
    ClickTextureSlot(1);
    EXPECT_EQ(Mf->EstimateTotal, roof + 12 * unit);
    char text[16] = {};
    PCalcCom->CharToComma(roof + 12 * unit, text);
    EXPECT_EQ(EstimateViewerForm->NowLabel->Caption(), QString::fromLatin1(text));

    // Reopened: the area comes back from the file.
    Stop();
    OpenDemo(false);
    // After reopening, the area is loaded from the file that belongs to the scene. It is held as
    // text, so the comparison is with "12" and not with a number.
    TolvexEstimateForm->LoadAreaInfoFile(CurrentEstimateScene(*Mf));
    EXPECT_STREQ(TolvexEstimateForm->AreaPrice[wall], "12");
}

// The sheet from the 見積 button and its OK: the area file is written only
// when something in it changed (a check box of the sheet, an area of the
// setting dialog); an OK on what was shown leaves the file and its time.
TEST_F(SimScreenTest, EstimateSheetOkWritesTheAreaFileOnlyAfterAChange)
{
    OpenDemo();
    const QString are = TTolvexEstimateForm::AreaInfoFileName(CurrentEstimateScene(*Mf));
    ASSERT_TRUE(FileExists(are));
    // The file is given a time three days back. A write sets the current time, so it is recognised
    // even when it follows at once and the file system keeps times only coarsely.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    auto age = [&] {
        QFile f(are);
        // Setting a file's time needs an open file. ReadWrite opens it without truncating, so the
        // contents compared later are not disturbed.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    auto modified = [&] { return QFileInfo(are).lastModified(); };
    enum class Act { Nothing, SettingOkUnchanged, SettingCancel, UncheckFirstRow };
    // The row that changes something comes last. Its unchecked box is written to the file and
    // remains in the estimate form, so it would alter the starting point of any row placed after
    // it.
    struct Case {
        Act act;
        bool written;
    } cases[] = {{Act::Nothing, false}, {Act::SettingOkUnchanged, false}, {Act::SettingCancel, false},
                 {Act::UncheckFirstRow, true}};
    for (const Case& c : cases) {
        age();
        const QByteArray before = testsupport::ReadFileBytes(are);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<TTolvexEstimateViewForm*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            shown = true;
            if (c.act == Act::SettingOkUnchanged || c.act == Act::SettingCancel) {
                // The timer for the setting dialog is armed before the button that opens it is
                // clicked. OK and Cancel are both tried there, as confirming unchanged values must
                // not count as a change.
                QTimer::singleShot(0, [&] {
                    TTolvexEstimateForm& setting = *TolvexEstimateForm;
                    (c.act == Act::SettingCancel ? setting.CancelBtn : setting.OKBtn)->Click();
                });
                QTest::mouseClick(sheet->EstimateBtn, Qt::LeftButton);
            }
            if (c.act == Act::UncheckFirstRow) {
                ASSERT_TRUE(sheet->SimCheckBox[0]->Checked());
                QTest::mouseClick(sheet->SimCheckBox[0], Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
                ASSERT_FALSE(TolvexEstimateForm->SimTypeFlag[0]);
            }
            sheet->OKBtn->Click();
        });
        ClickButton(Mf->EstimateViewBtn);
        // A failed ASSERT inside the timer's lambda leaves only the lambda. This flag tells the
        // test itself that the sheet appeared, so the rows that expect no write cannot pass merely
        // because nothing was opened.
        ASSERT_TRUE(shown);
        const int act = int(c.act);
        if (c.written) {
            EXPECT_NE(modified(), old) << act;
            EXPECT_NE(testsupport::ReadFileBytes(are), before) << act;
        } else {
            EXPECT_EQ(modified(), old) << act;
            EXPECT_EQ(testsupport::ReadFileBytes(are), before) << act;
        }
    }
    // What was written comes back.
    TolvexEstimateForm->LoadAreaInfoFile(CurrentEstimateScene(*Mf));
    EXPECT_FALSE(TolvexEstimateForm->SimTypeFlag[0]);
    EXPECT_TRUE(testsupport::Dialogs().UnexpectedForms().isEmpty());
}

TEST_F(SimScreenTest, CopyButtonCopiesTheCurrentPatternOntoTheChosenOne)
{
    OpenDemo();
    PressPattern(4);
    const QByteArray empty = CompositeBytes();
    PressPattern(0);
    const QByteArray first = CompositeBytes();
    // Pattern 4 must look different from pattern 0 beforehand; only then does equality after the
    // copy show that something was copied.
    ASSERT_NE(first, empty);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TImageCopyForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Caption(), QStringLiteral("画面コピー"));
        EXPECT_FALSE(dialog->DesBtn[7]->Visible());  // the camera cannot be chosen
        // With pattern 0 current, the button with index 3 leads to pattern 4, as the check after
        // the copy shows. Press and release are both sent, and DesPtn holds the index of the
        // button, not the number of the pattern.
        QTest::mousePress(dialog->DesBtn[3], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(dialog->DesBtn[3], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        chosen = dialog->DesPtn == 3;
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ClickButton(Mf->SimImageCopyBtn);
    EXPECT_TRUE(chosen);
    PressPattern(4);
    EXPECT_EQ(Mf->OperImagePattern, 4);
    EXPECT_EQ(CompositeBytes(), first);

    // The last button stands for slot 9, which takes the settings alone.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TImageCopyForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mousePress(dialog->DesBtn[8], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(dialog->DesBtn[8], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    ClickButton(Mf->SimImageCopyBtn);
    // Two empty entries would also be equal. This records whether pattern 4 has a colour or a
    // texture at all, so the comparison with slot 9 is known to have had something to compare.
    bool dressed = false;
    for (int i = 0; i < Mf->MeshPageCnt; ++i) {
        const auto& from = Mf->Setdata[Mf->SetDataNow][4][i];
        const auto& to = Mf->Setdata[Mf->SetDataNow][9][i];
        EXPECT_EQ(to.MaterialColorFlag, from.MaterialColorFlag) << i;
        EXPECT_EQ(to.MaterialReadFlag, from.MaterialReadFlag) << i;
        EXPECT_EQ(QString::fromUtf16(to.MaterialName), QString::fromUtf16(from.MaterialName)) << i;
        dressed = dressed || from.MaterialColorFlag || from.MaterialReadFlag;
    }
    EXPECT_TRUE(dressed);
    // Copying into slot 9 neither switches the current pattern nor changes the picture on the
    // screen.
    EXPECT_EQ(Mf->OperImagePattern, 4);
    EXPECT_EQ(CompositeBytes(), first);
}

}  // namespace

namespace {

TEST_F(SimScreenTest, TreeFolderTextureAndAColourFoundBySearchAreApplied)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    PressPattern(0);
    const std::vector<TPoint> inside = CoveredPixels(wall);
    ASSERT_FALSE(inside.empty());
    ClickPicture(inside[inside.size() / 2].x, inside[inside.size() / 2].y);
    ASSERT_EQ(Mf->SimTypeNow, wall);

    // The wall's tree: its root with the tile folder open below it.
    Mf->ModeBtnMouseUp(1);
    ASSERT_TRUE(Mf->SimTextureTreePanel->Visible());
    int k = -1;
    // The loop runs over the visible rows, and FolderPos translates a row into an index of the
    // folder list. Both are needed afterwards: the row k gives the height of the click, the index
    // p the depth of the folder.
    for (int i = 0; i < Mf->FolderMakeCnt; ++i)
        if (Mf->Folder[wall][Mf->FolderPos[i]].Name == QStringLiteral("タイル@1")) k = i;
    ASSERT_GE(k, 0);
    const int p = Mf->FolderPos[k];
    const int h = Mf->GetPositionDisplayRatio(2 * Mf->TextureTreeCharSize);
    // A row's indent grows by 20 design units per generation, after a margin of 4. The click goes
    // 24 units further right, and its height is the row number times the row height, plus a margin
    // of 8, less the amount the tree is scrolled.
    const int left = Mf->Folder[wall][p].Generation * Mf->GetPositionDisplayRatio(20) + Mf->GetPositionDisplayRatio(4);
    const int y = k * h + Mf->GetPositionDisplayRatio(8) - Mf->TreeScrollPos + 3;
    QTest::mousePress(Mf->FolderImage, Qt::LeftButton, Qt::NoModifier, QPoint(left + Mf->GetPositionDisplayRatio(24), y));
    ASSERT_EQ(Mf->ListBoxMat->Count(), 1);
    EXPECT_EQ(Mf->ListBoxMat->Strings(0), QStringLiteral("tile_brick.jpg"));

    ClickTextureSlot(0);
    const TMf::SETDATA& e = Mf->Setdata[0][Mf->OperImagePattern][wall];
    EXPECT_TRUE(e.MaterialReadFlag);
    EXPECT_TRUE(FixedToStr(e.MaterialName).endsWith(QStringLiteral("tile_brick.jpg")));
    const TMf::MESH& first = *Mf->Mesh[Mf->SimTypeReal[wall][0]];
    // The texture lies in a folder below the part's own one, so the page also has to remember that
    // folder. Its name is kept with the trailing slash, ready to be put between the page's
    // directory and the file name.
    EXPECT_TRUE(first.ChildFolderFlag);
    EXPECT_EQ(FixedToStr(first.ChildFolderName), QStringLiteral("タイル@1/"));

    // A colour found by its name and applied from the search results.
    Mf->ModeBtnMouseUp(0);
    QTest::mousePress(Mf->SimSearchColorImage, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(Mf->SimSearchEdit->Visible());
    Mf->SimSearchEdit->SetText(QStringLiteral("スカイブルー"));
    QTest::mousePress(Mf->SimSearchGoImage, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    ASSERT_TRUE(Mf->NowSearchMode);
    ASSERT_EQ(Mf->ColorSearchCnt, 1);
    // In search mode the cell number comes from ColorSearchNumb, the list of hits, and not from a
    // fixed place in the palette. The reference e still points at the same entry, which now also
    // gets its colour flag set.
    ClickColourCell(0, Mf->ColorSearchNumb[0]);
    EXPECT_TRUE(e.MaterialColorFlag);
    EXPECT_EQ(e.MaterialColorRGB[0], 180);
    EXPECT_EQ(e.MaterialColorRGB[2], 220);
}

TEST_F(SimScreenTest, TextureWebDownloadsShowInTheTreeAndTheStrip)
{
    OpenDemo();
    const int wall = TypeOf(QStringLiteral("外壁"));
    ClickButton(Mf->SimTypeBtn[wall]);
    ClickButton(Mf->TextureBtn);
    ASSERT_EQ(Mf->NowColTexMode, 1);
    // The category of the wall: the first level of its texture folder.
    const QString textureRoot = folder_.File(QStringLiteral("テクスチャ/"));
    const QString pageDirectory = FixedToStr(Mf->Mesh[Mf->SimTypeReal[wall][0]]->PageDirectory);
    // Checked before the string is cut: mid only drops as many characters as the root has, and
    // would return a meaningless name if the folder lay elsewhere.
    ASSERT_TRUE(pageDirectory.startsWith(textureRoot));
    const QString category = pageDirectory.mid(textureRoot.size()).section(u'/', 0, 0);
    ASSERT_FALSE(category.isEmpty());

    testsupport::HttpTestServer http;
    ASSERT_TRUE(http.Start());
    const QString web = QStringLiteral("tolvexj/texture/");
    // The list is encoded in code page 932, as the reader has to decode it. Its levels are told
    // apart by leading spaces: none for a category, one for the next level, two for a series.
    // Another category stands first, so that the right one has to be found by name and cannot
    // simply be the first line.
    ASSERT_TRUE(http.WriteFile(web + QStringLiteral("WQnet2.txt"),
                               AnsiEncode(QStringLiteral("h\r\n屋根,yane\r\n A,a\r\n  B,b\r\n") + category +
                                              QStringLiteral("\r\n ウェブ社,m\r\n  ウェブ品,s\r\n"),
                                          CodePage::CP932)));
    // The category line has no comma, so its web folder is empty: the
    // series lies at "//m/s/" below the catalogue path.
    ASSERT_TRUE(http.WriteFile(web + QStringLiteral("m/s/WQsum2.txt"),
                               "h\r\nweb0,t0.jpw,t0.jpg\r\nweb1,t1.jpw,t1.jpg\r\n"));
    for (int i = 0; i < 2; ++i) {
        const int side = 32;
        const int stride = BgrRowStride(side);
        // The two pictures are plain greys of 60 and 160, so each downloads as a valid JPEG with
        // contents of its own. The row length comes from BgrRowStride, which the encoder is given
        // as well.
        std::vector<std::uint8_t> bits(std::size_t(stride) * side, std::uint8_t(60 + 100 * i));
        QByteArray jpeg;
        ASSERT_TRUE(JpegEncode(bits.data(), side, side, stride, jpeg));
        const QString base = web + QStringLiteral("m/s/t%1").arg(i);
        ASSERT_TRUE(http.WriteFile(base + QStringLiteral(".jpw"), jpeg));
        ASSERT_TRUE(http.WriteFile(base + QStringLiteral(".jpg"), jpeg));
    }
    // The form's web address and the service settings are pointed at the local servers before the
    // dialog is opened, because the login and the search run inside it.
    Mf->WebHttpAddrName = http.BaseUrl();
    testsupport::FtpTestServer ftp;
    ASSERT_TRUE(ftp.Start());
    ASSERT_TRUE(ftp.WriteFile(QStringLiteral("tolvexj/userid/24681357/WQreceive.txt"), "1\n"));
    TServiceSettings service;
    service.SceneFtpServer = ftp.BaseUrl();
    service.SceneFtpUser = ftp.User();
    service.SceneFtpPassword = ftp.Password();
    ASSERT_TRUE(WriteServiceSettings(service));

    QString preselected;
    int cells = 0;
    QString caption;
    // The whole session is played from this callback, within the dialog's own loop. The values to
    // be checked are copied out before the last click, since the dialog closes with it.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TBuildWebForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->UserNameEdit, QStringLiteral("24681357"));
        QTest::mouseClick(form->LoginBtn, Qt::LeftButton);
        preselected = form->SimNameComboBox->Text();
        QTest::mouseClick(form->SearchBtn, Qt::LeftButton);
        // A visible panel adds one. The series list has two lines, so two cells must show, and
        // both are then clicked to choose them for the download.
        for (TPanel* panel : form->AlbumPanel) cells += panel->Visible();
        QTest::mouseClick(form->AlbumImage[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(form->AlbumImage[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        form->DownLoadBtn->Click();
        caption = form->Caption();
        form->CancelBitBtn->Click();
    });
    ClickButton(Mf->TextureWebBtn);
    EXPECT_EQ(preselected, category);
    EXPECT_EQ(cells, 2);
    EXPECT_EQ(caption, QStringLiteral("建材Ｗｅｂ：接続 ダウンロード完了"));
    EXPECT_TRUE(Mf->TimerFlag);

    // The tree of the wall now holds the series; chosen, the strip offers both.
    const QString series = textureRoot + category + QStringLiteral("/ウェブ社/ウェブ品");
    int row = -1;
    for (int p = 0; p < Mf->FolderTotal[wall]; ++p)
        if (Mf->Folder[wall][p].FullPathName == series) row = p;
    ASSERT_GE(row, 0);
    // The folder is chosen by setting the clicked name and redrawing, after the tree was found to
    // contain the series. The strip must then list two entries, one for each picture and not one
    // for each downloaded file.
    Mf->FolderClickName[wall] = series;
    Mf->DisplayColTexImage(true);
    QStringList shown;
    for (int i = 0; i < Mf->ListBoxMat->Count(); ++i) shown << Mf->ListBoxMat->Strings(i);
    EXPECT_EQ(shown.size(), 2) << shown.join(u',').toStdString();
    EXPECT_TRUE(testsupport::Dialogs().UnexpectedForms().isEmpty());
}

}  // namespace

namespace {

// The demo's house-mode scene: picked by clicking, painted only inside the
// picked page's polygons, registered and shown again after reopening.
TEST_F(SimScreenTest, HouseSceneOpensPicksPaintsAndComesBack)
{
    // The first opening serves to write the demo folder. The form is then stopped and started
    // again with the house scene as its argument.
    OpenDemo();
    Stop();
    const QString house = folder_.Path() + QStringLiteral("ワーキング/家屋モード@3/家屋モード.qva");
    ASSERT_TRUE(FileExists(house));
    Start({house});
    Mf->show();
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->SimPanel->Visible());
    ASSERT_TRUE(Mf->HouseProjectMode);
    EXPECT_EQ(Mf->HousePageCnt, 9);
    EXPECT_EQ(Mf->MeshPageCnt, 9);
    EXPECT_EQ(Mf->HouseShadowPageCnt, 1);
    // The information file gave the pages their folders and let them be picked.
    EXPECT_TRUE(FixedToStr(Mf->Mesh[2]->PageDirectory).endsWith(QStringLiteral("屋根/")));
    const int roofPage = 2;
    const int roof = TypeOf(QStringLiteral("屋根"));
    ASSERT_GE(roof, 0);

    // Click the middle of the roof.
    long sx = 0, sy = 0;
    // The corners are converted from the page's millimetres to pixels and averaged. Corners at x =
    // 100, 300, 320 and 120 add up to 840 and give 210. For a convex four-sided roof this point
    // lies inside it, wherever the scene puts it.
    for (int k = 0; k < 4; ++k) {
        int x = 0, y = 0;
        Mf->MMPointToPixelPoint(Mf->HousePoint(roofPage, 0, k)[0], Mf->HousePoint(roofPage, 0, k)[1], x, y);
        sx += x;
        sy += y;
    }
    PressPattern(0);
    ClickPicture(int(sx / 4), int(sy / 4));
    EXPECT_EQ(Mf->SimTypeNow, roof);

    const QByteArray before = CompositeBytes();
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    ClickColourCell(0, 7);
    ASSERT_TRUE(Mf->Setdata[0][0][roof].MaterialColorFlag);
    const QByteArray coloured = CompositeBytes();
    EXPECT_NE(before, coloured);
    // Every changed pixel lies inside the roof's layer.
    const TMf::LAYER& layer = Mf->Layer[roofPage];
    ASSERT_TRUE(layer.PageMake);
    auto inRoof = [&](int x, int y) {
        const int lx = x - layer.Pos.x, ly = y - layer.Pos.y;
        return lx >= 0 && ly >= 0 && lx < layer.BInfo->biWidth && ly < layer.BInfo->biHeight &&
               layer.Table[std::size_t(ly) * layer.BInfo->biWidth + lx] != 0;
    };
    int changed = 0;
    for (int y = 0; y < Mf->BInfo->biHeight; ++y)
        for (int x = 0; x < Mf->BInfo->biWidth; ++x) {
            // The offset function takes care of row order and padding, so the same (x, y) can be
            // used for the raw bytes and for the layer table. Three bytes are compared, one for
            // each colour channel.
            const std::size_t at = BitmapPixelOffset(Mf->BInfo->biWidth, Mf->BInfo->biHeight, x, y);
            if (std::memcmp(before.constData() + at, coloured.constData() + at, 3) == 0) continue;
            ++changed;
            // A changed pixel needs only some coverage, not full coverage, as the soft edge of the
            // roof changes as well. The count after the loop makes sure that there were changed
            // pixels to examine.
            EXPECT_TRUE(inRoof(x, y)) << x << "," << y;
        }
    EXPECT_GT(changed, 100);

    // A texture of the roof's folder changes the picture again.
    Mf->NowColTexMode = 1;
    Mf->DisplayColTexImage(false);
    ClickTextureSlot(0);
    EXPECT_TRUE(Mf->Setdata[0][0][roof].MaterialReadFlag);
    const QByteArray textured = CompositeBytes();
    EXPECT_NE(textured, coloured);

    // Switching patterns and back gives the same bytes; registered, the
    // scene shows the same picture after reopening.
    PressPattern(1);
    // The texture was applied to pattern 0 after a colour, so coming back from pattern 1 must show
    // the latest of the two. The same bytes are expected again after the reopening, which makes
    // the pattern file and the rendering agree to the last bit.
    PressPattern(0);
    EXPECT_EQ(CompositeBytes(), textured);
    testsupport::Dialogs().QueueAnswer(IDYES);
    ClickButton(Mf->PatternRegistBtn);
    Stop();
    Start({house});
    Mf->show();
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->HouseProjectMode);
    PressPattern(0);
    EXPECT_EQ(CompositeBytes(), textured);
}

}  // namespace

namespace {

// The demo's YOL file named on the command line: the save-folder chooser
// (answered through the dialog responder) takes a scene folder, the file is
// converted there and the new scene opens on the simulation screen, its
// textured parts dressed from the catalogue the conversion copied into.
TEST_F(SimScreenTest, YolOnTheCommandLineConvertsAndOpensTheScene)
{
    WriteDemo();
    const QString yol = folder_.Path() + QStringLiteral("YOL/demo.YOL");
    ASSERT_TRUE(FileExists(yol));
    // A companion file with the same base name is placed beside the YOL file. It is expected to
    // travel to the scene folder unchanged, and since its contents are not a picture, it must be
    // copied without being decoded.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("YOL/demo.bme"), QByteArray("not a picture")));
    QString chosenFolder;
    {
        // The driver is set up before Start, because the chooser opens while the form is starting.
        // The row is looked up by its text, so the order of the folders in the list does not
        // matter.
        FormDriver driver([&](TForm* form) {
            auto* chooser = dynamic_cast<TFolderYolSaveForm*>(form);
            ASSERT_NE(chooser, nullptr);
            int row = -1;
            for (int i = 0; i < chooser->ListBox->Count(); ++i)
                if (chooser->ListBox->Strings(i) == QStringLiteral("平屋")) row = i;
            ASSERT_GE(row, 0);
            chooser->ListBox->SetItemIndex(row);
            // The click handler is called after the selected row has been set, since it is what
            // fills SelectFolderName; the name is copied while the chooser still exists.
            chooser->ListBoxClick(chooser->ListBox);
            chosenFolder = chooser->SelectFolderName;
            chooser->OKBtn->Click();
        });
        Start({yol});
    }
    const QString scene = chosenFolder + QStringLiteral("/demo.qva");
    ASSERT_TRUE(Mf->DirectYolMode);
    EXPECT_EQ(FixedToStr(Mf->DirectSimurationFileName), scene);
    EXPECT_TRUE(FileExists(scene));
    EXPECT_TRUE(FileExists(chosenFolder + QStringLiteral("/demo.ptl")));
    QByteArray companion;
    EXPECT_TRUE(ReadWholeFile(chosenFolder + QStringLiteral("/demo.bme"), companion));
    EXPECT_EQ(companion, QByteArray("not a picture"));
    EXPECT_TRUE(FileExists(folder_.Path() + QStringLiteral("テクスチャ/外壁/yol_siding.jpg")));
    EXPECT_TRUE(FileExists(folder_.Path() + QStringLiteral("テクスチャ/屋根/yol_roof.jpg")));

    Mf->show();
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->SimPanel->Visible());
    EXPECT_EQ(Mf->NowQvaFullPathName, scene);
    ASSERT_EQ(Mf->MeshPageCnt, 3);
    EXPECT_EQ(Mf->BInfo->biWidth, 1200);
    EXPECT_EQ(Mf->BInfo->biHeight, 800);
    EXPECT_EQ(Mf->MaskPageCnt, 3);
    // The pattern file dresses the roof with the texture copied for it.
    QStringList types;
    for (int t = 0; t < Mf->SimPageCnt; ++t) types << FixedToStr(Mf->SimTypeBtnName[t]);
    const int roof = TypeOf(QStringLiteral("屋根"));
    ASSERT_GE(roof, 0) << types.join(u',').toStdString();
    EXPECT_EQ(FixedToStr(Mf->Setdata[0][0][roof].MaterialName), QStringLiteral("yol_roof.jpg"));
    EXPECT_TRUE(Mf->Setdata[0][0][roof].MaterialReadFlag);

    // Each wall wears its siding in the photograph's light: near the
    // texture's own brightness on the lit front, darker on the shaded side,
    // never washed out to white. The part's colour is the photograph's.
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    ASSERT_EQ(Mf->SimTypeGroupCnt[wall], 2);
    const QImage siding(folder_.Path() + QStringLiteral("テクスチャ/外壁/yol_siding.jpg"));
    ASSERT_FALSE(siding.isNull());
    // The average grey of the siding picture is the yardstick. Comparing averages over a whole
    // wall page cancels out the texture's own pattern and leaves the effect of the light.
    double texture = 0;
    for (int y = 0; y < siding.height(); ++y)
        for (int x = 0; x < siding.width(); ++x) texture += qGray(siding.pixel(x, y));
    texture /= double(siding.width()) * siding.height();
    for (int k = 0; k < 2; ++k) {
        const int page = Mf->SimTypeReal[wall][k];
        const TMf::LAYER& l = Mf->Layer[page];
        ASSERT_TRUE(l.PageMake && l.BInfo);
        double shown = 0, photo[3] = {};
        int covered = 0, white = 0;
        for (int y = 0; y < l.BInfo->biHeight; ++y)
            for (int x = 0; x < l.BInfo->biWidth; ++x) {
                // Pixels at the soft edge of the wall are left out, as they mix in the photograph
                // and would pull the average away from the siding's brightness.
                if (l.Table[std::size_t(y) * l.BInfo->biWidth + x] != 255) continue;
                int r, g, b, pr, pg, pb;
                Composite(x + l.Pos.x, y + l.Pos.y, r, g, b);
                Photo(x + l.Pos.x, y + l.Pos.y, pr, pg, pb);
                shown += qGray(r, g, b);
                photo[0] += pr, photo[1] += pg, photo[2] += pb;
                white += r >= 250 && g >= 250 && b >= 250;
                ++covered;
            }
        ASSERT_GT(covered, 1000);
        shown /= covered;
        const QString name = FixedToStr(Mf->Mesh[page]->PageName);
        SCOPED_TRACE(name.toStdString());
        // Fewer than one pixel in fifty may be nearly white: with 1000 covered pixels the limit is
        // 20. An average alone could hide a washed-out area balanced by a dark one.
        EXPECT_LT(white, covered / 50);
        // The page's name decides which rule holds. The front is in the light and has to stay
        // within 25 of the texture's average; the other wall page has to be more than 10 darker,
        // so equal brightness on both would fail.
        if (name.contains(QStringLiteral("正面"))) {
            EXPECT_NEAR(shown, texture, 25.0);
        } else {
            EXPECT_LT(shown, texture - 10.0);
        }
        // The page's stored colour has to match the average of the photograph below it within 12
        // steps per channel. The average is taken over the rendered coverage, which need not be
        // the exact area the conversion used.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(Mf->Mesh[page]->Color[c], photo[c] / covered, 12.0) << c;
    }
    EXPECT_TRUE(testsupport::Dialogs().UnexpectedForms().isEmpty());
}

// The same through the program entry, where the start-up runs while the
// main form is being made: the conversion finds the model's module forms
// already there and writes the scene.
TEST_F(SimScreenTest, YolThroughTheProgramEntryWritesTheScene)
{
    WriteDemo();
    const QString yol = folder_.Path() + QStringLiteral("YOL/demo.YOL");
    // The request to leave starts once the chooser is answered (it would
    // end the chooser's own loop) and is repeated until the program's loop
    // takes it.
    QTimer leave;
    QObject::connect(&leave, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    QString chosenFolder;
    FormDriver driver([&](TForm* form) {
        auto* chooser = dynamic_cast<TFolderYolSaveForm*>(form);
        ASSERT_NE(chooser, nullptr);
        chooser->ListBox->SetItemIndex(0);
        chooser->ListBoxClick(chooser->ListBox);
        chosenFolder = chooser->SelectFolderName;
        chooser->OKBtn->Click();
        leave.start(10);
    });
    // RunEntry comes back when the main loop ends. The timer is stopped straight afterwards, so
    // that it cannot end the loop of something that runs later.
    EXPECT_EQ(RunEntry(yol), 0);
    leave.stop();
    ASSERT_FALSE(chosenFolder.isEmpty());
    EXPECT_TRUE(FileExists(chosenFolder + QStringLiteral("/demo.qva")));
    EXPECT_TRUE(FileExists(chosenFolder + QStringLiteral("/demo.ptl")));
    // The module form the entry created must be gone and its global cleared, because the fixture
    // and later tests use the same pointer.
    EXPECT_EQ(LayerForm, nullptr);
}

// A damaged scene named on the command line, through the program entry: the
// reader's message, then the selection screen with the demo albums and its
// controls, the scene forgotten (never the bare start picture).
TEST_F(SimScreenTest, ADamagedSceneOnTheCommandLineLeavesTheSelectionScreen)
{
    WriteDemo();
    const QString damaged = folder_.File(QStringLiteral("damaged.qva"));
    // The first 300 bytes of a proper scene are used, so the file begins correctly and breaks off.
    // The reader gets past the start and has to notice the missing rest.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("damaged.qva"), testsupport::ReadFileBytes(scene_).left(300)));
    // The variables start with the opposite of what is expected. If the watcher never got to look
    // at the form, the checks at the end would fail instead of passing on their initial values.
    bool selection = false, simulation = true, direct = true, buttons = false;
    QString opened = QStringLiteral("?");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Mf || !Mf->MainPanelFlag) return;
        // The question mark means that nothing has been recorded yet. It is used because the
        // expected name is empty, which would not tell a first look from a later one. The state is
        // taken once, while the exit request is repeated on later ticks.
        if (opened == QStringLiteral("?")) {
            selection = Mf->SelectPanel->Visible();
            simulation = Mf->SimPanel->Visible();
            direct = Mf->DirectSimurationMode || Mf->DirectBothMode;
            buttons = Mf->SelectBtn[0] && Mf->SelectBtn[0]->Visible();
            opened = Mf->NowQvaFullPathName;
        }
        QCoreApplication::exit(0);
    });
    watch.start(20);
    EXPECT_EQ(RunEntry(damaged), 0);
    watch.stop();
    const auto& messages = testsupport::Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(selection);
    EXPECT_FALSE(simulation);
    EXPECT_FALSE(direct);
    EXPECT_TRUE(buttons);
    EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
}

// A YOL file with a malformed value: the message names the file and the
// line, no scene is written and start-up goes on to the selection screen.
TEST_F(SimScreenTest, MalformedYolOnTheCommandLineShowsAMessageAndOpensNothing)
{
    WriteDemo();
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("bad.YOL"),
                                  QByteArray("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n901\r\nwide\r\n")));
    // The timer is armed before Start, as the chooser opens during start-up. It is answered with
    // OK, so that the conversion really begins and meets the malformed value.
    QTimer::singleShot(0, [] {
        auto* chooser = dynamic_cast<TFolderYolSaveForm*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->OKBtn->Click();
    });
    Start({folder_.File(QStringLiteral("bad.YOL"))});
    EXPECT_FALSE(Mf->DirectYolMode);
    const auto& messages = testsupport::Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("bad.YOL")));
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("Line 6")));
    EXPECT_FALSE(FileExists(folder_.Path() + QStringLiteral("ワーキング/bad.qva")));
    // The tick that would open a converted scene is run as well. With DirectYolMode off it must
    // leave the simulation panel hidden and no scene name behind.
    Mf->TimerTimer(Mf);
    EXPECT_FALSE(Mf->SimPanel->Visible());
    EXPECT_TRUE(Mf->NowQvaFullPathName.isEmpty());
}

}  // namespace

namespace {

// The brick on the house scene's front wall: the wall's outline reaches its
// windows and door by seams that pass over other windows, and no pixel off
// the wall (a window's glass, the door) takes the brick.
TEST_F(SimScreenTest, BrickOnTheHouseFrontWallStaysOffItsOpenings)
{
    OpenDemo();
    Stop();
    Start({folder_.Path() + QStringLiteral("ワーキング/家屋モード@3/家屋モード.qva")});
    Mf->show();
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->HouseProjectMode);
    const int front = 0;
    ASSERT_EQ(FixedToStr(Mf->SimTypeBtnName[front]), QStringLiteral("外壁 正面"));
    // The wall as the outline covers it, its seams cancelling out.
    QPolygonF outline;
    // The outline is one continuous line that runs to each opening and back again. It is converted
    // to pixels, so the same path can be used to test picture positions later.
    for (int k = 0; k < Mf->HousePolygonPoints(front, 0); ++k) {
        int x = 0, y = 0;
        Mf->MMPointToPixelPoint(Mf->HousePoint(front, 0, k)[0], Mf->HousePoint(front, 0, k)[1], x, y);
        outline << QPointF(x, y);
    }
    // A plain four-sided wall would need no more than five points even if closed, so a larger
    // number shows that the outline does include openings.
    ASSERT_GT(outline.size(), 5);  // openings
    QPainterPath wall;
    // With the winding rule a seam walked there and back adds nothing, and an opening walked
    // against the direction of the wall comes out as a hole. The even-odd rule would count
    // crossings instead and could give a different area where seams run over other windows.
    wall.setFillRule(Qt::WindingFill);
    wall.addPolygon(outline);
    PressPattern(0);
    const QByteArray before = CompositeBytes();
    const QRectF box = wall.boundingRect();
    // The click goes three pixels in from the left edge at half height, a narrow border of wall
    // where no opening is expected. The assertion on the part type confirms that it hit the front
    // wall.
    ClickPicture(int(box.left()) + 3, int(box.center().y()));
    ASSERT_EQ(Mf->SimTypeNow, front);
    Mf->NowColTexMode = 1;
    Mf->DisplayColTexImage(false);
    UnicodeString entry;
    ASSERT_TRUE(Mf->GetStripTextureEntry(0, entry));
    ASSERT_EQ(entry, QStringLiteral("brick.jpg"));
    ClickTextureSlot(0);
    const QByteArray after = CompositeBytes();
    ASSERT_NE(after, before);
    // A pixel a step or more away from the wall keeps the photograph.
    const int W = Mf->BInfo->biWidth, H = Mf->BInfo->biHeight;
    auto offWall = [&](int x, int y) {
        // A pixel counts as off the wall only when it and its eight neighbours are outside the
        // path. This allows one pixel of rounding or soft edge along the outline, while a brick
        // inside a window or the door is still found.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (wall.contains(QPointF(x + dx, y + dy))) return false;
        return true;
    };
    // Stray pixels are collected instead of being reported one at a time. A failure then gives
    // their number and the first eight positions in a single message, even when a whole window was
    // painted over.
    QStringList stray;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t at = BitmapPixelOffset(W, H, x, y);
            if (std::memcmp(before.constData() + at, after.constData() + at, 3) != 0 && offWall(x, y))
                stray << QStringLiteral("%1,%2").arg(x).arg(y);
        }
    EXPECT_TRUE(stray.isEmpty()) << stray.size() << " pixels: " << stray.mid(0, 8).join(u' ').toStdString();
}

}  // namespace
