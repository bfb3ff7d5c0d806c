// What the simulation screen keeps between pattern switches: a pattern shown
// again from its kept display box shows what a fresh render shows, anything
// the box depends on makes it go, decoded textures are what the material
// opening reads, and the strip's hint paints only the band.

#include "tests/mainwindow/MainFixture.h"
#include "mainwindow/PatternKeep.h"
#include "mainwindow/SimScreen.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "tests/support/PaintRecorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTest>

#include <cstring>
#include <functional>
#include <vector>

namespace {

class PatternKeepTest : public DemoSceneTest {
protected:
    void SetUp() override
    {
        DemoSceneTest::SetUp();
        ForgetKeptPatterns();
        WriteDemo();
        OpenScene();
    }
    void TearDown() override
    {
        ForgetKeptPatterns();
        DemoSceneTest::TearDown();
    }
    int TypeOf(const QString& caption) const
    {
        for (int t = 0; t < Mf->SimPageCnt; ++t)
            if (FixedToStr(Mf->SimTypeBtnName[t]) == caption) return t;
        return -1;
    }
    void PressPattern(int i) { QTest::mousePress(Mf->SimPtnBtn[i], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }
    // The texture part type t wears in pattern p on its first page.
    QString TextureOf(int p, int t) const
    {
        QString path;
        EXPECT_TRUE(PatternTexturePath(*Mf, p, t, Mf->SimTypeReal[t][0], path));
        return path;
    }
    QImage Shown() const { return Mf->SimImage->Picture()->Bitmap()->Image().copy(); }
    QByteArray Box() const
    {
        return QByteArray(reinterpret_cast<const char*>(Mf->BImgBox), int(Mf->BInfBox->biSizeImage));
    }
    QByteArray Composite() const
    {
        return QByteArray(reinterpret_cast<const char*>(Mf->BImageL), int(Mf->BInfo->biSizeImage));
    }
    // Pattern p as a render from nothing kept shows it: the picture, the box
    // and the composite.
    struct Render {
        QImage shown;
        QByteArray box, composite;
    };
    Render FreshRender(int p)
    {
        ForgetKeptPatterns();
        Mf->ForgetDisplayBox();
        Mf->DisplayColorPattern(p, true);
        return Render{Shown(), Box(), Composite()};
    }
};

TEST_F(PatternKeepTest, APatternShownFromWhatWasKeptIsWhatAFreshRenderShows)
{
    PressPattern(1);
    PressPattern(0);
    // The kept box alone, drawn before any page is rendered.
    Mf->OperImagePattern = 1;
    ASSERT_TRUE(ShowKeptPattern(*Mf, 1));
    const QImage kept = Shown();
    const QByteArray keptBox = Box();
    Mf->OperImagePattern = 0;
    Mf->ForgetDisplayBox();
    Mf->DisplayColorPattern(0, true);

    // The whole switch from what is kept, and back.
    PressPattern(1);
    const Render switched{Shown(), Box(), Composite()};
    PressPattern(0);
    const Render back{Shown(), Box(), Composite()};

    const Render fresh1 = FreshRender(1);
    EXPECT_TRUE(kept == fresh1.shown);
    EXPECT_EQ(keptBox, fresh1.box);
    EXPECT_TRUE(switched.shown == fresh1.shown);
    EXPECT_EQ(switched.box, fresh1.box);
    EXPECT_EQ(switched.composite, fresh1.composite);
    const Render fresh0 = FreshRender(0);
    EXPECT_TRUE(back.shown == fresh0.shown);
    EXPECT_EQ(back.composite, fresh0.composite);
    EXPECT_NE(fresh0.composite, fresh1.composite);
}

TEST_F(PatternKeepTest, WhatIsKeptOfAPatternGoesWithAnythingItWasDrawnFrom)
{
    const int wall = TypeOf(QStringLiteral("外壁"));
    ASSERT_GE(wall, 0);
    const QString brick = TextureOf(1, wall);
    ASSERT_TRUE(brick.endsWith(QStringLiteral("brick.jpg")));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [] {}, true},
        {"the hint of the strip", [] { Mf->ColorTextureHintFlag = true; }, true},
        {"the pattern's tone of the wall", [&] { Mf->Setdata[0][1][wall].CorrectionRed += 5; }, false},
        {"the texture it wears, written again",
         [&] {
             QFile f(brick);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
         },
         false},
        {"a ghost picture beside that texture",
         [&] { ASSERT_TRUE(QFile::copy(brick, ChangeFileExt(brick, QStringLiteral(".GHO")))); }, false},
        {"the ghost picture gone", [&] { ASSERT_TRUE(QFile::remove(ChangeFileExt(brick, QStringLiteral(".GHO")))); },
         false},
        {"the view scrolled", [] { Mf->ImagePos[0] += 1; }, false},
        {"the smoothing of the display", [] { Mf->SimDisplayMode = !Mf->SimDisplayMode; }, false},
        {"the pattern rendered without being shown",
         [] {
             Mf->DisplayColorPattern(1, false);
             Mf->DisplayColorPattern(0, true);
         },
         false},
        {"the scene opened again",
         [&] {
             Stop();
             OpenScene();
             PressPattern(0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        PressPattern(1);
        PressPattern(0);
        const int pos = Mf->ImagePos[0];
        const bool smooth = Mf->SimDisplayMode;
        c.make();
        Mf->OperImagePattern = 1;
        EXPECT_EQ(ShowKeptPattern(*Mf, 1), c.kept);
        // Back to where the case started.
        Mf->ColorTextureHintFlag = false;
        Mf->ImagePos[0] = pos;
        Mf->SimDisplayMode = smooth;
        Mf->OperImagePattern = 0;
        Mf->ForgetDisplayBox();
        Mf->DisplayImage();
    }
}

// A change the kept box cannot see (here the photograph outside every part)
// shows it for the moment of the render only: the switch ends on the
// picture a fresh render gives.
TEST_F(PatternKeepTest, ASwitchEndsOnTheFreshPictureWhenTheKeptOneIsOld)
{
    PressPattern(1);
    PressPattern(0);
    // The top left corner lies outside every part.
    constexpr int kCorner = 12;
    for (int p = 0; p < Mf->LayerPageCnt; ++p) {
        const TMf::LAYER& l = Mf->Layer[p];
        if (!l.PageMake || !l.BInfo) continue;
        for (int y = 0; y < kCorner; ++y)
            for (int x = 0; x < kCorner; ++x) {
                const int lx = x - l.Pos.x, ly = y - l.Pos.y;
                if (lx >= 0 && ly >= 0 && lx < l.BInfo->biWidth && ly < l.BInfo->biHeight) {
                    ASSERT_EQ(l.Table[std::size_t(ly) * l.BInfo->biWidth + lx], 0) << p;
                }
            }
    }
    for (int y = 0; y < kCorner; ++y)
        for (int x = 0; x < kCorner; ++x) {
            int r, g, b;
            Mf->BImageColorGet(x, y, r, g, b);
            Mf->BImageColorSet(x, y, 255 - r, 255 - g, 255 - b);
        }
    NoteCompositeStale();
    FinishRender(*Mf, {.show = true, .estimate = false});

    PressPattern(1);
    const Render switched{Shown(), Box(), Composite()};
    const Render fresh = FreshRender(1);
    EXPECT_EQ(switched.composite, fresh.composite);
    EXPECT_EQ(switched.box, fresh.box);
    EXPECT_TRUE(switched.shown == fresh.shown);
}

// Opening a texture from what was kept leaves the mesh record as the
// material opening leaves it, and a file written again is read again.
TEST_F(PatternKeepTest, KeptTexturesOpenAsTheFilesDo)
{
    const int wall = TypeOf(QStringLiteral("外壁"));
    const QString brick = TextureOf(1, wall), stucco = TextureOf(3, wall), slate = TextureOf(1, TypeOf(QStringLiteral("屋根")));
    ASSERT_TRUE(stucco.endsWith(QStringLiteral(".bmp")));
    const int page = Mf->SimTypeReal[wall][0];
    Mf->MeshActivePage = page;
    TMf::MESH& m = *Mf->Mesh[page];
    struct Slot {
        QByteArray header, pixels;
        QString name;
        bool read, colour, ghost;
        bool operator==(const Slot&) const = default;
    };
    auto slot = [&] {
        return Slot{QByteArray(reinterpret_cast<const char*>(m.BInfMat[0]), sizeof(BITMAPINFOHEADER)),
                    QByteArray(reinterpret_cast<const char*>(m.BImgMat[0]), int(m.BInfMat[0]->biSizeImage)),
                    FixedToStr(m.TextureName[0]),
                    m.MaterialReadFlag[0],
                    m.MaterialColorFlag[0],
                    m.GhostMode};
    };
    auto fresh = [&](const QString& path) {
        MeshForm->MaterialColor(0, 0, 0, 0);
        EXPECT_TRUE(MeshForm->MaterialOpen(0, path));
        return slot();
    };
    auto kept = [&](const QString& path) {
        MeshForm->MaterialColor(0, 0, 0, 0);
        EXPECT_TRUE(OpenKeptMaterial(*Mf, path));
        return slot();
    };
    struct Case {
        const char* what;
        QString path;
        std::function<void()> before;
    };
    const QString ghost = ChangeFileExt(brick, QStringLiteral(".GHO"));
    const Case cases[] = {
        {"a JPEG", brick, [] {}},
        {"a BMP", stucco, [] {}},
        {"a JPEG with a ghost picture", brick, [&] { ASSERT_TRUE(QFile::copy(slate, ghost)); }},
        {"the ghost picture gone", brick, [&] { ASSERT_TRUE(QFile::remove(ghost)); }},
        {"the JPEG written over with another picture", brick,
         [&] {
             QFile::remove(brick);
             ASSERT_TRUE(QFile::copy(slate, brick));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const Slot want = fresh(c.path);
        EXPECT_EQ(kept(c.path), want);  // read and kept, or taken from what was kept before
        EXPECT_EQ(kept(c.path), want);  // taken from what was kept
    }
    // The last case opened the slate's picture under the brick's name.
    EXPECT_EQ(kept(brick).pixels, fresh(slate).pixels);
}

TEST_F(PatternKeepTest, ThePointerOverAColourCellPaintsOnlyTheHintBand)
{
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Mf));
    // The paints the opening left pending go first.
    QCoreApplication::processEvents();
    testsupport::PaintRecorder recorder;
    Mf->SimImage->installEventFilter(&recorder);
    const int a = Mf->GetPositionDisplayRatio(26), r70 = Mf->GetPositionDisplayRatio(70);
    // The strip's move handler, as a move of the pointer onto cell 7 of the first page calls it.
    Mf->ColTexImageMouseMove(Mf->ColTexImage, TShiftState(), r70 + 1 + 7 * a + 1, 2);
    ASSERT_TRUE(Mf->ColorTextureHintFlag);
    EXPECT_FALSE(recorder.rects.empty());
    const QRect band(0, Mf->SimImage->Height() - Mf->GetPositionDisplayRatio(24), Mf->SimImage->Width(),
                     Mf->GetPositionDisplayRatio(24));
    for (const QRect& r : recorder.rects) EXPECT_TRUE(band.contains(r)) << r.y() << "+" << r.height();
    const QImage hinted = Shown();
    Mf->DisplayRefreshDraw();
    EXPECT_TRUE(hinted == Shown());
    Mf->SimImage->removeEventFilter(&recorder);
}

}  // namespace
