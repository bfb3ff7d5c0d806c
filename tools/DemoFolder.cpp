// The demo program folder generator.

#include "tools/DemoFolder.h"

#include "files/FileAc.h"
#include "files/TextureDirectory.h"
#include "files/QvaFormat.h"
#include "mainwindow/Main.h"
#include "model/ImageGeometry.h"
#include "model/Layer.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
const QString kSceneFolder = QString::fromUtf16(u"ワーキング/デモ住宅/");
const QString kSceneName = QString::fromUtf16(u"デモ住宅.qva");

// ---- pictures into the image buffers -------------------------------------

// The picture becomes the working image (24-bit, bottom-up) of Mf.
bool ImageToWorking(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (!Mf->MakeBInfo(image.width(), image.height())) return false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) Mf->BImageColorSet(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    return true;
}

int Clamp255(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

// ---- textures --------------------------------------------------------------

struct Texture {
    QString folder;  // below the texture root
    QString file;
    int realSize;  // mm across the picture
    const char16_t* maker;
    const char16_t* name;
    const char16_t* mark;
    const char16_t* price;
    QImage (*paint)(int side, QRandomGenerator& rnd);
};

QImage LapSiding(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int boards = 12;
    for (int y = 0; y < side; ++y) {
        const double t = double(y % (side / boards)) / (side / boards);
        // Each board is lit at its lower edge and shaded under the next one.
        const double shade = t < 0.12 ? 0.62 : 0.88 + 0.12 * t;
        for (int x = 0; x < side; ++x) {
            const double n = rnd.bounded(12) - 6;
            img.setPixel(x, y, qRgb(Clamp255(236 * shade + n), Clamp255(230 * shade + n), Clamp255(214 * shade + n)));
        }
    }
    return img;
}

QImage Brick(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 16;
    const int rh = side / rows;
    const int bw = side / 4;
    std::vector<QRgb> tint(std::size_t(rows * 5));
    for (QRgb& c : tint) c = qRgb(150 + rnd.bounded(40), 62 + rnd.bounded(25), 42 + rnd.bounded(18));
    for (int y = 0; y < side; ++y) {
        const int row = y / rh;
        const int offset = (row % 2) * bw / 2;
        for (int x = 0; x < side; ++x) {
            const int col = ((x + offset) / bw) % 5;
            const bool mortar = y % rh < 3 || (x + offset) % bw < 3;
            const int n = rnd.bounded(16) - 8;
            const QRgb c = mortar ? qRgb(196, 190, 180) : tint[std::size_t(row * 5 + col)];
            img.setPixel(x, y, qRgb(Clamp255(qRed(c) + n), Clamp255(qGreen(c) + n), Clamp255(qBlue(c) + n)));
        }
    }
    return img;
}

QImage Stucco(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double wave = 6 * std::sin(x * 0.07 + std::sin(y * 0.05) * 3);
            const double n = rnd.bounded(22) - 11 + wave;
            img.setPixel(x, y, qRgb(Clamp255(232 + n), Clamp255(222 + n), Clamp255(200 + n)));
        }
    return img;
}

QImage RoofTiles(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 8;
    const int rh = side / rows;
    const int tw = side / 8;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int row = y / rh;
            const int ox = (x + (row % 2) * tw / 2) % tw;
            // A rounded tile: light in its middle, dark toward its edges and its lower lap.
            const double across = std::sin(M_PI * ox / tw);
            const double down = double(y % rh) / rh;
            const double light = 0.55 + 0.4 * across - (down > 0.85 ? 0.3 : 0.0);
            const double n = rnd.bounded(10) - 5;
            img.setPixel(x, y, qRgb(Clamp255(90 * light + n), Clamp255(96 * light + n), Clamp255(104 * light + n)));
        }
    return img;
}

QImage Slate(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    const int rows = 10;
    const int rh = side / rows;
    const int sw = side / 6;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int row = y / rh;
            const int sx = (x + (row % 2) * sw / 2) % sw;
            const bool joint = sx < 2 || y % rh < 2;
            const double n = rnd.bounded(14) - 7;
            const double base = joint ? 30 : 62 + 8 * std::sin(row * 1.7 + (x / sw));
            img.setPixel(x, y, qRgb(Clamp255(base + n), Clamp255(base + 2 + n), Clamp255(base + 8 + n)));
        }
    return img;
}

QImage Wood(int side, QRandomGenerator& rnd)
{
    QImage img(side, side, QImage::Format_RGB888);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double grain = std::sin((x + 18 * std::sin(y * 0.02)) * 0.25) * 0.5 + 0.5;
            const double n = rnd.bounded(10) - 5;
            img.setPixel(x, y, qRgb(Clamp255(120 + 50 * grain + n), Clamp255(78 + 30 * grain + n),
                                    Clamp255(44 + 16 * grain + n)));
        }
    return img;
}

const std::array<Texture, 8>& Textures()
{
    static const std::array<Texture, 8> list = {{
        {QString::fromUtf16(u"外壁/"), QStringLiteral("lap_siding.jpg"), 3640, u"デモ建材", u"ラップサイディング",
         u"LS-101", u"4,800円/㎡", LapSiding},
        {QString::fromUtf16(u"外壁/"), QStringLiteral("brick.jpg"), 1820, u"デモ建材", u"レンガタイル", u"BR-220",
         u"9,200円/㎡", Brick},
        {QString::fromUtf16(u"外壁/"), QStringLiteral("stucco.bmp"), 1000, u"デモ塗料", u"スタッコ仕上げ",
         u"ST-05", u"3,500円/㎡", Stucco},
        {QString::fromUtf16(u"屋根/"), QStringLiteral("roof_tiles.jpg"), 2400, u"デモ瓦", u"陶器平板瓦", u"KW-31",
         u"7,600円/㎡", RoofTiles},
        {QString::fromUtf16(u"屋根/"), QStringLiteral("slate.jpg"), 1820, u"デモ瓦", u"化粧スレート",
         u"SL-12", u"5,300円/㎡", Slate},
        {QString::fromUtf16(u"木部/"), QStringLiteral("wood.jpg"), 900, u"デモ木材", u"木目調", u"WD-08",
         u"2,900円/m", Wood},
        // Folders below the wall root, so the folder tree has branches to open.
        {QString::fromUtf16(u"外壁/タイル@1/"), QStringLiteral("tile_brick.jpg"), 910, u"デモ建材", u"小口タイル",
         u"TL-330", u"11,400円/㎡", Brick},
        {QString::fromUtf16(u"外壁/タイル@1/ボーダー@1/"), QStringLiteral("border_stucco.jpg"), 600, u"デモ建材",
         u"ボーダータイル", u"TL-345", u"12,800円/㎡", Stucco},
    }};
    return list;
}

bool WriteTextures(const QString& root, int side)
{
    QRandomGenerator rnd(20240611);
    for (const Texture& t : Textures()) {
        // The catalogue lies where the running language's program looks for it.
        const QString folder = root + TextureRootName(Mf->WindowsLanguage) + t.folder;
        if (!ForceDirectories(folder)) return false;
        if (!ImageToWorking(t.paint(side, rnd))) return false;
        const QString path = folder + t.file;
        const bool jpeg = t.file.endsWith(QStringLiteral(".jpg"));
        if (!(jpeg ? PFileAc->JPGSaveToFile(path) : PFileAc->BMPSaveToFile(path)) ||
            !PFileAc->SaveMatSize(nullptr, path, false, t.realSize, 0, t.maker, t.name, t.mark, t.price,
                                  u"デモ用に生成した素材です")) {
            qWarning("MakeDemoFolder: cannot write %s", qPrintable(path));
            return false;
        }
    }
    return true;
}

// ---- palette ------------------------------------------------------------------

struct PaletteColour {
    const char16_t* name;
    const char16_t* mark;
    int r, g, b;
};

bool WritePalette(const QString& root)
{
    static const char16_t* groups[3] = {u"外壁色", u"屋根色", u"木部色"};
    static const PaletteColour colours[3][9] = {
        {{u"アイボリー", u"N-9.0", 236, 230, 210}, {u"クリーム", u"25-90B", 240, 226, 190},
         {u"ライトベージュ", u"19-85D", 222, 206, 180}, {u"サンドベージュ", u"15-75D", 200, 180, 150},
         {u"ライトグレー", u"N-8.0", 200, 200, 198}, {u"ウォームグレー", u"N-6.5", 160, 156, 150},
         {u"セージグリーン", u"45-70B", 170, 182, 160}, {u"スカイブルー", u"72-80D", 180, 200, 220},
         {u"ホワイト", u"N-9.5", 246, 246, 244}},
        {{u"チャコール", u"N-2.5", 60, 62, 66}, {u"ブラック", u"N-1.5", 36, 36, 38},
         {u"ダークブラウン", u"09-30D", 84, 62, 48}, {u"テラコッタ", u"07-50L", 168, 88, 60},
         {u"グリーン", u"42-40D", 66, 96, 72}, {u"ブルーグレー", u"72-40B", 84, 98, 112},
         {u"シルバー", u"N-7.0", 176, 178, 180}, {u"レッドブラウン", u"05-35H", 120, 60, 48},
         {u"オリーブ", u"32-40H", 110, 106, 66}},
        {{u"ホワイト", u"N-9.5", 246, 246, 244}, {u"アイボリー", u"N-9.0", 236, 230, 210},
         {u"ダークブラウン", u"09-30D", 84, 62, 48}, {u"ウォルナット", u"12-40H", 110, 78, 52},
         {u"チーク", u"15-50H", 150, 108, 66}, {u"ブラック", u"N-1.5", 36, 36, 38},
         {u"グリーン", u"42-40D", 66, 96, 72}, {u"ネイビー", u"75-25D", 40, 52, 84},
         {u"グレー", u"N-5.0", 128, 128, 128}}};
    for (int g = 0; g < kPaletteGroups; ++g) {
        StrToFixed(Mf->ColorGroupName[g], QString::fromUtf16(groups[g]));
        TMf::SELCOL& page = Mf->SelCol[g][0];
        for (int c = 0; c < kPaletteCells; ++c) {
            const PaletteColour& pc = colours[g][c];
            page.Enable[c] = true;
            page.Color[c] = TColor(RGB(pc.r, pc.g, pc.b));
            page.Name[c] = QString::fromUtf16(pc.name);
            page.Mark[c] = QString::fromUtf16(pc.mark);
            page.Info[c] = QString::fromUtf16(u"日本塗料工業会 近似色");
        }
    }
    return PFileAc->ColorFileWrite(root + QStringLiteral("TolvexView.col"));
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

Quad Scaled(const Quad& q, double s)
{
    Quad out;
    for (int i = 0; i < 4; ++i) out[i] = q[i] * s;
    return out;
}

QPolygonF Poly(const Quad& q) { return QPolygonF({q[0], q[1], q[2], q[3]}); }

// Sub-quad of q between the unit coordinates (u0, v0) and (u1, v1).
Quad Inner(const Quad& q, double u0, double v0, double u1, double v1)
{
    return {MapUnit(q, u0, v0), MapUnit(q, u1, v0), MapUnit(q, u1, v1), MapUnit(q, u0, v1)};
}

struct Part {
    QString page;   // full page name, "@folder" included
    QString group;  // group name, "@folder" included, or empty
    Quad quad;
    int gridX, gridY;
    int realWidth, realHeight;  // mm
    bool masked;
};

struct House {
    Quad front, side, roof, gable, eaves, foundFront, foundSide, door;
    std::vector<Quad> windowsFront, windowsSide;
};

House Layout(double s)
{
    House h;
    h.front = Scaled({QPointF(640, 640), QPointF(1640, 680), QPointF(1640, 1250), QPointF(640, 1232)}, s);
    h.side = Scaled({QPointF(1640, 680), QPointF(2060, 600), QPointF(2060, 1160), QPointF(1640, 1250)}, s);
    h.roof = Scaled({QPointF(700, 360), QPointF(1810, 380), QPointF(1720, 690), QPointF(580, 650)}, s);
    h.gable = Scaled({QPointF(1810, 380), QPointF(1812, 382), QPointF(2075, 600), QPointF(1640, 680)}, s);
    h.eaves = Scaled({QPointF(580, 650), QPointF(1720, 690), QPointF(1720, 716), QPointF(580, 676)}, s);
    h.foundFront = Scaled({QPointF(640, 1232), QPointF(1640, 1250), QPointF(1640, 1300), QPointF(640, 1280)}, s);
    h.foundSide = Scaled({QPointF(1640, 1250), QPointF(2060, 1160), QPointF(2060, 1204), QPointF(1640, 1300)}, s);
    for (double u : {0.10, 0.42, 0.74}) h.windowsFront.push_back(Inner(h.front, u, 0.12, u + 0.16, 0.40));
    for (double u : {0.10, 0.42}) h.windowsFront.push_back(Inner(h.front, u, 0.58, u + 0.16, 0.86));
    h.door = Inner(h.front, 0.74, 0.56, 0.86, 1.0);
    for (double u : {0.25, 0.62}) h.windowsSide.push_back(Inner(h.side, u, 0.14, u + 0.18, 0.40));
    return h;
}

// The glass of a window inside its frame.
Quad Glass(const Quad& frame) { return Inner(frame, 0.12, 0.10, 0.88, 0.90); }

QImage DrawPhoto(int W, int H, const House& h)
{
    QImage img(W, H, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = W / 2400.0;
    QLinearGradient sky(0, 0, 0, 1150 * s);
    sky.setColorAt(0, QColor(96, 146, 212));
    sky.setColorAt(1, QColor(206, 224, 240));
    p.fillRect(QRectF(0, 0, W, 1150 * s), sky);
    QLinearGradient lawn(0, 1120 * s, 0, H);
    lawn.setColorAt(0, QColor(110, 150, 70));
    lawn.setColorAt(1, QColor(70, 112, 46));
    p.fillRect(QRectF(0, 1120 * s, W, H - 1120 * s), lawn);
    // The house's soft shadow falls to the right on the lawn.
    for (int k = 0; k < 12; ++k) {
        QColor c(30, 50, 20, 14);
        const double grow = k * 6 * s;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({h.side[3], h.side[2] + QPointF(grow, 0), QPointF(2300 * s + grow, 1260 * s),
                                 QPointF(1900 * s + grow, 1420 * s)}));
    }
    p.setPen(Qt::NoPen);
    // Sunlit front, shaded side.
    QLinearGradient front(h.front[0], h.front[3]);
    front.setColorAt(0, QColor(238, 232, 220));
    front.setColorAt(1, QColor(224, 218, 204));
    p.setBrush(front);
    p.drawPolygon(Poly(h.front));
    QLinearGradient side(h.side[0], h.side[1]);
    side.setColorAt(0, QColor(170, 165, 156));
    side.setColorAt(1, QColor(148, 143, 136));
    p.setBrush(side);
    p.drawPolygon(Poly(h.side));
    p.setBrush(QColor(160, 154, 146));
    p.drawPolygon(Poly(h.gable));
    QLinearGradient roof(h.roof[0], h.roof[3]);
    roof.setColorAt(0, QColor(70, 72, 78));
    roof.setColorAt(1, QColor(104, 106, 112));
    p.setBrush(roof);
    p.drawPolygon(Poly(h.roof));
    p.setBrush(QColor(236, 236, 232));
    p.drawPolygon(Poly(h.eaves));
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
        p.setBrush(QColor(246, 246, 242));
        p.drawPolygon(Poly(Inner(frame, 0.47, 0.10, 0.53, 0.90)));  // the mullion
    };
    for (const Quad& q : h.windowsFront) window(q, false);
    for (const Quad& q : h.windowsSide) window(q, true);
    p.setBrush(QColor(110, 74, 46));
    p.drawPolygon(Poly(h.door));
    p.setBrush(QColor(210, 190, 120));
    p.drawEllipse(MapUnit(h.door, 0.85, 0.55), 6 * s, 6 * s);
    p.end();
    // A little grain, as a camera gives.
    QRandomGenerator rnd(7);
    for (int y = 0; y < H; ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < 3 * W; ++x) row[x] = uchar(Clamp255(row[x] + rnd.bounded(7) - 3));
    }
    return img;
}

std::vector<Part> Parts(const House& h)
{
    std::vector<Part> parts;
    const QString wall = QString::fromUtf16(u"外壁@外壁");
    const QString roof = QString::fromUtf16(u"屋根@屋根");
    const QString frame = QString::fromUtf16(u"窓枠@木部");
    parts.push_back({QString::fromUtf16(u"正面"), wall, h.front, 11, 7, 9100, 5600, true});
    parts.push_back({QString::fromUtf16(u"側面"), wall, h.side, 7, 7, 5460, 5600, true});
    parts.push_back({QString::fromUtf16(u"妻壁"), wall, h.gable, 5, 4, 5460, 2200, false});
    parts.push_back({QString::fromUtf16(u"屋根前面"), roof, h.roof, 13, 6, 10920, 4500, false});
    parts.push_back({QString::fromUtf16(u"破風@木部"), QString(), h.eaves, 21, 2, 10920, 240, false});
    int n = 1;
    for (const Quad& q : h.windowsFront)
        parts.push_back({QString::fromUtf16(u"窓枠") + QString::number(n++), frame, q, 5, 5, 1690, 1370, false});
    for (const Quad& q : h.windowsSide)
        parts.push_back({QString::fromUtf16(u"窓枠") + QString::number(n++), frame, q, 5, 5, 1690, 1370, false});
    parts.push_back({QString::fromUtf16(u"玄関ドア@木部"), QString(), h.door, 4, 7, 1000, 2300, false});
    parts.push_back({QString::fromUtf16(u"基礎"), QString(), h.foundFront, 11, 2, 9100, 400, false});
    return parts;
}

bool BuildScene(const House& h, int W, int H)
{
    // The glass of every window is protected.
    if (!LayerForm->MakeMask()) return false;
    Mf->MaskImageArea[0] = 0;
    Mf->MaskImageArea[1] = 0;
    Mf->MaskImageArea[2] = W - 1;
    Mf->MaskImageArea[3] = H - 1;
    if (!LayerForm->MaskMemoryAlloc(0)) return false;
    StrToFixed(Mf->Mask[0].PageName, QString::fromUtf16(u"窓ガラス"));
    {
        QImage mask(W, H, QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter p(&mask);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        for (const auto* list : {&h.windowsFront, &h.windowsSide})
            for (const Quad& q : *list) p.drawPolygon(Poly(Glass(q)));
        p.end();
        for (int y = 0; y < H; ++y) std::memcpy(Mf->Mask[0].Table + std::size_t(y) * W, mask.constScanLine(y), W);
    }

    for (const Part& part : Parts(h)) {
        if (!LayerForm->MakeMesh()) return false;
        TMf::MESH& m = *Mf->Mesh[Mf->MeshPageCnt - 1];
        StrToFixed(m.OriginalPageName, part.page);
        StrToFixed(m.GroupName, part.group);
        // The folder as the reader will find it: the page's own "@" part,
        // replaced by the group's when the group names one.
        StrToFixed(m.PageName, part.page);
        m.AtMarkFlag = Mf->GetTextureDirectory(m.PageName, m.PageDirectory);
        char16_t groupCut[31];
        char16_t groupFolder[260];
        std::memcpy(groupCut, m.GroupName, sizeof groupCut);
        if (Mf->GetTextureDirectory(groupCut, groupFolder)) std::memcpy(m.PageDirectory, groupFolder, sizeof groupFolder);
        m.MaskDefinePage = part.masked ? 0 : -1;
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
                Mf->BImageColorGet(px, py, r, g, b);
                sum += (299 * r + 587 * g + 114 * b) / 1000;
                ++count;
            }
        m.ExecuteMode = 1;
        m.BaseColor = 128 - int(count ? sum / count : 128);
    }
    qva::RebuildPanelFromGroups(*Mf);
    return true;
}

// ---- patterns ----------------------------------------------------------------------

void SetTexture(int pattern, int type, const QString& file)
{
    TMf::SETDATA& d = Mf->Setdata[0][pattern][type];
    d.MaterialReadFlag = true;
    d.MaterialColorFlag = false;
    StrToFixed(d.MaterialName, file);
}

void SetColour(int pattern, int type, int group, int cell)
{
    TMf::SETDATA& d = Mf->Setdata[0][pattern][type];
    const TColor c = Mf->SelCol[group][0].Color[cell];
    d.MaterialReadFlag = false;
    d.MaterialColorFlag = true;
    d.MaterialColorRGB[0] = GetRValue(COLORREF(c));
    d.MaterialColorRGB[1] = GetGValue(COLORREF(c));
    d.MaterialColorRGB[2] = GetBValue(COLORREF(c));
    d.SelColGroup = group;
    d.SelColPage = 0;
    d.SelColNumber = cell;
}

// The part type whose first page's title (group title, or page name) is title.
int PartType(const QString& title)
{
    for (int k = 0; k < Mf->SimPageCnt; ++k) {
        const TMf::MESH& m = *Mf->Mesh[Mf->SimTypeReal[k][0]];
        QString group = FixedToStr(m.GroupName);
        const qsizetype at = group.lastIndexOf(u'@');
        if (at > 0) group.truncate(at);
        if (group.isEmpty()) group = FixedToStr(m.PageName);
        if (group == title) return k;
    }
    return -1;
}

bool WritePatterns(const QString& ptlPath)
{
    BuildDemoPartTypes();
    const int wall = PartType(QString::fromUtf16(u"外壁"));
    const int roof = PartType(QString::fromUtf16(u"屋根"));
    const int frame = PartType(QString::fromUtf16(u"窓枠"));
    const int door = PartType(QString::fromUtf16(u"玄関ドア"));
    if (wall < 0 || roof < 0 || frame < 0 || door < 0) return false;
    SetTexture(0, wall, QStringLiteral("lap_siding.jpg"));
    SetTexture(0, roof, QStringLiteral("roof_tiles.jpg"));
    SetColour(0, frame, 2, 0);
    SetTexture(0, door, QStringLiteral("wood.jpg"));
    SetTexture(1, wall, QStringLiteral("brick.jpg"));
    SetTexture(1, roof, QStringLiteral("slate.jpg"));
    SetColour(1, frame, 2, 2);
    SetColour(2, wall, 0, 6);
    SetColour(2, roof, 1, 0);
    SetColour(2, frame, 2, 0);
    return PFileAc->SavePtlFromFile(ptlPath);
}
}  // namespace

void BuildDemoPartTypes()
{
    Mf->SimPageCnt = 0;
    std::vector<QString> titles;
    for (int i = 0; i < Mf->MeshPageCnt; ++i) {
        QString title = FixedToStr(Mf->Mesh[i]->GroupName);
        const qsizetype at = title.lastIndexOf(u'@');
        if (at > 0) title.truncate(at);
        int k = -1;
        if (!title.isEmpty())
            for (int t = 0; t < int(titles.size()); ++t)
                if (titles[t] == title) k = t;
        if (k < 0) {
            k = Mf->SimPageCnt++;
            titles.push_back(title.isEmpty() ? QString() : title);
            Mf->SimTypeGroupCnt[k] = 0;
        }
        Mf->SimTypeReal[k][Mf->SimTypeGroupCnt[k]++] = i;
        Mf->Mesh[i]->GroupNumber = k;
    }
}

QString MakeDemoFolder(const QString& programFolder, const DemoFolderOptions& options)
{
    const QString root = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    StrToFixed(Mf->TolvexJExePath, root);
    Mf->MeshUnevenSize = qva::kStandardUnevenSize;
    if (!WriteTextures(root, options.textureSide)) return {};
    if (!WritePalette(root)) {
        qWarning("MakeDemoFolder: cannot write the palette");
        return {};
    }

    const int W = options.photoWidth;
    const int H = options.photoHeight;
    const House house = Layout(W / 2400.0);
    if (!ImageToWorking(DrawPhoto(W, H, house))) return {};
    LayerForm->InitMask();
    LayerForm->InitMesh();
    LayerForm->InitMeshX();
    if (!BuildScene(house, W, H)) {
        qWarning("MakeDemoFolder: no memory for the scene");
        return {};
    }
    const QString folder = root + kSceneFolder;
    if (!ForceDirectories(folder)) return {};
    const QString scene = folder + kSceneName;
    if (!PFileAc->QVASaveToFile(scene)) {
        qWarning("MakeDemoFolder: cannot write %s", qPrintable(scene));
        return {};
    }
    if (!WritePatterns(ChangeFileExt(scene, QStringLiteral(".ptl")))) {
        qWarning("MakeDemoFolder: cannot write the patterns");
        return {};
    }
    return scene;
}
