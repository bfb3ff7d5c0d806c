#pragma once
// A host of the image model with the module forms of the mesh engine (no
// main window), a photograph and helpers that build mesh pages, materials
// and masks for engine tests.

#include "tests/support/ModelHostScope.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/EngineThreads.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "platform/Memory.h"
#include "platform/Ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scope_ = std::make_unique<testsupport::ModelHostScope>();
        view_ = std::make_unique<TImage>();
        Host().view = view_.get();
        ModelHost->ScalePar = 10000;
        ModelHost->MeshLotCnt = 5;
        ModelHost->MeshUnevenSize = 180;
        Host().areaMeanMode = true;
        ModelHost->MaskActivePage = 0;
        SetMeshEngineFrame(MeshEngineFrame::Bounded);
    }
    void TearDown() override
    {
        SetMeshEngineFrame(MeshEngineFrame::Bounded);
        SetMeshEngineThreads(0);
        SetMeshEngineBandRows(0);
        scope_.reset();
        view_.reset();
    }

    testsupport::TestModelHost& Host() { return scope_->Host(); }
    // The simulation image control as the host shows it (for its size).
    TImage& View() { return *view_; }

    // A photograph of w x h in one colour.
    void MakePhoto(int w, int h, int r, int g, int b)
    {
        ASSERT_TRUE(ModelHost->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ModelHost->BImageColorSet(x, y, r, g, b);
    }
    // n mesh pages, each with its layer page.
    void MakePages(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(LayerForm->MakeMesh());
            ASSERT_TRUE(LayerForm->MakeLayer());
        }
    }
    TMfSceneState::MESH& Page(int p) { return *ModelHost->Mesh[p]; }
    // A grid page of one cell with corners (i, j) = (0,0), (1,0), (1,1), (0,1).
    void SetCell(int p, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
    {
        TMfSceneState::MESH& m = Page(p);
        m.Type = 0;
        m.DisplayMode = 0;
        m.Mcnt[0] = 2;
        m.Mcnt[1] = 2;
        m.Mpx[0][0] = x0, m.Mpy[0][0] = y0;
        m.Mpx[1][0] = x1, m.Mpy[1][0] = y1;
        m.Mpx[1][1] = x2, m.Mpy[1][1] = y2;
        m.Mpx[0][1] = x3, m.Mpy[0][1] = y3;
    }
    void SetRect(int p, int left, int top, int right, int bottom)
    {
        SetCell(p, left, top, right, top, right, bottom, left, bottom);
    }
    // A colour material on page p (made the active page).
    void SetColour(int p, int r, int g, int b)
    {
        ModelHost->MeshActivePage = p;
        ASSERT_TRUE(MeshForm->MaterialColor(0, r, g, b));
    }
    // A texture of w x h whose texel (x, y) is (fn(x, y)) in slot 0 of page p.
    template <typename F>
    void SetTexture(int p, int w, int h, F&& fn)
    {
        ModelHost->MeshActivePage = p;
        ASSERT_TRUE(MeshForm->MakeBInfMat(0, w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int r, g, b;
                fn(x, y, r, g, b);
                MeshForm->BImgMatColorSet(0, x, y, r, g, b);
            }
        Page(p).MaterialReadFlag[0] = true;
        Page(p).MaterialColorFlag[0] = false;
    }
    void Render(int p)
    {
        MeshForm->MeshExecute(p);
    }
    // Mask page 0 over the whole photo, filled by fn(x, y).
    template <typename F>
    void MakeMask(F&& fn)
    {
        ASSERT_TRUE(LayerForm->MakeMask());
        TMfSceneState::MASK& mask = ModelHost->Mask[0];
        const int w = ModelHost->BInfo->biWidth, h = ModelHost->BInfo->biHeight;
        if (!mask.Table) {
            mask.Table = static_cast<BYTE*>(MemAlloc(std::size_t(w) * h));
            mask.PageMake = true;
        }
        mask.Width = w;
        mask.Height = h;
        mask.Pos = TPoint{0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mask.Table[std::size_t(y) * w + x] = BYTE(fn(x, y));
    }
    // Layer page p's stored coverage (0..255) at image pixel (x, y); 0 outside its rectangle.
    int Coverage(int p, int x, int y)
    {
        const TMfSceneState::LAYER& l = ModelHost->Layer[p];
        if (!l.PageMake || !l.BInfo) return 0;
        const int lx = x - l.Pos.x, ly = y - l.Pos.y;
        if (lx < 0 || ly < 0 || lx >= l.BInfo->biWidth || ly >= l.BInfo->biHeight) return 0;
        return l.Table[std::size_t(ly) * l.BInfo->biWidth + lx];
    }
    void Colour(int p, int x, int y, int& r, int& g, int& b)
    {
        const TMfSceneState::LAYER& l = ModelHost->Layer[p];
        ModelHost->BLayerImageColorGet(p, x - l.Pos.x, y - l.Pos.y, r, g, b);
    }

    std::unique_ptr<testsupport::ModelHostScope> scope_;
    std::unique_ptr<TImage> view_;
};
