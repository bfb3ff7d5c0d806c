#pragma once
// TRenderState: the working state of the render pipeline in one object.
//
// The module forms (model/ModuleForms.h) own it and install it in
// RenderState while they live, so it is made with the host's forms and goes
// with them: nothing of one scope's pipeline outlives it into the next. It
// holds
//   - the engine's run, saved grid, frame mode, band height and memory count
//     (the mesh engine, model/MeshEngine*.cpp),
//   - the composite's change record and the pattern pictures stored from it
//     (model/LayerStore.cpp), told by the Note* calls of model/Layer.h,
//   - what the display box was last sampled from (model/DisplayRefresh.cpp),
//   - the house renderer's frame, kept tables and pictures and its memory
//     count (model/HouseRender.cpp),
//   - the curve grid's scratch tables (model/CurveGrid.cpp).
// Each part is used by its own file only; the parts hold no pointers to the
// host, which owns the buffers they describe.

#include "model/HouseRenderInternal.h"
#include "model/ImageState.h"
#include "model/Layer.h"
#include "model/MeshEngineInternal.h"
#include "model/SceneState.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace renderstate {

// ----- The composite (model/LayerStore.cpp) -----

// What a layer page brings to the composite, and where.
struct PageKey {
    bool make = false;
    TPoint pos{};
    int w = 0, h = 0;
    const BYTE* bits = nullptr;
    const BYTE* table = nullptr;
    bool operator==(const PageKey&) const = default;
};

// What the composite was built from. The buffers are the host's; a buffer
// made again at another address makes the key differ even where no note
// told of it.
struct ComposeKey {
    int w = 0, h = 0;
    const BYTE* photo = nullptr;
    const BYTE* composite = nullptr;
    const BYTE* bme = nullptr;
    bool bmeShown = false;
    int pageCnt = 0;
    int front[kMaxLayerPages] = {};
    bool show[kMaxLayerPages] = {};
    int clar[kMaxLayerPages] = {};
    PageKey page[kMaxLayerPages];
    bool operator==(const ComposeKey&) const = default;
};

inline constexpr std::size_t kChangeLog = 64;

struct CompositeRecord {
    // The composite matches `key` outside `pending`, unless `stale`.
    bool stale = true;
    ComposeKey key;
    PictureArea pending;
    // Changes of the composite's pixels: the count, the last one not known
    // by area, and the areas of the last kChangeLog changes by their count.
    // Changes join the last one until its count is read, so that pixels
    // written one by one make one change.
    std::uint64_t serial = 0;
    std::uint64_t wholeAt = 0;
    bool open = false;
    PictureArea areas[kChangeLog];
};

// A pattern picture block as it was last stored from the composite.
struct PatternRecord {
    bool valid = false;
    BYTE* block = nullptr;
    const BYTE* source = nullptr;
    std::size_t bytes = 0;
    std::uint64_t serial = 0;
};

// ----- The display box (model/DisplayRefresh.cpp) -----

// What the display box was last made from: the sampling's parameters and a
// copy of the source picture as it was then.
struct ShownBox {
    const BYTE* box = nullptr;
    const BYTE* source = nullptr;
    int boxW = 0, boxH = 0, w = 0, h = 0, scale = 0, pos0 = 0, pos1 = 0, ctrlW = 0, ctrlH = 0;
    bool smooth = false;
    bool SameSampling(const ShownBox& o) const
    {
        return box == o.box && source == o.source && boxW == o.boxW && boxH == o.boxH && w == o.w && h == o.h &&
               scale == o.scale && pos0 == o.pos0 && pos1 == o.pos1 && ctrlW == o.ctrlW && ctrlH == o.ctrlH &&
               smooth == o.smooth;
    }
};

struct DisplayBox {
    ShownBox shown;
    bool valid = false;
    std::vector<BYTE> copy;
    // The composite's change count when the copy was last brought up to date.
    std::uint64_t serial = 0;
};

// ----- The house renderer (model/HouseRender.cpp) -----

// A picture that a picture page read from a file, kept decoded while the
// file stays as it was (the same name, path, size and time of change).
struct KeptPicture {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified;
    int width = 0;
    int height = 0;
    std::vector<BYTE> bits;
};

// An interior or window table kept between renders with what it was made from.
struct KeptTable {
    std::vector<int> key;
    std::optional<houserender::Table> table;
};

struct HouseKeep {
    houserender::HouseFrame frame = houserender::HouseFrame::Bounded;
    // The renderer's tables: bytes held now and the most held at once.
    // Declared before the kept tables, which give theirs back when they go.
    std::size_t workNow = 0;
    std::size_t workPeak = 0;
    std::vector<KeptPicture> pictures;
    KeptTable tables[2];
};

// ----- The curve grid (model/CurveGrid.cpp) -----

inline constexpr int kMaxLot = 10;
inline constexpr int kMaxSpline = 650;

// Working storage of the curve computation, reused by every call.
struct CurveScratch {
    float mesh[kMaxGridPoints][2];
    float xsm[4];
    float ysm[4];
    int spline[kMaxSpline][2];
    int splineCnt = 0;
    float firstBlend[kMaxLot][4];
    float blend[kMaxLot][4];
    float lastBlend[kMaxLot][4];
};

}  // namespace renderstate

class TRenderState {
public:
    TRenderState() = default;
    TRenderState(const TRenderState&) = delete;
    TRenderState& operator=(const TRenderState&) = delete;

    meshengine::EngineState engine;
    renderstate::CompositeRecord composite;
    renderstate::PatternRecord patterns[kPatternSlots];
    renderstate::DisplayBox display;
    renderstate::HouseKeep house;
    renderstate::CurveScratch curves;
};

// The render state of the running module forms; null while there are none.
extern TRenderState* RenderState;
