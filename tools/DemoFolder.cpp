// The demo program folder generator.

#include "tools/DemoFolder.h"
#include "tools/DemoEstimate.h"

#include "common/BmpDecode.h"
#include "files/EstimateData.h"
#include "files/FileAc.h"
#include "files/PaletteFile.h"
#include "files/PtlFile.h"
#include "files/TextureDirectory.h"
#include "files/QsiFormat.h"
#include "files/QvaFormat.h"
#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"
#include "platform/Files.h"
#include "platform/BinaryFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kTau = 6.283185307179586;
const QString kWorkingFolder = QString::fromUtf16(u"ワーキング/");

// A seed from a name that stays the same from run to run (qHash does not).
quint32 NameSeed(const char* name)
{
    quint32 h = 2166136261u;
    for (const char* c = name; *c; ++c) h = (h ^ quint8(*c)) * 16777619u;
    return h;
}

// ---- files that may already be there -----------------------------------------

// The demo folder only fills in what is missing: a file that exists, whether
// the generator wrote it on an earlier run or the user changed it since, is
// kept as it is.
bool WriteIfMissing(const QString& path, const std::function<bool()>& write)
{
    if (FileExists(path)) return true;
    if (write()) return true;
    qWarning("MakeDemoFolder: cannot write %s", qPrintable(path));
    return false;
}

// The scenes are the user's once placed: renamed, edited or deleted, they
// are not placed again. The note beside the program's files says they were
// placed; a working folder with anything in it and no note is one an
// earlier generator filled.
const QString kScenesPlacedNote = QStringLiteral("MakeDemoFolder.txt");

bool ScenesPlaced(const QString& root)
{
    if (FileExists(root + kScenesPlacedNote)) return true;
    const QDir working(root + kWorkingFolder);
    return working.exists() && !working.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

bool NoteScenesPlaced(const QString& root)
{
    const QString path = root + kScenesPlacedNote;
    return WriteIfMissing(path, [&] {
        return WriteFileAtomic(path, QStringLiteral("The demo scenes were placed in %1 once; MakeDemoFolder does not "
                                                    "place them again. It fills in only the textures, pictures and "
                                                    "files of the program folder that are missing.\n")
                                         .arg(kWorkingFolder)
                                         .toUtf8());
    });
}

// ---- pictures into the image buffers -------------------------------------

// The picture becomes the working image (24-bit, bottom-up) of the host.
bool ImageToWorking(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (!ModelHost->MakeBInfo(image.width(), image.height())) return false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) ModelHost->BImageColorSet(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    return true;
}

int Clamp255(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

double Frac(double v) { return v - std::floor(v); }

// ---- textures --------------------------------------------------------------
//
// Every texture is laid side by side on the walls, so each one wraps: its
// patterns repeat a whole number of times across the picture and its noise
// comes from a lattice that wraps at the edges.

// Smooth noise over a cells x cells lattice that wraps at the picture's edges.
class TileNoise {
public:
    TileNoise(int cells, QRandomGenerator& rnd) : cells_(cells), values_(std::size_t(cells) * cells)
    {
        for (double& v : values_) v = rnd.generateDouble() * 2 - 1;
    }
    // u, v in picture widths; the value lies in [-1, 1].
    double At(double u, double v) const
    {
        const double x = Frac(u) * cells_, y = Frac(v) * cells_;
        const int x0 = int(x) % cells_, y0 = int(y) % cells_;
        const int x1 = (x0 + 1) % cells_, y1 = (y0 + 1) % cells_;
        const double fx = Smooth(x - std::floor(x)), fy = Smooth(y - std::floor(y));
        const double top = Value(x0, y0) * (1 - fx) + Value(x1, y0) * fx;
        const double bottom = Value(x0, y1) * (1 - fx) + Value(x1, y1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    double Value(int x, int y) const { return values_[std::size_t(y) * cells_ + x]; }
    int cells_;
    std::vector<double> values_;
};

// Three octaves of wrapping noise, in [-1, 1].
struct Grain {
    Grain(QRandomGenerator& rnd, int cells) : a(cells, rnd), b(cells * 2, rnd), c(cells * 4, rnd) {}
    double At(double u, double v) const { return (a.At(u, v) * 0.55 + b.At(u, v) * 0.3 + c.At(u, v) * 0.15); }
    TileNoise a, b, c;
};

QRgb Shaded(int r, int g, int b, double light, double noise)
{
    return qRgb(Clamp255(r * light + noise), Clamp255(g * light + noise), Clamp255(b * light + noise));
}

// Horizontal boards, each lit at its lower edge and shaded under the lap of
// the board above.
QImage LapSiding(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int boards = 8;
    const Grain grain(rnd, 8);
    for (int y = 0; y < side; ++y) {
        const double t = Frac(double(y) * boards / side);
        const double light = t < 0.08 ? 0.66 + t * 2 : 0.9 + 0.1 * t;
        for (int x = 0; x < side; ++x) {
            const double n = 5 * grain.At(double(x) / side, double(y) / side * 0.2) + rnd.bounded(5) - 2;
            img.setPixel(x, y, Shaded(236, 230, 214, light, n));
        }
    }
    return img;
}

QImage Brick(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 16, perRow = 4;
    std::vector<QRgb> tint(std::size_t(rows * perRow));
    for (QRgb& c : tint) c = qRgb(150 + rnd.bounded(40), 62 + rnd.bounded(25), 42 + rnd.bounded(18));
    const Grain grain(rnd, 16);
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) * rows / side;
        const int row = int(fy) % rows;
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) * perRow / side + (row % 2) * 0.5;
            const int col = int(fx) % perRow;
            const bool mortar = Frac(fy) < 0.12 || Frac(fx) < 0.025;
            const double n = 10 * grain.At(double(x) / side, double(y) / side) + rnd.bounded(9) - 4;
            const QRgb c = mortar ? qRgb(196, 190, 180) : tint[std::size_t(row * perRow + col)];
            img.setPixel(x, y, Shaded(qRed(c), qGreen(c), qBlue(c), 1.0, n));
        }
    }
    return img;
}

QImage Stucco(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const Grain grain(rnd, 6);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double u = double(x) / side, v = double(y) / side;
            const double n = 12 * grain.At(u, v) + rnd.bounded(13) - 6;
            img.setPixel(x, y, Shaded(232, 222, 200, 1.0, n));
        }
    return img;
}

// Large stone-look tiles in staggered rows.
QImage StoneTile(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 4, perRow = 2;
    std::vector<int> tone(std::size_t(rows * perRow));
    for (int& t : tone) t = rnd.bounded(24) - 12;
    const Grain grain(rnd, 12);
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) * rows / side;
        const int row = int(fy) % rows;
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) * perRow / side + (row % 2) * 0.5;
            const int col = int(fx) % perRow;
            const bool joint = Frac(fy) < 0.025 || Frac(fx) < 0.012;
            const double n = 16 * grain.At(double(x) / side, double(y) / side) + rnd.bounded(7) - 3;
            if (joint)
                img.setPixel(x, y, Shaded(150, 146, 140, 1.0, n * 0.3));
            else
                img.setPixel(x, y, Shaded(214, 206, 192, 1.0, n + tone[std::size_t(row * perRow + col)]));
        }
    }
    return img;
}

QImage RoofTiles(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 8, perRow = 8;
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) * rows / side;
        const int row = int(fy) % rows;
        for (int x = 0; x < side; ++x) {
            const double ox = Frac(double(x) * perRow / side + (row % 2) * 0.5);
            // A rounded tile: light in its middle, dark toward its edges and its lower lap.
            const double across = std::sin(M_PI * ox);
            const double light = 0.55 + 0.4 * across - (Frac(fy) > 0.85 ? 0.3 : 0.0);
            img.setPixel(x, y, Shaded(90, 96, 104, light, rnd.bounded(10) - 5));
        }
    }
    return img;
}

QImage Slate(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 10, perRow = 6;
    const Grain grain(rnd, 10);
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) * rows / side;
        const int row = int(fy) % rows;
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) * perRow / side + (row % 2) * 0.5;
            const bool joint = Frac(fx) < 0.02 || Frac(fy) < 0.05;
            const double n = 6 * grain.At(double(x) / side, double(y) / side) + rnd.bounded(9) - 4;
            const double base = joint ? 30 : 62 + 8 * std::sin(row * 1.7 + int(fx) % perRow);
            img.setPixel(x, y, qRgb(Clamp255(base + n), Clamp255(base + 2 + n), Clamp255(base + 8 + n)));
        }
    }
    return img;
}

// A standing-seam metal roof: raised seams running down the slope.
QImage MetalRoof(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int seams = 8;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double t = Frac(double(x) * seams / side);
            const double light = t < 0.05 ? 1.25 : t < 0.09 ? 0.7 : 0.92 + 0.08 * std::cos(kTau * t);
            img.setPixel(x, y, Shaded(72, 80, 92, light, rnd.bounded(5) - 2));
        }
    return img;
}

// Wood grain; along x when the boards run across, along y when they stand.
QImage WoodGrain(int side, QRandomGenerator& rnd, QRgb light, QRgb dark, bool standing, int planks)
{
    QImage img(side, side, QImage::Format_RGB888);
    const Grain grain(rnd, 8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double along = double(standing ? y : x) / side, across = double(standing ? x : y) / side;
            // Fine, nearly straight grain with a slow drift.
            const double ring = 0.5 + 0.5 * std::sin(kTau * (28 * across + 0.8 * grain.At(along * 0.5, across)));
            const bool joint = planks > 0 && Frac(across * planks) < 0.012;
            const double n = rnd.bounded(7) - 3;
            const double k = joint ? 0.55 : 1.0;
            img.setPixel(x, y, qRgb(Clamp255(k * (qRed(dark) + (qRed(light) - qRed(dark)) * ring) + n),
                                    Clamp255(k * (qGreen(dark) + (qGreen(light) - qGreen(dark)) * ring) + n),
                                    Clamp255(k * (qBlue(dark) + (qBlue(light) - qBlue(dark)) * ring) + n)));
        }
    return img;
}

QImage Wood(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(196, 150, 100), qRgb(150, 104, 62), false, 0); }
QImage DarkWood(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(112, 80, 56), qRgb(74, 50, 36), false, 0); }
QImage OakDoor(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(186, 140, 92), qRgb(140, 98, 60), true, 4); }
QImage WalnutDoor(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(104, 72, 50), qRgb(66, 44, 32), true, 4); }

// Brushed metal of a window sash.
QImage Brushed(int side, QRandomGenerator& rnd, int r, int g, int b)
{
    QImage img(side, side, QImage::Format_RGB888);
    const TileNoise streaks(32, rnd);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double n = 8 * streaks.At(double(x) / side * 0.05, double(y) / side) + rnd.bounded(5) - 2;
            img.setPixel(x, y, Shaded(r, g, b, 1.0, n));
        }
    return img;
}
QImage Aluminium(int side, QRandomGenerator& rnd) { return Brushed(side, rnd, 198, 200, 204); }
QImage Bronze(int side, QRandomGenerator& rnd) { return Brushed(side, rnd, 96, 78, 62); }
QImage WhiteSash(int side, QRandomGenerator& rnd) { return Brushed(side, rnd, 238, 238, 234); }
// Brushed mortar of a foundation: the brush leaves fine horizontal streaks.
QImage Mortar(int side, QRandomGenerator& rnd) { return Brushed(side, rnd, 152, 150, 144); }
QImage WhiteWood(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(236, 228, 214), qRgb(214, 204, 188), false, 0); }
QImage WhiteDoor(int side, QRandomGenerator& rnd) { return WoodGrain(side, rnd, qRgb(232, 226, 214), qRgb(206, 198, 184), true, 4); }

QImage Concrete(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const Grain grain(rnd, 8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool pit = rnd.bounded(400) == 0;
            const double n = 12 * grain.At(double(x) / side, double(y) / side) + rnd.bounded(11) - 5 - (pit ? 40 : 0);
            img.setPixel(x, y, Shaded(164, 162, 156, 1.0, n));
        }
    return img;
}

// Split-face stone in courses.
QImage StoneCourses(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 6, perRow = 3;
    std::vector<int> tone(std::size_t(rows * perRow));
    for (int& t : tone) t = rnd.bounded(36) - 18;
    const Grain grain(rnd, 16);
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) * rows / side;
        const int row = int(fy) % rows;
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) * perRow / side + (row % 2) * 0.4;
            const int col = int(fx) % perRow;
            const bool joint = Frac(fy) < 0.07 || Frac(fx) < 0.02;
            const double n = 22 * grain.At(double(x) / side, double(y) / side) + rnd.bounded(9) - 4;
            if (joint)
                img.setPixel(x, y, Shaded(96, 92, 86, 1.0, n * 0.2));
            else
                img.setPixel(x, y, Shaded(156, 146, 130, 1.0, n + tone[std::size_t(row * perRow + col)]));
        }
    }
    return img;
}

struct Texture {
    const char16_t* folder;  // below the texture root
    const char* file;
    int realSize;  // mm across the picture
    const char16_t* maker;
    const char16_t* name;
    const char16_t* mark;
    const char16_t* price;
    QImage (*paint)(int side, QRandomGenerator& rnd);
};

// Wall textures repeat within the gable's 3640 mm, so that its courses meet
// those of the side wall below.
const std::vector<Texture>& Textures()
{
    static const std::vector<Texture> list = {
        {u"外壁/", "lap_siding.jpg", 3640, u"デモ建材", u"ラップサイディング", u"LS-101", u"￥4800", LapSiding},
        {u"外壁/", "brick.jpg", 1820, u"デモ建材", u"レンガタイル", u"BR-220", u"￥9200", Brick},
        {u"外壁/", "stucco.bmp", 1000, u"デモ塗料", u"スタッコ仕上げ", u"ST-05", u"￥3500", Stucco},
        {u"外壁/", "stone_tile.jpg", 1820, u"デモ建材", u"石目調タイル", u"SN-310", u"￥8400", StoneTile},
        {u"屋根/", "roof_tiles.jpg", 2400, u"Qorv瓦", u"陶器平板瓦", u"KW-31", u"￥7600", RoofTiles},
        {u"屋根/", "slate.jpg", 1820, u"Qorv瓦", u"化粧スレート", u"SL-12", u"￥5300", Slate},
        {u"屋根/", "metal_roof.jpg", 3640, u"デモ鋼板", u"立平葺き鋼板", u"MR-40", u"￥6900", MetalRoof},
        {u"木部/", "wood.jpg", 900, u"デモ木材", u"木目調", u"WD-08", u"￥2900", Wood},
        {u"木部/", "wood_dark.jpg", 900, u"デモ木材", u"木目調ダーク", u"WD-09", u"￥2900", DarkWood},
        {u"木部/", "wood_white.jpg", 900, u"デモ木材", u"木目調ホワイト", u"WD-10", u"￥2900", WhiteWood},
        {u"サッシ/", "aluminium.jpg", 500, u"デモサッシ", u"アルミ シルバー", u"AL-01", u"￥1200", Aluminium},
        {u"サッシ/", "bronze.jpg", 500, u"デモサッシ", u"アルミ ブロンズ", u"AL-02", u"￥1200", Bronze},
        {u"サッシ/", "sash_white.jpg", 500, u"デモサッシ", u"アルミ ホワイト", u"AL-03", u"￥1200", WhiteSash},
        {u"ドア/", "door_oak.jpg", 1000, u"Ｑｏｒｖ建具", u"オーク調ドア", u"DR-11", u"￥98000", OakDoor},
        {u"ドア/", "door_walnut.jpg", 1000, u"Ｑｏｒｖ建具", u"ウォルナット調ドア", u"DR-12", u"￥98000", WalnutDoor},
        {u"ドア/", "door_white.jpg", 1000, u"Ｑｏｒｖ建具", u"ホワイト木目ドア", u"DR-13", u"￥98000", WhiteDoor},
        {u"基礎/", "concrete.jpg", 1000, u"デモ建材", u"コンクリート打放し", u"CN-01", u"￥2200", Concrete},
        {u"基礎/", "stone.jpg", 1200, u"デモ建材", u"割肌石調", u"ST-21", u"￥6100", StoneCourses},
        {u"基礎/", "mortar.jpg", 1000, u"デモ建材", u"モルタル刷毛引き", u"MT-02", u"￥1800", Mortar},
        // Folders below the wall root, so the folder tree has branches to open.
        {u"外壁/タイル@1/", "tile_brick.jpg", 910, u"デモ建材", u"小口タイル", u"TL-330", u"￥11400", Brick},
        {u"外壁/タイル@1/ボーダー@1/", "border_stucco.jpg", 600, u"デモ建材", u"ボーダータイル", u"TL-345", u"￥12800",
         Stucco},
    };
    return list;
}

bool WriteTextures(const QString& root, int side)
{
    for (const Texture& t : Textures()) {
        // The catalogue lies where the running language's program looks for it.
        const QString folder = root + TextureRootName(ModelHost->Language()) + QString::fromUtf16(t.folder);
        if (!ForceDirectories(folder)) return false;
        const QString path = folder + QString::fromLatin1(t.file);
        // Each picture has its own seed, so that one missing file comes back
        // as it was first made.
        QRandomGenerator rnd(NameSeed(t.file));
        const bool jpeg = path.endsWith(QStringLiteral(".jpg"));
        const bool picture = WriteIfMissing(path, [&] {
            return ImageToWorking(t.paint(side, rnd)) &&
                   (jpeg ? PFileAc->JPGSaveToFile(path) : PFileAc->BMPSaveToFile(path));
        });
        const bool record = WriteIfMissing(ChangeFileExt(path, QStringLiteral(".QS2")), [&] {
            return PFileAc->SaveMatSize(nullptr, path, false, t.realSize, 0, t.maker, t.name, t.mark, t.price,
                                        u"デモ用に生成した素材です");
        });
        if (!picture || !record) return false;
    }
    return true;
}

// ---- palette ------------------------------------------------------------------

struct PaletteColour {
    const char16_t* name;
    int r, g, b;
};
using PalettePage = std::array<PaletteColour, kPaletteCells>;

struct PaletteGroup {
    const char16_t* name;
    const char* markPrefix;
    const char16_t* info;
    std::vector<PalettePage> pages;
};

const std::array<PaletteGroup, kPaletteGroups>& Palette()
{
    static const std::array<PaletteGroup, kPaletteGroups> groups = {{
        {u"外壁色", "DW", u"外壁向けのデモ色",
         {
             {{{u"アイボリー", 236, 230, 210}, {u"クリーム", 240, 226, 190}, {u"ライトベージュ", 222, 206, 180},
               {u"サンドベージュ", 200, 180, 150}, {u"ライトグレー", 200, 200, 198}, {u"ウォームグレー", 160, 156, 150},
               {u"セージグリーン", 170, 182, 160}, {u"スカイブルー", 180, 200, 220}, {u"ホワイト", 246, 246, 244}}},
             {{{u"ミルクティー", 214, 196, 170}, {u"キャメル", 190, 156, 112}, {u"モカ", 150, 118, 90},
               {u"ブラウン", 112, 82, 60}, {u"チョコレート", 80, 58, 44}, {u"ココア", 128, 100, 84},
               {u"サンド", 210, 190, 160}, {u"ラテ", 196, 176, 150}, {u"アッシュブラウン", 140, 126, 112}}},
             {{{u"パールグレー", 220, 220, 216}, {u"シルバーグレー", 190, 192, 192}, {u"ミディアムグレー", 150, 150, 150},
               {u"スレートグレー", 112, 118, 124}, {u"ダークグレー", 88, 88, 90}, {u"チャコール", 60, 62, 66},
               {u"グレージュ", 180, 172, 160}, {u"ストーン", 160, 156, 146}, {u"ブラック", 36, 36, 38}}},
             {{{u"ミントグリーン", 196, 214, 196}, {u"オリーブ", 128, 128, 90}, {u"フォレスト", 66, 96, 72},
               {u"ペールブルー", 200, 214, 230}, {u"ブルーグレー", 120, 138, 156}, {u"ネイビー", 40, 52, 84},
               {u"アクア", 160, 200, 204}, {u"ティール", 60, 110, 116}, {u"ラベンダー", 190, 184, 210}}},
             {{{u"アプリコット", 236, 196, 160}, {u"テラコッタ", 168, 88, 60}, {u"サーモン", 224, 160, 140},
               {u"マスタード", 200, 166, 80}, {u"レンガ", 150, 70, 50}, {u"ワインレッド", 110, 40, 44},
               {u"ピーチ", 240, 210, 190}, {u"ハニー", 214, 176, 110}, {u"ローズ", 190, 130, 130}}},
             {{{u"ダークブラウン", 84, 62, 48}, {u"ウォルナット", 110, 78, 52}, {u"チーク", 150, 108, 66},
               {u"オーク", 180, 140, 96}, {u"ブラック", 36, 36, 38}, {u"チャコール", 60, 62, 66},
               {u"ダークグリーン", 50, 72, 56}, {u"ディープブルー", 36, 56, 96}, {u"ホワイト", 246, 246, 244}}},
         }},
        {u"屋根色", "DR", u"屋根向けのデモ色",
         {
             {{{u"チャコール", 60, 62, 66}, {u"ブラック", 36, 36, 38}, {u"ダークブラウン", 84, 62, 48},
               {u"テラコッタ", 168, 88, 60}, {u"グリーン", 66, 96, 72}, {u"ブルーグレー", 84, 98, 112},
               {u"シルバー", 176, 178, 180}, {u"レッドブラウン", 120, 60, 48}, {u"オリーブ", 110, 106, 66}}},
             {{{u"いぶし銀", 96, 100, 106}, {u"銀黒", 52, 54, 58}, {u"緑青", 88, 130, 118},
               {u"赤褐色", 132, 70, 52}, {u"栗色", 100, 60, 44}, {u"紺", 34, 44, 72},
               {u"鉄黒", 44, 42, 42}, {u"亜鉛", 150, 152, 156}, {u"砂色", 170, 150, 120}}},
             {{{u"ミストグレー", 130, 134, 138}, {u"スモーク", 100, 100, 100}, {u"モスグリーン", 90, 104, 74},
               {u"ワイン", 96, 40, 44}, {u"マロン", 110, 70, 54}, {u"ミッドナイト", 30, 36, 56},
               {u"シャドー", 70, 70, 76}, {u"ブロンズ", 106, 86, 66}, {u"カーキ", 120, 114, 84}}},
         }},
        {u"付帯部色", "DT", u"付帯部向けのデモ色",
         {
             {{{u"ホワイト", 246, 246, 244}, {u"アイボリー", 236, 230, 210}, {u"ダークブラウン", 84, 62, 48},
               {u"ウォルナット", 110, 78, 52}, {u"チーク", 150, 108, 66}, {u"ブラック", 36, 36, 38},
               {u"グリーン", 66, 96, 72}, {u"ネイビー", 40, 52, 84}, {u"グレー", 128, 128, 128}}},
             {{{u"シルバー", 190, 192, 196}, {u"ステンカラー", 160, 162, 160}, {u"ブロンズ", 96, 78, 62},
               {u"シャンパン", 200, 186, 160}, {u"ガンメタ", 70, 72, 76}, {u"ホワイト", 246, 246, 244},
               {u"クリーム", 240, 226, 190}, {u"ベージュ", 210, 190, 160}, {u"ブラウン", 112, 82, 60}}},
             {{{u"オフホワイト", 238, 236, 228}, {u"ミルク", 244, 238, 224}, {u"グレージュ", 180, 172, 160},
               {u"モカ", 150, 118, 90}, {u"チョコ", 80, 58, 44}, {u"ボルドー", 100, 36, 44},
               {u"ディープグリーン", 40, 70, 56}, {u"インディゴ", 44, 56, 92}, {u"チャコール", 60, 62, 66}}},
         }},
    }};
    return groups;
}

// The palette as the file holds it; the patterns take their colours from it.
std::unique_ptr<TPalette> DemoPalette()
{
    auto palette = std::make_unique<TPalette>();
    for (int g = 0; g < kPaletteGroups; ++g) {
        const PaletteGroup& group = Palette()[std::size_t(g)];
        StrToFixed(palette->GroupName[g], QString::fromUtf16(group.name));
        for (std::size_t p = 0; p < group.pages.size(); ++p) {
            TPalettePage& page = palette->Pages[g][p];
            for (int c = 0; c < kPaletteCells; ++c) {
                const PaletteColour& pc = group.pages[p][std::size_t(c)];
                page.Enable[c] = true;
                page.Color[c] = TColor(RGB(pc.r, pc.g, pc.b));
                page.Name[c] = QString::fromUtf16(pc.name);
                page.Mark[c] = QStringLiteral("%1-%2").arg(QLatin1String(group.markPrefix)).arg((p + 1) * 100 + c + 1);
                page.Info[c] = QString::fromUtf16(group.info);
            }
        }
    }
    return palette;
}

// ---- the house -----------------------------------------------------------------

using Quad = std::array<QPointF, 4>;  // top-left, top-right, bottom-right, bottom-left

// The projective map of the unit square onto a quad, so grids follow the
// perspective of the drawn walls.
QPointF MapUnit(const Quad& q, double u, double v)
{
    const double x0 = q[0].x(), y0 = q[0].y(), x1 = q[1].x(), y1 = q[1].y();
    const double x2 = q[2].x(), y2 = q[2].y(), x3 = q[3].x(), y3 = q[3].y();
    const double dx1 = x1 - x2, dx2 = x3 - x2, sx = x0 - x1 + x2 - x3;
    const double dy1 = y1 - y2, dy2 = y3 - y2, sy = y0 - y1 + y2 - y3;
    const double den = dx1 * dy2 - dx2 * dy1;
    const double g = den == 0 ? 0 : (sx * dy2 - dx2 * sy) / den;
    const double h = den == 0 ? 0 : (dx1 * sy - sx * dy1) / den;
    const double a = x1 - x0 + g * x1, b = x3 - x0 + h * x3, c = x0;
    const double d = y1 - y0 + g * y1, e = y3 - y0 + h * y3, f = y0;
    const double w = g * u + h * v + 1;
    return QPointF((a * u + b * v + c) / w, (d * u + e * v + f) / w);
}

QPolygonF Poly(const Quad& q) { return QPolygonF({q[0], q[1], q[2], q[3]}); }

// Sub-quad of q between the unit coordinates (u0, v0) and (u1, v1).
Quad Inner(const Quad& q, double u0, double v0, double u1, double v1)
{
    return {MapUnit(q, u0, v0), MapUnit(q, u1, v0), MapUnit(q, u1, v1), MapUnit(q, u0, v1)};
}

// How one photograph of the house is taken: one or two storeys, seen from
// the left or the right, and the light of the day.
struct HouseStyle {
    bool twoStoreys = true;
    bool mirrored = false;
    QColor skyTop{96, 146, 212};
    QColor skyBottom{206, 224, 240};
    QColor wall{232, 226, 214};
    QColor roofTop{70, 72, 78};
    QColor roofBottom{104, 106, 112};
};

// Design coordinates (a 2400 x 1600 photograph) to the photograph's pixels.
struct Frame2D {
    double scale;
    bool mirrored;
    double lift;  // a one-storey house stands lower
    QPointF P(double x, double y) const { return QPointF((mirrored ? 2400 - x : x) * scale, (y + lift) * scale); }
    QPointF Ground(double x, double y) const { return QPointF((mirrored ? 2400 - x : x) * scale, y * scale); }
    // A quad keeps its corner order (top-left first) when seen mirrored.
    Quad Q(QPointF tl, QPointF tr, QPointF br, QPointF bl) const
    {
        return mirrored ? Quad{tr, tl, bl, br} : Quad{tl, tr, br, bl};
    }
};

struct House {
    Quad front, side, gable, roof, eaves, rake, foundFront, foundSide, door;
    QPolygonF gableWall, shadow;  // what the photograph shows
    std::vector<Quad> windowsFront, windowsSide;
    double wallHeight;  // mm
};

House Layout(double s, const HouseStyle& style)
{
    const Frame2D f{s, style.mirrored, style.twoStoreys ? 0.0 : 260.0};
    House h;
    // The walls' tops come down with a lower house; their feet stay.
    auto wallTop = [&](double x, double y) { return f.P(x, y); };
    h.front = f.Q(wallTop(640, 640), wallTop(1640, 680), f.Ground(1640, 1250), f.Ground(640, 1232));
    h.side = f.Q(wallTop(1640, 680), wallTop(2060, 600), f.Ground(2060, 1160), f.Ground(1640, 1250));
    // The gable is the side wall's plane above it, 3640 mm high; the mask
    // keeps its material to the triangle under the roof.
    h.gable = f.Q(f.P(1640, 316), f.P(2060, 236), f.P(2060, 600), f.P(1640, 680));
    h.gableWall = QPolygonF({f.P(1810, 380), f.P(2060, 600), f.P(1640, 680)});
    h.roof = f.Q(f.P(700, 360), f.P(1810, 380), f.P(1720, 690), f.P(580, 650));
    h.eaves = f.Q(f.P(580, 650), f.P(1720, 690), f.P(1720, 716), f.P(580, 676));
    h.rake = f.Q(f.P(1806, 368), f.P(2074, 598), f.P(2070, 612), f.P(1804, 384));
    h.foundFront = f.Q(f.Ground(640, 1232), f.Ground(1640, 1250), f.Ground(1640, 1300), f.Ground(640, 1280));
    h.foundSide = f.Q(f.Ground(1640, 1250), f.Ground(2060, 1160), f.Ground(2060, 1204), f.Ground(1640, 1300));
    h.shadow = QPolygonF({f.Ground(1640, 1250), f.Ground(2060, 1160), f.Ground(2300, 1260), f.Ground(1900, 1420)});
    // Unit coordinates along the front from the house's left corner, which
    // the mirrored view shows on the right.
    auto frontInner = [&](double u0, double v0, double u1, double v1) {
        return style.mirrored ? Inner(h.front, 1 - u1, v0, 1 - u0, v1) : Inner(h.front, u0, v0, u1, v1);
    };
    auto sideInner = [&](double u0, double v0, double u1, double v1) {
        return style.mirrored ? Inner(h.side, 1 - u1, v0, 1 - u0, v1) : Inner(h.side, u0, v0, u1, v1);
    };
    if (style.twoStoreys) {
        h.wallHeight = 5600;
        for (double u : {0.10, 0.42, 0.74}) h.windowsFront.push_back(frontInner(u, 0.12, u + 0.16, 0.40));
        for (double u : {0.10, 0.42}) h.windowsFront.push_back(frontInner(u, 0.58, u + 0.16, 0.86));
        h.door = frontInner(0.74, 0.56, 0.86, 1.0);
        for (double u : {0.25, 0.62}) h.windowsSide.push_back(sideInner(u, 0.14, u + 0.18, 0.40));
    } else {
        h.wallHeight = 3000;
        for (double u : {0.08, 0.36}) h.windowsFront.push_back(frontInner(u, 0.22, u + 0.18, 0.72));
        h.door = frontInner(0.66, 0.18, 0.80, 1.0);
        h.windowsSide.push_back(sideInner(0.38, 0.24, 0.62, 0.66));
    }
    return h;
}

// The glass of a window inside its frame, and the frame's mullion across it.
Quad Glass(const Quad& frame) { return Inner(frame, 0.12, 0.10, 0.88, 0.90); }
Quad Mullion(const Quad& frame) { return Inner(frame, 0.47, 0.10, 0.53, 0.90); }

QImage DrawPhoto(int W, int H, const House& h, const HouseStyle& style)
{
    QImage img(W, H, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = W / 2400.0;
    QLinearGradient sky(0, 0, 0, 1150 * s);
    sky.setColorAt(0, style.skyTop);
    sky.setColorAt(1, style.skyBottom);
    p.fillRect(QRectF(0, 0, W, 1150 * s), sky);
    // A few soft clouds.
    QRandomGenerator clouds(style.mirrored ? 11 : 5);
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 14; ++k) {
        const QPointF c(clouds.bounded(2400) * s, (60 + clouds.bounded(240)) * s);
        const double r = (60 + clouds.bounded(90)) * s;
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 255, 255, 110));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.drawEllipse(c, r * 1.8, r * 0.7);
    }
    QLinearGradient lawn(0, 1120 * s, 0, H);
    lawn.setColorAt(0, QColor(110, 150, 70));
    lawn.setColorAt(1, QColor(70, 112, 46));
    p.fillRect(QRectF(0, 1120 * s, W, H - 1120 * s), lawn);
    // The house's soft shadow on the lawn.
    for (int k = 0; k < 12; ++k) {
        p.setBrush(QColor(30, 50, 20, 14));
        QPolygonF shadow = h.shadow;
        const double grow = (style.mirrored ? -k : k) * 6 * s;
        shadow[2] += QPointF(grow, 0);
        shadow[3] += QPointF(grow, 0);
        p.drawPolygon(shadow);
    }
    // Sunlit front, shaded side.
    QLinearGradient front(h.front[0], h.front[3]);
    front.setColorAt(0, style.wall.lighter(103));
    front.setColorAt(1, style.wall.darker(103));
    p.setBrush(front);
    p.drawPolygon(Poly(h.front));
    QLinearGradient side(h.side[0], h.side[1]);
    side.setColorAt(0, style.wall.darker(140));
    side.setColorAt(1, style.wall.darker(160));
    p.setBrush(side);
    p.drawPolygon(Poly(h.side));
    p.drawPolygon(h.gableWall);  // in the side's light
    QLinearGradient roof(h.roof[0], h.roof[3]);
    roof.setColorAt(0, style.roofTop);
    roof.setColorAt(1, style.roofBottom);
    p.setBrush(roof);
    p.drawPolygon(Poly(h.roof));
    p.setBrush(QColor(236, 236, 232));
    p.drawPolygon(Poly(h.eaves));
    p.setBrush(QColor(214, 214, 210));
    p.drawPolygon(Poly(h.rake));
    // Shadow of the eaves on the front wall.
    QLinearGradient eaveShadow(h.eaves[3], h.eaves[3] + QPointF(0, 60 * s));
    eaveShadow.setColorAt(0, QColor(0, 0, 0, 90));
    eaveShadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(eaveShadow);
    p.drawPolygon(Poly(Inner(h.front, 0, 0, 1, 0.12)));
    p.setBrush(QColor(150, 148, 142));
    p.drawPolygon(Poly(h.foundFront));
    p.setBrush(QColor(118, 116, 112));
    p.drawPolygon(Poly(h.foundSide));
    auto window = [&](const Quad& frame, bool shaded) {
        p.setBrush(shaded ? QColor(200, 200, 196) : QColor(246, 246, 242));
        p.drawPolygon(Poly(frame));
        const Quad glass = Glass(frame);
        QLinearGradient g(glass[0], glass[2]);
        g.setColorAt(0, QColor(150, 186, 214));
        g.setColorAt(0.5, QColor(70, 96, 124));
        g.setColorAt(1, QColor(40, 56, 76));
        p.setBrush(g);
        p.drawPolygon(Poly(glass));
        p.setBrush(shaded ? QColor(200, 200, 196) : QColor(246, 246, 242));
        p.drawPolygon(Poly(Mullion(frame)));
    };
    for (const Quad& q : h.windowsFront) window(q, false);
    for (const Quad& q : h.windowsSide) window(q, true);
    // The front door: a trim round a wooden leaf in middle tones (so that
    // a colour or texture put on it keeps the photograph's light), two
    // sunken panels, the knob and the step below it.
    p.setBrush(QColor(112, 106, 98));
    p.drawPolygon(Poly(h.door));
    const Quad leaf = Inner(h.door, 0.07, 0.04, 0.93, 1.0);
    QLinearGradient wood(leaf[0], leaf[1]);
    wood.setColorAt(0, QColor(150, 112, 78));
    wood.setColorAt(1, QColor(128, 94, 64));
    p.setBrush(wood);
    p.drawPolygon(Poly(leaf));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(92, 66, 44), std::max(1.0, 3 * s)));
    p.drawPolygon(Poly(Inner(leaf, 0.18, 0.07, 0.82, 0.45)));
    p.drawPolygon(Poly(Inner(leaf, 0.18, 0.55, 0.82, 0.93)));
    p.setPen(QPen(QColor(196, 184, 160), std::max(1.0, 1.5 * s)));
    p.drawLine(MapUnit(leaf, 0.19, 0.455), MapUnit(leaf, 0.81, 0.455));
    p.drawLine(MapUnit(leaf, 0.19, 0.935), MapUnit(leaf, 0.81, 0.935));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 190, 110));
    p.drawEllipse(MapUnit(leaf, style.mirrored ? 0.14 : 0.86, 0.52), 7 * s, 7 * s);
    p.setBrush(QColor(130, 128, 122));
    p.drawPolygon(QPolygonF({MapUnit(h.door, -0.08, 1.0), MapUnit(h.door, 1.08, 1.0),
                             MapUnit(h.door, 1.08, 1.0) + QPointF(0, 14 * s),
                             MapUnit(h.door, -0.08, 1.0) + QPointF(0, 14 * s)}));
    p.end();
    // A little grain, as a camera gives.
    QRandomGenerator rnd(7);
    for (int y = 0; y < H; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < 3 * W; ++x) row[x] = uchar(Clamp255(row[x] + rnd.bounded(7) - 3));
    }
    return img;
}

enum MaskPage { kGlassMask = 0, kWallMask = 1 };

struct Part {
    QString page;   // full page name, "@folder" included
    QString group;  // group name, "@folder" included, or empty
    Quad quad;
    int gridX, gridY;
    int realWidth, realHeight;  // mm
    int mask;                   // mask page, or -1
};

std::vector<Part> Parts(const House& h)
{
    std::vector<Part> parts;
    const QString wall = QString::fromUtf16(u"外壁@外壁");
    const QString roof = QString::fromUtf16(u"屋根@屋根");
    const QString trim = QString::fromUtf16(u"破風@木部");
    const QString frame = QString::fromUtf16(u"窓枠@サッシ");
    const QString base = QString::fromUtf16(u"基礎@基礎");
    const int wh = int(h.wallHeight);
    parts.push_back({QString::fromUtf16(u"正面"), wall, h.front, 11, 7, 9100, wh, kWallMask});
    parts.push_back({QString::fromUtf16(u"側面"), wall, h.side, 7, 7, 5460, wh, kWallMask});
    parts.push_back({QString::fromUtf16(u"妻壁"), wall, h.gable, 7, 5, 5460, 3640, kWallMask});
    parts.push_back({QString::fromUtf16(u"屋根前面"), roof, h.roof, 13, 6, 10920, 4500, -1});
    parts.push_back({QString::fromUtf16(u"鼻隠し"), trim, h.eaves, 21, 2, 10920, 240, -1});
    parts.push_back({QString::fromUtf16(u"破風板"), trim, h.rake, 13, 2, 5460, 240, -1});
    int n = 1;
    const int frameHeight = h.wallHeight > 4000 ? 1370 : 1800;
    for (const auto* list : {&h.windowsFront, &h.windowsSide})
        for (const Quad& q : *list)
            parts.push_back({QString::fromUtf16(u"窓枠") + QString::number(n++), frame, q, 5, 5, 1690, frameHeight,
                             kGlassMask});
    parts.push_back({QString::fromUtf16(u"玄関ドア@ドア"), QString(), h.door, 4, 7, 1000, 2300, -1});
    parts.push_back({QString::fromUtf16(u"基礎正面"), base, h.foundFront, 11, 2, 9100, 400, -1});
    parts.push_back({QString::fromUtf16(u"基礎側面"), base, h.foundSide, 7, 2, 5460, 400, -1});
    return parts;
}

// The texture folder a page or group name names (GetTextureDirectory), below
// the demo's program folder whatever folder the host runs in: the name is
// cut at its folder part in place; true when it had one.
bool DemoTextureDirectory(const QString& root, char16_t* name, char16_t* folder)
{
    QString cut = QString::fromUtf16(name);
    QString folderPart;
    const bool found = SplitTextureFolder(cut, folderPart);
    if (found) name[cut.size()] = 0;
    StrToFixed(folder, 260, TextureFolderPath(root, ModelHost->Language(), folderPart));
    return found;
}

// A mask page over the whole photograph, drawn by paint (255 protects).
bool MakeMaskPage(int page, const QString& name, int W, int H, const std::function<void(QPainter&)>& paint)
{
    if (!LayerForm->MakeMask()) return false;
    ModelHost->MaskImageArea[0] = 0;
    ModelHost->MaskImageArea[1] = 0;
    ModelHost->MaskImageArea[2] = W - 1;
    ModelHost->MaskImageArea[3] = H - 1;
    if (!LayerForm->MaskMemoryAlloc(page)) return false;
    StrToFixed(ModelHost->Mask[page].PageName, name);
    QImage mask(W, H, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    paint(p);
    p.end();
    for (int y = 0; y < H; ++y) std::memcpy(ModelHost->Mask[page].Table + std::size_t(y) * W, mask.constScanLine(y), W);
    return true;
}

bool BuildScene(const QString& root, const House& h, int W, int H)
{
    const QColor protect(255, 255, 255), open(0, 0, 0);
    const auto windows = [&h](const std::function<void(const Quad&)>& each) {
        for (const auto* list : {&h.windowsFront, &h.windowsSide})
            for (const Quad& q : *list) each(q);
    };
    // Page 0, also the page of every part that names none: the glass of the
    // windows, which the frames leave alone.
    const bool glass = MakeMaskPage(kGlassMask, QString::fromUtf16(u"窓ガラス"), W, H, [&](QPainter& p) {
        windows([&](const Quad& q) {
            p.setBrush(protect);
            p.drawPolygon(Poly(Glass(q)));
            p.setBrush(open);
            p.drawPolygon(Poly(Mullion(q)));
        });
    });
    // Page 1: the wall material stays on the walls as the photograph shows
    // them: not on the roof, the trim, the window frames, the glass or the door.
    const bool wall = glass && MakeMaskPage(kWallMask, QString::fromUtf16(u"外壁以外"), W, H, [&](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), protect);
        QPainterPath walls;
        walls.addPolygon(Poly(h.front));
        walls.addPolygon(Poly(h.side));
        walls.addPolygon(h.gableWall);
        walls.setFillRule(Qt::WindingFill);
        p.setBrush(open);
        p.drawPath(walls.simplified());
        p.setBrush(protect);
        for (const Quad* q : {&h.roof, &h.eaves, &h.rake, &h.door}) p.drawPolygon(Poly(*q));
        windows([&](const Quad& q) { p.drawPolygon(Poly(q)); });
    });
    if (!wall) return false;

    for (const Part& part : Parts(h)) {
        if (!LayerForm->MakeMesh()) return false;
        TMfSceneState::MESH& m = *ModelHost->Mesh[ModelHost->MeshPageCnt - 1];
        StrToFixed(m.OriginalPageName, part.page);
        StrToFixed(m.GroupName, part.group);
        // The folder as the reader will find it: the page's own "@" part,
        // replaced by the group's when the group names one.
        StrToFixed(m.PageName, part.page);
        m.AtMarkFlag = DemoTextureDirectory(root, m.PageName, m.PageDirectory);
        char16_t groupCut[31];
        char16_t groupFolder[260];
        std::memcpy(groupCut, m.GroupName, sizeof groupCut);
        if (DemoTextureDirectory(root, groupCut, groupFolder)) std::memcpy(m.PageDirectory, groupFolder, sizeof groupFolder);
        m.MaskDefinePage = part.mask;
        m.Mcnt[0] = part.gridX;
        m.Mcnt[1] = part.gridY;
        for (int y = 0; y < part.gridY; ++y)
            for (int x = 0; x < part.gridX; ++x) {
                const QPointF pt = MapUnit(part.quad, double(x) / (part.gridX - 1), double(y) / (part.gridY - 1));
                m.Mpx[x][y] = int(std::lround(pt.x()));
                m.Mpy[x][y] = int(std::lround(pt.y()));
            }
        for (int j = 0; j < kMaterialSlots; ++j) {
            m.AutoSetSize[j][0] = part.realWidth;
            m.AutoSetSize[j][1] = part.realHeight;
            m.EstimateCoef[j] = 1.0;
        }
        m.KhdCnt = kMaxKiteHandles;
        m.ExecuteClar = 256;
        // Materials take the photograph's light and shade: the brightness
        // of each pixel against the part's mean brightness at its grid points.
        long long sum = 0, count = 0;
        for (int y = 0; y < part.gridY; ++y)
            for (int x = 0; x < part.gridX; ++x) {
                const int px = std::clamp(m.Mpx[x][y], 0, W - 1), py = std::clamp(m.Mpy[x][y], 0, H - 1);
                int r, g, b;
                ModelHost->BImageColorGet(px, py, r, g, b);
                sum += (299 * r + 587 * g + 114 * b) / 1000;
                ++count;
            }
        m.ExecuteMode = 1;
        m.BaseColor = 128 - int(count ? sum / count : 128);
    }
    qva::RebuildPanelFromGroups(*ModelHost);
    return true;
}

// ---- patterns ----------------------------------------------------------------------

// What each part type wears in each pattern written: the pattern file's
// record of its pages, before it is given a page's name.
using Wear = std::vector<std::vector<ptl::Record>>;  // [pattern][part type]

void SetTexture(Wear& wear, int pattern, int type, const char* file)
{
    if (type < 0) return;
    ptl::Record& r = wear[std::size_t(pattern)][std::size_t(type)];
    r.ints[ptl::kMaterialReadFlag] = 1;
    r.ints[ptl::kMaterialColorFlag] = 0;
    r.materialName = QString::fromLatin1(file);
}

// A colour of the palette's first group, the one the strip shows.
void SetColour(Wear& wear, const TPalette& palette, int pattern, int type, int page, int cell)
{
    if (type < 0) return;
    ptl::Record& r = wear[std::size_t(pattern)][std::size_t(type)];
    const TColor c = palette.Pages[0][page].Color[cell];
    r.ints[ptl::kMaterialReadFlag] = 0;
    r.ints[ptl::kMaterialColorFlag] = 1;
    r.ints[ptl::kColorR] = GetRValue(COLORREF(c));
    r.ints[ptl::kColorG] = GetGValue(COLORREF(c));
    r.ints[ptl::kColorB] = GetBValue(COLORREF(c));
    r.ints[ptl::kSelColGroup] = 0;
    r.ints[ptl::kSelColPage] = page;
    r.ints[ptl::kSelColNumber] = cell;
}

// The part type whose first page's title (group title, or page name) is title.
int PartType(const std::vector<std::vector<int>>& types, const char16_t* title)
{
    for (int k = 0; k < int(types.size()); ++k) {
        const TMfSceneState::MESH& m = *ModelHost->Mesh[types[std::size_t(k)][0]];
        QString group = FixedToStr(m.GroupName);
        const qsizetype at = group.lastIndexOf(u'@');
        if (at > 0) group.truncate(at);
        if (group.isEmpty()) {
            group = FixedToStr(m.PageName);
            const qsizetype pageAt = group.lastIndexOf(u'@');
            if (pageAt > 0) group.truncate(pageAt);
        }
        if (group == QString::fromUtf16(title)) return k;
    }
    return -1;
}

// The pattern file's records: four finished schemes, the other patterns left
// for the user; every mesh page of a part type has its type's record.
std::vector<std::vector<ptl::Record>> DemoPatterns(const TPalette& palette, const std::vector<std::vector<int>>& types)
{
    Wear wear(ptl::kPatternsWritten, std::vector<ptl::Record>(types.size()));
    const int wall = PartType(types, u"外壁"), roof = PartType(types, u"屋根"), trim = PartType(types, u"破風");
    const int frame = PartType(types, u"窓枠"), door = PartType(types, u"玄関ドア"), base = PartType(types, u"基礎");
    // 0: cream siding under a tiled roof, white trim.
    SetTexture(wear, 0, wall, "lap_siding.jpg");
    SetTexture(wear, 0, roof, "roof_tiles.jpg");
    SetColour(wear, palette, 0, trim, 0, 8);
    SetColour(wear, palette, 0, frame, 0, 8);
    SetTexture(wear, 0, door, "door_oak.jpg");
    SetTexture(wear, 0, base, "concrete.jpg");
    // 1: brick and slate with dark wood.
    SetTexture(wear, 1, wall, "brick.jpg");
    SetTexture(wear, 1, roof, "slate.jpg");
    SetColour(wear, palette, 1, trim, 5, 0);
    SetTexture(wear, 1, frame, "bronze.jpg");
    SetTexture(wear, 1, door, "door_walnut.jpg");
    SetTexture(wear, 1, base, "stone.jpg");
    // 2: painted in colours only.
    SetColour(wear, palette, 2, wall, 0, 6);
    SetColour(wear, palette, 2, roof, 2, 5);
    SetColour(wear, palette, 2, trim, 0, 8);
    SetColour(wear, palette, 2, frame, 0, 8);
    SetColour(wear, palette, 2, door, 5, 0);
    SetColour(wear, palette, 2, base, 2, 2);
    // 3: stucco under a metal roof.
    SetTexture(wear, 3, wall, "stucco.bmp");
    SetTexture(wear, 3, roof, "metal_roof.jpg");
    SetTexture(wear, 3, trim, "wood.jpg");
    SetTexture(wear, 3, frame, "aluminium.jpg");
    SetTexture(wear, 3, door, "door_oak.jpg");
    SetTexture(wear, 3, base, "concrete.jpg");

    std::vector<std::vector<ptl::Record>> patterns(ptl::kPatternsWritten);
    for (std::size_t p = 0; p < patterns.size(); ++p)
        for (std::size_t k = 0; k < types.size(); ++k)
            for (const int page : types[k]) {
                ptl::Record record = wear[p][k];
                record.pageName = FixedToStr(ModelHost->Mesh[page]->PageName);
                patterns[p].push_back(std::move(record));
            }
    return patterns;
}

struct DemoScene {
    const char16_t* folder;  // below the working folder
    const char16_t* file;
    HouseStyle style;
};

// The album's scenes; the first is the one the program opens.
std::vector<DemoScene> Scenes()
{
    HouseStyle morning;
    HouseStyle evening;
    evening.mirrored = true;
    evening.skyTop = QColor(70, 96, 170);
    evening.skyBottom = QColor(236, 196, 160);
    evening.wall = QColor(226, 216, 200);
    HouseStyle bungalow;
    bungalow.twoStoreys = false;
    bungalow.wall = QColor(228, 228, 222);
    return {
        {u"デモ住宅@1/", u"デモ住宅.qva", morning},
        {u"デモ住宅@1/", u"デモ住宅 夕景.qva", evening},
        {u"平屋@2/", u"平屋の家.qva", bungalow},
    };
}

QString ScenePath(const QString& root, const DemoScene& demo)
{
    return root + kWorkingFolder + QString::fromUtf16(demo.folder) + QString::fromUtf16(demo.file);
}

bool WriteScene(const QString& root, const DemoScene& demo, const DemoFolderOptions& options,
                const TPalette& palette, QString& scene)
{
    const int W = options.photoWidth;
    const int H = options.photoHeight;
    const House house = Layout(W / 2400.0, demo.style);
    LayerForm->InitLayer();
    LayerForm->InitMask();
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    if (!ImageToWorking(DrawPhoto(W, H, house, demo.style))) return false;
    if (!BuildScene(root, house, W, H)) {
        qWarning("MakeDemoFolder: no memory for the scene");
        return false;
    }
    const QString folder = root + kWorkingFolder + QString::fromUtf16(demo.folder);
    if (!ForceDirectories(folder)) return false;
    scene = folder + QString::fromUtf16(demo.file);
    if (!WriteIfMissing(scene, [&] { return PFileAc->QVASaveToFile(scene); })) return false;
    const QString patterns = ChangeFileExt(scene, QStringLiteral(".ptl"));
    const std::vector<std::vector<int>> types = DemoPartTypes();
    if (!WriteIfMissing(patterns, [&] { return WriteFileAtomic(patterns, ptl::Encode(DemoPatterns(palette, types))); }))
        return false;
    const QString areas = ChangeFileExt(scene, QStringLiteral(".are"));
    return WriteIfMissing(areas, [&] { return WriteDemoEstimate(scene, types); });
}

// ---- the house-mode scene --------------------------------------------------
//
// The same drawn house as a house-mode scene: the photograph as a scene and,
// beside it, its house structure (".QSI") of polygon pages, with an
// interior picture behind the front windows and window pictures over them,
// and the house information file that gives the pages their texture folders
// and lets them be picked.

// House units are tenths of a millimetre; one pixel is 60 of them here.
constexpr int kHouseBaseDot = 10;
constexpr int kHouseLen = 600;

std::vector<int> HousePolygon(const std::vector<QPointF>& points)
{
    std::vector<int> xy;
    for (const QPointF& p : points) {
        xy.push_back(int(std::lround(p.x() * kHouseLen / kHouseBaseDot)));
        xy.push_back(int(std::lround(p.y() * kHouseLen / kHouseBaseDot)));
    }
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
    return xy;
}

std::vector<int> HousePolygon(const Quad& q)
{
    return HousePolygon(std::vector<QPointF>(q.begin(), q.end()));
}

// A wall with openings: the outline, then from its first corner to each
// opening, round it the other way and back, so that the openings stay out.
std::vector<int> HousePolygon(const Quad& q, const std::vector<Quad>& openings)
{
    std::vector<QPointF> points(q.begin(), q.end());
    for (const Quad& o : openings) {
        points.push_back(q[0]);
        for (int k : {0, 3, 2, 1, 0}) points.push_back(o[std::size_t(k)]);
    }
    return HousePolygon(points);
}

qsi::Page HousePage(const char16_t* name, int matAuto)
{
    qsi::Page p;
    p.name = QString::fromUtf16(name);
    p.matAuto = matAuto;
    // Picture pages shade by the photograph alone; plain pages get their base below.
    p.baseColor = 0;
    for (int& c : p.gradColor) c = 128;
    return p;
}

// A w x h picture in the image-buffer layout (bottom-up BGR rows).
qsi::Picture HousePicture(const QImage& image)
{
    qsi::Picture pic;
    pic.width = image.width();
    pic.height = image.height();
    pic.pixels = QByteArray(int(qsi::PictureBlockBytes(pic.width, pic.height)), '\0');
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const QRgb c = image.pixel(x, y);
            char* d = pic.pixels.data() + BitmapPixelOffset(pic.width, pic.height, x, y);
            d[0] = char(qBlue(c));
            d[1] = char(qGreen(c));
            d[2] = char(qRed(c));
        }
    return pic;
}

// A room seen through a window: a lit back wall, a curtain and a lamp.
QImage InteriorPicture()
{
    QImage img(160, 120, QImage::Format_RGB888);
    QPainter p(&img);
    QLinearGradient wall(0, 0, 0, 120);
    wall.setColorAt(0, QColor(236, 214, 170));
    wall.setColorAt(1, QColor(150, 120, 84));
    p.fillRect(img.rect(), wall);
    p.fillRect(QRect(0, 90, 160, 30), QColor(96, 70, 50));
    p.fillRect(QRect(8, 0, 34, 120), QColor(170, 60, 56));
    p.setBrush(QColor(255, 240, 180));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(110, 40), 16, 16);
    return img;
}

// A window as the house structure keeps it: the sash in the program's sash
// colour around the glass in its glass colour, a mullion, and white around
// the frame, which stays transparent.
QImage WindowPicture()
{
    QImage img(100, 120, QImage::Format_RGB888);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.fillRect(QRect(2, 2, 96, 116), QColor(0, 85, 254));
    p.fillRect(QRect(10, 10, 36, 100), QColor(144, 207, 253));
    p.fillRect(QRect(54, 10, 36, 100), QColor(144, 207, 253));
    return img;
}

bool WriteHouseScene(const QString& root, const DemoFolderOptions& options)
{
    const int W = options.photoWidth;
    const int H = options.photoHeight;
    const double s = W / 2400.0;
    HouseStyle style;
    const House house = Layout(s, style);
    const QString folder = root + kWorkingFolder + QStringLiteral("家屋モード@3/");
    if (!ForceDirectories(folder)) return false;
    // A scene of the photograph alone: the house structure beside it makes its pages.
    const QString photo = folder + QStringLiteral("家屋モード.qva");
    LayerForm->InitLayer();
    LayerForm->InitMask();
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    const QImage picture = DrawPhoto(W, H, house, style);
    if (!WriteIfMissing(photo, [&] { return ImageToWorking(picture) && PFileAc->QVASaveToFile(photo); }))
        return false;
    // The renderer adds the photograph's brightness plus the page's base
    // colour less 128: a base of 128 less the part's mean brightness keeps the
    // material's own colour on average, with the photograph's light and shade.
    auto neutral = [&](qsi::Page& page) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const auto& poly : page.polygons) {
            QPolygonF outline;
            for (std::size_t k = 0; k + 1 < poly.size(); k += 2)
                outline << QPointF(double(poly[k]) * kHouseBaseDot / kHouseLen, double(poly[k + 1]) * kHouseBaseDot / kHouseLen);
            path.addPolygon(outline);
        }
        double sum = 0;
        int n = 0;
        for (int y = 0; y < H; y += 3)
            for (int x = 0; x < W; x += 3)
                if (path.contains(QPointF(x, y))) {
                    const QRgb c = picture.pixel(x, y);
                    sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
                    ++n;
                }
        page.baseColor = n > 0 ? 128 - int(std::lround(sum / n)) : 0;
    };

    qsi::File f;
    f.version = 2;
    // The customer and the firm the exterior plan sheet names.
    f.user = AnsiEncode(QStringLiteral("見本 太郎"));
    f.corp = AnsiEncode(QStringLiteral("見本ホーム株式会社"));
    f.baseDot = kHouseBaseDot;
    f.len = kHouseLen;
    f.keyboard = "1000";
    f.noFileNames = true;
    // Plain pages: real-size tiling on the walls, stretched on the roof and
    // foundation, bands on the door and the eaves.
    qsi::Page front = HousePage(u"外壁 正面", 0);
    std::vector<Quad> frontOpenings = house.windowsFront;
    frontOpenings.push_back(house.door);
    front.polygons = {HousePolygon(house.front, frontOpenings)};
    qsi::Page side = HousePage(u"外壁 側面", 0);
    // The gable up to the roof's edge, which the photograph shows in front of it.
    QPointF underRoof = house.gableWall[2];
    QLineF(house.gableWall[2], house.gableWall[1]).intersects(QLineF(house.roof[1], house.roof[2]), &underRoof);
    side.polygons = {HousePolygon(house.side, house.windowsSide),
                     HousePolygon(std::vector<QPointF>{house.gableWall[0], house.gableWall[1], underRoof})};
    qsi::Page roof = HousePage(u"屋根", 1);
    roof.cntX10 = 60;
    roof.cntY10 = 20;
    roof.grad = true;  // lighter at the ridge, darker at the eaves
    roof.gradColor[0] = roof.gradColor[2] = 150;
    roof.gradColor[4] = roof.gradColor[6] = 100;
    roof.polygons = {HousePolygon(house.roof)};
    qsi::Page base = HousePage(u"基礎", 1);
    base.cntX10 = 80;
    base.cntY10 = 10;
    base.polygons = {HousePolygon(house.foundFront), HousePolygon(house.foundSide)};
    qsi::Page door = HousePage(u"ドア", 2);
    door.side = true;
    door.sideMethod = true;
    door.sideLine = true;
    door.sideColor = 0x00303848;
    for (int& w : door.sidePos) w = 4;
    door.polygons = {HousePolygon(house.door)};
    qsi::Page eaves = HousePage(u"破風", 0);
    eaves.side = true;
    eaves.sideColor = 0x00404040;
    eaves.sidePos[2] = 3;
    eaves.polygons = {HousePolygon(house.eaves), HousePolygon(house.rake)};
    // Picture pages: the rooms behind the front windows, then the windows.
    qsi::Page interior = HousePage(u"インテリア", 0);
    interior.type = 1;
    interior.executeMode = 0;
    qsi::Page windows = HousePage(u"窓", 0);
    windows.type = 1;
    qsi::Page sideWindows = HousePage(u"窓", 0);
    sideWindows.type = 1;
    for (const Quad& q : house.windowsFront) {
        interior.polygons.push_back(HousePolygon(Glass(q)));
        windows.polygons.push_back(HousePolygon(q));
    }
    for (const Quad& q : house.windowsSide) sideWindows.polygons.push_back(HousePolygon(q));
    for (qsi::Page* page : {&front, &side, &roof, &base, &door, &eaves}) neutral(*page);
    f.pages = {front, side, roof, base, interior, windows, sideWindows, door, eaves};
    const int interiorPage = 4, windowPage = 5, sideWindowPage = 6;
    // The shadow the house casts on the ground.
    qsi::Page shadow;
    shadow.name = QStringLiteral("影");
    shadow.shadowSize[2] = 96;
    shadow.polygons = {HousePolygon(std::vector<QPointF>(house.shadow.begin(), house.shadow.end()))};
    f.shadows = {shadow};
    f.pictures = {HousePicture(InteriorPicture()), HousePicture(WindowPicture())};
    for (int k = 0; k < int(windows.polygons.size()); ++k) {
        f.assignments.push_back({interiorPage, k, 0});
        f.assignments.push_back({windowPage, k, 1});
    }
    for (int k = 0; k < int(sideWindows.polygons.size()); ++k) f.assignments.push_back({sideWindowPage, k, 1});
    const QString structure = ChangeFileExt(photo, QStringLiteral(".QSI"));
    if (!WriteIfMissing(structure, [&] { return WriteFileAtomic(structure, qsi::Encode(f)); })) return false;

    // Texture folders of the pages and the part types that may be picked.
    const QString information = root + QStringLiteral("TolvexJH.txt");
    return WriteIfMissing(information, [&] {
        TextFile t;
        if (!t.OpenWrite(information)) return false;
        t.Write(QString::fromUtf16(u"2\n6\n外壁 外壁/\n屋根 屋根/\n基礎 基礎/\nドア ドア/\n窓 サッシ/\n破風 木部/\n"
                                   u"7\n外壁\n屋根\n基礎\nドア\n窓\n破風\nインテリア\n"));
        return t.Close();
    });
}

// ---- the YOL text scene ----------------------------------------------------------
//
// A YOL file that the program converts into a scene when it is named on the
// command line: the front and side walls (one group) and the roof of the
// drawn house, each with its grid, its mask outlines, a texture of its own
// folder beside the file and, as its colour, the photograph's mean colour
// over the part.
//
// A converted scene shades its materials by the photograph alone: each
// pixel's brightness less 128 is added to the material. The photograph's
// house is therefore of middle tones (lit front about 140, side and roof
// darker), so that a texture keeps its own colours on the lit wall and
// darkens in the shade, where a light wall would wash it out to white.

const QString kYolFolder = QStringLiteral("YOL/");
constexpr int kYolWidth = 1200;
constexpr int kYolHeight = 800;

HouseStyle YolHouseStyle()
{
    HouseStyle style;
    style.wall = QColor(150, 138, 120);
    style.roofTop = QColor(112, 114, 122);
    style.roofBottom = QColor(146, 148, 154);
    return style;
}

// The photograph's mean colour over a quad, its openings left out.
QColor MeanColour(const QImage& photo, const Quad& quad, const std::vector<Quad>& openings)
{
    const QPolygonF outline = Poly(quad);
    std::vector<QPolygonF> holes;
    for (const Quad& q : openings) holes.push_back(Poly(q));
    const QRect box = outline.boundingRect().toAlignedRect().intersected(photo.rect());
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QPointF at(x + 0.5, y + 0.5);
            if (!outline.containsPoint(at, Qt::OddEvenFill)) continue;
            bool inHole = false;
            for (const QPolygonF& hole : holes) inHole = inHole || hole.containsPoint(at, Qt::OddEvenFill);
            if (inHole) continue;
            const QRgb c = photo.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c), ++n;
        }
    if (n == 0) return QColor(128, 128, 128);
    return QColor(int(r / n), int(g / n), int(b / n));
}

QByteArray YolPoint(const QPointF& p)
{
    return QByteArray::number(qRound(p.x())) + ',' + QByteArray::number(qRound(p.y()));
}

void YolPair(QByteArray& text, const char* code, const QByteArray& value)
{
    text += QByteArray(code) + "\r\n" + value + "\r\n";
}

// One polygon: the quad's corners as a 2 x 2 grid, the quad itself as the
// inner outline (paint only inside it) and the openings as outer outlines.
void YolPolygon(QByteArray& text, const QString& group, const QString& name, const char* folder,
                const char* texture, const Quad& quad, const std::vector<Quad>& openings, const QImage& photo)
{
    const QColor colour = MeanColour(photo, quad, openings);
    const CodePage cp = CodePageForLanguage(0);
    YolPair(text, "  0", "POLYGON");
    if (!group.isEmpty()) YolPair(text, "701", AnsiEncode(group, cp));
    YolPair(text, "702", AnsiEncode(name, cp));
    YolPair(text, "704", AnsiEncode(QString::fromUtf8(folder), cp));
    YolPair(text, "706", QByteArray("textures\\") + texture);
    YolPair(text, "708", QByteArray::number(colour.red()) + ',' + QByteArray::number(colour.green()) + ',' +
                             QByteArray::number(colour.blue()));
    YolPair(text, "722", "1820,1820");
    YolPair(text, "720", "2");
    YolPair(text, " 11", YolPoint(quad[0]));
    YolPair(text, " 21", YolPoint(quad[1]));
    YolPair(text, " 22", YolPoint(quad[2]));
    YolPair(text, " 12", YolPoint(quad[3]));
    for (const QPointF& p : quad) YolPair(text, "100", YolPoint(p));
    for (std::size_t k = 0; k < openings.size() && k < 30; ++k) {
        const QByteArray code = QByteArray::number(200 + int(k));
        for (const QPointF& p : openings[k]) YolPair(text, code.constData(), YolPoint(p));
    }
    YolPair(text, "  0", "SEQEND");
}

QByteArray DemoYolText(const House& h, const QImage& photo)
{
    QByteArray text;
    YolPair(text, "  0", "SECTION");
    YolPair(text, "  2", "ENTITIES");
    YolPair(text, "901", QByteArray::number(kYolWidth));
    YolPair(text, "902", QByteArray::number(kYolHeight));
    YolPair(text, "903", "demo.jpg");
    std::vector<Quad> frontOpenings = h.windowsFront;
    frontOpenings.push_back(h.door);
    YolPolygon(text, QString::fromUtf16(u"外壁"), QString::fromUtf16(u"外壁 正面"), "外壁", "yol_siding.jpg", h.front,
               frontOpenings, photo);
    YolPolygon(text, QString::fromUtf16(u"外壁"), QString::fromUtf16(u"外壁 側面"), "外壁", "yol_siding.jpg", h.side,
               h.windowsSide, photo);
    YolPolygon(text, QString(), QString::fromUtf16(u"屋根"), "屋根", "yol_roof.jpg", h.roof, {}, photo);
    YolPair(text, "  0", "ENDSEC");
    YolPair(text, "  0", "EOF");
    return text;
}

bool WriteYolDemo(const QString& root, const DemoFolderOptions& options)
{
    const QString folder = root + kYolFolder;
    if (!ForceDirectories(folder + QStringLiteral("textures/"))) return false;
    const HouseStyle style = YolHouseStyle();
    const House house = Layout(kYolWidth / 2400.0, style);
    const QImage picture = DrawPhoto(kYolWidth, kYolHeight, house, style);
    const QString photo = folder + QStringLiteral("demo.jpg");
    if (!WriteIfMissing(photo, [&] { return ImageToWorking(picture) && PFileAc->JPGSaveToFile(photo); })) return false;
    struct YolTexture {
        const char* file;
        QImage (*paint)(int side, QRandomGenerator& rnd);
    };
    for (const YolTexture& t : {YolTexture{"yol_siding.jpg", LapSiding}, YolTexture{"yol_roof.jpg", RoofTiles}}) {
        const QString path = folder + QStringLiteral("textures/") + QString::fromLatin1(t.file);
        QRandomGenerator rnd(NameSeed(t.file));
        if (!WriteIfMissing(path, [&] {
                return ImageToWorking(t.paint(options.textureSide, rnd)) && PFileAc->JPGSaveToFile(path);
            }))
            return false;
    }
    const QString yol = folder + QStringLiteral("demo.YOL");
    return WriteIfMissing(yol, [&] { return WriteFileAtomic(yol, DemoYolText(house, picture)); });
}
}  // namespace

std::vector<std::vector<int>> DemoPartTypes()
{
    std::vector<std::vector<int>> types;
    std::vector<QString> titles;
    for (int i = 0; i < ModelHost->MeshPageCnt; ++i) {
        QString title = FixedToStr(ModelHost->Mesh[i]->GroupName);
        const qsizetype at = title.lastIndexOf(u'@');
        if (at > 0) title.truncate(at);
        int k = -1;
        if (!title.isEmpty())
            for (int t = 0; t < int(titles.size()); ++t)
                if (titles[t] == title) k = t;
        if (k < 0) {
            k = int(types.size());
            types.emplace_back();
            titles.push_back(title.isEmpty() ? QString() : title);
        }
        types[std::size_t(k)].push_back(i);
        ModelHost->Mesh[i]->GroupNumber = k;
    }
    return types;
}

namespace {

// ---- print logos --------------------------------------------------------------

// A 24-bit BMP file of the picture.
QByteArray BmpFile(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height(), stride = (w * 3 + 3) / 4 * 4;
    QByteArray file(int(kBmpHeaderBytes) + stride * h, '\0');
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    PutBmp24Header(b, w, h, std::uint32_t(stride * h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        std::uint8_t* out = b + kBmpHeaderBytes + std::size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return file;
}

// A house under its roof, in outline.
void HouseEmblem(QPainter& p, const QRectF& box, const QColor& colour, double pen)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    p.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(x, y + h * 0.45), QPointF(x + w / 2, y), QPointF(x + w, y + h * 0.45)}));
    p.drawRect(QRectF(x + w * 0.15, y + h * 0.4, w * 0.7, h * 0.6));
    p.drawRect(QRectF(x + w * 0.42, y + h * 0.65, w * 0.16, h * 0.35));
}

// The exterior plan's panel logo (on the green panel), the firm logo at its
// foot, and the ten illustrations of the logo selection dialog.
bool WritePrintLogos(const QString& root)
{
    const auto write = [&](const QString& name, const QImage& image) {
        const QString path = root + name;
        return WriteIfMissing(path, [&] { return WriteFileAtomic(path, BmpFile(image)); });
    };
    QImage panel(240, 120, QImage::Format_RGB32);
    panel.fill(QColor(101, 187, 86));
    {
        QPainter p(&panel);
        p.setRenderHint(QPainter::Antialiasing);
        HouseEmblem(p, QRectF(80, 14, 80, 84), Qt::white, 6);
        p.fillRect(QRectF(30, 107, 180, 5), Qt::white);
    }
    QImage firm(240, 80, QImage::Format_RGB32);
    firm.fill(Qt::white);
    {
        QPainter p(&firm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(20, 60, 140));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(6, 6, 68, 68));
        HouseEmblem(p, QRectF(22, 18, 36, 40), Qt::white, 4);
        for (int k = 0; k < 3; ++k) p.fillRect(QRectF(88, 16 + 20 * k, 140 - 30 * k, 10), QColor(20, 60, 140));
    }
    if (!write(QStringLiteral("PrintLogoVuxt.bmp"), panel) || !write(QStringLiteral("PrintLogoQorv.bmp"), firm))
        return false;
    for (int k = 1; k <= 10; ++k) {
        QImage thumb(138, 90, QImage::Format_RGB32);
        thumb.fill(QColor::fromHsv((k - 1) * 36, 90, 235));
        QPainter p(&thumb);
        p.setRenderHint(QPainter::Antialiasing);
        HouseEmblem(p, QRectF(44, 12, 50, 56), QColor::fromHsv((k - 1) * 36, 200, 110), 4);
        // As many dots as the illustration's number.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((k - 1) * 36, 200, 110));
        for (int d = 0; d < k; ++d) p.drawEllipse(QRectF(69 - 6.5 * k + 13 * d, 76, 8, 8));
        p.end();
        if (!write(QStringLiteral("PrintLogoZenora-%1s.bmp").arg(k, 2, 10, QLatin1Char('0')), thumb)) return false;
    }
    return true;
}

}  // namespace

QString MakeDemoFolder(const QString& programFolder, const DemoFolderOptions& options)
{
    const QString root = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    ModelHost->MeshUnevenSize = qva::kStandardUnevenSize;
    // The savers write the layer composite when there are layers: a scene
    // still open must not reach the textures.
    LayerForm->InitLayer();
    LayerForm->InitMask();
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    if (!WriteTextures(root, options.textureSide)) return {};
    const std::unique_ptr<TPalette> palette = DemoPalette();
    const QString paletteFile = root + QStringLiteral("TolvexView.col");
    if (!WriteIfMissing(paletteFile, [&] { return WritePaletteFile(paletteFile, *palette); })) return {};
    const QString first = ScenePath(root, Scenes().front());
    if (!ScenesPlaced(root)) {
        for (const DemoScene& demo : Scenes()) {
            QString scene;
            if (!WriteScene(root, demo, options, *palette, scene)) return {};
        }
        if (!WriteHouseScene(root, options)) return {};
    }
    if (!NoteScenesPlaced(root)) return {};
    // The scene-folder manager's backup side starts empty.
    if (!ForceDirectories(root + QString::fromUtf16(u"バックアップ/"))) return {};
    if (!WriteYolDemo(root, options)) return {};
    if (!WritePrintLogos(root)) return {};
    return first;
}
