// The house information file "TolvexJH.txt", the page folders it gives the
// mesh pages, and the gradation of plain house pages.

#include "model/MeHous.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cmath>

namespace {
// The one object PMeHous points to. It lives as long as the program, so the pointer must not be
// deleted.
TMeHous g_meHous;

constexpr int kFolderPageUnits = 30;   // a page-name prefix holds 30 units
constexpr int kFolderNameUnits = 259;  // a folder or part-type text 259

// Reader and writer both take the path from here, so they stay on the same file. ModelHost must be
// set first.
QString InformationPath()
{
    return ModelHost->ProgramFolder() + QStringLiteral("TolvexJH.txt");
}

// A "%s" token cut to its field: the rest of a longer token is skipped, so
// the next read starts at the next token.
bool ReadField(TextFile& f, int units, QString& out)
{
    // Read into a local text so that a failed read leaves out unchanged.
    QString token;
    if (!f.ReadToken(token)) return false;
    out = token.left(units);
    return true;
}
}  // namespace

TMeHous* PMeHous = &g_meHous;

// Gives 0 while there is no ModelHost, so it can be called before the model exists.
int HousePagePolygonCount(int iPage)
{
    return ModelHost ? ModelHost->HousePolygons(iPage) : 0;
}

// Reads the version, the folder count, one prefix and one folder name per folder, and from version
// 2 the exclusion texts. SetHouseInformation writes the same order, so the two must change
// together. True means that the file could be opened, not that all fields were read.
bool TMeHous::GetHouseInformation()
{
    TMfHouseState& h = *ModelHost;
    const QString path = InformationPath();
    if (!FileExists(path)) return false;
    TextFile f;
    if (!f.OpenRead(path)) return false;
    int version = 0;
    f.ReadInt(version);
    // A newer layout is not interpreted: the lists in memory stay as they are, yet the call
    // reports success.
    if (version > 2) return true;
    // The count is capped before it serves as an index limit; a negative one makes the loop run
    // zero times.
    if (f.ReadInt(h.HouseFolderCnt) && h.HouseFolderCnt > kHouseFolders) h.HouseFolderCnt = kHouseFolders;
    for (int i = 0; i < h.HouseFolderCnt; ++i) {
        ReadField(f, kFolderPageUnits, h.HouseFolderPage[i]);
        ReadField(f, kFolderNameUnits, h.HouseFolderName[i]);
    }
    // Older files end after the folders, so the exclusion list in memory keeps its previous
    // content.
    if (version >= 2) {
        if (f.ReadInt(h.HouseExclusionCnt) && h.HouseExclusionCnt > kHouseExclusions)
            h.HouseExclusionCnt = kHouseExclusions;
        for (int j = 0; j < h.HouseExclusionCnt; ++j) ReadField(f, kFolderNameUnits, h.HouseExclusionName[j]);
    }
    return true;
}

// Writes version 2 whatever version was read, so an older file gains the exclusion list when
// saved.
bool TMeHous::SetHouseInformation()
{
    const TMfHouseState& h = *ModelHost;
    const QString path = InformationPath();
    // The text as the text writer puts it: in the ANSI code page, "\n" as CR LF.
    QString text = QStringLiteral("2\n");
    const int folders = std::clamp(h.HouseFolderCnt, 0, kHouseFolders);
    text += QString::number(h.HouseFolderCnt) + u'\n';
    for (int i = 0; i < folders; ++i) text += h.HouseFolderPage[i] + u'\n' + h.HouseFolderName[i] + u'\n';
    const int texts = std::clamp(h.HouseExclusionCnt, 0, kHouseExclusions);
    text += QString::number(h.HouseExclusionCnt) + u'\n';
    for (int j = 0; j < texts; ++j) text += h.HouseExclusionName[j] + u'\n';
    QByteArray bytes = AnsiEncode(text);
    bytes.replace("\n", "\r\n");
    // A read-only file is replaced as well; a failed write keeps the old
    // file whole and reports false.
    if (FileExists(path) && FileIsReadOnly(path)) FileSetReadOnly(path, false);
    return WriteFileAtomic(path, bytes);
}

// Gives a page the texture folder of a prefix that starts its page name or its group name. The
// search goes on after a match, so with several matching prefixes the last one in the list
// decides. Pages without a match keep their directory.
void TMeHous::SetMeshPageDirectory()
{
    TModelHost& h = *ModelHost;
    const int folders = std::clamp(h.HouseFolderCnt, 0, kHouseFolders);
    for (int i = 0; i < h.MeshPageCnt && i < kMaxMeshPages; ++i) {
        TMfSceneState::MESH* m = h.Mesh[i];
        if (!m) continue;
        const QString page = FixedToStr(m->PageName);
        const QString group = FixedToStr(m->GroupName);
        for (int j = 0; j < folders; ++j) {
            const QString& prefix = h.HouseFolderPage[j];
            if (page.startsWith(prefix) || group.startsWith(prefix))
                StrToFixed(m->PageDirectory, h.TextureFolder(h.HouseFolderName[j]));
        }
    }
}

// Finds a gradation value g for the pixel within the box and shifts all three channels by g - 128.
// The eight control values run clockwise from the top left corner: 0, 1, 2 along the top, 3 at the
// right middle, 4, 5, 6 along the bottom from right to left, and 7 at the left middle.
void TMeHous::GetGraduationPixel(int iPage, int iMinX, int iMinY, int iMaxX, int iMaxY, int iX, int iY, int& iR,
                                 int& iG, int& iB)
{
    if (iPage < 0 || iPage >= kHousePages) return;
    const TMfHouseState& h = *ModelHost;
    const int* c = h.HGradColor[iPage];
    // A box one pixel wide or high has an extent of 0, which would be a divisor below.
    int dx = iMaxX - iMinX;
    if (dx <= 0) dx = 1;
    int dy = iMaxY - iMinY;
    if (dy <= 0) dy = 1;
    const int x = iX - iMinX;
    const int y = iY - iMinY;
    int g = 0;
    if (h.HGradType[iPage] != 0) {
        const int sx = dx + 1;
        const int sy = dy + 1;
        int size, cx, cy;
        // The longer side is squeezed to the shorter, so the circle below becomes an ellipse in
        // the box. For a box of 201 by 101, x = 150 gives cx = 150 * 101 / 201 = 75.
        if (sx < sy) {
            size = sx;
            cx = x;
            cy = y * sx / sy;
        } else {
            size = sy;
            cx = x * sy / sx;
            cy = y;
        }
        const int r = size / 2;
        const float len = float(std::sqrt(double((cx - r) * (cx - r) + (cy - r) * (cy - r))));
        // Beyond the circle the outer value holds; inside, the value runs from c[0] at the centre
        // to c[6] at the rim. With r = 50 and len = 25 it is halfway between them.
        if (len > float(r)) {
            g = c[6];
        } else {
            const float f0 = r != 0 ? len / float(r) : 0.0f;
            const float f1 = 1.0f - f0;
            g = int(c[0] * f1 + c[6] * f0);
        }
    } else {
        // L grows from left to right and weights the right-hand value. At L = 25, values of 100
        // and 200 give (100 * 75 + 200 * 25) / 100 = 125.
        int L = x * 100 / dx;
        int R = 100 - L;
        const int T0 = y * 100 / dy;
        const int B0 = 100 - T0;
        const int dir = h.HGradDirection[iPage];
        if (dir == 0) {
            const int top = (c[0] * R + c[2] * L) / 100;
            const int bottom = (c[6] * R + c[4] * L) / 100;
            g = (top * B0 + bottom * T0) / 100;
        } else if (dir == 1) {
            // The box is split at its middle row, where values 7 and 3 apply, and T runs from 0
            // towards 100 in either half: with dy = 100, both y = 25 and y = 75 give T = 50.
            int upper, lower, T;
            if (y < dy / 2) {
                upper = (c[0] * R + c[2] * L) / 100;
                lower = (c[7] * R + c[3] * L) / 100;
                T = (y * 100 / dy) * 2;
            } else {
                upper = (c[7] * R + c[3] * L) / 100;
                lower = (c[6] * R + c[4] * L) / 100;
                T = ((y - dy / 2) * 100 / dy) * 2;
            }
            const int B = 100 - T;
            g = (upper * B + lower * T) / 100;
        } else {
            // The same split at the middle column, where values 1 and 5 apply; L and R are
            // recomputed for the half.
            int top, bottom;
            if (x < dx / 2) {
                L = (x * 100 / dx) * 2;
                R = 100 - L;
                top = (c[0] * R + c[1] * L) / 100;
                bottom = (c[6] * R + c[5] * L) / 100;
            } else {
                L = ((x - dx / 2) * 100 / dx) * 2;
                R = 100 - L;
                top = (c[1] * R + c[2] * L) / 100;
                bottom = (c[5] * R + c[4] * L) / 100;
            }
            g = (top * B0 + bottom * T0) / 100;
        }
    }
    // A g of 128 changes nothing. A channel of 120 with g = 200 becomes 192, while 220 would reach
    // 292 and stops at 255.
    iR = std::clamp(iR + g - 128, 0, 255);
    iG = std::clamp(iG + g - 128, 0, 255);
    iB = std::clamp(iB + g - 128, 0, 255);
}
