// The house renderer, its gradation, window and interior pictures, the hit
// test, the outline, the model picture and the house information file.

#include "tests/model/EngineFixture.h"

#include "model/EngineThreads.h"
#include "model/HouseRenderInternal.h"
#include "model/MeHous.h"
#include "model/MeshSimd.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <string>

namespace {

class HouseTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ModelHost->HouseArea = static_cast<int*>(MemAlloc(kHouseAreaBytes));
        ASSERT_NE(ModelHost->HouseArea, nullptr);
        ModelHost->HouseProjectMode = true;
        ModelHost->HouseDistanceBaseDot = 1;
        ModelHost->HouseDistanceLen = 1;
        Host().programFolder = folder_.Path();
    }
    void TearDown() override
    {
        for (int i = 0; i < kHousePictures; ++i) {
            MemRelease(ModelHost->BImgMulti[i]);
            FreeBitmapInfo(ModelHost->BInfMulti[i]);
        }
        MemRelease(ModelHost->HouseArea);
        EngineTest::TearDown();
    }
    // n house pages, each with its mesh page and layer, in identity order.
    void MakeHouse(int n)
    {
        MakePages(n);
        TMfHouseState& h = *ModelHost;
        h.HousePageCnt = n;
        for (int g = 0; g < n; ++g) {
            h.HousePageFront[g] = g;
            h.HousePageEgnore[g] = true;
            h.HBaseColor[g] = 128;
            h.HouseMatScale[g] = 1800;
        }
    }
    // Adds a closed polygon (pixel corners, scaled to house units by unit).
    void AddPolygon(int g, std::vector<int> xy, int unit = 1)
    {
        TMfHouseState& h = *ModelHost;
        xy.push_back(xy[0]);
        xy.push_back(xy[1]);
        const int head = h.HousePolyCount[g]++;
        h.HouseCount[g][head] = int(xy.size() / 2);
        for (std::size_t k = 0; k < xy.size(); ++k) h.HousePoint(g, head, 0)[k] = xy[k] * unit;
    }
    void AddRect(int g, int x0, int y0, int x1, int y1, int unit = 1)
    {
        AddPolygon(g, {x0, y0, x1, y0, x1, y1, x0, y1}, unit);
    }
    // A 2 x 2 texture: red, green on the top row, blue, white below.
    void Checker(int p)
    {
        SetTexture(p, 2, 2, [](int x, int y, int& r, int& g, int& b) {
            static const int c[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
            r = c[y][x][0], g = c[y][x][1], b = c[y][x][2];
        });
    }
    // Multi-image slot i: a w x 1 picture of the given colours.
    void MultiPicture(int i, const std::vector<std::array<int, 3>>& colours)
    {
        const int w = int(colours.size());
        ASSERT_TRUE(ModelHost->MakeBInfMulti(i, w, 1));
        for (int x = 0; x < w; ++x) {
            BYTE* p = ModelHost->BImgMulti[i] + BitmapPixelOffset(w, 1, x, 0);
            p[0] = BYTE(colours[std::size_t(x)][2]);
            p[1] = BYTE(colours[std::size_t(x)][1]);
            p[2] = BYTE(colours[std::size_t(x)][0]);
        }
    }
    std::array<int, 3> At(int p, int x, int y)
    {
        std::array<int, 3> c{};
        Colour(p, x, y, c[0], c[1], c[2]);
        return c;
    }
    bool Painted(int p, int x, int y) { return Coverage(p, x, y) != 0; }

    testsupport::TempProgramFolder folder_;
};

using Rgb = std::array<int, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

TEST_F(HouseTest, PixelTilingRepeatsTheMaterialFromTheTopLeft)
{
    MakePhoto(64, 48, 0, 0, 0);
    MakeHouse(1);
    ModelHost->HMatAutoFlag[0] = 2;
    AddRect(0, 10, 10, 20, 20);
    Checker(0);
    Render(0);
    EXPECT_EQ(At(0, 10, 10), kRed);
    EXPECT_EQ(At(0, 11, 10), kGreen);
    EXPECT_EQ(At(0, 10, 11), kBlue);
    EXPECT_EQ(At(0, 13, 13), kWhite);
    EXPECT_TRUE(Painted(0, 20, 20));
    EXPECT_FALSE(Painted(0, 21, 15));
    EXPECT_FALSE(Painted(0, 15, 9));
}

TEST_F(HouseTest, StretchedTilingCountsRowsFromTheBottomEdge)
{
    MakePhoto(64, 48, 0, 0, 0);
    MakeHouse(1);
    Host().areaMeanMode = false;
    ModelHost->HMatAutoFlag[0] = 1;
    ModelHost->HMatCntX[0] = 1;
    ModelHost->HMatCntY[0] = 1;
    AddRect(0, 10, 10, 19, 19);
    Checker(0);
    Render(0);
    EXPECT_EQ(At(0, 10, 10), kRed);
    EXPECT_EQ(At(0, 15, 10), kGreen);
    EXPECT_EQ(At(0, 10, 14), kBlue);
    // At the bottom edge the position equals the height: row 0 again.
    EXPECT_EQ(At(0, 10, 19), kRed);
}

TEST_F(HouseTest, RealSizeTilingTakesADefaultSizeAndKeepsIt)
{
    MakePhoto(64, 48, 0, 0, 0);
    MakeHouse(1);
    ModelHost->HMatAutoFlag[0] = 0;
    ModelHost->HouseMatScale[0] = 0;
    AddRect(0, 10, 10, 20, 20);
    Checker(0);
    Render(0);
    EXPECT_EQ(ModelHost->HouseMatScale[0], 1800);
    EXPECT_TRUE(Painted(0, 15, 15));
}

TEST_F(HouseTest, BlendAndShadingByThePhotograph)
{
    MakePhoto(64, 48, 200, 100, 50);  // brightness 124
    MakeHouse(1);
    ModelHost->HMatAutoFlag[0] = 2;
    ModelHost->HBaseColor[0] = 100;
    AddRect(0, 5, 5, 15, 15);
    SetColour(0, 10, 20, 30);
    Render(0);
    EXPECT_EQ(At(0, 8, 8), (Rgb{10 + 96, 20 + 96, 30 + 96}));

    ModelHost->HMatColFlag[0] = true;
    ModelHost->HMatColor[0][0] = 255;
    ModelHost->HMatColor[0][3] = 128;
    Render(0);
    EXPECT_EQ(At(0, 8, 8), (Rgb{((255 * 128 + 10 * 129) >> 8) + 96, ((20 * 129) >> 8) + 96, ((30 * 129) >> 8) + 96}));

    // Base colours from a damaged record at the ends of int saturate every channel.
    ModelHost->HMatColFlag[0] = false;
    ModelHost->HBaseColor[0] = std::numeric_limits<int>::max();
    Render(0);
    EXPECT_EQ(At(0, 8, 8), (Rgb{255, 255, 255}));
    ModelHost->HBaseColor[0] = std::numeric_limits<int>::min();
    Render(0);
    EXPECT_EQ(At(0, 8, 8), (Rgb{0, 0, 0}));
}

TEST_F(HouseTest, ProtectedPixelsAndEmptySlotsAreNotPainted)
{
    MakePhoto(32, 32, 0, 0, 0);
    MakeHouse(2);
    ModelHost->HMatAutoFlag[0] = 2;
    AddRect(0, 2, 2, 20, 20);
    Checker(0);
    if (!ModelHost->MaskTable) ModelHost->MaskTable = static_cast<BYTE*>(MemAlloc(32 * 32));
    ASSERT_NE(ModelHost->MaskTable, nullptr);
    std::memset(ModelHost->MaskTable, 0, 32 * 32);
    ModelHost->MaskTable[5 * 32 + 5] = 1;
    Render(0);
    EXPECT_FALSE(Painted(0, 5, 5));
    EXPECT_TRUE(Painted(0, 6, 5));
    // A polygon partly outside the picture is painted inside it only.
    AddRect(1, -10, -10, 8, 8);
    SetColour(1, 1, 2, 3);
    Render(1);
    EXPECT_TRUE(Painted(1, 0, 0));
    EXPECT_TRUE(Painted(1, 8, 8));
    // A negative page sets the active layer and paints nothing.
    PMeHous->MeshExecute(-1);
    EXPECT_EQ(ModelHost->LayerActivePage, -1);
}

TEST_F(HouseTest, SideBandsByTheBoxAndAlongTheOutline)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakeHouse(2);
    ModelHost->HouseDistanceLen = 100;  // a band width of 2 is 2 pixels
    for (int g = 0; g < 2; ++g) {
        ModelHost->HMatAutoFlag[g] = 2;
        ModelHost->HSideFlag[g] = true;
        ModelHost->HSideLine[g] = true;
        ModelHost->HSideColor[g] = 0x0000FF;
        for (int k = 0; k < 4; ++k) ModelHost->HSidePos[g][k] = 2;
        SetColour(g, 0, 0, 0);
    }
    ModelHost->HSideMethod[1] = true;
    AddRect(0, 10, 10, 29, 29, 100);
    AddPolygon(1, {10, 10, 40, 10, 10, 40}, 100);
    Render(0);
    Render(1);
    const Rgb band{255, 0, 0}, edge{178, 0, 0}, plain{0, 0, 0};
    // Box: two band columns, the edge line, then the material.
    EXPECT_EQ(At(0, 10, 20), band);
    EXPECT_EQ(At(0, 11, 20), band);
    EXPECT_EQ(At(0, 12, 20), edge);
    EXPECT_EQ(At(0, 13, 20), plain);
    EXPECT_EQ(At(0, 29, 20), band);
    EXPECT_EQ(At(0, 20, 12), edge);
    // Outline: the slanted edge of the triangle carries the band as well.
    int last = 0;
    for (int x = 10; x < 64; ++x)
        if (Painted(1, x, 20)) last = x;
    ASSERT_GT(last, 20);
    EXPECT_EQ(At(1, last, 20), band);
    EXPECT_EQ(At(1, 20, 20), plain);
    EXPECT_EQ(At(1, 10, 20), band);
}

TEST_F(HouseTest, GradationLevels)
{
    MakePhoto(8, 8, 0, 0, 0);
    MakeHouse(1);
    TMfHouseState& h = *ModelHost;
    auto level = [&](int x0, int y0, int x1, int y1, int x, int y) {
        int r = 128, g = 128, b = 128;
        PMeHous->GetGraduationPixel(0, x0, y0, x1, y1, x, y, r, g, b);
        return r;
    };
    for (int k = 0; k < 8; ++k) h.HGradColor[0][k] = 128;
    EXPECT_EQ(level(0, 0, 100, 100, 37, 61), 128);
    EXPECT_EQ(level(5, 5, 5, 5, 5, 5), 128);  // a box of one pixel divides by 1
    // Four corners: 100 top-left, 200 top-right, 100 bottom-left, 200 bottom-right.
    h.HGradColor[0][0] = 100, h.HGradColor[0][2] = 200, h.HGradColor[0][6] = 100, h.HGradColor[0][4] = 200;
    EXPECT_EQ(level(0, 0, 100, 100, 0, 0), 100);
    EXPECT_EQ(level(0, 0, 100, 100, 50, 30), 150);
    EXPECT_EQ(level(0, 0, 100, 100, 100, 100), 200);
    // Three rows: the lower half starts at dy / 2 with the middle row's level.
    h.HGradDirection[0] = 1;
    h.HGradColor[0][7] = 60, h.HGradColor[0][3] = 60;
    EXPECT_EQ(level(0, 0, 100, 101, 0, 50), 60);
    EXPECT_EQ(level(0, 0, 100, 101, 0, 49), 61);
    // Radial: c0 at the centre, c6 beyond the radius.
    h.HGradType[0] = 1;
    h.HGradColor[0][0] = 250, h.HGradColor[0][6] = 50;
    EXPECT_EQ(level(0, 0, 100, 100, 50, 50), 250);
    EXPECT_EQ(level(0, 0, 100, 100, 0, 0), 50);
    EXPECT_EQ(level(0, 0, 100, 100, 75, 50), int(250 * 0.5f + 50 * 0.5f));
    // Levels are clamped to the channel range.
    int r = 250, g = 250, b = 250;
    PMeHous->GetGraduationPixel(0, 0, 0, 100, 100, 50, 50, r, g, b);
    EXPECT_EQ(r, 255);
}

// An interior page behind a window page: the interior shows only through the
// window's non-white area; white is transparent; glass lets the interior through.
TEST_F(HouseTest, InteriorIsSeenOnlyThroughWindowsInFront)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakeHouse(2);
    TMfHouseState& h = *ModelHost;
    h.HousePageName[0] = QStringLiteral("インテリア");
    h.HousePageName[1] = QStringLiteral("窓");
    for (int g = 0; g < 2; ++g) {
        h.HType[g] = 1;
        h.HExecuteMode[g] = 1;
        SetColour(g, 9, 9, 9);
    }
    AddRect(0, 10, 10, 40, 40);
    AddRect(1, 20, 20, 30, 30);
    MultiPicture(0, {{0, 200, 0}});
    MultiPicture(1, {{255, 255, 255}, {144, 207, 253}, {0, 85, 254}});
    h.HouseMultiDispCnt = 2;
    h.HouseMultiDispPage[0] = 0, h.HouseMultiDispHead[0] = 0, h.HouseMultiDispMat[0] = 0;
    h.HouseMultiDispPage[1] = 1, h.HouseMultiDispHead[1] = 0, h.HouseMultiDispMat[1] = 1;
    Render(0);
    Render(1);
    // Interior: behind the glass third of the window only.
    EXPECT_EQ(At(0, 25, 25), (Rgb{0, 200, 0}));
    EXPECT_FALSE(Painted(0, 21, 25));  // behind white: nothing
    EXPECT_FALSE(Painted(0, 15, 15));  // outside the window
    // Window: white and glass unpainted, the sash painted; the right column never.
    EXPECT_FALSE(Painted(1, 21, 25));
    EXPECT_FALSE(Painted(1, 25, 25));
    EXPECT_EQ(At(1, 28, 25), (Rgb{0, 85, 254}));
    EXPECT_FALSE(Painted(1, 30, 25));
    // The window's sash takes the chosen colour.
    Page(1).HouseWindowColorSetFlag = true;
    StrToFixed(Page(1).PageName, QStringLiteral("窓"));
    Page(1).HouseWindowColor[0] = 10, Page(1).HouseWindowColor[1] = 20, Page(1).HouseWindowColor[2] = 30;
    Render(1);
    EXPECT_EQ(At(1, 28, 25), (Rgb{10, 20, 30}));
    // With the window behind the interior, the interior paints nothing.
    h.HousePageFront[0] = 1;
    h.HousePageFront[1] = 0;
    Render(0);
    EXPECT_FALSE(Painted(0, 25, 25));
}

// A window picture read from a file is kept between renders while the file
// stays the same: a second render paints what the first did, and a changed
// file is read again.
TEST_F(HouseTest, WindowPictureFromAFileIsReadAgainWhenTheFileChanges)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakeHouse(1);
    TMfHouseState& h = *ModelHost;
    h.HousePageName[0] = QStringLiteral("窓");
    h.HType[0] = 1;
    h.HExecuteMode[0] = 1;
    SetColour(0, 9, 9, 9);
    AddRect(0, 20, 20, 30, 30);
    const QString file = folder_.Path() + QStringLiteral("WINDOW.BMP");
    auto writePicture = [&](QColor sash, int seconds) {
        QImage picture(3, 1, QImage::Format_RGB888);
        picture.setPixelColor(0, 0, QColor(255, 255, 255));
        picture.setPixelColor(1, 0, QColor(144, 207, 253));
        picture.setPixelColor(2, 0, sash);
        ASSERT_TRUE(picture.save(file, "BMP"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000 + seconds), QFileDevice::FileModificationTime));
    };
    writePicture(QColor(0, 85, 254), 0);
    h.HouseWindowMatFullName[0] = file;
    h.HouseMultiDispCnt = 1;
    h.HouseMultiDispPage[0] = 0, h.HouseMultiDispHead[0] = 0, h.HouseMultiDispMat[0] = 0;
    houserender::ForgetKeptTables();
    Render(0);
    EXPECT_EQ(At(0, 28, 25), (Rgb{0, 85, 254}));
    EXPECT_FALSE(Painted(0, 21, 25));
    // The kept picture: the same pixels.
    std::vector<Rgb> first;
    for (int x = 18; x <= 32; ++x) first.push_back(Painted(0, x, 25) ? At(0, x, 25) : Rgb{-1, -1, -1});
    Render(0);
    std::vector<Rgb> second;
    for (int x = 18; x <= 32; ++x) second.push_back(Painted(0, x, 25) ? At(0, x, 25) : Rgb{-1, -1, -1});
    EXPECT_EQ(second, first);
    // The file changes: the render shows the new picture.
    writePicture(QColor(10, 20, 30), 5);
    Render(0);
    EXPECT_EQ(At(0, 28, 25), (Rgb{10, 20, 30}));
    houserender::ForgetKeptTables();
}

// A wall reaches each of its openings by a seam from its first corner and
// back; the seam to the far opening passes over the near one. The seam
// bounds nothing: the openings stay bare, the wall is whole along it, and
// the part outline (the picking table) and a click agree.
TEST_F(HouseTest, SeamsToOpeningsLeaveTheOpeningsBare)
{
    MakePhoto(64, 48, 0, 0, 0);
    MakeHouse(1);
    ModelHost->HMatAutoFlag[0] = 2;
    struct Opening {
        int x0, y0, x1, y1;
    };
    const Opening near{14, 14, 24, 22}, far{30, 28, 40, 36};
    std::vector<int> wall{10, 10, 50, 10, 50, 40, 10, 40};
    for (const Opening& o : {near, far})
        wall.insert(wall.end(), {10, 10, o.x0, o.y0, o.x0, o.y1, o.x1, o.y1, o.x1, o.y0, o.x0, o.y0});
    AddPolygon(0, wall);
    SetTexture(0, 1, 1, [](int, int, int& r, int& g, int& b) { r = 200, g = 60, b = 40; });
    Render(0);
    ASSERT_TRUE(MeshForm->CreatePixelTable(64, 48));
    MeshForm->ClearPixelTable(64, 48);
    MeshForm->MeHousMeshRoundLine(0, 0);
    auto inOpening = [](const Opening& o, int x, int y) { return x > o.x0 && x < o.x1 && y > o.y0 && y < o.y1; };
    auto clearOf = [](const Opening& o, int x, int y) { return x < o.x0 || x > o.x1 || y < o.y0 || y > o.y1; };
    std::vector<std::string> wrong;
    for (int y = 11; y < 40; ++y)
        for (int x = 11; x < 50; ++x) {
            const bool painted = Painted(0, x, y);
            const bool marked = ModelHost->MeshPixelTable[std::size_t(y) * 64 + x] != 0;
            int page = -1;
            const bool hit = PMeHous->MeshGetPreviewPoint(x, y, page) && page == 0;
            const bool hole = inOpening(near, x, y) || inOpening(far, x, y);
            const bool solid = clearOf(near, x, y) && clearOf(far, x, y);
            if ((hole && (painted || marked || hit)) || (solid && (!painted || !marked || !hit)))
                wrong.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    MeshForm->ClosePixelTable();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels, first " << wrong.front();
}

TEST_F(HouseTest, HitTestFrontToBackWithPickFlags)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakeHouse(2);
    AddRect(0, 10, 10, 40, 40);
    AddRect(1, 20, 20, 30, 30);
    int page = -1;
    EXPECT_TRUE(PMeHous->MeshGetPreviewPoint(25, 25, page));
    EXPECT_EQ(page, 1);
    EXPECT_TRUE(PMeHous->MeshGetPreviewPoint(15, 15, page));
    EXPECT_EQ(page, 0);
    // The rightmost column is never a hit.
    page = -1;
    EXPECT_FALSE(PMeHous->MeshGetPreviewPoint(40, 15, page));
    EXPECT_EQ(page, -1);
    // The front page may not be picked: the page behind answers.
    ModelHost->HousePageEgnore[1] = false;
    EXPECT_TRUE(PMeHous->MeshGetPreviewPoint(25, 25, page));
    EXPECT_EQ(page, 0);
    ModelHost->HousePageEgnore[0] = false;
    EXPECT_FALSE(PMeHous->MeshGetPreviewPoint(25, 25, page));
}

TEST_F(HouseTest, OutlineMarksTheHousePagesPolygons)
{
    MakePhoto(64, 64, 0, 0, 0);
    MakeHouse(2);
    AddRect(1, 20, 20, 30, 30);
    AddRect(1, 40, 40, 45, 45);
    ASSERT_TRUE(MeshForm->CreatePixelTable(64, 64));
    MeshForm->ClearPixelTable(64, 64);
    MeshForm->MeHousMeshRoundLine(1, 0);
    MeshForm->MeHousMeshRoundLine(1, 1);
    auto at = [](int x, int y) { return int(ModelHost->MeshPixelTable[std::size_t(y) * 64 + x]); };
    EXPECT_EQ(at(20, 20), 3);
    EXPECT_EQ(at(30, 30), 3);
    EXPECT_EQ(at(42, 42), 3);
    EXPECT_EQ(at(31, 25), 0);
    EXPECT_EQ(at(35, 35), 0);
    MeshForm->ClosePixelTable();
    EXPECT_EQ(HousePagePolygonCount(1), 2);
}

TEST_F(HouseTest, ModelPictureIsWhiteWithGreyPages)
{
    MakePhoto(32, 32, 10, 10, 10);
    MakeHouse(1);
    AddRect(0, 5, 5, 10, 10);
    PMeHous->MeshBmeExecute();
    int r, g, b;
    ModelHost->BImageColorGet(7, 7, r, g, b);
    EXPECT_EQ(r, 128);
    ModelHost->BImageColorGet(20, 20, r, g, b);
    EXPECT_EQ(r, 255);
}

TEST_F(HouseTest, EditingHelpersDragVerticesAndEdges)
{
    MakePhoto(8, 8, 0, 0, 0);
    MakeHouse(1);
    AddRect(0, 10, 10, 40, 40);
    int head = -1, point = -1;
    EXPECT_EQ(PMeHous->MeshModeCheck(14, 14, 0, head, point), 1);
    EXPECT_EQ(point, 0);
    EXPECT_EQ(PMeHous->MeshModeCheck(15, 10, 0, head, point), 2);
    EXPECT_EQ(PMeHous->MeshModeCheck(15, 15, 0, head, point), 2);
    EXPECT_EQ(PMeHous->MeshModeCheck(25, 25, 0, head, point), 3);
    EXPECT_EQ(PMeHous->MeshModeCheck(60, 60, 0, head, point), 0);
    EXPECT_TRUE(PMeHous->MeshInnerCheck(0, 0, 15, 10, true));
    EXPECT_FALSE(PMeHous->MeshInnerCheck(0, 0, 50, 50, true));
    PMeHous->MeshSave(10, 10, 0, 0);
    PMeHous->Vertex(13, 12, 0, 0, 0, TShiftState());
    EXPECT_EQ(ModelHost->HousePoint(0, 0, 4)[0], 13);  // the closing point moves with point 0
    PMeHous->MeshSave(10, 10, 0, 0);
    PMeHous->Move(20, 13, 0, 0, TShiftState(ssShift));
    EXPECT_EQ(ModelHost->HouseMoveX, 10);
    EXPECT_EQ(ModelHost->HouseMoveY, 0);
}

TEST_F(HouseTest, InformationFileReadAndWritten)
{
    MakePhoto(8, 8, 0, 0, 0);
    MakeHouse(3);
    const QString path = folder_.Path() + QStringLiteral("TolvexJH.txt");
    auto write = [&](const QString& text) {
        TextFile f;
        ASSERT_TRUE(f.OpenWrite(path));
        f.Write(text);
        f.Close();
    };
    TMfHouseState& h = *ModelHost;
    EXPECT_FALSE(PMeHous->GetHouseInformation());
    write(QStringLiteral("3 1 a b"));
    EXPECT_TRUE(PMeHous->GetHouseInformation());
    EXPECT_EQ(h.HouseFolderCnt, 0);
    // A version-1 file has no part-type texts; the count keeps its value.
    h.HouseExclusionCnt = 5;
    write(QStringLiteral("1\n2\n外壁 wall\n外 outer\n"));
    EXPECT_TRUE(PMeHous->GetHouseInformation());
    EXPECT_EQ(h.HouseFolderCnt, 2);
    EXPECT_EQ(h.HouseExclusionCnt, 5);
    // The later matching entry wins; a group name matches as well.
    StrToFixed(Page(0).PageName, QStringLiteral("外壁1"));
    StrToFixed(Page(1).PageName, QStringLiteral("屋根"));
    StrToFixed(Page(1).GroupName, QStringLiteral("外装"));
    StrToFixed(Page(2).PageName, QStringLiteral("窓"));
    StrToFixed(Page(2).PageDirectory, QStringLiteral("/kept/"));
    PMeHous->SetMeshPageDirectory();
    EXPECT_TRUE(FixedToStr(Page(0).PageDirectory).endsWith(QStringLiteral("outer/")));
    EXPECT_TRUE(FixedToStr(Page(1).PageDirectory).endsWith(QStringLiteral("outer/")));
    EXPECT_EQ(FixedToStr(Page(2).PageDirectory), QStringLiteral("/kept/"));
    // A folder entry that would leave the texture root points at the root itself.
    h.HouseFolderName[1] = QStringLiteral("../../etc");
    PMeHous->SetMeshPageDirectory();
    EXPECT_TRUE(FixedToStr(Page(0).PageDirectory).endsWith(QStringLiteral("テクスチャ/")));
    // 41 folders read 40 pairs; the rest is the part-type section. A long
    // token is cut to its field.
    QString text = QStringLiteral("2 41");
    for (int i = 0; i < 40; ++i) text += QStringLiteral(" p%1 f%1").arg(i);
    text += QStringLiteral(" 2 ") + QString(300, u'x') + QStringLiteral(" 窓");
    write(text);
    EXPECT_TRUE(PMeHous->GetHouseInformation());
    EXPECT_EQ(h.HouseFolderCnt, 40);
    EXPECT_EQ(h.HouseFolderName[39], QStringLiteral("f39"));
    EXPECT_EQ(h.HouseExclusionCnt, 2);
    EXPECT_EQ(h.HouseExclusionName[0], QString(259, u'x'));
    EXPECT_EQ(h.HouseExclusionName[1], QStringLiteral("窓"));
    // Written back and read again.
    ASSERT_TRUE(PMeHous->SetHouseInformation());
    h.HouseFolderCnt = 0;
    h.HouseExclusionCnt = 0;
    EXPECT_TRUE(PMeHous->GetHouseInformation());
    EXPECT_EQ(h.HouseFolderCnt, 40);
    EXPECT_EQ(h.HouseExclusionName[1], QStringLiteral("窓"));
}

// A write that cannot complete (a full disk) reports false and keeps the old
// file whole; a read-only file is replaced by a complete write.
TEST_F(HouseTest, InformationFileIsReplacedWholeOrKept)
{
    MakePhoto(8, 8, 0, 0, 0);
    MakeHouse(3);
    TMfHouseState& h = *ModelHost;
    const QString path = folder_.Path() + QStringLiteral("TolvexJH.txt");
    h.HouseFolderCnt = 40;
    for (int i = 0; i < 40; ++i) {
        h.HouseFolderPage[i] = QStringLiteral("外壁%1").arg(i);
        h.HouseFolderName[i] = QStringLiteral("サイディング\\%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    h.HouseExclusionCnt = 1;
    h.HouseExclusionName[0] = QStringLiteral("窓");
    ASSERT_TRUE(PMeHous->SetHouseInformation());
    const QByteArray old = testsupport::ReadFileBytes(path);
    ASSERT_GT(old.size(), 1024);
    EXPECT_TRUE(old.startsWith("2\r\n40\r\n"));
    h.HouseFolderName[0] = QStringLiteral("changed");
    bool written = true;
    {
        testsupport::FileSizeLimit limit(512);
        ASSERT_TRUE(limit.IsSet());
        written = PMeHous->SetHouseInformation();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::ReadFileBytes(path), old);
    EXPECT_EQ(QDir(folder_.Path()).entryList({QStringLiteral("*TolvexJH*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("TolvexJH.txt")});

    ASSERT_TRUE(FileSetReadOnly(path, true));
    ASSERT_TRUE(PMeHous->SetHouseInformation());
    h.HouseFolderCnt = 0;
    ASSERT_TRUE(PMeHous->GetHouseInformation());
    EXPECT_EQ(h.HouseFolderCnt, 40);
    EXPECT_EQ(h.HouseFolderName[0], QStringLiteral("changed"));
}

}  // namespace

namespace {

// The program's bounded tables against the whole-photo form, and the vector
// kernels against the scalar form, on random houses: every layer pixel and
// coverage the same.
TEST_F(HouseTest, BoundedTablesPaintWhatWholePhotoTablesPaint)
{
    constexpr int w = 80, h = 60;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        if (seed > 1) {
            TearDown();
            SetUp();
        }
        std::mt19937 rnd(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
        Host().areaMeanMode = seed % 2 == 0;
        ASSERT_TRUE(ModelHost->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ModelHost->BImageColorSet(x, y, pick(0, 255), pick(0, 255), pick(0, 255));
        ModelHost->HouseDistanceBaseDot = pick(1, 3);
        ModelHost->HouseDistanceLen = ModelHost->HouseDistanceBaseDot * pick(1, 150);
        const int unit = ModelHost->HouseDistanceLen / ModelHost->HouseDistanceBaseDot;
        const int pages = 6;
        MakeHouse(pages);
        TMfHouseState& m = *ModelHost;
        const char16_t* names[] = {u"壁", u"窓", u"インテリア", u"屋根"};
        for (int g = 0; g < pages; ++g) {
            m.HousePageName[g] = QString::fromUtf16(names[pick(0, 3)]);
            m.HType[g] = m.HousePageName[g] == QStringLiteral("壁") || m.HousePageName[g] == QStringLiteral("屋根") ? 0 : 1;
            m.HMatAutoFlag[g] = pick(0, 2);
            m.HMatCntX[g] = pick(5, 30) / 10.0;
            m.HMatCntY[g] = pick(5, 30) / 10.0;
            m.HouseMatScale[g] = pick(0, 1) ? 0 : pick(100, 3000);
            m.HGradFlag[g] = pick(0, 1);
            m.HGradType[g] = pick(0, 1);
            m.HGradDirection[g] = pick(0, 2);
            for (int& c : m.HGradColor[g]) c = pick(60, 200);
            m.HSideFlag[g] = pick(0, 1);
            m.HSideMethod[g] = pick(0, 1);
            m.HSideLine[g] = pick(0, 1);
            for (int& s : m.HSidePos[g]) s = pick(0, 4) * unit / 100 + pick(0, 1);
            m.HSideColor[g] = pick(0, 0xFFFFFF);
            m.HMatColFlag[g] = pick(0, 1);
            for (int& c : m.HMatColor[g]) c = pick(0, 256);
            m.HMatOffset[g][0] = pick(-5, 5);
            m.HMatOffset[g][1] = pick(-5, 5);
            m.HBaseColor[g] = pick(0, 200);
            m.HExecuteMode[g] = pick(0, 1);
            for (int k = pick(1, 3); k > 0; --k) {
                std::vector<int> xy;
                for (int c = 0; c < 4; ++c) {
                    xy.push_back(pick(-15, w + 15));
                    xy.push_back(pick(-15, h + 15));
                }
                AddPolygon(g, xy, unit);
            }
        }
        for (int i = 0; i < 3; ++i) {
            std::vector<std::array<int, 3>> colours;
            for (int k = 0; k < 6; ++k)
                colours.push_back(pick(0, 3) == 0 ? std::array<int, 3>{255, 255, 255}
                                                  : std::array<int, 3>{pick(0, 255), pick(0, 255), pick(0, 255)});
            MultiPicture(i, colours);
        }
        m.HouseMultiDispCnt = 8;
        for (int i = 0; i < 8; ++i) {
            m.HouseMultiDispPage[i] = pick(0, pages - 1);
            m.HouseMultiDispHead[i] = pick(0, 2);
            m.HouseMultiDispMat[i] = pick(0, 2);
        }
        if (!ModelHost->MaskTable) ModelHost->MaskTable = static_cast<BYTE*>(MemAlloc(std::size_t(w) * h));
        for (int k = 0; k < w * h; ++k) ModelHost->MaskTable[k] = pick(0, 30) == 0;

        // fresh: every page makes its interior and window tables anew.
        auto renderAll = [&](houserender::HouseFrame frame, int threads = 1, bool fresh = true) {
            SetMeshEngineThreads(threads);
            houserender::SetHouseFrame(frame);
            std::vector<int> out;
            for (int g = 0; g < pages; ++g) {
                // Each pass starts from the same materials.
                std::mt19937 tex(seed * 100 + unsigned(g));
                SetTexture(g, 5, 7, [&](int, int, int& r, int& gg, int& b) {
                    r = int(tex() % 256), gg = int(tex() % 256), b = int(tex() % 256);
                });
            }
            for (int g = 0; g < pages; ++g) {
                if (fresh) houserender::ForgetKeptTables();
                Render(g);
            }
            for (int g = 0; g < pages; ++g)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const int c = Coverage(g, x, y);
                        out.push_back(c);
                        if (c != 0) {
                            const Rgb col = At(g, x, y);
                            out.insert(out.end(), col.begin(), col.end());
                        }
                    }
            houserender::SetHouseFrame(houserender::HouseFrame::Bounded);
            SetMeshEngineThreads(0);
            return out;
        };
        const std::vector<int> bounded = renderAll(houserender::HouseFrame::Bounded);
        const std::vector<int> whole = renderAll(houserender::HouseFrame::Whole);
        EXPECT_EQ(bounded, whole);
        EXPECT_GT(std::count_if(bounded.begin(), bounded.end(), [](int v) { return v != 0; }), 100);
        // The scalar form, the reference, against the vector kernels on
        // every instruction set this processor runs.
        meshsimd::SetEnabled(false);
        const std::vector<int> scalar = renderAll(houserender::HouseFrame::Bounded);
        meshsimd::SetEnabled(true);
        EXPECT_EQ(scalar, bounded);
        for (const std::int64_t target : meshsimd::Targets()) {
            SCOPED_TRACE(meshsimd::TargetName(target));
            meshsimd::UseTarget(target);
            EXPECT_EQ(renderAll(houserender::HouseFrame::Bounded), scalar);
        }
        meshsimd::UseTarget(0);
        // Tables kept from the renders before and rows on several threads.
        EXPECT_EQ(renderAll(houserender::HouseFrame::Bounded, 4, false), bounded);
        // The polygons move after the tables were kept: they are made again.
        for (int g = 0; g < pages; ++g)
            for (int k = 0; k < m.HousePolygonPoints(g, 0); ++k) m.HousePoint(g, 0, k)[0] += 3 * unit;
        const std::vector<int> moved = renderAll(houserender::HouseFrame::Bounded, 4, false);
        EXPECT_EQ(moved, renderAll(houserender::HouseFrame::Bounded));
    }
}

}  // namespace
