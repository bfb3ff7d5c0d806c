/*
 * Holds the rules for preparing a scene's web copy: picture sizes, permitted names and the
 * renaming of mesh pages. FitWebCanvas and EstimateWebCopySize share Canvas, so the estimate is
 * based on the same canvas the fit gives. Page names have the form "name@group";
 * ApplyFolderSuffixes sets the group from the panel's folders, and TranslatePageNames replaces it
 * with its English form. Both change the TMf passed in directly.
 */
#include "webupload/WebCopyRules.h"

#include "mainwindow/Main.h"
#include "platform/Strings.h"

#include <algorithm>

namespace {

// The 4:3 canvas fitted into 1600 x 1200, in 64-bit integers so that any
// header value stays defined.
void Canvas(std::int64_t w, std::int64_t h, std::int64_t& newW, std::int64_t& newH)
{
    newW = w;
    newH = h;
    // The canvas only grows here, so the whole picture fits in it: 1920 x 1080 becomes 1920 x
    // 1440. Both tests use the original sides.
    if (w < h * 4 / 3) newW = h * 4 / 3;
    if (h < w * 3 / 4) newH = w * 3 / 4;
    // The larger side sets the scale: 1920 x 1440 becomes 1600 x 1200.
    if (newW > 1600 || newH > 1200) {
        if (newW > newH) {
            newH = newH * 1600 / newW;
            newW = 1600;
        } else {
            newW = newW * 1200 / newH;
            newH = 1200;
        }
    }
}

QString BeforeLastAt(const QString& name)
{
    const int at = name.lastIndexOf(u'@');
    return at < 0 ? name : name.left(at);
}

}  // namespace

WebCanvasFit FitWebCanvas(int orgWidth, int orgHeight)
{
    WebCanvasFit fit{orgWidth, orgHeight, orgWidth, orgHeight};
    // Sizes of zero or below come back unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (orgWidth <= 0 || orgHeight <= 0) return fit;
    std::int64_t newW = 0, newH = 0;
    Canvas(orgWidth, orgHeight, newW, newH);
    std::int64_t tmpW = orgWidth, tmpH = orgHeight;
    // The picture is scaled inside the canvas with its own proportions: 1920 x 1080 becomes 1600 x
    // 900 on a 1600 x 1200 canvas.
    if (orgWidth > 1600) {
        tmpH = std::int64_t(orgHeight) * newW / orgWidth;
        tmpW = 1600;
    }
    // Starts again from the original size, so the two steps do not add up: 2000 x 3000 is first
    // 1600 x 2400, then 800 x 1200.
    if (tmpH > 1200) {
        tmpW = std::int64_t(orgWidth) * newH / orgHeight;
        tmpH = 1200;
    }
    fit.newWidth = int(newW);
    fit.newHeight = int(newH);
    fit.tmpWidth = int(tmpW);
    fit.tmpHeight = int(tmpH);
    return fit;
}

std::int64_t EstimateWebCopySize(std::int64_t size, int w, int h)
{
    if (w <= 0 || h <= 0) return size;
    std::int64_t newW = 0, newH = 0;
    Canvas(w, h, newW, newH);
    if (newW <= 0 || newH <= 0) return size;
    // Scales by area, counting the canvas and not just the picture. For 1920 x 1080 the ratio is
    // 2073600 / 1920000 = 1.08, so 1080000 bytes are estimated as 1000000.
    const double ratio = double(std::int64_t(w) * h) / double(newW * newH);
    return std::int64_t(double(size) / ratio);
}

bool IsWebCopyName(const QString& name)
{
    if (name.isEmpty()) return false;
    // Compared by code ranges, so full-width digits and accented letters are refused.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
    });
}

// Items are "English,Japanese", and the first one whose second field equals name wins. With
// "oak,N1" and "misc,all", N1 gives "oak" and N2 gives "misc" with fromAll set.
QString MatchTextureName(const QStringList& items, const QString& name, bool& matched, bool& fromAll)
{
    matched = false;
    fromAll = false;
    QString english;
    for (const QString& item : items) {
        const QStringList fields = item.split(u',');
        if (fields.size() < 2 || fields.at(1) != name) continue;
        english = fields.at(0);
        matched = true;
        break;
    }
    // A match with an empty English name also falls through to the "all" item, so matched and
    // fromAll can both be true.
    if (!english.isEmpty()) return english;
    for (const QString& item : items) {
        const QStringList fields = item.split(u',');
        if (fields.size() < 2 || fields.at(1) != QLatin1String("all")) continue;
        fromAll = true;
        return fields.at(0);
    }
    return english;
}

void ApplyFolderSuffixes(TMf& mf)
{
    QString group;
    bool inFolder = false;
    const int rows = std::clamp(mf.MeshPanelCnt, 0, kMaxMeshPanelRows);
    for (int r = 0; r < rows; ++r) {
        const TMf::MESHPANELTABLE& row = mf.MeshPanelTable[r];
        if (row.Kind == 2) {
            const QString folder = FixedToStr(row.FolderName);
            const int at = folder.lastIndexOf(u'@');
            // A folder without "@" gives an empty group, and the pages under it keep their names.
            group = at < 0 ? QString() : folder.mid(at + 1);
            inFolder = true;
        } else if (inFolder && row.Kind == 1) {
            // The index is checked against both the page count and the array size before Mesh is
            // read.
            if (group.isEmpty() || row.Front < 0 || row.Front >= mf.MeshPageCnt || row.Front >= kMaxMeshPages ||
                !mf.Mesh[row.Front])
                continue;
            TMf::MESH& mesh = *mf.Mesh[row.Front];
            // An existing suffix is replaced, not added to: under folder "F@wood", page "P@old"
            // becomes "P@wood".
            StrToFixed(mesh.OriginalPageName, BeforeLastAt(FixedToStr(mesh.OriginalPageName)) + u'@' + group);
        } else if (inFolder) {
            // The first row of another kind closes the folder, so later page rows are left alone
            // until a new folder row.
            inFolder = false;
        }
    }
}

void TranslatePageNames(TMf& mf, const std::function<QString(const QString&)>& english,
                        const std::function<void(int mesh, const QString& name)>& logChange)
{
    for (int i = 0; i < mf.MeshPageCnt && i < kMaxMeshPages; ++i) {
        if (!mf.Mesh[i]) continue;
        TMf::MESH& mesh = *mf.Mesh[i];
        const QString page = FixedToStr(mesh.OriginalPageName);
        const QStringList fields = page.split(u'@');
        QString name_en;
        // Only the part after the first "@" is translated; the name before it stays, and further
        // parts are dropped. english must be callable, while logChange may be empty.
        if (fields.size() >= 2) {
            name_en = english(fields.at(1));
            StrToFixed(mesh.OriginalPageName, fields.at(0) + u'@' + name_en);
            if (logChange) logChange(i, FixedToStr(mesh.OriginalPageName));
        } else {
            // Without "@" the whole name is translated, but only EnglishPageName receives the
            // result.
            name_en = english(page);
            StrToFixed(mesh.OriginalPageName, fields.at(0));
        }
        StrToFixed(mesh.EnglishPageName, name_en);
    }
}

QString DescriptionItemName(const QString& originalPageName, const QString& groupName)
{
    // The group name takes precedence when there is one; "chair@wood" gives "chair".
    return BeforeLastAt(groupName.isEmpty() ? originalPageName : groupName);
}
