// What the simulation screen keeps between pattern switches: decoded
// texture files, part-type thumbnails, the display box of every pattern
// shown, and the render a switch to a kept pattern leaves for the idle
// window (see mainwindow/PatternKeep.h).

#include "mainwindow/PatternKeep.h"

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "common/ImageGeometry.h"
#include "files/Thumbnails.h"
#include "model/DisplayRefresh.h"
#include "model/EngineThreads.h"
#include "model/Layer.h"
#include "model/Mesh.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Jpeg.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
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
// At most kDecodedBytes of pixels are kept.
constexpr std::size_t kDecodedBytes = std::size_t(160) << 20;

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

// Most recently used first.
void Remember(std::list<DecodedMaterial>& decoded, DecodedMaterial d)
{
    std::size_t total = d.pixels.size();
    decoded.push_front(std::move(d));
    for (auto it = std::next(decoded.begin()); it != decoded.end();) {
        total += it->pixels.size();
        if (total > kDecodedBytes) {
            total -= it->pixels.size();
            it = decoded.erase(it);
        } else {
            ++it;
        }
    }
}

bool DecodeBmpInto(const QString& path, DecodedMaterial& d)
{
    // The slot's reader opens the name as it comes back from the system's
    // code page.
    BinaryFile file;
    if (!file.Open(AnsiDecode(AnsiEncode(path)))) return false;
    const BinaryReader& r = file.Reader();
    return DecodeMaterialBmp(r.Data(), r.Size(), [&](int w, int h) -> BYTE* {
        d.width = w;
        d.height = h;
        d.pixels.assign(std::size_t(BitmapImageSize(w, h)), 0);
        return d.pixels.data();
    });
}

bool DecodeJpegInto(const QString& path, DecodedMaterial& d)
{
    JpegImage image;
    if (!JpegDecodeFile(path, image) || image.Width <= 0 || image.Height <= 0 ||
        image.Stride != BitmapStride(image.Width))
        return false;
    d.width = image.Width;
    d.height = image.Height;
    // The slot's block has two spare bytes after the rows.
    d.pixels = std::move(image.Bits);
    d.pixels.resize(std::size_t(BitmapImageSize(image.Width, image.Height)), 0);
    return true;
}

// What TMeshForm::MaterialOpen reads into a slot for `name`: its ghost
// picture beside it first (not in a house scene), a BMP or JPEG otherwise.
// Runs on any thread; nothing when the file cannot be read.
std::optional<DecodedMaterial> DecodeAsOpened(const QString& name, bool house, const FileStamp& file,
                                              const FileStamp& ghost)
{
    QString path;
    if (!ResolveExisting(name, path) || !FileExists(path)) return std::nullopt;
    DecodedMaterial d;
    d.name = name;
    d.house = house;
    d.file = file;
    d.ghost = ghost;
    if (!house) {
        const QString ghostName = GhostNameOf(name);
        QString ghostPath;
        if (ResolveExisting(ghostName, ghostPath) && FileExists(ghostPath) &&
            (DecodeBmpInto(ghostPath, d) || DecodeJpegInto(ghostPath, d))) {
            d.textureName = ghostName;
            d.ghostMode = true;
            return d;
        }
    }
    const QString ext = UpperCase(ExtractFileExt(name));
    const bool read = ext == QStringLiteral(".BMP")   ? DecodeBmpInto(path, d)
                      : ext == QStringLiteral(".JPG") ? DecodeJpegInto(path, d)
                                                      : false;
    if (!read) return std::nullopt;
    d.textureName = name;
    d.ghostMode = false;
    return d;
}

// ---- thumbnails ----

struct Thumbnail {
    QString path;
    int width = 0, height = 0;
    FileStamp file;
    std::unique_ptr<TBitmap> bitmap;
};
constexpr std::size_t kThumbnails = 64;

// ---- the patterns' display boxes ----

// What a kept box was drawn from besides the pattern's picture: the view
// and the sizes of the scene and the display.
struct ViewKey {
    bool usable = false;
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
    k.usable = true;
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

// The textures the pages of pattern p wear (the part type's record, one of
// its pages), as the pattern drawing opens them.
template <typename Visit>
void ForEachPatternTexture(const TMf& mf, int p, Visit visit)
{
    const int types = std::clamp(mf.SimPageCnt, 0, kMaxPartTypes);
    for (int t = 0; t < types; ++t) {
        const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
        if (e.MaterialColorFlag || !(e.MaterialReadFlag || e.IvraGroundTexFlag)) continue;
        for (int g = 0; g < mf.SimTypeGroupCnt[t]; ++g) {
            const int page = mf.SimTypeReal[t][g];
            if (page < 0 || page >= mf.MeshPageCnt || !mf.Mesh[page]) continue;
            QString path;
            if (PatternTexturePath(mf, p, t, page, path)) visit(e, path);
        }
    }
}

PatternSources SourcesOf(const TMf& mf, int p)
{
    PatternSources s;
    const int types = std::clamp(mf.SimPageCnt, 0, kMaxPartTypes);
    const auto* first = reinterpret_cast<const BYTE*>(&mf.Setdata[mf.SetDataNow][p][0]);
    s.records.assign(first, first + sizeof(TMf::SETDATA) * std::size_t(types));
    ForEachPatternTexture(mf, p, [&](const TMf::SETDATA&, const QString& path) {
        s.files.emplace_back(path, StampOf(path));
        if (!mf.HouseProjectMode) s.files.emplace_back(GhostNameOf(path), StampOf(GhostNameOf(path)));
    });
    for (int t = 0; t < types; ++t) {
        const TMf::SETDATA& e = mf.Setdata[mf.SetDataNow][p][t];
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

// Input that acts on the scene: what was left of a render is done first.
bool ActsOnScene(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

const char kKeepName[] = "TolvexPatternKeep";

}  // namespace

// Everything kept, for one window: a child object of it.
class TPatternKeep final : public QObject {
public:
    explicit TPatternKeep(TMf& mf) : QObject(&mf)
    {
        setObjectName(QString::fromLatin1(kKeepName));
        // A step a millisecond after the last: the event loop waits for
        // input between them.
        step_.setSingleShot(true);
        step_.setTimerType(Qt::PreciseTimer);
        step_.setInterval(1);
        QObject::connect(&step_, &QTimer::timeout, this, [this] { RunOne(); });
    }

    static TPatternKeep& Of(TMf& mf)
    {
        if (auto* keep = dynamic_cast<TPatternKeep*>(
                mf.findChild<QObject*>(QString::fromLatin1(kKeepName), Qt::FindDirectChildrenOnly)))
            return *keep;
        return *new TPatternKeep(mf);
    }

    std::list<DecodedMaterial> decoded;
    std::list<Thumbnail> thumbnails;
    std::array<KeptPattern, 8> kept;
    // The pattern whose box the last showing render left in the display box.
    int onScreen = -1;

    // ---- what a switch leaves for the idle window ----

    void Defer(std::function<void()> task)
    {
        if (tasks_.empty()) {
            // The press that made the switch lets go of its button later:
            // that release is the same press, not a new one.
            releaseOfSwitch_ = QGuiApplication::mouseButtons() != Qt::NoButton;
            if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
        }
        tasks_.push_back(std::move(task));
        step_.start();
    }
    bool Pending() const { return !tasks_.empty(); }
    void RunAll()
    {
        while (!running_ && !tasks_.empty()) RunNext();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees an event once for every object it is delivered to
        // (the window, the control, its parents): a release stays the
        // switch's own until another press.
        if (!tasks_.empty() && (ActsOnScene(event->type()) ||
                                (event->type() == QEvent::MouseButtonRelease && !releaseOfSwitch_)))
            RunAll();
        return QObject::eventFilter(watched, event);
    }

private:
    void RunOne()
    {
        if (running_) return;
        RunNext();
        if (!tasks_.empty()) step_.start();
    }
    void RunNext()
    {
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        task();
        running_ = false;
        if (tasks_.empty()) Done();
    }
    void Done()
    {
        step_.stop();
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }

    std::deque<std::function<void()>> tasks_;
    QTimer step_;
    bool running_ = false;
    bool releaseOfSwitch_ = false;
};

namespace {
// The display box as the last showing render of pattern p left it, for p.
void TakeBox(TMf& mf, int p)
{
    TPatternKeep& keep = TPatternKeep::Of(mf);
    if (p < 0 || p >= 8 || keep.onScreen != p) return;
    KeptPattern& k = keep.kept[std::size_t(p)];
    if (!k.valid || !k.boxPending) return;
    // Only a box drawn in the same view since that render is the pattern's.
    k.valid = false;
    if (!(ViewOf(mf, p) == k.view)) return;
    k.box.resize(std::size_t(mf.BInfBox->biSizeImage));
    meshengine::ParallelCopy(k.box.data(), mf.BImgBox, k.box.size());
    k.boxPending = false;
    k.valid = true;
}
}  // namespace

bool OpenKeptMaterial(TMf& mf, const QString& path)
{
    TMf::MESH* m = ActiveRecord(mf);
    if (!m || !MeshForm) return MeshForm && MeshForm->MaterialOpen(0, path);
    std::list<DecodedMaterial>& decoded = TPatternKeep::Of(mf).decoded;
    const bool house = mf.HouseProjectMode;
    const FileStamp file = StampOf(path);
    const FileStamp ghost = house ? FileStamp{} : StampOf(GhostNameOf(path));
    if (file.exists) {
        const auto hit = std::find_if(decoded.begin(), decoded.end(), [&](const DecodedMaterial& d) {
            return d.name == path && d.house == house && d.file == file && d.ghost == ghost;
        });
        if (hit != decoded.end()) {
            decoded.splice(decoded.begin(), decoded, hit);
            if (Restore(*m, decoded.front())) return true;
            decoded.pop_front();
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
        Remember(decoded, std::move(d));
    }
    return true;
}

void DecodePatternTextures(TMf& mf, int p)
{
    if (p < 0 || p >= 8) return;
    std::list<DecodedMaterial>& decoded = TPatternKeep::Of(mf).decoded;
    const bool house = mf.HouseProjectMode;
    struct Job {
        QString name;
        FileStamp file, ghost;
        std::optional<DecodedMaterial> result;
    };
    std::vector<Job> jobs;
    ForEachPatternTexture(mf, p, [&](const TMf::SETDATA&, const QString& path) {
        if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.name == path; })) return;
        Job job{path, StampOf(path), house ? FileStamp{} : StampOf(GhostNameOf(path)), std::nullopt};
        if (!job.file.exists) return;
        if (std::any_of(decoded.begin(), decoded.end(), [&](const DecodedMaterial& d) {
                return d.name == job.name && d.house == house && d.file == job.file && d.ghost == job.ghost;
            }))
            return;
        jobs.push_back(std::move(job));
    });
    if (jobs.empty()) return;
    meshengine::ParallelTasks(int(jobs.size()), [&](int task, int) {
        Job& job = jobs[std::size_t(task)];
        job.result = DecodeAsOpened(job.name, house, job.file, job.ghost);
    });
    for (Job& job : jobs) {
        if (job.result) Remember(decoded, std::move(*job.result));
    }
}

bool DecodedTextureKept(TMf& mf, const QString& path)
{
    const std::list<DecodedMaterial>& decoded = TPatternKeep::Of(mf).decoded;
    const bool house = mf.HouseProjectMode;
    const FileStamp file = StampOf(path);
    const FileStamp ghost = house ? FileStamp{} : StampOf(GhostNameOf(path));
    return file.exists && std::any_of(decoded.begin(), decoded.end(), [&](const DecodedMaterial& d) {
               return d.name == path && d.house == house && d.file == file && d.ghost == ghost;
           });
}

TBitmap* KeptTextureThumbnail(TMf& mf, const QString& path, int width, int height, bool make)
{
    std::list<Thumbnail>& thumbnails = TPatternKeep::Of(mf).thumbnails;
    // Drawn from the texture alone: its stamp is all the thumbnail depends on.
    const FileStamp file = StampOf(path);
    const auto hit = std::find_if(thumbnails.begin(), thumbnails.end(), [&](const Thumbnail& t) {
        return t.path == path && t.width == width && t.height == height && t.file == file;
    });
    if (hit != thumbnails.end()) {
        thumbnails.splice(thumbnails.begin(), thumbnails, hit);
        return thumbnails.front().bitmap.get();
    }
    if (!make) return nullptr;
    // From the texture itself, never from the strip's cache: that one is
    // made for the strip's cell, and stretched over the square it would
    // squeeze the picture between grey bands.
    auto bitmap = std::make_unique<TBitmap>();
    if (!MaterialViewFromTexture(path, width, height, bitmap.get())) return nullptr;
    thumbnails.push_front(Thumbnail{path, width, height, file, std::move(bitmap)});
    if (thumbnails.size() > kThumbnails) thumbnails.pop_back();
    return thumbnails.front().bitmap.get();
}

bool ShowKeptPattern(TMf& mf, int p)
{
    // Only a layered scene's pages are rendered; a box is kept of those alone.
    if (p < 0 || p >= 8 || !mf.SimImagePatternSetFlag[p] || mf.LayerPageCnt <= 0 || !mf.BImageL || !mf.BInfo)
        return false;
    TPatternKeep& keep = TPatternKeep::Of(mf);
    // What the last switch left is done before anything is shown over it.
    keep.RunAll();
    KeptPattern& k = keep.kept[std::size_t(p)];
    if (!k.valid || k.boxPending) return false;
    const ViewKey view = ViewOf(mf, p);
    if (!view.usable || !(view == k.view) || k.box.size() != std::size_t(mf.BInfBox->biSizeImage)) return false;
    if (!(SourcesOf(mf, p) == k.sources)) {
        k = KeptPattern{};
        return false;
    }
    LeavingPattern(mf);
    meshengine::ParallelCopy(mf.BImgBox, k.box.data(), k.box.size());
    // The composite holds the pattern's stored picture, which the box was
    // sampled from, until the pages are rendered again: whatever draws the
    // display meanwhile draws this pattern.
    meshengine::ParallelCopy(mf.BImageL, mf.BImagePattern[p], mf.BInfo->biSizeImage);
    NoteCompositeStale();
    NoteDisplayBoxShowsComposite(mf);
    // The box stands for a render of every page, which ends on the last: the
    // band of a page's texture reads its folder from that page.
    if (mf.MeshPageCnt > 0 && MeshForm) MeshForm->NoteRenderedPage(mf.MeshPageCnt - 1);
    mf.DisplayRefreshDraw();
    return true;
}

namespace {
void KeepShown(TMf& mf, int p, bool shown)
{
    if (p < 0 || p >= 8) return;
    TPatternKeep& keep = TPatternKeep::Of(mf);
    KeptPattern& k = keep.kept[std::size_t(p)];
    k.valid = false;
    if (!shown) return;
    k.view = ViewOf(mf, p);
    if (!k.view.usable) return;
    k.sources = SourcesOf(mf, p);
    k.boxPending = true;
    k.valid = true;
    keep.onScreen = p;
    // The box is taken when the window is idle (or the pattern is left
    // before that), not on the way to the screen.
    keep.Defer([&mf, p] { TakeBox(mf, p); });
}
}  // namespace

void KeepShownPattern(TMf& mf, bool shown)
{
    KeepShown(mf, mf.OperImagePattern, shown);
}

void LeavingPattern(TMf& mf)
{
    TPatternKeep& keep = TPatternKeep::Of(mf);
    TakeBox(mf, keep.onScreen);
    keep.onScreen = -1;
}

void ForgetKeptBoxes(TMf& mf)
{
    TPatternKeep& keep = TPatternKeep::Of(mf);
    keep.onScreen = -1;
    for (KeptPattern& k : keep.kept) k = KeptPattern{};
}

void ForgetKeptPatterns(TMf& mf)
{
    TPatternKeep& keep = TPatternKeep::Of(mf);
    keep.RunAll();
    ForgetKeptBoxes(mf);
    keep.decoded.clear();
    keep.thumbnails.clear();
}

void RenderShownPatternLater(TMf& mf)
{
    TPatternKeep& keep = TPatternKeep::Of(mf);
    const int pattern = mf.OperImagePattern;
    for (int i = 0; i < mf.MeshPageCnt; ++i)
        keep.Defer([&mf, i] {
            if (!MeshForm) return;
            MeshForm->MeshExecute(i);
            // Between the pages the band reads the page the whole render
            // ends on.
            if (mf.MeshPageCnt > 0) MeshForm->NoteRenderedPage(mf.MeshPageCnt - 1);
        });
    keep.Defer([&mf, pattern] {
        if (LayerForm) LayerForm->DisplayChangedImage();
        // The box shown is right only if the render gave the picture it was
        // drawn from: otherwise (something it does not see changed) the
        // display is sampled again whole.
        const bool same = mf.BImageL && mf.BInfo && mf.BImagePattern[pattern] &&
                          std::memcmp(mf.BImageL, mf.BImagePattern[pattern], mf.BInfo->biSizeImage) == 0;
        if (same) {
            NoteDisplayBoxShowsComposite(mf);
        } else {
            mf.ForgetDisplayBox();
            mf.DisplayImage();
        }
        if (mf.BImageL && mf.BImagePattern[pattern])
            StorePatternPicture(pattern, mf.BImagePattern[pattern], mf.BImageL, mf.BInfo->biSizeImage);
        KeepShown(mf, pattern, true);
        mf.TimerFlag = true;
    });
}

void DeferPatternWork(TMf& mf, std::function<void()> work)
{
    TPatternKeep::Of(mf).Defer(std::move(work));
}

bool PatternRenderPending(TMf& mf)
{
    return TPatternKeep::Of(mf).Pending();
}

void FinishPatternRender(TMf& mf)
{
    TPatternKeep::Of(mf).RunAll();
}
