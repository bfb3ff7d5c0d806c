/*
 * Writes the palette to disk as small single-colour JPEGs with a material record each, and reports
 * the outcome to the user. ExportPaletteColours goes group by group: it checks the name, empties
 * and remakes the group's folder, then writes the enabled cells page by page. Trouble in one group
 * is recorded in the report and does not stop the next. The button handler turns that report into
 * one closing message, where skipped names are mentioned but only failures make the export
 * unsuccessful.
 */
#include "catalogue/PaletteExport.h"

#include "catalogue/ColSet.h"
#include "catalogue/ColorModels.h"
#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "files/TextureDirectory.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Jpeg.h"
#include "platform/Paths.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kSwatchSize = 50;

// Fills the rows in blue, green, red byte order. Rows are stride bytes apart, which may exceed the
// 150 bytes of pixels; any padding stays zero.
bool WriteSwatch(const QString& path, TColor color)
{
    const int stride = BgrRowStride(kSwatchSize);
    std::vector<std::uint8_t> bits(std::size_t(stride) * kSwatchSize, 0);
    for (int y = 0; y < kSwatchSize; ++y) {
        std::uint8_t* row = bits.data() + std::size_t(y) * stride;
        for (int x = 0; x < kSwatchSize; ++x) {
            row[x * 3 + 0] = std::uint8_t(colormodel::BlueOf(color));
            row[x * 3 + 1] = std::uint8_t(colormodel::GreenOf(color));
            row[x * 3 + 2] = std::uint8_t(colormodel::RedOf(color));
        }
    }
    return JpegSaveFile(path, bits.data(), kSwatchSize, kSwatchSize, stride);
}

// The pointer belongs to the string passed in, so it is good only while that string lives and is
// not changed.
const char16_t* Text(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

}  // namespace

bool IsPaletteGroupFolderName(const QString& name)
{
    if (name.isEmpty()) return false;
    // Names such as "." and ".." would lead to the palette folder itself or its parent, and the
    // export deletes the folder a name leads to. ".a" passes, since one other character is enough.
    bool onlyDotsAndBlanks = true;
    for (QChar c : name) {
        if (c != u'.' && !c.isSpace()) onlyDotsAndBlanks = false;
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c)) return false;
    }
    return !onlyDotsAndBlanks;
}

PaletteExportReport ExportPaletteColours(const QString& programFolder, int windowsLanguage,
                                         const char16_t (&names)[kPaletteGroups][30],
                                         const TMfPaletteState::SELCOL (&pages)[kPaletteGroups][kPalettePages],
                                         TForm* owner, const std::function<void(const QString&)>& log)
{
    PaletteExportReport report;
    const QString paletteFolder = programFolder + TextureRootName(windowsLanguage) + QStringLiteral("カラーパレット");
    for (int g = 0; g < kPaletteGroups; ++g) {
        ForceDirectories(paletteFolder);
        // Reads up to the terminating zero, so each name must have one within its 30 units.
        const QString name = QString::fromUtf16(names[g]);
        // This has to come before the deletion below, which acts on the path built from the name.
        if (!IsPaletteGroupFolderName(name)) {
            report.SkippedGroups << name;
            log(QStringLiteral("ColSetForm skipped group name=%1").arg(name));
            continue;
        }
        const QString groupFolder = JoinPath(paletteFolder, name);
        // Runs even when the group has no enabled cell, so such a group ends up with an empty
        // folder.
        PFileCom->DeleteDirectory(groupFolder);
        CreateDir(groupFolder);
        // Existence decides, not the result of CreateDir: a folder that survived the deletion is
        // still used.
        if (!DirectoryExists(groupFolder)) {
            ++report.Failures;
            continue;
        }
        for (int p = 0; p < kPalettePages; ++p) {
            const TMfPaletteState::SELCOL& page = pages[g][p];
            const int n = p + 1;
            bool any = false;
            for (bool e : page.Enable) any = any || e;
            // Pages without an enabled cell get no folder, yet numbering follows the position:
            // cell index 2 of page index 4 becomes P005/5_3.jpg even if earlier pages are empty.
            if (!any) continue;
            const QString pageFolder = groupFolder + QString::asprintf("/P%03d", n);
            // A failed creation is tolerated when the folder is already there. Otherwise the cell
            // loop is skipped and the group ends below.
            bool broken = !CreateDir(pageFolder) && !DirectoryExists(pageFolder);
            for (int c = 0; c < kPaletteCells && !broken; ++c) {
                if (!page.Enable[c]) continue;
                const QString jpegName = pageFolder + QString::asprintf("/%d_%d.jpg", n, c + 1);
                log(QStringLiteral("wcJpegName=%1").arg(jpegName));
                if (!WriteSwatch(jpegName, page.Color[c])) {
                    broken = true;
                    break;
                }
                ++report.Images;
                // A record that fails does not end the group. Its picture is already counted, so
                // one cell can add to both Images and Failures.
                if (!PFileAc->SaveMatSize(owner, jpegName, true, TFileAc::kDefaultMatSize, 0, Text(page.Name[c]),
                                          Text(page.Mark[c]), Text(page.Info[c]), u"", u""))
                    ++report.Failures;
            }
            if (broken) {
                // The rest of this group is not written; the other groups are.
                log(QStringLiteral("ColSetForm CreateDirectory例外"));
                // Counted once for the failing page and all pages after it, so Failures is not a
                // count of missing pictures.
                ++report.Failures;
                break;
            }
        }
    }
    return report;
}

void TColSetForm::DataOutputBtnClick(TObject*)
{
    {
        TWaitCursor wait;
        const PaletteExportReport report = ExportPaletteColours(
            FixedToStr(Mf->TolvexJExePath), Mf->WindowsLanguage, GroupName, SelCol, this,
            [](const QString& line) { Mf->DebugString(line); });
        // Groups whose name cannot be a folder are left out of a finished
        // export; a group that could not be written makes it a failure.
        QString skipped;
        // The list of skipped names is appended to either message; on success it also changes the
        // icon.
        if (!report.SkippedGroups.isEmpty()) {
            QStringList quoted;
            for (const QString& name : report.SkippedGroups) quoted << QStringLiteral("「%1」").arg(name);
            skipped = QStringLiteral("\nフォルダ名に使えないため書き出さなかったグループ：") + quoted.join(u'、');
        }
        if (report.Failures == 0) {
            // A plain completion carries the warning icon; one that names
            // the groups left out informs.
            const UINT icon = skipped.isEmpty() ? MB_ICONWARNING : MB_ICONINFORMATION;
            MessageBox(this, QStringLiteral("データ書き出しが正常に終了しました。") + skipped,
                       QStringLiteral("カラー編集"), MB_OK | icon | MB_TOPMOST);
        } else {
            const QString text = QStringLiteral("データ書き出しは正常に終了しませんでした。") +
                                 QStringLiteral("\n書き出せなかったもの：%1 件").arg(report.Failures) + skipped;
            MessageBox(this, text, QStringLiteral("カラー編集"), MB_OK | MB_ICONERROR | MB_TOPMOST);
        }
    }
    DummyEdit->SetFocus();
}
