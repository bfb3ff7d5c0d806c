// Pure rules of the colour and texture strip.

#include "catalogue/StripLogic.h"

#include "common/ImageGeometry.h"
#include "platform/Strings.h"

#include <algorithm>

// Stateless rules that turn a mode, a mouse position or a list position into what the strip shows,
// working on their arguments alone. MakeStripGeometry scales the lengths once; the width and
// hit-test functions build on that struct, so drawing and mouse handling agree only while both use
// the same one. The paging functions first limit the scroll position, then TextureSlotEntry turns
// a slot into a list position. Minus one or false means that nothing lies there.
bool IsTextureLikeMode(int mode)
{
    return mode == kModeTexture || mode == kModeGroundPanel || mode == kModePanelTexture;
}

bool IsColorLikeMode(int mode)
{
    return mode == kModeColor || mode == kModeGlazing;
}

int CorrectColTexMode(int mode, const ModeOffer& offer, ModeButtonStates& buttons)
{
    // The ground rules run before the matSelect rules because their fallback can itself be
    // disallowed. With groundSelect 0 and matSelect 1, mode 2 first becomes 1 here and then 0 in
    // the switch.
    if (offer.groundSelect != 0) {
        buttons.ground = true;
        buttons.glazing = offer.groundTextureSet;
        buttons.panel = buttons.glazing;
        if (mode == kModeGlazing && !buttons.glazing) mode = kModeGroundPanel;
    } else {
        buttons.ground = buttons.glazing = buttons.panel = false;
        if (mode == kModeGroundPanel) mode = kModeTexture;
        if (mode == kModeGlazing) mode = kModeColor;
    }
    switch (offer.matSelect) {
    case 0:
        buttons.color = buttons.texture = true;
        break;
    case 1:
        buttons.color = true;
        buttons.texture = false;
        if (mode == kModeTexture) mode = kModeColor;
        break;
    case 2:
        buttons.color = false;
        buttons.texture = true;
        if (mode == kModeColor) mode = kModeTexture;
        break;
    default:
        break;
    }
    return mode;
}

StripGeometry MakeStripGeometry(double displayRatio)
{
    const auto r = [displayRatio](int n) { return ScaleDesignPosition(n, displayRatio); };
    StripGeometry g;
    g.slot = r(152);
    g.cell = r(26);
    g.caption = r(70);
    g.row1 = r(30);
    g.row2 = r(60);
    g.thumbWidth = r(142);
    g.thumbHeight = r(90);
    g.labelHeight = r(14);
    g.labelTop = r(4);
    g.panelHeight = r(132);
    g.imageHeight = r(91);
    g.fontHeight = r(12);
    g.labelFont = r(10);
    g.previewSize = r(42);
    return g;
}

int TextureStripWidth(const StripGeometry& g, int texDispMax)
{
    return g.slot * texDispMax + 1;
}

int ColorColumnWidth(const StripGeometry& g)
{
    // Adds up lengths that are already truncated, to match the cells as laid out. At ratio 1.25 a
    // cell is 32, so nine take 288, while scaling 234 in one go would give 292.
    return 9 * g.cell + g.caption;
}

int ColorStripWidth(const StripGeometry& g)
{
    return ColorColumnWidth(g) * 5 + 1;
}

bool ColorCellAt(const StripGeometry& g, int x, int y, int& position, int& cell)
{
    // Positions run down three rows before moving to the next column. At ratio 1 the point (405,
    // 35) gives j = 4 (row 1, column 1) and k = 1, whose cell covers x 401 to 425. On a miss
    // position and cell keep their old values.
    for (int j = 0; j < 15; ++j) {
        const int y0 = (j % 3) * g.row1 + 1;
        if (y < y0 || y >= y0 + g.row1 - 1) continue;
        for (int k = 0; k < 9; ++k) {
            const int x0 = (j / 3) * ColorColumnWidth(g) + g.caption + 1 + k * g.cell;
            if (x >= x0 && x < x0 + g.cell - 1) {
                position = j;
                cell = k;
                return true;
            }
        }
    }
    return false;
}

int TextureSlotAt(const StripGeometry& g, int x, int y, int slotCount)
{
    if (y < 1 || y >= g.thumbHeight) return -1;
    for (int s = 0; s < slotCount; ++s) {
        const int left = s * g.slot + 1;
        if (x >= left && x < left + g.thumbWidth) return s;
    }
    return -1;
}

bool TextureInUse(int mode, const WornMaterial& worn, const QString& fileName)
{
    switch (mode) {
    case kModeTexture:
        if (worn.houseWindowPage) return worn.textureSet && worn.houseWindowName == fileName;
        return worn.textureSet && worn.textureName == fileName;
    case kModeGroundPanel:
        return worn.groundTextureSet && worn.textureName == fileName;
    case kModePanelTexture: {
        // The panel texture is kept as a path; the strip lists file names.
        return worn.panelTextureSet && ExtractFileName(worn.panelTextureName) == fileName;
    }
    default:
        return false;
    }
}

bool ColorCellInUse(const WornMaterial& worn, int page, int cell)
{
    return worn.colorSet && worn.colorPage == page && worn.colorCell == cell;
}

QString WornTextureName(int mode, const WornMaterial& worn)
{
    if (mode == kModeTexture && worn.textureSet)
        return worn.houseWindowPage ? worn.houseWindowName : worn.textureName;
    if (mode == kModeGroundPanel && worn.groundTextureSet) return worn.textureName;
    return QString();
}

int ColorScrollMax(int pageCount)
{
    // Rounds up to whole columns of three pages, less the five visible: 16 pages give 6 - 5 = 1,
    // and 3 pages give -4.
    return (pageCount + 2) / 3 - 5;
}

int ColorScrollTarget(int selColPage, int dispColorPageMax)
{
    int position = selColPage / 3;
    position = std::min(position, ColorScrollMax(dispColorPageMax));
    // Zero is applied last because the maximum can be negative on a short palette.
    return std::max(position, 0);
}

int TextureScrollTarget(int index, int count, int texDispMax)
{
    if (index < 0) return 0;
    return std::max(std::min(index, count - texDispMax), 0);
}

int ClampTexturePageTop(int pageTop, int count, int texDispMax)
{
    // std::clamp needs its lower bound not above the upper one, so last must not drop below zero.
    const int last = std::max(count - texDispMax, 0);
    return std::clamp(pageTop, 0, last);
}

int TextureSlotEntry(int pageTop, int slot, int count, int texDispMax)
{
    if (slot < 0 || slot >= std::min(count, texDispMax)) return -1;
    // A partly filled last view needs this second check: pageTop 4, slot 2 and count 6 give 6,
    // which is past the end.
    const int index = pageTop + slot;
    return index >= 0 && index < count ? index : -1;
}

QString ColorPageCaption(int page)
{
    return QString::asprintf("Page %3d", page + 1);
}
