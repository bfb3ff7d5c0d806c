// The mesh mapping engine: renders a mesh page with the material of its
// slot 0 into the part's layer page, by way of the active-layer buffers.
//
// Every table of a run (the work image, the run's coverage, the per-pass
// marker, the edge coverage and its sub-samples) spans one frame of the
// photograph. In the bounded form (the default) the frame is the part's
// bounding box clamped to the photo, which holds every pixel a pass can
// reach; the whole form uses the photo itself. Both give identical layers:
// pixels outside the frame are never painted, and the composite of such a
// pixel is computed from the photograph alone wherever the layer page keeps it.
//
// The engine's files:
//   MeshEngine.cpp     the run (MeshExecute): its frame, the grids of its
//                      passes (shadows, kites), its working memory
//   MeshPass.cpp       one pass (MeNormMeshExecute): edge coverage, cell
//                      geometry, the span kernels and the step-by-step form,
//                      bands of rows on the engine's threads
//   MeshComposite.cpp  the work image into the active layer
//   MeshRectModes.cpp  the rectangle and panel modes, the highlight
// What a run keeps (its frame, buffers, the saved grid, the frame mode and
// the memory count) is the engine's part of the render state
// (model/RenderState.h), owned by the module forms.

#include "model/EngineThreads.h"
#include "model/Layer.h"
#include "model/MeHous.h"
#include "model/Mesh.h"
#include "model/MeshEngineInternal.h"
#include "model/MeshNumeric.h"
#include "model/ModelHost.h"
#include "model/RenderState.h"
#include "platform/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace meshengine;

// ===== Grids of a pass =====

namespace meshengine {
EngineState& Engine() { return RenderState->engine; }

// Moves the points of the grid a pass maps. The addition wraps, so moving
// back restores every point exactly.
void ShiftGrid(TMfSceneState::MESH& m, int dx, int dy)
{
    const bool curve = m.DisplayMode != 0;
    int* px = curve ? &m.Cpx[0][0] : &m.Mpx[0][0];
    int* py = curve ? &m.Cpy[0][0] : &m.Mpy[0][0];
    const int stride = curve ? kMaxCurvePoints : kMaxGridPoints;
    const int c0 = ClampCount(curve ? m.Ccnt[0] : m.Mcnt[0], stride);
    const int c1 = ClampCount(curve ? m.Ccnt[1] : m.Mcnt[1], stride);
    for (int i = 0; i < c0; ++i) {
        for (int j = 0; j < c1; ++j) {
            const std::size_t q = std::size_t(i) * stride + j;
            px[q] = int(unsigned(px[q]) + unsigned(dx));
            py[q] = int(unsigned(py[q]) + unsigned(dy));
        }
    }
}

void DropShadowOffset(const TMfSceneState::MESH& m, int& dx, int& dy)
{
    const double theta = m.DropShadowSize[0][0] / kDegreesPerRadian;
    const double distance = m.DropShadowSize[0][1];
    dx = TruncToInt(std::cos(theta) * distance + 0.5);
    dy = TruncToInt(std::sin(-theta) * distance + 0.5);
}

}  // namespace meshengine

namespace {
// Copies the used rows and columns of a control grid (counts held at the arrays).
void CopyGridPoints(int (&dx)[kMaxGridPoints][kMaxGridPoints], int (&dy)[kMaxGridPoints][kMaxGridPoints],
                    const int (&sx)[kMaxGridPoints][kMaxGridPoints], const int (&sy)[kMaxGridPoints][kMaxGridPoints],
                    const int (&mcnt)[2])
{
    const int c0 = ClampCount(mcnt[0], kMaxGridPoints);
    const int c1 = ClampCount(mcnt[1], kMaxGridPoints);
    for (int i = 0; i < c0; ++i) {
        std::memcpy(dx[i], sx[i], sizeof(int) * c1);
        std::memcpy(dy[i], sy[i], sizeof(int) * c1);
    }
}

void SaveControlGrid(const TMfSceneState::MESH& m)
{
    SavedControlGrid& saved = Engine().savedGrid;
    saved.displayMode = m.DisplayMode;
    saved.mcnt[0] = m.Mcnt[0];
    saved.mcnt[1] = m.Mcnt[1];
    CopyGridPoints(saved.mpx, saved.mpy, m.Mpx, m.Mpy, saved.mcnt);
}

void RestoreControlGrid(TMfSceneState::MESH& m)
{
    const SavedControlGrid& saved = Engine().savedGrid;
    m.DisplayMode = saved.displayMode;
    m.Mcnt[0] = saved.mcnt[0];
    m.Mcnt[1] = saved.mcnt[1];
    CopyGridPoints(m.Mpx, m.Mpy, saved.mpx, saved.mpy, saved.mcnt);
}

// ===== Frame of a run =====

// The frame a run of page p works in: every grid its passes map, clamped
// to the photo (a cell lying off one side still paints the edge column or
// row it is clamped to, so the box is clamped, not clipped).
Frame RunFrame(TMfSceneState::MESH& m, int p, int w, int h)
{
    if (Engine().frameMode == MeshEngineFrame::Whole) return Frame{0, 0, w, h};
    Extent e;
    auto addPasses = [&](TMfSceneState::MESH& rec) {
        e.Add(PageGrid(rec, ModelHost->MeshLotCnt));
        if (!rec.DropShadowFlag[0]) return;
        int dx = 0, dy = 0;
        DropShadowOffset(rec, dx, dy);
        ShiftGrid(rec, dx, dy);
        e.Add(PageGrid(rec, ModelHost->MeshLotCnt));
        ShiftGrid(rec, -dx, -dy);
    };
    if (m.Type == 0) {
        if (m.GhostMode && !m.DropShadowFlag[0]) {
            const LPBITMAPINFOHEADER info = m.BInfMat[0];
            if (info && m.BImgMat[0] && info->biWidth > 0 && info->biHeight > 0) {
                e.Add(0, 0);
                e.Add(std::min(info->biWidth, w) - 1, std::min(info->biHeight, h) - 1);
            }
        } else {
            addPasses(m);
        }
    } else if (m.Type == 1) {
        SaveControlGrid(m);
        for (int k = ClampCount(m.KitePage, kMaxKites) - 1; k >= 0; --k) {
            MeshForm->CopyKite2Norm(p, k);
            addPasses(m);
        }
        RestoreControlGrid(m);
    }
    if (!e.any) return Frame{0, 0, 1, 1};
    const int x0 = std::clamp(e.minX, 0, w - 1);
    const int x1 = std::clamp(e.maxX, 0, w - 1);
    const int y0 = std::clamp(e.minY, 0, h - 1);
    const int y1 = std::clamp(e.maxY, 0, h - 1);
    return Frame{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Clears the run's pixel table between passes: the whole form clears the
// frame, the bounded form the rows that earlier passes marked.
void ClearRunPixelTable()
{
    Run& run = Engine().run;
    const Frame& f = run.f;
    if (Engine().frameMode == MeshEngineFrame::Whole) {
        MeshForm->ClearPixelTable(f.w, f.h);
        return;
    }
    if (!ModelHost->MeshPixelTable || run.dirtyY0 > run.dirtyY1) return;
    ParallelFill(ModelHost->MeshPixelTable + std::size_t(run.dirtyY0 - f.y0) * f.w, 0,
                 std::size_t(run.dirtyY1 - run.dirtyY0 + 1) * f.w);
    run.dirtyY0 = 0;
    run.dirtyY1 = -1;
}

// The photograph's pixel as the work image started (BImageL when layers exist).
const BYTE* SourceImage() { return ModelHost->LayerPageCnt > 0 ? ModelHost->BImageL : ModelHost->BImage; }
}  // namespace

// ===== Working memory =====

namespace meshengine {
WorkingMemory& EngineMemory() { return Engine().memory; }

void WorkTook(std::size_t bytes)
{
    if (!RenderState) return;
    EngineState& e = Engine();
    std::lock_guard<std::mutex> lock(e.memoryLock);
    e.memory.current += std::int64_t(bytes);
    e.memory.peak = std::max(e.memory.peak, e.memory.current);
}

void WorkGave(std::size_t bytes)
{
    if (!RenderState) return;
    EngineState& e = Engine();
    std::lock_guard<std::mutex> lock(e.memoryLock);
    e.memory.current -= std::int64_t(bytes);
}

void* WorkAlloc(std::size_t bytes)
{
    void* p = MemAlloc(bytes);
    if (p) WorkTook(bytes);
    return p;
}

void WorkFree(void* block, std::size_t bytes)
{
    if (!block) return;
    MemFree(block);
    WorkGave(bytes);
}
}  // namespace meshengine

// Without module forms there is no engine to set: the setters do nothing.
void SetMeshEngineFrame(MeshEngineFrame frame)
{
    if (RenderState) Engine().frameMode = frame;
}
MeshEngineFrame GetMeshEngineFrame() { return RenderState ? Engine().frameMode : MeshEngineFrame::Bounded; }
std::int64_t MeshEnginePeakMemory() { return RenderState ? Engine().memory.peak : 0; }
void ResetMeshEnginePeakMemory()
{
    if (RenderState) Engine().memory.peak = Engine().memory.current;
}

// ===== The run (MeshExecute) =====

void TMeshForm::CopyKite2Norm(int iPage, int k)
{
    if (iPage < 0 || iPage >= kMaxMeshPages || !ModelHost->Mesh[iPage] || k < 0 || k >= kMaxKites) return;
    TMfSceneState::MESH& m = *ModelHost->Mesh[iPage];
    m.DisplayMode = 0;
    // A kite holds at most 17 x 17 points; larger stored counts are cut to that.
    m.Mcnt[0] = ClampCount(m.Kcnt[0], kMaxKitePoints);
    m.Mcnt[1] = ClampCount(m.Kcnt[1], kMaxKitePoints);
    for (int i = 0; i < m.Mcnt[0]; ++i) {
        for (int j = 0; j < m.Mcnt[1]; ++j) {
            m.Mpx[i][j] = GridView::Bound(std::int64_t(m.Kpx[k][i][j]) + m.Kmcx[k]);
            m.Mpy[i][j] = GridView::Bound(std::int64_t(m.Kpy[k][i][j]) + m.Kmcy[k]);
        }
    }
}

int TMeshForm::RenderedPage() const { return Engine().renderedPage; }

void TMeshForm::NoteRenderedPage(int iPage) { Engine().renderedPage = iPage; }

void TMeshForm::MeshExecute(int p)
{
    Engine().renderedPage = p;
    VuxtExeMode = false;
    if (p < 0 || p >= kMaxMeshPages || !ModelHost->Mesh[p] || !ModelHost->BInfo) return;
    TMfSceneState::MESH& m = *ModelHost->Mesh[p];
    const int w = ModelHost->BInfo->biWidth;
    const int h = ModelHost->BInfo->biHeight;
    if (w <= 0 || h <= 0) return;

    TMfSceneState::LAYER& layer = ModelHost->Layer[p];
    if (layer.PageMake && layer.Table && layer.BInfo) {
        std::memset(layer.Table, 0, std::size_t(layer.BInfo->biWidth) * std::size_t(layer.BInfo->biHeight));
        NoteLayerPageChanged(p);
    }
    if (!m.MaterialReadFlag[0] && !m.MaterialColorFlag[0]) return;
    if (ModelHost->HouseProjectMode) {
        PMeHous->MeshExecute(p);
        return;
    }

    const Frame f = RunFrame(m, p, w, h);
    Run& run = Engine().run;
    run = Run{};
    run.w = w;
    run.h = h;
    run.f = f;
    const std::size_t framePixels = std::size_t(f.w) * f.h;

    if (ModelHost->MeshPixelTable) ClosePixelTable();
    const bool pixelTable = CreatePixelTable(f.w, f.h);
    if (pixelTable) WorkTook(framePixels);
    const bool work = MakeBInfoW(f.w, f.h);
    if (work) WorkTook(ModelHost->BInfoW->biSizeImage);
    ModelHost->MeshExeTable = (pixelTable && work) ? static_cast<BYTE*>(WorkAlloc(framePixels)) : nullptr;

    if (pixelTable && work && ModelHost->MeshExeTable) {
        const bool bBmrFlag = ModelHost->ReadVariantCompanion(m.TextureName[0]);
        const BYTE* src = SourceImage();
        if (src) {
            if (f.w == w && f.h == h) {
                ParallelCopy(ModelHost->BImageW, src, ModelHost->BInfo->biSizeImage);
            } else {
                // The frame's rows, in bands on the engine's threads.
                constexpr int kBand = 32;
                ParallelTasks((f.h + kBand - 1) / kBand, [&](int band, int) {
                    for (int y = f.y0 + band * kBand; y < f.y0 + f.h && y < f.y0 + (band + 1) * kBand; ++y)
                        std::memcpy(run.Pixel(f.x0, y), src + BitmapPixelOffset(w, h, f.x0, y), std::size_t(f.w) * 3);
                });
            }
        }
        ModelHost->LayerActivePage = p;
        ModelHost->InitImageUndoArea();
        run.active = true;

        int exe = m.ExecuteMode;
        bool mapped = true;
        auto passes = [&]() {
            if (m.DropShadowFlag[0]) {
                int dx = 0, dy = 0;
                DropShadowOffset(m, dx, dy);
                ShiftGrid(m, dx, dy);
                MeNormMeshExecute(true, p);
                ShiftGrid(m, -dx, -dy);
                ClearRunPixelTable();
                MeNormMeshExecute(false, p);
            } else {
                MeNormMeshExecute(m.ShadowFlag[0], p);
            }
        };
        if (m.Type == 0) {
            ClearRunPixelTable();
            if (m.DropShadowFlag[0]) {
                passes();
            } else if (!m.GhostMode) {
                ClearRunPixelTable();
                VuxtRightUnderMeshPosition(p);
                MeNormMeshExecute(m.ShadowFlag[0], p);
                if (BImageVuxt) MemRelease(BImageVuxt);
                FreeBitmapInfo(BInfoVuxt);
            } else {
                exe = 0;
                m.MixFlag = false;
                MeshRectExecute(p);
            }
        } else if (m.Type == 1) {
            SaveControlGrid(m);
            for (int k = ClampCount(m.KitePage, kMaxKites) - 1; k >= 0; --k) {
                ClearRunPixelTable();
                CopyKite2Norm(p, k);
                passes();
            }
            RestoreControlGrid(m);
        } else {
            mapped = false;
        }

        if (mapped && ModelHost->BLayerActive && ModelHost->LayerActiveTable) CompositeRun(*this, m, p, src, exe);
        run.active = false;
        WorkFree(ModelHost->MeshExeTable, framePixels);
        ModelHost->MeshExeTable = nullptr;
        ModelHost->RestoreSceneCompanion(bBmrFlag);
    } else {
        WorkFree(ModelHost->MeshExeTable, framePixels);
        ModelHost->MeshExeTable = nullptr;
    }
    if (ModelHost->BImageW) {
        MemRelease(ModelHost->BImageW);
        WorkGave(ModelHost->BInfoW ? ModelHost->BInfoW->biSizeImage : 0);
    }
    if (ModelHost->MeshPixelTable) WorkGave(framePixels);
    ClosePixelTable();
    run = Run{};
}

