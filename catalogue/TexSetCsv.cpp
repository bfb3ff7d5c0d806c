// "index.csv": the material records of a folder's textures written to and
// read from one text file in the code page, optionally folder by folder
// below the chosen one.

#include "catalogue/TexSet.h"

#include "catalogue/TexSetLogic.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace {

// A text of up to 100 characters plus its closing zero. ParseCsvRow cuts imported texts at the
// same 100, so the two limits belong together.
constexpr int kRecordChars = 101;
constexpr int kCsvLineUnits = 1280;  // 1,279 characters of a line at a time

// Borrows the string's own buffer, so the result is valid only while s lives unchanged. In the
// import the row outlives the call that uses the pointers.
const char16_t* Text(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// The root folder already ends in "/", so it gives "/index.csv" and not "//index.csv".
QString CsvPath(const QString& folder)
{
    return folder.endsWith(u'/') ? folder + QStringLiteral("index.csv") : folder + QStringLiteral("/index.csv");
}

void Log(const QString& line)
{
    if (Mf) Mf->DebugString(line);
}

// The extension is compared in upper case, so "Oak.Jpg" counts; ".jpeg" does not.
bool IsTexturePicture(const QString& name)
{
    const QString ext = ExtractFileExt(name).toUpper();
    return ext == QStringLiteral(".BMP") || ext == QStringLiteral(".JPG");
}

// The visible sub-folders of a folder in listing order; links to folders are
// not entered, so a link cannot lead the walk in a circle.
QStringList SubFolders(const QString& folder)
{
    QStringList out;
    for (const FileEntry& e : ListFolder(folder, QStringLiteral("*"), EntryKind::Folders))
        if (!e.hidden && !e.isSymLink && e.name != QStringLiteral(".") && e.name != QStringLiteral(".."))
            out << e.path;
    return out;
}

}  // namespace

QString TTexSetForm::CurrentCsvFolder() const { return DirectoryListBox->Directory(); }

// Writes the header, then one line per visible picture, and calls itself for a sub-folder as the
// listing reaches it. The parent's file is still open during that call; each call has its own
// TextFile, while report is shared and adds up over the whole walk. A folder whose file cannot be
// opened counts as one failure and returns before its listing, so the folders below it are not
// visited either.
void TTexSetForm::ExportGetFolderName(UnicodeString usLine, bool bDirect, CsvReport& report)
{
    TWaitCursor wait;
    const QString csvName = CsvPath(usLine);
    Log(QStringLiteral("usCsvname=%1").arg(csvName));
    // A read-only "index.csv" from an earlier run would refuse to be opened for writing, so the
    // flag is cleared first.
    if (FileExists(csvName) && FileIsReadOnly(csvName)) FileSetReadOnly(csvName, false);
    TextFile out;
    if (!out.OpenWrite(ResolvePath(csvName))) {
        Log(QStringLiteral("%1 にＣＳＶファイルをエクスポートできませんでした。").arg(usLine));
        ++report.Failures;
        return;
    }
    bool ok = out.WriteLine(texset::CsvHeader());
    int lines = 0;
    // The "index.csv" just created may appear in this listing; the picture test below drops it
    // along with other files.
    for (const FileEntry& e : ListFolder(usLine, QStringLiteral("*"), EntryKind::All)) {
        if (e.hidden || e.name == QStringLiteral(".") || e.name == QStringLiteral("..")) continue;
        if (e.isDirectory) {
            if (bDirect && !e.isSymLink) ExportGetFolderName(e.path, true, report);
            continue;
        }
        if (!IsTexturePicture(e.name)) continue;
        int size = TFileAc::kDefaultMatSize, direct = 0;
        // Zeroed, so a buffer that the load leaves untouched reads as an empty text.
        char16_t corp[kRecordChars] = {}, name[kRecordChars] = {}, mark[kRecordChars] = {},
                 pric[kRecordChars] = {}, info[kRecordChars] = {};
        PFileAc->LoadMatSize(e.path, kRecordChars, size, direct, corp, name, mark, pric, info);
        // WriteLine stands left of && so that it still runs after an earlier failure, while ok,
        // once false, stays false. The columns run name, number, information, maker, price, which
        // is not the order in which LoadMatSize fills the buffers.
        ok = out.WriteLine(texset::CsvLine(e.name, size, direct, QString::fromUtf16(name), QString::fromUtf16(mark),
                                           QString::fromUtf16(info), QString::fromUtf16(corp),
                                           QString::fromUtf16(pric))) &&
             ok;
        ++lines;
    }
    // Close also stands on the left, so the file is closed whatever ok holds and before it may be
    // deleted below.
    ok = out.Close() && ok;
    // A folder without pictures keeps no "index.csv", not even one that was there before. It
    // counts neither as written nor as failed, even if the header could not be written.
    if (lines == 0) {
        DeleteFile(ResolvePath(csvName));
        return;
    }
    if (!ok) {
        Log(QStringLiteral("%1 にＣＳＶファイルをエクスポートできませんでした。").arg(usLine));
        ++report.Failures;
        return;
    }
    ++report.Files;
}

// Applies the rows of this folder's "index.csv" to the pictures beside it, then goes down into the
// sub-folders. A row that cannot be used is counted in Skipped and reading goes on, so one bad
// line does not stop the import. Rows saved before a bad one stay saved.
void TTexSetForm::ImportGetFolderName(UnicodeString usLine, bool bDirect, CsvReport& report)
{
    TWaitCursor wait;
    const QString csvName = CsvPath(usLine);
    if (FileExists(csvName)) {
        Log(QStringLiteral("usCsvname=%1").arg(csvName));
        if (FileIsReadOnly(csvName)) FileSetReadOnly(csvName, false);
        TextFile in;
        if (in.OpenRead(csvName)) {
            ++report.Files;
            QString line;
            bool first = true;
            while (in.ReadLine(line, kCsvLineUnits)) {
                // The first line is passed over unread, whatever it holds. A file without the
                // header line would lose its first record here.
                if (first) {
                    first = false;
                    continue;
                }
                while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
                // A blank line is neither applied nor counted as skipped.
                if (line.isEmpty()) continue;
                texset::CsvRow row;
                if (texset::ParseCsvRow(line, row) != texset::CsvRowResult::Ok) {
                    ++report.Skipped;
                    continue;
                }
                // ParseCsvRow has refused names with a separator or a colon, so the path names an
                // entry of usLine itself.
                const QString path = JoinPath(usLine, row.FileName);
                if (!FileExists(path)) {
                    ++report.Skipped;
                    continue;
                }
                // SaveMatSize takes maker, name, number, price, information, unlike the column
                // order of the file; all five are texts, so a swap would compile unnoticed.
                if (PFileAc->SaveMatSize(this, ResolvePath(path), true, row.Size, row.Direct, Text(row.Maker),
                                         Text(row.Name), Text(row.Number), Text(row.Price), Text(row.Info)))
                    ++report.Applied;
                else
                    ++report.Skipped;
            }
            in.Close();
        }
    }
    // Stands outside the file test, so a folder without "index.csv" still has its sub-folders
    // searched.
    if (bDirect)
        for (const QString& sub : SubFolders(usLine)) ImportGetFolderName(sub, true, report);
}

namespace {

// The folder of a question: the program folder cut off in front.
QString ShortFolder(const QString& folder)
{
    const QString program = Mf ? FixedToStr(Mf->TolvexJExePath) : QString();
    if (!program.isEmpty() && folder.startsWith(program)) return folder.mid(program.size());
    return folder;
}

}  // namespace

// Asks first and does nothing unless the answer is yes. A message follows only when some folder
// failed; a full success ends silently.
void TTexSetForm::CsvExportBtnClick(TObject*)
{
    const QString folder = CurrentCsvFolder();
    const bool all = AllFolderCheckBox->Checked();
    // The Chinese question is chosen before the check box is looked at, so its wording is the same
    // with and without sub-folders; the export itself still follows the box.
    const bool chinese = Mf && Mf->WindowsLanguage == 2;
    QString question =
        chinese ? QString(QStringLiteral("将 %1 的 原材信息输出到CSV文件\n，确定吗？"))
        : all   ? QString(QStringLiteral("%1 フォルダ以降のサブフォルダも含めて\n一括でテクスチャ情報をＣＳＶファイルへエクスポートします。\nよろしいですか？"))
                : QString(QStringLiteral("%1 テクスチャ情報をＣＳＶファイルへエクスポートします。\nよろしいですか？"));
    if (MessageBox(this, question.arg(ShortFolder(folder)), QStringLiteral("エクスポート"),
                   MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
        return;
    CsvReport report;
    ExportGetFolderName(folder, all, report);
    if (report.Failures > 0)
        MessageBox(this,
                   QStringLiteral("ＣＳＶファイルをエクスポートできなかったフォルダがあります（%1 件）。")
                       .arg(report.Failures),
                   QStringLiteral("エクスポート"), MB_OK | MB_ICONERROR | MB_TOPMOST);
    DummyEdit->SetFocus();
}

// Unlike the export, this ends with a message in each confirmed case, giving the applied and
// skipped rows. One skipped row is enough to turn the icon into a warning.
void TTexSetForm::CsvInportBtnClick(TObject*)
{
    const QString folder = CurrentCsvFolder();
    const bool all = AllFolderCheckBox->Checked();
    const bool chinese = Mf && Mf->WindowsLanguage == 2;
    QString question =
        chinese ? QString(QStringLiteral("将CSV文件导入到 %1 的原材信息中\n，更新当前的设定条件。确定吗？"))
        : all   ? QString(QStringLiteral("%1 フォルダ以降のサブフォルダも含めて\n一括でＣＳＶファイルからテクスチャ情報をインポートします。\n現在の条件設定と置き換えます。よろしいですか？"))
                : QString(QStringLiteral("ＣＳＶファイルから %1 のテクスチャ情報へインポートします。\n現在の条件設定と置き換えます。よろしいですか？"));
    if (MessageBox(this, question.arg(ShortFolder(folder)), QStringLiteral("インポート"),
                   MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
        return;
    CsvReport report;
    ImportGetFolderName(folder, all, report);
    MessageBox(this,
               QStringLiteral("インポートしました。\n反映した行：%1　飛ばした行：%2").arg(report.Applied).arg(report.Skipped),
               QStringLiteral("インポート"),
               MB_OK | (report.Skipped > 0 ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_TOPMOST);
    DummyEdit->SetFocus();
}
