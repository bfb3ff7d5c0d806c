// The simulation image as the main window shows it: these tests draw into
// the window's own control, so they use the main form as the model's host.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"
#include "common/ImageGeometry.h"
#include "model/EngineThreads.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/Graphics.h"
#include "platform/Ui.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/PaintRecorder.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

class DisplayRefresh : public ::testing::Test {
public:
    struct Rgb {
        int r, g, b;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };

protected:
    void SetUp() override
    {
        form_ = std::make_unique<testsupport::MainFormScope>();
        Mf->ScalePar = 10000;
        image_ = std::make_unique<TImage>();
        image_->SetBounds(0, 0, kW, kH);
        Mf->SimImage = image_.get();
        Mf->DisplayRatio = 1.0;
        ASSERT_TRUE(Mf->MakeBInfBox());
        ASSERT_GE(Mf->BInfBox->biWidth, kW);
        ASSERT_GE(Mf->BInfBox->biHeight, kH);
    }
    void TearDown() override
    {
        Mf->SimImage = nullptr;
        image_.reset();
        form_.reset();
    }
    // Whether the information band shows a text: the maker's name is drawn in
    // white around x 100 of the band; the band itself is dark.
    bool BandInked() const
    {
        for (int y = kH - 24; y < kH; ++y)
            for (int x = 60; x < 140; ++x)
                if (At(x, y).r > 200) return true;
        return false;
    }
    // Colour of a control pixel as red, green, blue.
    Rgb At(int x, int y) const
    {
        const TColor c = image_->Picture()->Bitmap()->Canvas()->Pixels(x, y);
        return Rgb{c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
    }
    // A working image of w x h whose pixel (x, y) has blue x, green y, red x + y.
    void MakeImage(int w, int h)
    {
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Mf->BImageColorSet(x, y, x + y, y, x);
    }
    static constexpr int kW = 200;
    static constexpr int kH = 100;
    std::unique_ptr<testsupport::MainFormScope> form_;
    std::unique_ptr<TImage> image_;
};

using Rgb = DisplayRefresh::Rgb;

TEST_F(DisplayRefresh, SmallImageSitsCentredInGrey)
{
    MakeImage(50, 30);  // pixel (x, y): red x + y, green y, blue x
    Mf->DisplayImage();
    EXPECT_EQ(Mf->SimImageLeftPos, 75);
    EXPECT_EQ(Mf->SimImageTopPos, 35);
    EXPECT_EQ(At(75, 35), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(75 + 49, 35 + 29), (Rgb{78, 29, 49}));
    EXPECT_EQ(At(75 + 7, 35 + 3), (Rgb{10, 3, 7}));
    for (auto [x, y] : {std::pair{0, 0}, {74, 40}, {125, 40}, {100, 34}, {100, 65}, {199, 99}})
        EXPECT_EQ(At(x, y), (Rgb{80, 80, 80})) << x << "," << y;
}

TEST_F(DisplayRefresh, HalfScaleShowsEverySecondPixel)
{
    MakeImage(60, 40);
    Mf->ScalePar = 5000;
    Mf->DisplayRefreshArea();
    // Box pixel x of row y shows image pixel (2x, 2y); from w / 2 on it stays grey.
    const int boxW = Mf->BInfBox->biWidth;
    const int boxH = Mf->BInfBox->biHeight;
    auto box = [&](int x, int y) {
        const BYTE* p = Mf->BImgBox + BitmapPixelOffset(boxW, boxH, x, y);
        return Rgb{p[2], p[1], p[0]};
    };
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 30; x += 4) ASSERT_EQ(box(x, y), (Rgb{2 * x + 2 * y, 2 * y, 2 * x})) << x << "," << y;
    EXPECT_EQ(box(30, 0), (Rgb{80, 80, 80}));
    EXPECT_EQ(box(0, 20), (Rgb{80, 80, 80}));

    // Scrolled by (4, 2) display pixels: box (0, 0) is image (8, 4).
    Mf->ImagePos[0] = 4;
    Mf->ImagePos[1] = 2;
    Mf->DisplayRefreshArea();
    EXPECT_EQ(box(0, 0), (Rgb{12, 4, 8}));
}

TEST_F(DisplayRefresh, LayeredScenesShowTheComposite)
{
    MakeImage(50, 30);
    ASSERT_TRUE(LayerForm->MakeLayer());
    std::memset(Mf->BImageL, 200, Mf->BInfo->biSizeImage);
    Mf->BImageLColorSet(1, 0, 10, 20, 30);
    Mf->DisplayImage();
    EXPECT_EQ(At(75 + 1, 35), (Rgb{10, 20, 30}));
    EXPECT_EQ(At(75 + 2, 35), (Rgb{200, 200, 200}));

    // Smooth display, enlarged (footprint below one pixel): bilinear between
    // image pixels 1 and 2 at a quarter of the way.
    Mf->SimDisplayMode = true;
    Mf->ScalePar = 40000;
    Mf->ImagePos[0] = 5;  // display x 0 shows image x 1.25
    Mf->DisplayRefreshArea();
    const BYTE* p = Mf->BImgBox + BitmapPixelOffset(Mf->BInfBox->biWidth, Mf->BInfBox->biHeight, 0, 0);
    EXPECT_EQ(p[2], int(10 + 0.25 * 190));
}

TEST_F(DisplayRefresh, HintBandDarkensTheBottomRowsAndCentresItsTexts)
{
    MakeImage(50, 30);
    Mf->ScalePar = 40000;  // 200 x 120: covers the control
    Mf->DisplayImage();
    std::vector<Rgb> before;
    for (int y = 75; y < kH; ++y)
        for (int x = 0; x < kW; ++x) before.push_back(At(x, y));

    // Only the name is set, and it is centred at x 300, beyond this 200-wide
    // control: the band is all background.
    Mf->ColorTextureHintFlag = true;
    Mf->ColorTextureNameHint = QStringLiteral("Brick");
    Mf->DisplayRefreshDraw();
    // The band is GetPositionDisplayRatio(24) = 24 rows, each pixel a quarter
    // of what was drawn; the row above it is untouched.
    std::size_t i = 0;
    for (int y = 75; y < kH; ++y)
        for (int x = 0; x < kW; ++x, ++i) {
            const Rgb want = y < 76 ? before[i] : Rgb{before[i].r >> 2, before[i].g >> 2, before[i].b >> 2};
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
}

TEST_F(DisplayRefresh, InformationTextIsCentredOnItsPoint)
{
    MakeImage(10, 10);
    Mf->DisplayImage();
    const QString text = QStringLiteral("Maker");
    Mf->SetColorTextureInformation(image_.get(), Point(100, 50), text, 0xFFFFFF);
    const TSize extent = image_->Canvas()->TextExtent(text);
    const int left = 100 - extent.cx / 2;
    const int top = 50 - extent.cy / 2;
    int minX = kW, maxX = -1, minY = kH, maxY = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (At(x, y).r > 160) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_GE(minX, left);
    EXPECT_LE(maxX, left + extent.cx);  // a bold glyph may overhang its advance by a pixel
    EXPECT_GE(minY, top);
    EXPECT_LT(maxY, top + extent.cy);
    EXPECT_LE(std::abs((minX + maxX) / 2 - 100), 3);  // the ink centres on the point too
}

TEST_F(DisplayRefresh, BandFollowsTheMaterialOfTheCurrentPart)
{
    MakeImage(50, 30);
    Mf->ScalePar = 40000;
    auto bottomRed = [&] { return At(10, kH - 1).r; };
    Mf->DisplayImage();
    const int plain = bottomRed();
    ASSERT_GE(plain, 8);

    // The hint flag with four empty texts: no band, whatever the part wears.
    Mf->ColorTextureHintFlag = true;
    Mf->Setdata[0][0][0].MaterialColorFlag = true;
    Mf->DisplayRefreshDraw();
    EXPECT_EQ(bottomRed(), plain);

    // A colour: band with the palette's texts.
    Mf->ColorTextureHintFlag = false;
    Mf->Setdata[0][0][0].SelColGroup = 1;
    Mf->Setdata[0][0][0].SelColPage = 2;
    Mf->Setdata[0][0][0].SelColNumber = 3;
    Mf->SelCol[1][2].Name[3] = QStringLiteral("Ivory");
    Mf->DisplayRefreshDraw();
    EXPECT_EQ(bottomRed(), plain >> 2);

    // A texture whose record is missing still darkens the band.
    Mf->Setdata[0][0][0].MaterialColorFlag = false;
    Mf->Setdata[0][0][0].MaterialReadFlag = true;
    StrToFixed(Mf->Setdata[0][0][0].MaterialName, QStringLiteral("none.jpg"));
    ASSERT_TRUE(LayerForm->MakeMesh());
    Mf->DisplayRefreshDraw();
    EXPECT_EQ(bottomRed(), plain >> 2);

    // Neither colour nor texture: no band.
    Mf->Setdata[0][0][0].MaterialReadFlag = false;
    Mf->DisplayRefreshDraw();
    EXPECT_EQ(bottomRed(), plain);
}

TEST_F(DisplayRefresh, ScaleAllFitsTheControl)
{
    MakeImage(3000, 2000);
    image_->SetBounds(30, 40, 800, 373);
    Mf->SetScaleAll();
    EXPECT_EQ(Mf->ScalePar, 1865);
    EXPECT_EQ(image_->Left(), 0);
    EXPECT_EQ(image_->Top(), 0);
}

// A refresh with the view unchanged samples again only where the picture
// changed since the last one: its box must be the box a refresh from scratch
// makes, for reduced, one-to-one and enlarged views, smooth or not, on one
// thread and on several.
TEST_F(DisplayRefresh, RefreshAfterAChangeGivesTheBoxOfAFreshRefresh)
{
    constexpr int w = 260, h = 150;  // larger than the control: reduced views use the area mean
    MakeImage(w, h);
    ASSERT_TRUE(LayerForm->MakeLayer());
    std::mt19937 rnd(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    for (std::size_t k = 0; k < Mf->BInfo->biSizeImage; ++k) Mf->BImageL[k] = BYTE(pick(0, 255));
    const std::size_t boxBytes = Mf->BInfBox->biSizeImage;
    auto box = [&] { return std::vector<BYTE>(Mf->BImgBox, Mf->BImgBox + boxBytes); };
    for (const int threads : {1, 4})
        for (const bool smooth : {false, true})
            for (const int scale : {4000, 7700, 10000, 13000, 27000}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, smooth " << smooth << ", scale " << scale);
                SetMeshEngineThreads(threads);
                Mf->SimDisplayMode = smooth;
                Mf->ScalePar = scale;
                Mf->ImagePos[0] = pick(0, 5);
                Mf->ImagePos[1] = pick(0, 5);
                Mf->DisplayRefreshArea();
                for (int change = 0; change < 5; ++change) {
                    // A block, a single pixel or nothing, anywhere up to the edges.
                    const int x0 = pick(0, w - 1), y0 = pick(0, h - 1);
                    const int size = change == 4 ? -1 : change == 3 ? 0 : pick(0, 40);
                    for (int y = y0; y <= std::min(h - 1, y0 + size); ++y)
                        for (int x = x0; x <= std::min(w - 1, x0 + size); ++x)
                            Mf->BImageLColorSet(x, y, pick(0, 255), pick(0, 255), pick(0, 255));
                    Mf->DisplayRefreshArea();
                    const std::vector<BYTE> kept = box();
                    Mf->ForgetDisplayBox();
                    Mf->DisplayRefreshArea();
                    ASSERT_EQ(kept, box()) << "change " << change;
                }
            }
    SetMeshEngineThreads(0);
}

TEST_F(DisplayRefresh, ScanPixelConvertsTo32BitsAndReadsRedLow)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    bitmap.Canvas()->SetPixels(2, 1, RGB(10, 20, 30));
    int r = 0, g = 0, b = 0;
    Mf->ScanPixel(&bitmap, 2, 1, r, g, b);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
}

}  // namespace

// A pattern names its texture by a folder and a file name: the band reads the
// material record only when the two stay inside the texture's root.
TEST_F(DisplayRefresh, BandReadsOnlyMaterialRecordsInsideTheTextureRoot)
{
    testsupport::TempProgramFolder program;
    ASSERT_TRUE(program.MakeFolder(QStringLiteral("テクスチャ/下地材/base")));
    ASSERT_TRUE(program.MakeFolder(QStringLiteral("pages/wall")));
    StrToFixed(Mf->TolvexJExePath, program.Path());
    Mf->GroundPanelFolderName = QStringLiteral("テクスチャ/下地材/");
    const char16_t maker[] = u"Maker", none[] = u"";
    for (const QString& texture : {QStringLiteral("テクスチャ/下地材/base/inside.jpg"), QStringLiteral("outside.jpg"),
                                   QStringLiteral("pages/wall/tile.jpg"), QStringLiteral("pages/tile.jpg")})
        ASSERT_TRUE(TFileAc().SaveMatSize(nullptr, program.File(texture), false, 300, 0, maker, none, none, none, none));
    ASSERT_TRUE(LayerForm->MakeMesh());
    StrToFixed(Mf->Mesh[0]->PageDirectory, program.File(QStringLiteral("pages/wall/")));
    Mf->MeshActivePage = 0;

    MakeImage(50, 30);
    Mf->ScalePar = 40000;
    struct Case {
        bool ground;
        const char16_t* folder;  // null: the pattern names none
        const char16_t* name;
        bool read;
    };
    const Case cases[] = {
        {true, u"base/", u"inside.jpg", true},
        {true, nullptr, u"base/inside.jpg", true},
        {true, nullptr, u"../../outside.jpg", false},
        {true, u"../../", u"outside.jpg", false},
        {false, nullptr, u"tile.jpg", true},
        {false, u"../", u"tile.jpg", false},
        {false, nullptr, u"..\\tile.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.folder ? c.folder : u"-").toStdString() + " " +
                     QString::fromUtf16(c.name).toStdString());
        TMfSimulationState::SETDATA& entry = Mf->Setdata[0][0][0];
        entry = {};
        entry.IvraGroundTexFlag = c.ground;
        entry.MaterialReadFlag = !c.ground;
        entry.QuenzChildFolderFlag = c.ground && c.folder;
        entry.ChildFolderFlag = !c.ground && c.folder;
        if (c.folder) StrToFixed(c.ground ? entry.QuenzChildFolderName : entry.ChildFolderName, QString::fromUtf16(c.folder));
        StrToFixed(entry.MaterialName, QString::fromUtf16(c.name));
        Mf->DisplayImage();
        EXPECT_EQ(BandInked(), c.read);
    }
}

TEST_F(DisplayRefresh, BandReadsTheMaterialRecordOnlyWhenTheMaterialChanges)
{
    testsupport::TempProgramFolder program;
    ASSERT_TRUE(program.MakeFolder(QStringLiteral("pages/wall")));
    const char16_t maker[] = u"Maker", none[] = u"";
    for (const QString& texture : {QStringLiteral("pages/wall/tile.jpg"), QStringLiteral("pages/wall/slate.jpg")})
        ASSERT_TRUE(TFileAc().SaveMatSize(nullptr, program.File(texture), false, 300, 0, maker, none, none, none, none));
    ASSERT_TRUE(LayerForm->MakeMesh());
    StrToFixed(Mf->Mesh[0]->PageDirectory, program.File(QStringLiteral("pages/wall/")));
    Mf->MeshActivePage = 0;
    MakeImage(50, 30);
    Mf->ScalePar = 40000;
    TMfSimulationState::SETDATA& entry = Mf->Setdata[0][0][0];
    entry.MaterialReadFlag = true;
    StrToFixed(entry.MaterialName, QStringLiteral("tile.jpg"));
    Mf->DisplayImage();
    ASSERT_TRUE(BandInked());

    // Redraws of the same material do not go back to the record.
    ASSERT_TRUE(QFile::remove(program.File(QStringLiteral("pages/wall/tile.QS2"))));
    Mf->DisplayRefreshDraw();
    EXPECT_TRUE(BandInked());

    // Another material is read, and so is the first again.
    StrToFixed(entry.MaterialName, QStringLiteral("slate.jpg"));
    Mf->DisplayRefreshDraw();
    EXPECT_TRUE(BandInked());
    StrToFixed(entry.MaterialName, QStringLiteral("tile.jpg"));
    Mf->DisplayRefreshDraw();
    EXPECT_FALSE(BandInked());

    // A record written while its material is shown is read again.
    ASSERT_TRUE(TFileAc().SaveMatSize(nullptr, program.File(QStringLiteral("pages/wall/tile.jpg")), false, 300, 0,
                                      maker, none, none, none, none));
    Mf->DisplayRefreshDraw();
    EXPECT_TRUE(BandInked());
}

// A page texture is named under the directory of the page rendered last,
// whichever page the window last worked on.
TEST_F(DisplayRefresh, BandReadsTheTextureUnderThePageRenderedLast)
{
    testsupport::TempProgramFolder program;
    ASSERT_TRUE(program.MakeFolder(QStringLiteral("pages/wall")));
    ASSERT_TRUE(program.MakeFolder(QStringLiteral("pages/roof")));
    const char16_t maker[] = u"Maker", none[] = u"";
    ASSERT_TRUE(TFileAc().SaveMatSize(nullptr, program.File(QStringLiteral("pages/wall/tile.jpg")), false, 300, 0,
                                      maker, none, none, none, none));
    ASSERT_TRUE(LayerForm->MakeMesh());
    ASSERT_TRUE(LayerForm->MakeMesh());
    StrToFixed(Mf->Mesh[0]->PageDirectory, program.File(QStringLiteral("pages/wall/")));
    StrToFixed(Mf->Mesh[1]->PageDirectory, program.File(QStringLiteral("pages/roof/")));
    MakeImage(50, 30);
    Mf->ScalePar = 40000;
    TMfSimulationState::SETDATA& entry = Mf->Setdata[0][0][0];
    entry.MaterialReadFlag = true;
    StrToFixed(entry.MaterialName, QStringLiteral("tile.jpg"));
    struct Case {
        int rendered;
        bool inked;
    };
    for (const Case c : {Case{1, false}, Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.rendered);
        // The pages wear nothing: the engine only notes the page it was given.
        MeshForm->MeshExecute(c.rendered);
        Mf->MeshActivePage = 1 - c.rendered;
        Mf->DisplayImage();
        EXPECT_EQ(BandInked(), c.inked);
    }
}

// The strip's hint draws the band alone: the control ends as a full drawing
// leaves it, and only the band's rows are painted on screen.
TEST_F(DisplayRefresh, HintRepaintsOnlyTheBandAsAFullDrawingWouldDrawIt)
{
    struct Hint {
        const char* group;
        const char* name;
    };
    const Hint texts{"Maker", "Brick"}, others{"Firm", "Slate"}, none{"", ""};
    struct Case {
        int w, h, scale;  // the image and its scale: centred with margins, or past the control's edges
        Hint from, to;
    };
    const Case cases[] = {
        {50, 90, 10000, texts, others}, {50, 90, 10000, none, texts}, {50, 90, 10000, texts, none},
        {50, 30, 40000, texts, others}, {50, 30, 40000, none, texts}, {50, 30, 40000, texts, none},
    };
    image_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(image_.get()));
    testsupport::PaintRecorder recorder;
    image_->installEventFilter(&recorder);
    const QRect bandRect(0, kH - 24, kW, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.scale << ": " << c.from.name << " to "
                                        << c.to.name);
        MakeImage(c.w, c.h);
        Mf->ScalePar = c.scale;
        Mf->ColorTextureHintFlag = true;
        auto set = [](const Hint& hint) {
            Mf->ColorGroupHint = QString::fromUtf8(hint.group);
            Mf->ColorTextureNameHint = QString::fromUtf8(hint.name);
        };
        set(c.from);
        Mf->DisplayImage();
        const QImage before = image_->Picture()->Bitmap()->Image();
        set(c.to);
        recorder.rects.clear();
        RepaintHintBand(*Mf);
        const QImage band = image_->Picture()->Bitmap()->Image();
        EXPECT_FALSE(recorder.rects.empty());
        for (const QRect& r : recorder.rects) EXPECT_TRUE(bandRect.contains(r)) << r.y() << "+" << r.height();
        Mf->DisplayRefreshDraw();
        const QImage full = image_->Picture()->Bitmap()->Image();
        EXPECT_TRUE(band == full);
        EXPECT_FALSE(before == full);  // the band did change
    }
}
