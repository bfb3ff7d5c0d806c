// The customer firm's exterior plan sheet.

#include "sheets/ExteriorPlanSheet.h"

#include "files/FileAc.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "sheets/SheetPicture.h"

#include <algorithm>
#include <cstdint>

namespace {

// Paints the plan sheet back to front: the green panel and its fades first, then the logo, title
// and legend that lie on it, then the scene beside it and the foot of the page. Places and colours
// come from small functions of the page and picture size alone, which the drawing calls as it
// goes. Font, brush and pen are shared canvas state, so each step sets what it needs before it
// draws.
constexpr int kPanelRed = 101, kPanelGreenValue = 187, kPanelBlue = 86;
constexpr TColor kPanelGreen = RGB(kPanelRed, kPanelGreenValue, kPanelBlue);
constexpr TColor kGrey = RGB(128, 128, 128);
constexpr int kMatTextCapacity = 101;

int Pm(int H, int n) { return H * n / 1000; }

// The callers' weights add up to 257. Even for white, 255 × 257 = 65,535 shifted by 8 is 255, so a
// channel stays within its byte.
TColor Blend(int a, int b, int r0, int g0, int b0, int r1, int g1, int b1)
{
    return RGB((a * r0 + b * r1) >> 8, (a * g0 + b * g1) >> 8, (a * b0 + b * b1) >> 8);
}

QString FirmFile(const TSheetScene& sheet, const char16_t* name)
{
    return sheet.scene.programFolder + QString::fromUtf16(name);
}

// The place function gets H and the picture's own size, so the file has to be read before its
// rectangle is known. A logo that is missing or cannot be read is left out and the rest of the
// sheet goes on.
void DrawLogo(TCanvas* c, const TSheetScene& sheet, const char16_t* name, TRect (*place)(int, int, int), int H)
{
    const QString path = FirmFile(sheet, name);
    if (!FileExists(path)) return;
    SheetPicture logo;
    if (!ReadSheetBmp(path, logo)) return;
    DrawSheetPicture(c, logo, place(H, logo.Width(), logo.Height()));
}

void SetFont(TCanvas* c, int height, unsigned style, TColor color)
{
    c->Font.Height = height;
    c->Font.Style = style;
    c->Font.Color = color;
}

// The legend: up to four parts, from the last, whose texture's record names
// one of the firm's makers.
std::vector<ExteriorPlanLegendRow> DrawLegend(TCanvas* c, const TSheetScene& sheet, int H)
{
    std::vector<ExteriorPlanLegendRow> rows;
    if (PFileAc) {
        // The row number is the count of rows already drawn, so a part skipped by one of the tests
        // below leaves no gap in the legend.
        for (int i = sheet.scene.PartTypes() - 1; i >= 0 && int(rows.size()) < kExteriorPlanLegendRows; --i) {
            const TScenePart& part = sheet.scene.parts[std::size_t(i)];
            if (!part.texture || part.materialName.isEmpty()) continue;
            QString path;
            if (!PageTexturePath(part, path)) continue;
            int size = 0, direct = 0;
            char16_t corp[kMatTextCapacity], name[kMatTextCapacity], mark[kMatTextCapacity],
                price[kMatTextCapacity], info[kMatTextCapacity];
            if (!PFileAc->LoadMatSize(path, kMatTextCapacity, size, direct, corp, name, mark, price, info)) continue;
            if (!ExteriorPlanMaker(FixedToStr(corp))) continue;
            const ExteriorPlanLegendRow texts = {part.name, FixedToStr(name), QStringLiteral("／") + FixedToStr(info),
                                                 QStringLiteral("／") + FixedToStr(mark)};
            // Has to be taken before the push_back below, which would move the part one row down.
            const int y = ExteriorPlanLegendTop(H, int(rows.size()));
            c->TextOut(Pm(H, 120) - Pm(H, 10), y, texts[0]);
            c->TextOut(Pm(H, 120), y + Pm(H, 30), texts[1]);
            c->TextOut(Pm(H, 120), y + Pm(H, 50), texts[2]);
            c->TextOut(Pm(H, 120), y + Pm(H, 70), texts[3]);
            rows.push_back(texts);
        }
    }
    return rows;
}

}  // namespace

ExteriorPlanFonts ExteriorPlanFontHeights(int H) { return {H / 35, H / 42, H / 50, H / 88}; }

TColor ExteriorPlanTopFade(int H, int y)
{
    const int pitch = Pm(H, 60) - Pm(H, 10);
    // On a page under 17 high both measures truncate to 0, and the division below would be by
    // zero.
    if (pitch <= 0) return kPanelGreen;
    const int a = (y - Pm(H, 10)) * 255 / pitch + 1, b = 257 - a;
    return Blend(a, b, kPanelRed, kPanelGreenValue, kPanelBlue, 255, 255, 255);
}

TColor ExteriorPlanBottomFade(int H, int y)
{
    const int pitch = Pm(H, 60) - Pm(H, 10);
    if (pitch <= 0) return kPanelGreen;
    const int a = (y - (H - Pm(H, 110))) * 255 / pitch + 1, b = 257 - a;
    return Blend(a, b, 255, 255, 255, kPanelRed, kPanelGreenValue, kPanelBlue);
}

bool ExteriorPlanMaker(const QString& maker)
{
    // The comparison is case-sensitive and covers both half-width and full-width spelling; an
    // empty maker does not match.
    return maker.startsWith(QStringLiteral("Qorv")) || maker.startsWith(QStringLiteral("Ｑｏｒｖ"));
}

int ExteriorPlanLegendTop(int H, int n) { return n * 130 * H / 1000 + Pm(H, 280); }

// With a page of 1414 × 1000 and a scene of 800 × 600, the area is 984 × 900 and the width
// decides: the scale is about 1.1685, the size 935 × 701 and the corner (454, 149).
TRect ExteriorPlanSceneRect(int W, int H, int w, int h)
{
    if (w <= 0 || h <= 0) return {};
    // On a page narrower than 430‰ of its height areaW is negative, and so is the scale;
    // DrawExteriorPlan then skips the scene through its size check.
    const int areaW = W - Pm(H, 430), areaH = H - Pm(H, 100);
    // The factors are single-precision constants widened to double.
    const double scale = std::min(double(areaW) / w * double(0.95f), double(areaH) / h * double(0.9f));
    const int dw = int(w * scale + 0.5), dh = int(h * scale + 0.5);
    // Across, the scene is centred in the area beside the panel, but down it is centred on the
    // whole page; areaH only limits its size.
    const int x = (areaW - dw) / 2 + Pm(H, 430), y = (H - dh) / 2;
    return Rect(x, y, x + dw, y + dh);
}

// The width is fixed and the height follows the picture: with H = 1000, a logo of 640 × 160
// becomes 320 × 80. The product is formed in 64 bits so that a large picture cannot overflow it.
TRect ExteriorPlanPanelLogoRect(int H, int pw, int ph)
{
    if (pw <= 0 || ph <= 0) return {};
    const int x = Pm(H, 40), y = Pm(H, 60), w = Pm(H, 320);
    return Rect(x, y, x + w, y + int(std::int64_t(w) * ph / pw));
}

TRect ExteriorPlanFirmLogoRect(int H, int pw, int ph)
{
    if (pw <= 0 || ph <= 0) return {};
    const int bandTop = H - Pm(H, 46), bandHeight = Pm(H, 46) - Pm(H, 2);
    const int h = Pm(H, 36), w = int(std::int64_t(h) * pw / ph);
    const int x = Pm(H, 20), y = bandTop + (bandHeight - h) / 2;
    return Rect(x, y, x + w, y + h);
}

std::vector<ExteriorPlanLegendRow> DrawExteriorPlan(TCanvas* c, const TSheetScene& sheet, int W, int H)
{
    if (!c || W <= 0 || H <= 0) return {};
    const auto pm = [H](int n) { return Pm(H, n); };
    const ExteriorPlanFonts f = ExteriorPlanFontHeights(H);

    SetFont(c, f.big, fsBold, kGrey);
    c->Brush.Style = bsClear;
    const QString firm = sheet.firmName;
    c->TextOut(W - c->TextWidth(firm) - pm(40), pm(28), firm);

    c->Brush.SetColor(kPanelGreen);
    c->FillRect(Rect(pm(10), pm(10), pm(400), H - pm(60)));
    c->Pen.Style = psSolid;
    c->Pen.Width = 1;
    const auto fadeLine = [&](int y, TColor color) {
        c->Pen.Color = color;
        c->MoveTo(pm(10), y);
        c->LineTo(pm(400), y);
    };
    // The fades are drawn over the filled panel. LineTo leaves out its end point, so the lines
    // stop at the same right edge as the fill.
    for (int y = pm(10); y < pm(60); ++y) fadeLine(y, ExteriorPlanTopFade(H, y));
    for (int y = H - pm(110); y < H - pm(60); ++y) fadeLine(y, ExteriorPlanBottomFade(H, y));

    DrawLogo(c, sheet, u"PrintLogoVuxt.bmp", ExteriorPlanPanelLogoRect, H);

    SetFont(c, f.large, fsBold, kGrey);
    // The panel fill used the brush, so it is made clear again; otherwise the title and legend
    // would stand on filled cells instead of on the panel.
    c->Brush.Style = bsClear;
    const QString title =
        QStringLiteral("－") + sheet.customerName + QStringLiteral("　外観プラン－");
    c->TextOut((pm(390) - c->TextWidth(title)) / 2 + pm(10), pm(220), title);

    SetFont(c, f.midium, 0, clBlack);
    const std::vector<ExteriorPlanLegendRow> legend = DrawLegend(c, sheet, H);

    // Without a scene, or without its pixels, the area stays blank and the foot of the page is
    // still drawn.
    if (const BITMAPINFOHEADER* info = sheet.info) {
        const TRect r = ExteriorPlanSceneRect(W, H, info->biWidth, info->biHeight);
        if (const BYTE* source = sheet.pictures[0]; source && r.Width() > 0 && r.Height() > 0) {
            // This mode drops surplus pixel lines when shrinking, where the default mode would
            // combine them and spoil the colours.
            SetStretchBltMode(c, COLORONCOLOR);
            StretchDIBits(c, r.Left, r.Top, r.Width(), r.Height(), 0, 0, info->biWidth, info->biHeight, source, info);
        }
    }

    c->Pen.Color = clBlack;
    c->MoveTo(pm(10), H - pm(50));
    c->LineTo(W - pm(10), H - pm(50));

    DrawLogo(c, sheet, u"PrintLogoQorv.bmp", ExteriorPlanFirmLogoRect, H);

    SetFont(c, f.little, 0, clBlack);
    c->Brush.Style = bsClear;
    const QString disclaimer = QStringLiteral("※ＣＧ作成の為、実際の色・割付とは異なることがあります。");
    c->TextOut(W - c->TextWidth(disclaimer) - pm(10), H - pm(30), disclaimer);
    return legend;
}
