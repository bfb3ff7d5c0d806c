#include "tools/AssetPainter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

// The theme. The button colours are those of the painted buttons, so picture
// buttons and painted buttons sit side by side without a seam: the control
// background 0x262626, the 0x868686 frame, the 0x505050 face, the dark blue
// face of a chosen item and its blue caption (TColor 0xAC6800 is RGB 00 68 AC).
const QColor kBack(0x26, 0x26, 0x26);
const QColor kFrame(0x86, 0x86, 0x86);
const QColor kFace(0x50, 0x50, 0x50);
const QColor kHoverFace(0x5C, 0x5C, 0x5C);
const QColor kDownFace(0x00, 0x1F, 0x34);
const QColor kAccent(0x00, 0x68, 0xAC);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kMarked(0xFF, 0xD2, 0x00);   // a pattern that holds materials
const QColor kColumn(0x3A, 0x3A, 0x3A);   // the part-type and folder columns
const QColor kTreeBlue(0x19, 0x50, 0x68); // the folder-tree and login panels (TColor 0x685019)
const QColor kLightFace(0xC8, 0xC8, 0xC8);
const QColor kLightInk(0x30, 0x30, 0x30);

enum class Face { Up, Act, Down, Marked, Light, Dark };

QColor FaceColour(Face f)
{
    switch (f) {
    case Face::Act: return kHoverFace;
    case Face::Down:
    case Face::Dark: return kDownFace;
    case Face::Light: return kLightFace;
    default: return kFace;
    }
}

QColor InkColour(Face f)
{
    switch (f) {
    case Face::Down: return kAccent;
    case Face::Marked: return kMarked;
    case Face::Light: return kLightInk;
    default: return kWhite;
    }
}

// The frame is 2 pixels left and right and 1 pixel top and bottom, as on the
// painted buttons; the hover look shows it in the accent blue.
void DrawFace(QPainter& p, int w, int h, Face f)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, kBack);
    p.fillRect(0, 0, w, h, f == Face::Act ? kAccent : kFrame);
    if (w > 4 && h > 2) p.fillRect(2, 1, w - 4, h - 2, FaceColour(f));
}

QPen InkPen(const QColor& ink, double width)
{
    QPen pen(ink, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// ---- icons: each draws into a square box with the ink colour ----

using Icon = void (*)(QPainter&, const QRectF&, const QColor& ink, const QColor& face);

double Stroke(const QRectF& b) { return std::max(1.5, b.width() / 12.0); }

QPointF At(const QRectF& b, double fx, double fy)
{
    return {b.left() + fx * b.width(), b.top() + fy * b.height()};
}

void IconChevronLeft(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.62, 0.18), At(b, 0.30, 0.5), At(b, 0.62, 0.82)});
}

void IconChevronRight(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.38, 0.18), At(b, 0.70, 0.5), At(b, 0.38, 0.82)});
}

void IconTriangleUp(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{At(b, 0.5, 0.25), At(b, 0.82, 0.72), At(b, 0.18, 0.72)});
}

void IconTriangleDown(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{At(b, 0.18, 0.28), At(b, 0.82, 0.28), At(b, 0.5, 0.75)});
}

void IconPower(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(At(b, 0.2, 0.22), At(b, 0.8, 0.82));
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(At(b, 0.5, 0.12), At(b, 0.5, 0.48));
}

void IconGear(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    const QPointF c = b.center();
    const double r = b.width() * 0.30;
    QPainterPath teeth;
    teeth.addEllipse(c, r, r);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-b.width() * 0.07, -b.width() * 0.44, b.width() * 0.14, b.width() * 0.2));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45.0);
        teeth = teeth.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, r * 0.45, r * 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(teeth.subtracted(hole));
}

void IconTrash(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    const double s = Stroke(b);
    p.setPen(InkPen(ink, s));
    p.setBrush(Qt::NoBrush);
    p.drawLine(At(b, 0.2, 0.25), At(b, 0.8, 0.25));
    p.drawLine(At(b, 0.4, 0.25), At(b, 0.42, 0.15));
    p.drawLine(At(b, 0.42, 0.15), At(b, 0.58, 0.15));
    p.drawLine(At(b, 0.58, 0.15), At(b, 0.6, 0.25));
    p.drawPolyline(QPolygonF{At(b, 0.27, 0.3), At(b, 0.32, 0.85), At(b, 0.68, 0.85), At(b, 0.73, 0.3)});
    p.drawLine(At(b, 0.43, 0.4), At(b, 0.44, 0.75));
    p.drawLine(At(b, 0.57, 0.4), At(b, 0.56, 0.75));
}

void IconPrinter(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    const double s = Stroke(b);
    p.setPen(InkPen(ink, s));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(At(b, 0.3, 0.14), At(b, 0.7, 0.38)));
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(At(b, 0.12, 0.38), At(b, 0.88, 0.7)), s, s);
    p.setBrush(face);
    p.drawRect(QRectF(At(b, 0.3, 0.58), At(b, 0.7, 0.88)));
    p.drawLine(At(b, 0.38, 0.68), At(b, 0.62, 0.68));
    p.drawLine(At(b, 0.38, 0.78), At(b, 0.62, 0.78));
}

void IconDisk(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    const double s = Stroke(b);
    p.setPen(InkPen(ink, s));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF{At(b, 0.16, 0.16), At(b, 0.72, 0.16), At(b, 0.84, 0.28), At(b, 0.84, 0.84),
                            At(b, 0.16, 0.84)});
    p.setBrush(ink);
    p.drawRect(QRectF(At(b, 0.3, 0.16), At(b, 0.66, 0.38)));
    p.setBrush(face);
    p.drawRect(QRectF(At(b, 0.28, 0.54), At(b, 0.72, 0.84)));
}

void IconReturn(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    const double s = Stroke(b) * 1.3;
    p.setPen(InkPen(ink, s));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(At(b, 0.32, 0.36));
    path.lineTo(At(b, 0.6, 0.36));
    path.arcTo(QRectF(At(b, 0.42, 0.36), At(b, 0.82, 0.76)), 90, -180);
    path.lineTo(At(b, 0.3, 0.76));
    p.drawPath(path);
    p.drawPolyline(QPolygonF{At(b, 0.44, 0.22), At(b, 0.28, 0.36), At(b, 0.44, 0.5)});
}

void IconExpand(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    const double lo = 0.16, hi = 0.84, arm = 0.22;
    p.drawPolyline(QPolygonF{At(b, lo, lo + arm), At(b, lo, lo), At(b, lo + arm, lo)});
    p.drawPolyline(QPolygonF{At(b, hi - arm, lo), At(b, hi, lo), At(b, hi, lo + arm)});
    p.drawPolyline(QPolygonF{At(b, hi, hi - arm), At(b, hi, hi), At(b, hi - arm, hi)});
    p.drawPolyline(QPolygonF{At(b, lo + arm, hi), At(b, lo, hi), At(b, lo, hi - arm)});
}

void IconCopy(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(At(b, 0.18, 0.18), At(b, 0.62, 0.66)));
    p.setBrush(face);
    p.drawRect(QRectF(At(b, 0.38, 0.36), At(b, 0.82, 0.84)));
}

void IconCross(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.3));
    p.drawLine(At(b, 0.25, 0.25), At(b, 0.75, 0.75));
    p.drawLine(At(b, 0.75, 0.25), At(b, 0.25, 0.75));
}

void IconClear(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    // An eraser on its way across a line.
    p.setPen(InkPen(ink, Stroke(b)));
    p.drawLine(At(b, 0.15, 0.85), At(b, 0.85, 0.85));
    p.setBrush(face);
    QPolygonF body{At(b, 0.22, 0.62), At(b, 0.56, 0.2), At(b, 0.8, 0.42), At(b, 0.46, 0.84)};
    p.drawPolygon(body);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{At(b, 0.22, 0.62), At(b, 0.36, 0.45), At(b, 0.6, 0.66), At(b, 0.46, 0.84)});
}

void IconPencil(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(ink);
    QPolygonF body{At(b, 0.66, 0.14), At(b, 0.86, 0.34), At(b, 0.38, 0.82), At(b, 0.18, 0.62)};
    p.drawPolygon(body);
    p.drawPolygon(QPolygonF{At(b, 0.18, 0.62), At(b, 0.38, 0.82), At(b, 0.13, 0.87)});
}

void IconKey(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(At(b, 0.12, 0.32), At(b, 0.44, 0.68)));
    p.drawLine(At(b, 0.44, 0.5), At(b, 0.88, 0.5));
    p.drawLine(At(b, 0.74, 0.5), At(b, 0.74, 0.66));
    p.drawLine(At(b, 0.86, 0.5), At(b, 0.86, 0.62));
}

void IconUpload(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.16, 0.62), At(b, 0.16, 0.84), At(b, 0.84, 0.84), At(b, 0.84, 0.62)});
    p.drawLine(At(b, 0.5, 0.66), At(b, 0.5, 0.16));
    p.drawPolyline(QPolygonF{At(b, 0.3, 0.36), At(b, 0.5, 0.16), At(b, 0.7, 0.36)});
}

void IconDownload(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.16, 0.62), At(b, 0.16, 0.84), At(b, 0.84, 0.84), At(b, 0.84, 0.62)});
    p.drawLine(At(b, 0.5, 0.14), At(b, 0.5, 0.64));
    p.drawPolyline(QPolygonF{At(b, 0.3, 0.44), At(b, 0.5, 0.64), At(b, 0.7, 0.44)});
}

void IconMagnifier(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(At(b, 0.18, 0.16), At(b, 0.62, 0.6)));
    p.drawLine(At(b, 0.56, 0.56), At(b, 0.84, 0.84));
}

void IconCamera(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(At(b, 0.1, 0.3), At(b, 0.9, 0.82)), 2, 2);
    p.drawRect(QRectF(At(b, 0.34, 0.18), At(b, 0.6, 0.3)));
    p.setBrush(face);
    p.drawEllipse(QRectF(At(b, 0.34, 0.38), At(b, 0.66, 0.74)));
}

void IconCheck(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.18, 0.52), At(b, 0.42, 0.76), At(b, 0.84, 0.26)});
}

void IconFolder(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{At(b, 0.1, 0.24), At(b, 0.4, 0.24), At(b, 0.48, 0.34), At(b, 0.9, 0.34),
                            At(b, 0.9, 0.8), At(b, 0.1, 0.8)});
}

void IconHouse(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{At(b, 0.5, 0.14), At(b, 0.88, 0.48), At(b, 0.78, 0.48), At(b, 0.78, 0.86),
                            At(b, 0.22, 0.86), At(b, 0.22, 0.48), At(b, 0.12, 0.48)});
    p.setBrush(face);
    p.drawRect(QRectF(At(b, 0.42, 0.6), At(b, 0.58, 0.86)));
}

void IconGlobe(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b)));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(At(b, 0.14, 0.14), At(b, 0.86, 0.86));
    p.drawEllipse(ring);
    p.drawEllipse(QRectF(At(b, 0.34, 0.14), At(b, 0.66, 0.86)));
    p.drawLine(At(b, 0.14, 0.5), At(b, 0.86, 0.5));
    p.drawLine(At(b, 0.5, 0.14), At(b, 0.5, 0.86));
}

void IconDisc(QPainter& p, const QRectF& b, const QColor& ink, const QColor& face)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(At(b, 0.12, 0.12), At(b, 0.88, 0.88)));
    p.setBrush(face);
    p.drawEllipse(QRectF(At(b, 0.4, 0.4), At(b, 0.6, 0.6)));
}

void IconLogin(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(InkPen(ink, Stroke(b) * 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{At(b, 0.56, 0.16), At(b, 0.84, 0.16), At(b, 0.84, 0.84), At(b, 0.56, 0.84)});
    p.drawLine(At(b, 0.14, 0.5), At(b, 0.64, 0.5));
    p.drawPolyline(QPolygonF{At(b, 0.46, 0.32), At(b, 0.64, 0.5), At(b, 0.46, 0.68)});
}

// Mode icons: what the strip shows in that mode.
void IconSwatches(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    const QColor cells[] = {QColor(0xC0, 0x50, 0x40), QColor(0xE0, 0xC0, 0x60), QColor(0x50, 0x90, 0x60),
                            QColor(0x40, 0x70, 0xB0)};
    p.setPen(QPen(ink, 1));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(cells[i]);
        p.drawRect(QRectF(At(b, 0.14 + (i % 2) * 0.38, 0.14 + (i / 2) * 0.38), QSizeF(b.width() * 0.34, b.height() * 0.34)));
    }
}

void IconBricks(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(QPen(ink, std::max(1.0, b.width() / 20.0)));
    p.setBrush(QColor(0xA0, 0x60, 0x48));
    const QRectF area(At(b, 0.12, 0.16), At(b, 0.88, 0.84));
    p.drawRect(area);
    for (int r = 1; r < 4; ++r) {
        const double y = area.top() + area.height() * r / 4.0;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    for (int r = 0; r < 4; ++r) {
        const double y0 = area.top() + area.height() * r / 4.0, y1 = y0 + area.height() / 4.0;
        const double off = (r % 2) ? 0.25 : 0.5;
        for (double fx = off; fx < 1.0; fx += 0.5) {
            const double x = area.left() + area.width() * fx;
            p.drawLine(QPointF(x, y0), QPointF(x, y1));
        }
    }
}

void IconBoards(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(QPen(ink, std::max(1.0, b.width() / 20.0)));
    p.setBrush(QColor(0x90, 0x90, 0x88));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(At(b, 0.12, 0.16 + i * 0.24), QSizeF(b.width() * 0.76, b.height() * 0.2)));
}

void IconWindow(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(QPen(ink, std::max(1.5, b.width() / 14.0)));
    p.setBrush(QColor(0x70, 0xA8, 0xD0));
    const QRectF pane(At(b, 0.18, 0.14), At(b, 0.82, 0.86));
    p.drawRect(pane);
    p.drawLine(QPointF(pane.center().x(), pane.top()), QPointF(pane.center().x(), pane.bottom()));
    p.drawLine(QPointF(pane.left(), pane.center().y()), QPointF(pane.right(), pane.center().y()));
}

void IconPanelGrid(QPainter& p, const QRectF& b, const QColor& ink, const QColor&)
{
    p.setPen(QPen(ink, std::max(1.0, b.width() / 20.0)));
    p.setBrush(QColor(0x80, 0x88, 0x98));
    for (int i = 0; i < 9; ++i)
        p.drawRect(QRectF(At(b, 0.12 + (i % 3) * 0.26, 0.12 + (i / 3) * 0.26), QSizeF(b.width() * 0.22, b.height() * 0.22)));
}

// ---- captions ----

QFont CaptionFont(int pixelSize, bool bold)
{
    QFont font(CaptionFontFamily());
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Centred in area; shrunk until it fits, so a long caption never runs past
// the frame.
void DrawCaption(QPainter& p, const QRectF& area, const QString& text, const QColor& ink, int pixelSize,
                 bool bold = true)
{
    int size = pixelSize;
    QFont font = CaptionFont(size, bold);
    while (size > 8 && QFontMetrics(font).horizontalAdvance(text) > area.width() - 4) {
        --size;
        font = CaptionFont(size, bold);
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(area, Qt::AlignCenter, text);
}

// A button face with an icon, a caption or both. With both, the icon stands
// in a square at the left and the caption fills the rest.
void DrawButton(QPainter& p, int w, int h, Face f, Icon icon, const QString& caption)
{
    DrawFace(p, w, h, f);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor ink = InkColour(f);
    const QColor face = FaceColour(f);
    const double inner = std::min(w - 4, h - 2);
    if (icon && caption.isEmpty()) {
        const double side = inner * 0.8;
        icon(p, QRectF((w - side) / 2.0, (h - side) / 2.0, side, side), ink, face);
    } else if (icon) {
        const double side = inner * 0.72;
        const double left = 2 + (h - 2 - side) / 2.0;
        icon(p, QRectF(left, (h - side) / 2.0, side, side), ink, face);
        const double textLeft = left + side;
        DrawCaption(p, QRectF(textLeft, 1, w - 2 - textLeft, h - 2), caption, ink, int(h * 0.42));
    } else if (!caption.isEmpty()) {
        DrawCaption(p, QRectF(2, 1, w - 4, h - 2), caption, ink, int(h * 0.45));
    }
}

// ---- the list ----

struct Holder {
    const char* suffix;
    Face face;
    const char* look;
};

const Holder kBtnUp{"UpBtn", Face::Up, "normal"};
const Holder kBtnAct{"ActBtn", Face::Act, "pointer over it"};
const Holder kBtnDown{"DownBtn", Face::Down, "held down or chosen"};
const Holder kImgUp{"UpImage", Face::Up, "normal"};
const Holder kImgAct{"ActImage", Face::Act, "pointer over it"};
const Holder kImgDown{"DownImage", Face::Down, "held down or chosen"};

class ListBuilder {
public:
    std::vector<AssetPicture> pictures;

    void Add(QString name, int w, int h, AssetKind kind, QString description,
             std::function<void(QPainter&, int, int)> draw, QPoint hot = {})
    {
        AssetPicture s;
        s.name = std::move(name);
        s.width = w;
        s.height = h;
        s.kind = kind;
        s.hotSpot = hot;
        s.description = std::move(description);
        s.draw = std::move(draw);
        pictures.push_back(std::move(s));
    }

    void Family(const QString& base, std::initializer_list<Holder> holders, int w, int h, Icon icon,
                const QString& caption, const QString& what)
    {
        for (const Holder& hd : holders) {
            const Face f = hd.face;
            Add(base + QLatin1String(hd.suffix), w, h, AssetKind::Picture,
                what + QStringLiteral(", ") + QLatin1String(hd.look),
                [f, icon, caption](QPainter& p, int pw, int ph) { DrawButton(p, pw, ph, f, icon, caption); });
        }
    }

    void Single(const QString& name, int w, int h, Icon icon, const QString& caption, const QString& what)
    {
        Add(name, w, h, AssetKind::Picture, what,
            [icon, caption](QPainter& p, int pw, int ph) { DrawButton(p, pw, ph, Face::Up, icon, caption); });
    }
};

// ---- backgrounds ----

void VerticalGradient(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void DrawBackdrop(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    VerticalGradient(p, QRect(0, 0, w, h), QColor(0x34, 0x34, 0x34), QColor(0x1A, 0x1A, 0x1A));
}

void DrawColumn(QPainter& p, const QRect& r)
{
    VerticalGradient(p, r, QColor(0x2A, 0x2A, 0x2A), QColor(0x16, 0x16, 0x16));
    p.fillRect(QRect(r.right() + 1, r.top(), 2, r.height()), kFrame.darker(160));
}

void DrawHeading(QPainter& p, const QRect& r)
{
    p.fillRect(r, kDownFace);
    p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), kAccent);
}

void DrawStartPicture(QPainter& p, int w, int h)
{
    DrawBackdrop(p, w, h);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    IconHouse(p, QRectF(w / 2.0 - 110, h / 2.0 - 340, 220, 220), QColor(0x86, 0x86, 0x86), QColor(0x2E, 0x2E, 0x2E));
    p.fillRect(QRect(w / 2 - 420, h / 2 + 10, 840, 4), kAccent);
    p.setFont(CaptionFont(96, true));
    p.setPen(kWhite);
    p.drawText(QRect(0, h / 2 - 190, w, 190), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("TolvexViewer"));
    p.setFont(CaptionFont(32, false));
    p.setPen(kFrame);
    p.drawText(QRect(0, h / 2 + 30, w, 50), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Ver.3.51"));
}

// The installer's artwork beside the wizard pages: the house of the start
// picture over the theme's dark gradient, with a band of palette swatches.
void DrawSetupArtwork(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    VerticalGradient(p, QRect(0, 0, w, h), QColor(0x00, 0x3A, 0x60), QColor(0x1A, 0x1A, 0x1A));
    p.setRenderHint(QPainter::Antialiasing, true);
    IconHouse(p, QRectF(w / 2.0 - 44, 30, 88, 88), QColor(0xC8, 0xC8, 0xC8), QColor(0x2E, 0x2E, 0x2E));
    IconSwatches(p, QRectF(w / 2.0 - 30, 130, 60, 60), kFrame, kFace);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(12, h - 30, w - 24, 3), kAccent);
}

// The installer's separator above its buttons: a sunken line.
void DrawSetupSeparator(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, 0, w, 1), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(0, 1, w, h - 1), kWhite);
}

// The main program's icon in desktop and menu entries.
void DrawProgramIcon(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    VerticalGradient(p, QRect(0, 0, w, h), kAccent, kDownFace);
    p.setRenderHint(QPainter::Antialiasing, true);
    IconHouse(p, QRectF(4, 2, w - 8, h - 8), kWhite, kAccent);
}

void DrawSelectBackground(QPainter& p, int w, int h)
{
    DrawBackdrop(p, w, h);
    // The folder-type column at the left and the band of the paging buttons.
    DrawColumn(p, QRect(0, 0, 374, h));
    p.fillRect(QRect(374, 900, w - 374, 1), kFrame.darker(160));
}

void DrawSimBackground(QPainter& p, int w, int h)
{
    DrawBackdrop(p, w, h);
    // Left: part types and material choice; right: patterns and commands;
    // bottom: the colour and texture strip.
    DrawColumn(p, QRect(0, 0, 360, h));
    VerticalGradient(p, QRect(1775, 0, w - 1775, h), QColor(0x2A, 0x2A, 0x2A), QColor(0x16, 0x16, 0x16));
    p.fillRect(QRect(1773, 0, 2, h), kFrame.darker(160));
    p.fillRect(QRect(362, 860, 1411, 1), kFrame.darker(160));
}

void DrawPrintBackground(QPainter& p, int w, int h)
{
    DrawBackdrop(p, w, h);
    // Left column 373 wide with a heading, the preview to its right, a band
    // below 865.
    DrawColumn(p, QRect(0, 0, 373, h));
    DrawHeading(p, QRect(0, 0, 373, 100));
    p.setRenderHint(QPainter::Antialiasing, true);
    IconPrinter(p, QRectF(146, 14, 80, 72), kWhite, kDownFace);
    p.setRenderHint(QPainter::Antialiasing, false);
    VerticalGradient(p, QRect(375, 865, w - 375, h - 865), QColor(0x22, 0x22, 0x22), QColor(0x14, 0x14, 0x14));
    p.fillRect(QRect(375, 865, w - 375, 1), kFrame.darker(160));
}

// ---- pattern bar ----

void DrawPatternButton(QPainter& p, int w, int h, Face f, int number)
{
    DrawFace(p, w, h, f);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DrawCaption(p, QRectF(2, 1, w - 4, h - 2), QString::number(number), InkColour(f), int(h * 0.62));
}

void DrawCameraButton(QPainter& p, int w, int h, Face f)
{
    DrawFace(p, w, h, f);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double side = h - 4;
    IconCamera(p, QRectF((w - side) / 2.0, 2, side, side), InkColour(f), FaceColour(f));
}

// ---- print layout paper buttons ----

// Pages of the ten layout kinds, as the button pictures show them.
void DrawPaper(QPainter& p, int w, int h, Face f, int kind)
{
    DrawFace(p, w, h, f);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = InkColour(f);
    const bool landscape = kind == 2 || kind == 3 || kind == 8 || kind == 9;
    const double ph = landscape ? h * 0.56 : h * 0.8;
    const double pw = landscape ? ph * 297.0 / 210.0 : ph * 210.0 / 297.0;
    const QRectF page((w - pw) / 2.0, (h - ph) / 2.0, pw, ph);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawRect(page);
    const QColor slot = f == Face::Down ? kAccent : QColor(0x70, 0x88, 0xA0);
    const QColor line(0x90, 0x90, 0x90);
    const double m = pw * 0.1;
    const QRectF in = page.adjusted(m, m, -m, -m);
    auto box = [&](double fx, double fy, double fw, double fh, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(in.left() + fx * in.width(), in.top() + fy * in.height(), fw * in.width(), fh * in.height()));
    };
    auto lines = [&](double fy0, double fy1, int n) {
        for (int i = 0; i < n; ++i) box(0, fy0 + (fy1 - fy0) * i / n, i % 2 ? 0.7 : 1.0, (fy1 - fy0) / n * 0.45, line);
    };
    switch (kind) {
    case 0: box(0, 0.08, 1, 0.55, slot); lines(0.72, 1.0, 4); break;
    case 1: box(0, 0.05, 1, 0.4, slot); box(0, 0.52, 1, 0.4, slot); break;
    case 2: for (int i = 0; i < 4; ++i) box((i % 2) * 0.52, (i / 2) * 0.52, 0.48, 0.44, slot); break;
    case 3: for (int i = 0; i < 3; ++i) box(i * 0.35, 0.1, 0.3, 0.55, slot); lines(0.75, 1.0, 3); break;
    case 4:
        box(0.15, 0, 0.7, 0.06, line);
        box(0, 0.1, 1, 0.42, slot);
        for (int i = 0; i < 6; ++i) box((i % 2) * 0.52, 0.58 + (i / 2) * 0.14, 0.48, 0.1, line);
        break;
    case 5: box(-0.05, -0.05, 1.1, 1.1, slot); break;
    case 6: lines(0, 0.2, 3); box(0, 0.26, 1, 0.45, slot); lines(0.78, 1.0, 3); break;
    case 7: lines(0, 1.0, 10); break;
    case 8: lines(0, 0.18, 2); box(0, 0.24, 0.48, 0.5, slot); box(0.52, 0.24, 0.48, 0.5, slot); lines(0.82, 1.0, 2); break;
    default:
        for (int i = 0; i < 20; ++i) box((i % 5) * 0.205, (i / 5) * 0.26, 0.18, 0.2, i % 3 ? slot : line);
        break;
    }
}

// ---- scene-folder manager actions (light face inactive, dark face active) ----

void DrawAction(QPainter& p, int w, int h, Face f, Icon left, Icon right, const QString& caption)
{
    DrawFace(p, w, h, f);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor ink = InkColour(f), face = FaceColour(f);
    const double side = h * 0.62;
    const double y = (h - side) / 2.0;
    if (left) left(p, QRectF(8, y, side, side), ink, face);
    if (right) right(p, QRectF(w - 8 - side, y, side, side), ink, face);
    DrawCaption(p, QRectF(8 + side, 1, w - 16 - 2 * side, h - 2), caption, ink, int(h * 0.42));
}

// ---- small pictures ----

void DrawScrollArrow(QPainter& p, int w, int h, bool up)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, kColumn);
    p.fillRect(1, 1, w - 2, h - 2, kFace);
    p.setRenderHint(QPainter::Antialiasing, true);
    (up ? IconTriangleUp : IconTriangleDown)(p, QRectF(0, 0, w, h), kWhite, kFace);
}

void DrawSearchField(QPainter& p, int w, int h, Icon icon)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, kFrame);
    p.fillRect(1, 1, w - 2, h - 2, QColor(0xF0, 0xF0, 0xF0));
    p.setRenderHint(QPainter::Antialiasing, true);
    icon(p, QRectF(3, 2, h - 4, h - 4), kLightInk, QColor(0xF0, 0xF0, 0xF0));
}

// The in-use mark: a tick on pure red, which the strip leaves out when it
// lays the mark over a cell.
void DrawClickMark(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, QColor(0xFF, 0x00, 0x00));
    p.setPen(QPen(kWhite, 1));
    const QPoint tick[] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
    for (const QPoint& pt : tick) {
        p.fillRect(pt.x(), pt.y() - 1, 1, 3, QColor(0x20, 0x20, 0x20));
    }
    for (const QPoint& pt : tick) p.drawPoint(pt);
}

void DrawHatch(QPainter& p, int w, int h, const QColor& ground, const QColor& line, int step)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, w, h, ground);
    p.setPen(QPen(line, 1));
    for (int d = -h; d < w; d += step) p.drawLine(d, h - 1, d + h - 1, 0);
}

// ---- cursors ----

void DrawArrowCursor(QPainter& p, int, int)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF arrow{{1, 1}, {1, 21}, {6, 16}, {10, 25}, {13, 24}, {9, 15}, {16, 15}};
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

void DrawMoveCursor(QPainter& p, int w, int h)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    const double c = w / 2.0;
    QPainterPath path;
    auto arm = [&](double angle) {
        QTransform t;
        t.translate(c, h / 2.0);
        t.rotate(angle);
        QPolygonF head{{0, -14}, {5, -8}, {1.5, -8}, {1.5, -1.5}, {-1.5, -1.5}, {-1.5, -8}, {-5, -8}};
        QPainterPath one;
        one.addPolygon(t.map(head));
        one.closeSubpath();
        path = path.united(one);
    };
    for (double a : {0.0, 90.0, 180.0, 270.0}) arm(a);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void DrawCrossCursor(QPainter& p, int w, int h, bool vertexMark)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int c = w / 2;
    auto line = [&](int x0, int y0, int x1, int y1) {
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(x0, y0, x1, y1);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(x0, y0, x1, y1);
    };
    line(c, 2, c, c - 5);
    line(c, c + 5, c, h - 3);
    line(2, c, c - 5, c);
    line(c + 5, c, w - 3, c);
    if (vertexMark) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(c - 3, c - 3, 6, 6);
    } else {
        // A short edge below right of the hot spot: the pointer is on a mesh line.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c + 6, h - 6), QPointF(w - 3, c + 6));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c + 6, h - 6), QPointF(w - 3, c + 6));
    }
}

std::vector<AssetPicture> BuildList()
{
    ListBuilder b;
    using Q = QString;
    const auto bg = [&](const char* name, const char* what, void (*draw)(QPainter&, int, int)) {
        b.Add(QLatin1String(name), 1920, 1017, AssetKind::Background, QLatin1String(what), draw);
    };

    // Design pictures of the three screens and the start picture.
    bg("InitImage", "start picture shown until the first screen", DrawStartPicture);
    bg("SelectInitImage", "selection screen background", DrawSelectBackground);
    bg("SimInitImage", "simulation screen background", DrawSimBackground);
    bg("PrintInitImage", "print screen background", DrawPrintBackground);

    // Selection screen.
    b.Family(Q("SelectBack"), {kBtnUp, kBtnAct, kBtnDown}, 150, 54, IconChevronLeft, {}, Q("album page back"));
    b.Family(Q("SelectNext"), {kBtnUp, kBtnAct, kBtnDown}, 150, 54, IconChevronRight, {}, Q("album page next"));
    b.Family(Q("SelectReturn"), {kBtnUp, kBtnAct, kBtnDown}, 69, 70, IconPower, {}, Q("end the program"));
    for (const Holder& hd : {kBtnUp, kBtnDown}) {
        const Face f = hd.face;
        b.Add(Q("TolvexViewerSetting") + QLatin1String(hd.suffix), 189, 41, AssetKind::Picture,
              Q("web user code (WebUploadBtn), ") + QLatin1String(hd.look),
              [f](QPainter& p, int w, int h) { DrawAction(p, w, h, f, IconKey, IconUpload, {}); });
    }
    b.Single(Q("SettingBtn"), 42, 30, IconGear, {}, Q("settings dialog button, fixed picture"));
    b.Single(Q("StockroomBtn"), 100, 36, nullptr, Q("倉庫"), Q("scene-folder manager button, fixed picture"));
    b.Family(Q("FileDelete"), {kBtnUp, kBtnAct, kBtnDown}, 58, 58, IconTrash, {}, Q("delete a saved image"));
    b.Family(Q("ListPrint"), {kBtnUp, kBtnAct, kBtnDown}, 58, 58, IconPrinter, {}, Q("list print (hidden)"));
    b.Family(Q("ListPrint"), {{"ActJBtn", Face::Act, "pointer over it"}, {"DownJBtn", Face::Down, "held down"}}, 58,
             58, IconPrinter, {}, Q("list print, Japanese set (hidden)"));
    b.Family(Q("SelectSel"), {kBtnUp, kBtnAct}, 150, 54, IconCheck, {}, Q("album choice (hidden)"));
    b.Family(Q("SelectSel"), {{"UpJBtn", Face::Up, "normal"}}, 150, 54, IconCheck, {},
             Q("album choice, Japanese set (hidden)"));
    b.Family(Q("SelectReceive"), {kBtnUp, kBtnAct, kBtnDown}, 150, 54, IconDownload, {},
             Q("received images (hidden)"));
    b.Add(Q("ScrollTopImage"), 28, 28, AssetKind::Picture, Q("folder column scroll up arrow"),
          [](QPainter& p, int w, int h) { DrawScrollArrow(p, w, h, true); });
    b.Add(Q("ScrollBottomImage"), 28, 28, AssetKind::Picture, Q("folder column scroll down arrow"),
          [](QPainter& p, int w, int h) { DrawScrollArrow(p, w, h, false); });
    b.Single(Q("OpeLoginImage"), 88, 24, IconLogin, {}, Q("login panel: log in with the operation code"));
    b.Single(Q("CdDisplayImage"), 88, 24, IconDisc, {}, Q("login panel: show images of the chosen drive"));

    // Simulation screen: material modes.
    const std::initializer_list<Holder> three{kBtnUp, kBtnAct, kBtnDown};
    b.Family(Q("Color"), three, 170, 46, IconSwatches, Q("カラー"), Q("mode: colour palette"));
    b.Family(Q("Texture"), three, 170, 46, IconBricks, Q("テクスチャ"), Q("mode: texture"));
    b.Family(Q("IvraGround"), three, 170, 46, IconBoards, Q("下地材"), Q("mode: ground-panel texture"));
    b.Family(Q("IvraGlazing"), three, 170, 46, IconWindow, Q("窓カラー"), Q("mode: glazing colour"));
    b.Family(Q("VuxtPanelTexture"), three, 170, 46, IconPanelGrid, {}, Q("mode: panel texture"));
    b.Family(Q("Edit"), three, 48, 44, IconPencil, {}, Q("palette or texture information editor"));
    b.Family(Q("TextureWeb"), three, 170, 44, IconGlobe, Q("建材Ｗｅｂ"), Q("web building-material catalogue"));

    // Simulation screen: commands on the right.
    b.Family(Q("SimImageCopy"), three, 39, 39, IconCopy, {}, Q("copy the pattern"));
    b.Family(Q("SimImageClear"), three, 39, 39, IconClear, {}, Q("clear the pattern"));
    b.Family(Q("PatternRegist"), three, 120, 46, nullptr, Q("パターン登録"), Q("register the patterns"));
    b.Family(Q("EstimateView"), three, 120, 46, nullptr, Q("見積"), Q("estimate sheet"));
    b.Family(Q("FullScreen"), three, 120, 46, IconExpand, {}, Q("full-screen view"));
    b.Family(Q("SimSave"), three, 120, 104, IconDisk, {}, Q("save the simulated image"));
    b.Family(Q("SimImagePrint"), three, 120, 104, IconPrinter, {}, Q("open the print screen"));
    b.Family(Q("SimReturn"), three, 120, 104, IconReturn, {}, Q("return to the selection screen"));

    // Pattern bar: eight numbered patterns and the initial picture.
    for (int n = 1; n <= 8; ++n) {
        const struct {
            const char* suffix;
            Face face;
            const char* look;
        } looks[] = {{"UpBtn", Face::Up, "normal"},
                     {"ActBtn", Face::Act, "pointer over it"},
                     {"DownBtn", Face::Down, "current pattern"},
                     {"YelBtn", Face::Marked, "holds materials"}};
        for (const auto& l : looks) {
            const Face f = l.face;
            b.Add(Q("SimPtn%1%2").arg(n).arg(QLatin1String(l.suffix)), 39, 39, AssetKind::Picture,
                  Q("pattern %1, %2").arg(n).arg(QLatin1String(l.look)),
                  [f, n](QPainter& p, int w, int h) { DrawPatternButton(p, w, h, f, n); });
        }
    }
    for (const Holder& hd : {kBtnUp, kBtnAct, kBtnDown}) {
        const Face f = hd.face;
        b.Add(Q("SimPtn9") + QLatin1String(hd.suffix), 39, 24, AssetKind::Picture,
              Q("initial picture (camera), ") + QLatin1String(hd.look),
              [f](QPainter& p, int w, int h) { DrawCameraButton(p, w, h, f); });
    }

    // Texture tree and search.
    b.Add(Q("TextureTreeScrollTopImage"), 18, 18, AssetKind::Picture, Q("texture tree scroll up arrow"),
          [](QPainter& p, int w, int h) { DrawScrollArrow(p, w, h, true); });
    b.Add(Q("TextureTreeScrollBottomImage"), 18, 18, AssetKind::Picture, Q("texture tree scroll down arrow"),
          [](QPainter& p, int w, int h) { DrawScrollArrow(p, w, h, false); });
    b.Add(Q("SimSearchImage"), 332, 27, AssetKind::Picture, Q("search panel background"),
          [](QPainter& p, int w, int h) {
              p.fillRect(0, 0, w, h, kTreeBlue);
              p.fillRect(0, h - 1, w, 1, kTreeBlue.darker(140));
          });
    b.Add(Q("SimSearchColorImage"), 291, 25, AssetKind::Picture, Q("search field, colour modes"),
          [](QPainter& p, int w, int h) { DrawSearchField(p, w, h, IconSwatches); });
    b.Add(Q("SimSearchTextureImage"), 291, 25, AssetKind::Picture, Q("search field, texture modes"),
          [](QPainter& p, int w, int h) { DrawSearchField(p, w, h, IconBricks); });
    b.Single(Q("SimSearchGoImage"), 38, 25, IconMagnifier, {}, Q("start the search"));
    b.Single(Q("SimSearchStopImage"), 38, 25, IconCross, {}, Q("leave search mode"));
    b.Add(Q("ColorClickImage"), 11, 11, AssetKind::Picture, Q("in-use mark; pure red is transparent"),
          DrawClickMark);
    b.Add(Q("ColSearchNoneImage"), 60, 60, AssetKind::Picture, Q("cover of a colour cell that is no search hit"),
          [](QPainter& p, int w, int h) { DrawHatch(p, w, h, QColor(0xE6, 0xE6, 0xE6), QColor(0xA0, 0xA0, 0xA0), 6); });
    b.Add(Q("FolderTransparentImage"), 314, 274, AssetKind::Picture, Q("cover of the folder tree during a search"),
          [](QPainter& p, int w, int h) { DrawHatch(p, w, h, QColor(0x40, 0x40, 0x40), QColor(0x4C, 0x4C, 0x4C), 8); });

    // Print screen.
    for (int k = 1; k <= 10; ++k) {
        for (const Holder& hd : {kImgUp, kImgAct, kImgDown}) {
            const Face f = hd.face;
            const int kind = k - 1;
            b.Add(Q("PrintLayout%1").arg(k) + QLatin1String(hd.suffix), 111, 108, AssetKind::Picture,
                  Q("paper button of layout kind %1, %2").arg(kind).arg(QLatin1String(hd.look)),
                  [f, kind](QPainter& p, int w, int h) { DrawPaper(p, w, h, f, kind); });
        }
    }
    b.Family(Q("PrintLayoutForm"), {kImgUp, kImgAct, kImgDown}, 231, 41, nullptr, Q("レイアウトコメント編集"),
             Q("print-text dialog of the layout"));
    b.Family(Q("PrintReturn"), {kImgUp, kImgAct, kImgDown}, 115, 87, IconReturn, {},
             Q("back to the simulation screen"));
    b.Family(Q("PrintOut"), {kImgUp, kImgAct, kImgDown}, 333, 89, IconPrinter, {}, Q("print"));

    // Scene-folder manager: action pictures, light face inactive, dark face active.
    const struct {
        const char* base;
        Icon left;
        Icon right;
        const char* caption;
        const char* what;
    } actions[] = {
        {"Working2Backup", IconFolder, IconChevronRight, "倉庫へ移動", "move to the store"},
        {"Backup2Working", IconChevronLeft, IconHouse, "提案へ移動", "move to working"},
        {"Rename", IconPencil, nullptr, "名前変更", "rename"},
        {"Delete", IconCross, nullptr, "削除", "delete"},
    };
    for (const auto& a : actions) {
        for (const auto& [suffix, face, look] :
             {std::tuple{"UpBtn", Face::Light, "inactive"}, std::tuple{"DownBtn", Face::Dark, "active"}}) {
            const Face f = face;
            const Icon l = a.left, r = a.right;
            const QString caption = QString::fromUtf8(a.caption);
            b.Add(QLatin1String(a.base) + QLatin1String(suffix), 188, 41, AssetKind::Picture,
                  Q("scene-folder manager: %1, %2").arg(QLatin1String(a.what), QLatin1String(look)),
                  [f, l, r, caption](QPainter& p, int w, int h) { DrawAction(p, w, h, f, l, r, caption); });
        }
    }

    // The installer's wizard pictures and the icon of the program's desktop entry.
    b.Add(Q("SetupArtwork"), 118, 238, AssetKind::Picture, Q("installer: artwork beside the wizard pages"),
          DrawSetupArtwork);
    b.Add(Q("SetupSeparator"), 443, 2, AssetKind::Picture, Q("installer: line above the wizard buttons"),
          DrawSetupSeparator);
    b.Add(Q("TolvexViewerIcon"), 64, 64, AssetKind::Picture, Q("icon of the desktop and menu entries"),
          DrawProgramIcon);

    // Screen cursors (installed as cursor numbers 5, 6, 22 and 23).
    b.Add(Q("ARROWNORMAL"), 32, 32, AssetKind::Cursor, Q("cursor 5: normal arrow"), DrawArrowCursor, {1, 1});
    b.Add(Q("ARROWMOVE"), 32, 32, AssetKind::Cursor, Q("cursor 6: move"), DrawMoveCursor, {16, 16});
    b.Add(Q("MESHVERTEX"), 32, 32, AssetKind::Cursor, Q("cursor 22: on a mesh vertex"),
          [](QPainter& p, int w, int h) { DrawCrossCursor(p, w, h, true); }, {16, 16});
    b.Add(Q("MESHLINE"), 32, 32, AssetKind::Cursor, Q("cursor 23: on a mesh line"),
          [](QPainter& p, int w, int h) { DrawCrossCursor(p, w, h, false); }, {16, 16});
    return std::move(b.pictures);
}

}  // namespace

const std::vector<AssetPicture>& AssetList()
{
    static const std::vector<AssetPicture> list = BuildList();
    return list;
}

const AssetPicture* FindAsset(const QString& name)
{
    for (const AssetPicture& s : AssetList())
        if (s.name == name) return &s;
    return nullptr;
}

QString CaptionFontFamily() { return QStringLiteral("IPAPGothic"); }

bool CaptionFontAvailable() { return QFontDatabase::families().contains(CaptionFontFamily()); }

QImage PaintAsset(const AssetPicture& picture)
{
    const bool cursor = picture.kind == AssetKind::Cursor;
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(cursor ? Qt::transparent : kBack);
    {
        QPainter p(&image);
        if (picture.draw) picture.draw(p, picture.width, picture.height);
    }
    return image.convertToFormat(cursor ? QImage::Format_ARGB32 : QImage::Format_RGB888);
}

QString AssetFileName(const AssetPicture& picture) { return picture.name + QStringLiteral(".png"); }

QString ManifestText()
{
    QString text;
    QTextStream out(&text);
    out << "# Pictures of the main window, made by tools/MakeAssets; do not edit by hand.\n"
           "# PNG: 24-bit RGB, cursors 32-bit RGBA. Sizes are design sizes of the 1920 x 1017 layout.\n"
           "# name\tfile\twidth\theight\thotspot\tdescription\n";
    for (const AssetPicture& s : AssetList()) {
        const QString hot = s.kind == AssetKind::Cursor
                                ? QStringLiteral("%1,%2").arg(s.hotSpot.x()).arg(s.hotSpot.y())
                                : QStringLiteral("-");
        out << s.name << '\t' << AssetFileName(s) << '\t' << s.width << '\t' << s.height << '\t' << hot << '\t'
            << s.description << '\n';
    }
    return text;
}

bool WriteAssets(const QString& folder, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    const QDir dir(folder);
    for (const AssetPicture& s : AssetList()) {
        const QString path = dir.filePath(AssetFileName(s));
        if (!PaintAsset(s).save(path, "PNG", 9)) return fail(QStringLiteral("cannot write %1").arg(path));
    }
    QSaveFile manifest(dir.filePath(QStringLiteral("manifest.txt")));
    if (!manifest.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write manifest.txt"));
    manifest.write(ManifestText().toUtf8());
    if (!manifest.commit()) return fail(QStringLiteral("cannot write manifest.txt"));
    return true;
}

}  // namespace assets
