// What the simulation screen keeps between pattern switches: decoded
// texture files, part-type thumbnails and the display box of every pattern
// shown (see mainwindow/PatternKeep.h).

#include "mainwindow/PatternKeep.h"

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "files/Thumbnails.h"
#include "model/EngineThreads.h"
#include "model/Mesh.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

namespace {

// A file as it was when something was made from it; a file that is not
// there has the empty stamp.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const QString& name)
{
    FileStamp stamp;
    QString path;
    if (name.isEmpty() || !ResolveExisting(name, path)) return stamp;
    const QFileInfo info(path);
    if (!info.isFile()) return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.changed = info.metadataChangeTime().toMSecsSinceEpoch();
    return stamp;
}

QString GhostNameOf(const QString& name)
{
    return ChangeFileExt(name, QStringLiteral(".GHO"));
}

// ---- decoded textures ----

// Slot 0 of a mesh record as the material opening left it after reading a
// file: the picture, and the name and ghost flag it recorded.
struct DecodedMaterial {
    QString name;
    bool house = false;
    FileStamp file, ghost;
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
    QString textureName;
    bool ghostMode = false;
};
// Most recently used first, at most kDecodedBytes of pixels.
constexpr std::size_t kDecodedBytes = std::size_t(160) << 20;
std::list<DecodedMaterial> g_decoded;

TMf::MESH* ActiveRecord(TMf& mf)
{
    const int page = mf.MeshActivePage;
    return page >= 0 && page < kMaxMeshPages ? mf.Mesh[page] : nullptr;
}

bool Restore(TMf::MESH& m, const DecodedMaterial& d)
{
    m.MaterialReadFlag[0] = false;
    m.GhostMode = false;
    if (!MeshForm->MakeBInfMat(0, d.width, d.height) || !m.BImgMat[0] ||
        std::size_t(m.BInfMat[0]->biSizeImage) != d.pixels.size())
        return false;
    meshengine::ParallelCopy(m.BImgMat[0], d.pixels.data(), d.pixels.size());
    StrToFixed(m.TextureName[0], d.textureName);
    m.MaterialReadFlag[0] = true;
    m.MaterialColorFlag[0] = false;
    m.GhostMode = d.ghostMode;
    return true;
}

void Remember(DecodedMaterial d)
{
    std::size_t total = d.pixels.size();
    g_decoded.push_front(std::move(d));
    for (auto it = std::next(g_decoded.begin()); it != g_decoded.end();) {
        total += it->pixels.size();
        if (total > kDecodedBytes) {
            total -= it->pixels.size();
            it = g_decoded.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- thumbnails ----

struct Thumbnail {
    QString path;
    int width = 0, height = 0;
    FileStamp file;
    std::unique_ptr<TBitmap> bitmap;
};
constexpr std::size_t kThumbnails = 64;
std::list<Thumbnail> g_thumbnails;

// ---- the patterns' display boxes ----

// What a kept box was drawn from besides the pattern's picture: the view,
// the buffers of the scene and the display.
struct ViewKey {
    const TMf* owner = nullptr;
    const void* info = nullptr;
    const BYTE *image = nullptr, *composite = nullptr, *stored = nullptr, *box = nullptr;
    int width = 0, height = 0, boxW = 0, boxH = 0, ctrlW = 0, ctrlH = 0;
    int scale = 0, pos0 = 0, pos1 = 0, pages = 0, layers = 0;
    bool smooth = false, house = false;
    friend bool operator==(const ViewKey&, const ViewKey&) = default;
};

ViewKey ViewOf(TMf& mf, int p)
{
    ViewKey k;
    TImage* view = mf.ViewImage();
    if (!view || !mf.BInfo || !mf.BImage || !mf.BInfBox || !mf.BImgBox || !mf.BImagePattern[p]) return k;
    k.owner = &mf;
    k.info = mf.BInfo;
    k.image = mf.BImage;
    k.composite = mf.BImageL;
    k.stored = mf.BImagePattern[p];
    k.box = mf.BImgBox;
    k.width = mf.BInfo->biWidth;
    k.height = mf.BInfo->biHeight;
    k.boxW = mf.BInfBox->biWidth;
    k.boxH = mf.BInfBox->biHeight;
    k.ctrlW = view->Width();
    k.ctrlH = view->Height();
    k.scale = mf.ScalePar;
    k.pos0 = mf.ImagePos[0];
    k.pos1 = mf.ImagePos[1];
    k.pages = mf.MeshPageCnt;
    k.layers = mf.LayerPageCnt;
    k.smooth = mf.SmoothDisplay();
    k.house = mf.HouseProjectMode;
    return k;
}

// The records of pattern p, byte for byte, and the files they name.
struct PatternSources {
    std::vector<BYTE> records;
    std::vector<std::pair<QString, FileStamp>> files;
    bool operator==(const PatternSources&) const = default;
};

PatternSources SourcesOf(const TMf& mf, int p)
{
    PatternSources s;
    const int types = std::clamp(mf.SimPageCnt, 0, kMaxPartTypes);
    const auto* first = reinterpret_cast<const BYTE*>(&mf.Setdata[mf.SetDataNow][p][0]);
    s.records.assign(first, first + sizeof(TMf::SETDATA) * std::size_t(types));
    for (int t = 0; t < types; ++t) {
        const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
        for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
            const int page = mf.SimTypeReal[t][g];
            if (page < 0 || page >= mf.MeshPageCnt || !mf.Mesh[page]) continue;
            QString path;
            if (!e.MaterialColorFlag && (e.MaterialReadFlag || e.IvraGroundTexFlag) &&
                PatternTexturePath(mf, p, t, page, path)) {
                s.files.emplace_back(path, StampOf(path));
                if (!mf.HouseProjectMode) s.files.emplace_back(GhostNameOf(path), StampOf(GhostNameOf(path)));
            }
        }
        if (e.VuxtPanelTextureFlag) {
            const QString panel = FixedToStr(e.VuxtPanelTextureName);
            s.files.emplace_back(panel, StampOf(panel));
        }
    }
    return s;
}

struct KeptPattern {
    bool valid = false;
    // The box is copied when the pattern is left, not on every render.
    bool boxPending = false;
    ViewKey view;
    PatternSources sources;
    std::vector<BYTE> box;
};
std::array<KeptPattern, 8> g_kept;
// The pattern whose box the last showing render left in the display box.
int g_onScreen = -1;

}  // namespace

bool OpenKeptMaterial(TMf& mf, const QString& path)
{
    TMf::MESH* m = ActiveRecord(mf);
    if (!m || !MeshForm) return MeshForm && MeshForm->MaterialOpen(0, path);
    const bool house = mf.HouseProjectMode;
    const FileStamp file = StampOf(path);
    const FileStamp ghost = house ? FileStamp{} : StampOf(GhostNameOf(path));
    if (file.exists) {
        const auto hit = std::find_if(g_decoded.begin(), g_decoded.end(), [&](const DecodedMaterial& d) {
            return d.name == path && d.house == house && d.file == file && d.ghost == ghost;
        });
        if (hit != g_decoded.end()) {
            g_decoded.splice(g_decoded.begin(), g_decoded, hit);
            if (Restore(*m, g_decoded.front())) return true;
            g_decoded.pop_front();
        }
    }
    // The house's window page falls back on the house's window picture,
    // which is not a file: what it opens is not kept.
    const bool windowPage = house && FixedToStr(m->PageName) == QStringLiteral("窓");
    const bool blank = m->TextureName[0][0] == 0;
    if (!MeshForm->MaterialOpen(0, path)) return false;
    const QString opened = FixedToStr(m->TextureName[0]);
    if (file.exists && blank && !windowPage && m->BInfMat[0] && m->BImgMat[0] &&
        (opened == path || (!house && opened == GhostNameOf(path)))) {
        DecodedMaterial d;
        d.name = path;
        d.house = house;
        d.file = file;
        d.ghost = ghost;
        d.width = m->BInfMat[0]->biWidth;
        d.height = m->BInfMat[0]->biHeight;
        d.pixels.assign(m->BImgMat[0], m->BImgMat[0] + m->BInfMat[0]->biSizeImage);
        d.textureName = opened;
        d.ghostMode = m->GhostMode;
        Remember(std::move(d));
    }
    return true;
}

TBitmap* KeptTextureThumbnail(TMf&, const QString& path, int width, int height)
{
    // Drawn from the texture alone: its stamp is all the thumbnail depends on.
    const FileStamp file = StampOf(path);
    const auto hit = std::find_if(g_thumbnails.begin(), g_thumbnails.end(), [&](const Thumbnail& t) {
        return t.path == path && t.width == width && t.height == height && t.file == file;
    });
    if (hit != g_thumbnails.end()) {
        g_thumbnails.splice(g_thumbnails.begin(), g_thumbnails, hit);
        return g_thumbnails.front().bitmap.get();
    }
    // From the texture itself, never from the strip's cache: that one is
    // made for the strip's cell, and stretched over the square it would
    // squeeze the picture between grey bands.
    auto bitmap = std::make_unique<TBitmap>();
    if (!MaterialViewFromTexture(path, width, height, bitmap.get())) return nullptr;
    g_thumbnails.push_front(Thumbnail{path, width, height, file, std::move(bitmap)});
    if (g_thumbnails.size() > kThumbnails) g_thumbnails.pop_back();
    return g_thumbnails.front().bitmap.get();
}

bool ShowKeptPattern(TMf& mf, int p)
{
    // Only a layered scene's pages are rendered; a box is kept of those alone.
    if (p < 0 || p >= int(g_kept.size()) || !mf.SimImagePatternSetFlag[p] || mf.LayerPageCnt <= 0 || !mf.BImageL)
        return false;
    KeptPattern& k = g_kept[std::size_t(p)];
    if (!k.valid || k.boxPending) return false;
    const ViewKey view = ViewOf(mf, p);
    if (!view.owner || !(view == k.view) || k.box.size() != std::size_t(mf.BInfBox->biSizeImage)) return false;
    if (!(SourcesOf(mf, p) == k.sources)) {
        k = KeptPattern{};
        return false;
    }
    LeavingPattern(mf);
    meshengine::ParallelCopy(mf.BImgBox, k.box.data(), k.box.size());
    // The box stands for a render of every page, which ends on the last: the
    // band of a page's texture reads its folder from that page.
    if (mf.MeshPageCnt > 0 && MeshForm) MeshForm->NoteRenderedPage(mf.MeshPageCnt - 1);
    mf.DisplayRefreshDraw();
    return true;
}

void KeepShownPattern(TMf& mf, bool shown)
{
    const int p = mf.OperImagePattern;
    if (p < 0 || p >= int(g_kept.size())) return;
    KeptPattern& k = g_kept[std::size_t(p)];
    k.valid = false;
    if (!shown) return;
    k.view = ViewOf(mf, p);
    if (!k.view.owner) return;
    k.sources = SourcesOf(mf, p);
    k.boxPending = true;
    k.valid = true;
    g_onScreen = p;
}

void LeavingPattern(TMf& mf)
{
    const int p = g_onScreen;
    g_onScreen = -1;
    if (p < 0 || p >= int(g_kept.size())) return;
    KeptPattern& k = g_kept[std::size_t(p)];
    if (!k.valid || !k.boxPending) return;
    // Only a box drawn in the same view since that render is the pattern's.
    k.valid = false;
    if (!(ViewOf(mf, p) == k.view)) return;
    k.box.resize(std::size_t(mf.BInfBox->biSizeImage));
    meshengine::ParallelCopy(k.box.data(), mf.BImgBox, k.box.size());
    k.boxPending = false;
    k.valid = true;
}

void ForgetKeptPatterns()
{
    g_onScreen = -1;
    for (KeptPattern& k : g_kept) k = KeptPattern{};
    g_decoded.clear();
    g_thumbnails.clear();
}
