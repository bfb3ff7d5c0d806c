// What the simulation screen keeps between pattern switches: a pattern shown
// again from its kept display box shows what a fresh render shows, its pages
// follow while the window is idle and any press finds them done, anything
// the box depends on makes it go, decoded textures (read one by one or side
// by side) are what the material opening reads, and the strip's hint paints
// only the band.

#include "tests/mainwindow/KeptPatternFixture.h"
#include "common/ImageGeometry.h"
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

class PatternKeepTest : public KeptPatternSceneTest {
protected:
    void ClickColourCell(int cell)
    {
        const int a = Mf->GetPositionDisplayRatio(26), r70 = Mf->GetPositionDisplayRatio(70);
        QTest::mouseClick(Mf->ColTexImage, Qt::LeftButton, Qt::NoModifier, QPoint(r70 + 1 + cell * a + 1, 2));
    }
    // Lets the window's event loop run until what a switch left is done.
    void WaitIdle()
    {
        while (PatternRenderPending(*Mf)) QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Every layer page: its place, coverage and the pixels it covers (what
    // lies under no coverage is whatever an earlier render left there).
    QByteArray Pages() const
    {
        QByteArray all;
        for (int i = 0; i < Mf->LayerPageCnt; ++i) {
            const TMf::LAYER& l = Mf->Layer[i];
            if (!l.PageMake || !l.BInfo) continue;
            const int w = l.BInfo->biWidth, h = l.BInfo->biHeight;
            all += QByteArray::number(i) + ':' + QByteArray::number(l.Pos.x) + ',' + QByteArray::number(l.Pos.y);
            all += QByteArray(reinterpret_cast<const char*>(l.Table), w * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (l.Table[std::size_t(y) * w + x] != 0)
                        all += QByteArray(reinterpret_cast<const char*>(l.BImage + BitmapPixelOffset(w, h, x, y)), 3);
        }
        return all;
    }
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
        QByteArray box, composite, pages;
    };
    Render Now() const { return Render{Shown(), Box(), Composite(), Pages()}; }
    Render FreshRender(int p)
    {
        ForgetKeptPatterns(*Mf);
        Mf->ForgetDisplayBox();
        Mf->DisplayColorPattern(p, true);
        WaitIdle();
        return Now();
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

    // The whole switch from what is kept, as the press leaves it: the
    // pages are still to be rendered, and the button's release (the same
    // click) does not wait for them.
    PressPattern(1);
    const Render switched = Now();
    const int switchedEstimate = Mf->EstimateTotal;
    EXPECT_TRUE(PatternRenderPending(*Mf));
    QTest::mouseRelease(Mf->SimPtnBtn[1], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(PatternRenderPending(*Mf));
    WaitIdle();
    const Render rendered = Now();
    PressPattern(0);
    const Render back = Now();
    WaitIdle();
    const Render backRendered = Now();

    const Render fresh1 = FreshRender(1);
    // The estimate of the pattern, given with the kept picture.
    EXPECT_EQ(switchedEstimate, Mf->EstimateTotal);
    EXPECT_TRUE(kept == fresh1.shown);
    EXPECT_EQ(keptBox, fresh1.box);
    EXPECT_TRUE(switched.shown == fresh1.shown);
    EXPECT_EQ(switched.box, fresh1.box);
    EXPECT_EQ(switched.composite, fresh1.composite);
    // The idle window's render leaves every page as a full render does, and
    // the picture as it was shown.
    EXPECT_EQ(rendered.pages, fresh1.pages);
    EXPECT_EQ(rendered.composite, fresh1.composite);
    EXPECT_EQ(rendered.box, fresh1.box);
    EXPECT_TRUE(rendered.shown == fresh1.shown);
    const Render fresh0 = FreshRender(0);
    EXPECT_TRUE(back.shown == fresh0.shown);
    EXPECT_EQ(back.composite, fresh0.composite);
    EXPECT_EQ(backRendered.pages, fresh0.pages);
    EXPECT_TRUE(backRendered.shown == fresh0.shown);
    EXPECT_NE(fresh0.composite, fresh1.composite);
    EXPECT_NE(fresh0.pages, fresh1.pages);
}

// A press while the pages of a switch are still left finds them done: what
// it does is what it does after a full render.
TEST_F(PatternKeepTest, InputWhileTheSwitchIsRenderedSeesEveryPage)
{
    Mf->NowColTexMode = 0;
    Mf->DisplayColTexImage(false);
    struct Case {
        const char* what;
        std::function<void()> input;
    };
    const Case cases[] = {
        {"a colour of the strip", [&] { ClickColourCell(3); }},
        {"a key", [&] { QTest::keyClick(Mf, Qt::Key_Shift); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = [&](bool finishFirst) {
            Stop();
            OpenScene();
            Mf->NowColTexMode = 0;
            Mf->DisplayColTexImage(false);
            PressPattern(1);
            PressPattern(0);
            WaitIdle();
            PressPattern(1);
            EXPECT_TRUE(PatternRenderPending(*Mf));
            if (finishFirst) FinishPatternRender(*Mf);
            c.input();
            // The pages as the input left them, before the window is idle.
            const QByteArray atOnce = Pages();
            WaitIdle();
            return std::pair{atOnce, Now()};
        };
        const auto [duringPages, during] = run(false);
        const auto [afterPages, after] = run(true);
        EXPECT_EQ(duringPages, afterPages);
        EXPECT_EQ(during.pages, after.pages);
        EXPECT_EQ(during.composite, after.composite);
        EXPECT_EQ(during.box, after.box);
        EXPECT_TRUE(during.shown == after.shown);
    }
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
        {"a scene's first pattern drawn (its flags all clear)",
         [] {
             for (bool& shown : Mf->SimImagePatternSetFlag) shown = false;
             Mf->DisplayColorPattern(0, true);
             Mf->SimImagePatternSetFlag[1] = true;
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
    WaitIdle();
    const Render switched = Now();
    const Render fresh = FreshRender(1);
    EXPECT_EQ(switched.pages, fresh.pages);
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
        int pattern;  // one that wears it on the wall
        std::function<void()> before;
    };
    const QString ghost = ChangeFileExt(brick, QStringLiteral(".GHO"));
    const Case cases[] = {
        {"a JPEG", brick, 1, [] {}},
        {"a BMP", stucco, 3, [] {}},
        {"a JPEG with a ghost picture", brick, 1, [&] { ASSERT_TRUE(QFile::copy(slate, ghost)); }},
        {"the ghost picture gone", brick, 1, [&] { ASSERT_TRUE(QFile::remove(ghost)); }},
        {"the JPEG written over with another picture", brick, 1,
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
        // Read side by side ahead of the pattern's pages.
        ForgetKeptPatterns(*Mf);
        EXPECT_FALSE(DecodedTextureKept(*Mf, c.path));
        DecodePatternTextures(*Mf, c.pattern);
        EXPECT_TRUE(DecodedTextureKept(*Mf, c.path));
        EXPECT_EQ(kept(c.path), want);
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
