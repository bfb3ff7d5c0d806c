/*
 * Each test builds a scene in the host through H(), usually with MakeImage, AddMask and AddMesh,
 * then turns it into bytes with Serialize, or puts bytes on disk with Write and loads them with
 * Read. Loading goes through the global PFileAc, which SetUp points at the fixture's own object
 * and TearDown puts back. Message texts are collected in messages_ instead of being lost, so a
 * test can check what was reported. The add helpers work on the newest page, so pages are numbered
 * in the order of the calls.
 */
#pragma once
// A fresh model host with the module forms (a test model host, or the main
// form for the tests of the main program), a temporary program folder, and
// a scene built in memory: a patterned photograph, mask pages and meshes
// whose every stored field holds a value the file can carry.

#include "files/FileAc.h"
#include "files/FileMessage.h"
#include "files/QvaFormat.h"
#include "tests/support/ModelHostScope.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/Memory.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Scope is default-constructed once per test and must offer Host(), whose result supplies the
// model members used below.
template <class Scope>
class SceneTestOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // H() dereferences form_, so the scope has to exist before the lines that follow.
        form_ = std::make_unique<Scope>();
        H().ScalePar = 10000;
        // AddMesh takes the side of its uneven tables from this value, so it is set before a test
        // can add a mesh.
        H().MeshUnevenSize = qva::kStandardUnevenSize;
        SetProgramFolder(H(), folder_.Path());
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        // The hook captures this fixture, so it may not outlive it; TearDown clears it.
        SetFileMessageHook([this](const QString& text) { messages_ << text; });
    }
    // The host the scene is built in.
    auto& H() const { return form_->Host(); }

    void TearDown() override
    {
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
        SetFileMessageHook({});
        // Reset here, the scope goes while fileAc_ still exists. Left to member destruction it
        // would go after fileAc_, which is declared later.
        form_.reset();
    }

    // A working image whose pixel (x, y) has blue x, green y, red x + y + seed.
    void MakeImage(int w, int h, int seed = 0)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(H().MakeBInfo(w, h));
        // Pixel (3, 2) with seed 5 gets red 10, green 2, blue 3. The masks keep the low eight
        // bits, so the pattern repeats after 256 pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) H().BImageColorSet(x, y, (x + y + seed) & 255, y & 255, x & 255);
    }

    // A mask page over the rectangle, its table filled with a pattern.
    void AddMask(int x, int y, int w, int h, int colour)
    {
        ASSERT_TRUE(LayerForm->MakeMask());
        // The new page is the last one, so its index is known only after MakeMask has raised the
        // count.
        const int i = H().MaskPageCnt - 1;
        H().MaskImageArea[0] = x;
        H().MaskImageArea[1] = y;
        // The far corner is inclusive: x 5 with w 10 stores 14. The rectangle is set before the
        // allocation, and the fill loop uses the page's Width and Height as they are after it.
        H().MaskImageArea[2] = x + w - 1;
        H().MaskImageArea[3] = y + h - 1;
        ASSERT_TRUE(LayerForm->MaskMemoryAlloc(i));
        TModelHost::MASK& m = H().Mask[i];
        // Since 7 is odd, 256 neighbouring cells all differ, which makes a shifted or cut table
        // visible. With colour 10, cell 40 holds 290 & 255 = 34.
        for (int k = 0; k < m.Width * m.Height; ++k) m.Table[k] = BYTE((k * 7 + colour) & 255);
        m.ColorNumber = colour;
        StrToFixed(m.PageName, QStringLiteral("mask%1").arg(i));
    }

    // A mesh with every stored field set from seed.
    TModelHost::MESH& AddMesh(const QString& fullName, const QString& group, int seed)
    {
        // The function returns a reference, so ASSERT cannot be used here. A failure is recorded
        // and the code still goes on to the last mesh.
        EXPECT_TRUE(LayerForm->MakeMesh());
        TModelHost::MESH& m = *H().Mesh[H().MeshPageCnt - 1];
        StrToFixed(m.OriginalPageName, fullName);
        StrToFixed(m.PageName, fullName);
        StrToFixed(m.GroupName, group);
        m.PageShow = seed % 2 == 0;
        // Runs through -1, 0 and 1 as seed grows, so both negative and real page numbers occur.
        m.MaskDefinePage = seed % 3 - 1;
        m.Type = seed * 3 + 1;
        m.DisplayMode = seed % 2;
        m.MeshMapMethod = seed % 2 == 1;
        m.BaseColor = 0x102030 + seed;
        for (int k = 0; k < 3; ++k) m.Color[k] = 0x010203 * (k + 1) + seed;
        m.ExecuteMode = seed % 4;
        m.ExecuteClar = 100 + seed;
        m.LayerDefinePage = -seed;
        m.MaskEdgeWaterMode = seed % 5;
        m.MixFlag = true;
        m.MixGraphCnt = 2;
        for (int j = 0; j < kMaterialSlots; ++j) {
            m.MixArrangeRead[j] = (j + seed) % 2 == 0;
            m.MixArrangePer[j] = 10 * j + seed;
            // Several flags are set in a single slot, and not the same slot for each, so a mix-up
            // of slots or of fields shows.
            m.MatArrangeMode[j] = j == 1;
        }
        for (int a = 0; a < kRandomTiles; ++a)
            for (int b = 0; b < kRandomTiles; ++b) m.MixArrangeRandom[a][b] = BYTE(a * 3 + b + seed);
        for (int j = 0; j < kMaterialSlots; ++j) {
            StrToFixed(m.TextureName[j], QStringLiteral("tex%1_%2.jpg").arg(seed).arg(j));
            StrToFixed(m.MaterialName[j], QStringLiteral("material %1 %2").arg(seed).arg(j));
            // These factors, like the other fractions in this method, are exact in binary, so a
            // test can compare them for equality after a round trip.
            m.MatCntX[j] = 1.25 * (j + 1);
            m.MatCntY[j] = 0.5 * (j + 2);
            m.MatMethodMode[j] = j == 2;
            m.GradFlag[j] = j == 0;
            m.GradType[j] = j + 1;
            for (int k = 0; k < 4; ++k) m.GradColor[j][k] = 40 * k + j;
            m.ClarFlag[j] = j;
            for (int k = 0; k < 3; ++k) m.ClarColor[j][k] = 50 + k + j;
            m.ClarRange[j] = 9 + j;
            m.MeshRotateMode[j] = j;
            m.UnevenFlag[j] = j != 1;
            m.MaterialColorRGB[j][0] = 200 + j;
            m.MaterialColorRGB[j][1] = 100 + j;
            m.MaterialColorRGB[j][2] = 50 + j;
            m.AutoSetX[j][0] = 11 + j;
            m.AutoSetY[j][0] = 22 + j;
            m.AutoSetX[j][1] = 33 + j;
            m.AutoSetY[j][1] = 44 + j;
            m.AutoSetSize[j][0] = 3640 + j;
            m.AutoSetSize[j][1] = 2730 + j;
            m.RandomFlag[j] = j == 1;
            m.ShadowFlag[j] = j == 2;
            m.EstimateCoef[j] = 0.75 + j;
            m.DropShadowFlag[j] = j == 0;
            m.DropShadowSize[j][0] = 3 + j;
            m.DropShadowSize[j][1] = 7 + j;
            m.DropShadowSize[j][2] = 90 + j;
            for (int x = 0; x < kRandomTiles; ++x)
                for (int y = 0; y < kRandomTiles; ++y) m.RandomTable[j][x][y] = BYTE(x * 5 + y * 3 + j + seed);
            // Only the first side * side entries are filled; the rest of the table is left alone.
            const int side = H().MeshUnevenSize;
            for (int k = 0; k < side * side; ++k) m.UnevenTable[j][k] = BYTE(k * 11 + j + seed);
        }
        m.TolvexJMatSelect = seed % 3;
        m.TolvexJIvraMatGroundSelect = 1;
        m.IvraGlazingBaseColor = seed - 1;
        // The counts are smaller matters than the arrays: seed 4 gives 6 by 4, yet the loop below
        // fills every grid point up to kMaxGridPoints.
        m.Mcnt[0] = 5 + seed % 3;
        m.Mcnt[1] = 4;
        for (int x = 0; x < kMaxGridPoints; ++x)
            for (int y = 0; y < kMaxGridPoints; ++y) {
                // X depends on the first index and Y on the second, so swapped indices show. With
                // seed 2, point (3, 4) is (32, 26).
                m.Mpx[x][y] = x * 10 + seed;
                m.Mpy[x][y] = y * 7 - seed;
            }
        m.KhdCnt = kMaxKiteHandles;
        m.KhdCntLenear = 5;
        for (int i = 0; i < kMaxKiteHandles; ++i) {
            m.Khdx[i] = 100 + i + seed;
            m.Khdy[i] = 200 - i;
        }
        m.KiteRatio = 3;
        m.KiteSize = 4;
        m.KiteSameFlag = 1;
        m.KitePage = 6;
        m.Kcnt[0] = 8;
        m.Kcnt[1] = 9;
        for (int k = 0; k < kMaxKites; ++k) {
            m.Kmcx[k] = k * 13 + seed;
            m.Kmcy[k] = k * 17;
            // Cycles through eight steps from 0.125 to 1.0; kite 9 gets 0.25.
            m.Kscl[k] = 0.125 * (k % 8 + 1);
            for (int x = 0; x < kMaxKitePoints; ++x)
                for (int y = 0; y < kMaxKitePoints; ++y) {
                    // Goes below zero for small k, for example -3 at k 0, x 0, y 3, so the sign
                    // has to survive as well.
                    m.Kpx[k][x][y] = x - y + k;
                    m.Kpy[k][x][y] = x + y - k + seed;
                }
        }
        return m;
    }

    // Serializes the scene at a version; the bytes, or empty on failure.
    QByteArray Serialize(int version, bool keepNames = false)
    {
        qva::WriteOptions options;
        options.version = version;
        options.backgroundName = QStringLiteral("bg");
        options.keepTextureNames = keepNames;
        QByteArray bytes;
        if (!qva::SerializeScene(H(), options, bytes)) return {};
        return bytes;
    }

    // Returns the full path, ready to be passed to Read, even when the write failed and was
    // recorded as a failure.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(folder_.WriteFile(name, bytes));
        return folder_.File(name);
    }

    // The loaded size is dropped; a test that needs it has to call the file access itself.
    bool Read(const QString& path)
    {
        int w = 0, h = 0;
        return PFileAc->QVALoadFromFile(path, w, h);
    }

    // Declared first and therefore destroyed last, after the objects that may still use the
    // folder.
    testsupport::TempProgramFolder folder_;
    QStringList messages_;
    std::unique_ptr<Scope> form_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
};

using SceneTest = SceneTestOn<testsupport::ModelHostScope>;
