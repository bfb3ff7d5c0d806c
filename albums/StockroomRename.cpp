/*
 * Lets the user edit a folder's name and the names of its scenes, renames the scene files and
 * leaves the folder itself to the caller. The caller sets RenameName and RenameFullPath before
 * showing the form. FormShow then fills the rows: ListBox1 keeps the old names and QvaFileEdit the
 * edited ones, matched by index. OKBtnClick checks everything before it renames the first file,
 * and hands the new folder name back in RenameName.
 */
#include "albums/StockroomRename.h"

#include "albums/AlbumOrder.h"
#include "albums/FolderCreate.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QSet>
#include <QShowEvent>

#include <cerrno>

TStockroomRenameForm* StockroomRenameForm = nullptr;

namespace {

constexpr int kRowHeight = 24;
constexpr int kShellPathMax = 258;
constexpr int kSearchPatternMax = 259;
// Every file the program keeps beside a scene under the scene's own name:
// the scene, its companion image, patterns, estimate areas and items, page
// names, house structure and thumbnail cache.
const char16_t* const kSceneExtensions[] = {u".qva", u".bme", u".ptl", u".are", u".esi", u".uni", u".QSI", u".PXW"};

// The file name without its extension (from the last dot on).
QString WithoutExtension(const QString& name)
{
    // Cuts at the last dot only, so "plan.v2.qva" gives "plan.v2".
    const int dot = int(name.lastIndexOf(u'.'));
    return dot < 0 ? name : name.left(dot);
}

// The folder part of a path, with its trailing separator.
QString ParentOf(const QString& path)
{
    // "a/b/c" gives "a/b/". The path must not end in a separator, or the folder itself would be
    // returned.
    return path.left(path.lastIndexOf(kPathSeparator) + 1);
}

// True when path exists as something other than the file `self` (a rename
// that only changes the case of a name finds itself).
bool TakenByOther(const QString& path, const QString& self)
{
    QString found;
    if (!ResolveExisting(path, found)) return false;
    QString own;
    // When self does not exist, whatever was found counts as another file.
    return !(ResolveExisting(self, own) && own == found);
}

}  // namespace

TStockroomRenameForm::TStockroomRenameForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("StockroomRenameForm"));
    SetCaption(QStringLiteral("名前変更"));
    SetClientWidth(446);
    SetClientHeight(417);
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});
    Label1 = new TLabel(this, QStringLiteral("フォルダ名："));
    Label1->SetBounds(16, 22, 66, 16);
    FolderEdit = new TEdit(this);
    FolderEdit->SetBounds(83, 16, 337, 20);
    Label2 = new TLabel(this, QStringLiteral("Ｑｖａデータ名："));
    Label2->SetBounds(40, 64, 86, 16);
    QvaScrollBox = new TScrollBox(this);
    QvaScrollBox->SetBounds(126, 59, 294, 302);
    QvaScrollBox->SetHorzScrollBarVisible(false);
    QvaScrollBox->SetVertScrollBarTracking(true);
    // Holds the starting focus; its area lies inside that of the OK button made next.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(126, 384, 51, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(116, 378, 93, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TStockroomRenameForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(216, 378, 93, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    // Stays hidden: it is the store of the old scene names, not a list for the user.
    ListBox1 = new TListBox(this);
    ListBox1->Hide();
}

void TStockroomRenameForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Running FormShow again when the window system restores the window would overwrite names
    // already typed.
    if (!event->spontaneous()) FormShow(this);
}

void TStockroomRenameForm::FormShow(TObject*)
{
    for (int i = 0; i < kRenameSceneRows; ++i) {
        if (QvaFileEdit[i]) continue;
        QvaFileEdit[i] = new TEdit(QvaScrollBox->Content());
        QvaFileEdit[i]->SetBounds(0, 0, 270, kRowHeight);
        QvaFileEdit[i]->Tag = i;
        QvaFileEdit[i]->Hide();
    }
    FolderEdit->SetText(RenameName);
    DisplayQvaPanel();
    DummyEdit->SetFocus();
}

// Lists the folder's scenes and puts one name without extension in each row. Row m of QvaFileEdit
// and string m of ListBox1 must stay the same scene, since OKBtnClick pairs them by index.
void TStockroomRenameForm::DisplayQvaPanel()
{
    for (int i = 0; i < QvaFileCnt; ++i) QvaFileEdit[i]->Hide();
    QvaFileCnt = 0;
    ListBox1->Clear();
    // The 6 leaves room for a separator and the five characters of "*.qva", so a folder path of
    // 253 characters is the longest listed.
    if (RenameFullPath.size() + 6 > kSearchPatternMax) {
        MessageBox(this, QStringLiteral("フォルダのパスが長すぎるため一覧できません。\n%1").arg(RenameFullPath),
                   Caption(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
        QvaScrollBox->FitContent();
        return;
    }
    // Only scenes the album can read.
    QStringList names;
    for (const FileEntry& e : ListFolder(RenameFullPath, QStringLiteral("*.qva"), EntryKind::Files)) {
        if (e.hidden) continue;
        if (Mf && !Mf->CheckAlbumImage(e.path)) continue;
        names << e.name;
    }
    // Alphabetical, then by the "@" keys.
    const std::vector<AtNameEntry> ordered = OrderAtNames(names, AtNameKind::File);
    for (const AtNameEntry& e : ordered) ListBox1->Add(WithoutExtension(e.name));
    // Rows beyond the dialog's rows are not offered.
    QvaFileCnt = std::min(ListBox1->Count(), kRenameSceneRows);
    for (int m = 0; m < QvaFileCnt; ++m) {
        QvaFileEdit[m]->SetTop(m * kRowHeight);
        QvaFileEdit[m]->SetText(ListBox1->Strings(m));
        QvaFileEdit[m]->Show();
    }
    QvaScrollBox->FitContent();
}

// Tells the reason and sets the result back to mrNone, because the OK button carries mrOk and
// would otherwise close the dialog.
void TStockroomRenameForm::Refuse(const QString& text)
{
    MessageBox(this, text, Caption(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
    SetModalResult(mrNone);
}

void TStockroomRenameForm::OKBtnClick(TObject*)
{
    const int language = Mf ? Mf->WindowsLanguage : 0;
    // Languages other than 1 and 2 get the message for 0.
    const QString forbidden = ForbiddenNameCharMessage(language == 1 || language == 2 ? language : 0);
    // The folder name.
    const QString folderName = FolderEdit->Text();
    if (!IsAcceptableFileName(folderName)) {
        Refuse(QStringLiteral("フォルダ名が正しくありません。\n") + forbidden);
        return;
    }
    const QString parent = ParentOf(RenameFullPath);
    const QString newFolder = parent + folderName;
    if (newFolder.size() > kShellPathMax) {
        Refuse(QStringLiteral("フォルダ名が長すぎます。\n%1").arg(folderName));
        return;
    }
    // An unchanged name skips the test; a change of case alone passes it, since the folder then
    // finds itself.
    if (newFolder != RenameFullPath && TakenByOther(newFolder, RenameFullPath)) {
        Refuse(QStringLiteral("同じ名前のフォルダがあります。\n%1").arg(folderName));
        return;
    }
    // Every scene row: its name, then a clash with another row or a file.
    QSet<QString> finalNames;
    // Unchanged rows count too, so giving a scene the name of its neighbour is caught here. Names
    // are compared case-folded: "Plan" and "plan" clash.
    for (int i = 0; i < QvaFileCnt; ++i) {
        const QString text = QvaFileEdit[i]->Text();
        if (!finalNames.contains(text.toCaseFolded())) {
            finalNames.insert(text.toCaseFolded());
            continue;
        }
        Refuse(QStringLiteral("同じ名前のデータがあります。\n%1").arg(text));
        return;
    }
    // Tests each changed row against the disk as it is now. Swapping two names, A to B and B to A,
    // passes the duplicate test above but is refused here, because B.qva still exists when A is
    // checked.
    for (int i = 0; i < QvaFileCnt; ++i) {
        const QString text = QvaFileEdit[i]->Text();
        const QString old = ListBox1->Strings(i);
        if (text == old) continue;
        if (!IsAcceptableFileName(text)) {
            Refuse(QStringLiteral("データ名が正しくありません。\n") + forbidden);
            return;
        }
        for (const char16_t* ext : kSceneExtensions) {
            const QString from = JoinPath(RenameFullPath, old + QString::fromUtf16(ext));
            const QString to = JoinPath(RenameFullPath, text + QString::fromUtf16(ext));
            // A file already under the new name would join the renamed
            // scene, whether or not this scene has that companion.
            if (TakenByOther(to, from)) {
                Refuse(QStringLiteral("同じ名前のファイルがあります。\n%1").arg(text + QString::fromUtf16(ext)));
                return;
            }
            // A companion that is missing will not be renamed, so the length of its new path does
            // not matter.
            if (!FileExists(from)) continue;
            if (to.size() > kShellPathMax) {
                Refuse(QStringLiteral("データ名が長すぎます。\n%1").arg(text));
                return;
            }
        }
    }
    // Set after the last check, so a refused entry does not reach the caller.
    RenameName = folderName;
    // A pass of its own, so that no file is renamed while a later row could still be refused. The
    // paths use the old folder name, which is still valid at this point.
    for (int i = 0; i < QvaFileCnt; ++i) {
        const QString text = QvaFileEdit[i]->Text();
        const QString old = ListBox1->Strings(i);
        if (text == old) continue;
        for (const char16_t* ext : kSceneExtensions) {
            const QString from = JoinPath(RenameFullPath, old + QString::fromUtf16(ext));
            if (!FileExists(from)) continue;
            LocalSHFileOperation(from, JoinPath(RenameFullPath, text + QString::fromUtf16(ext)));
        }
    }
}

// Renames one file. A failure is logged with errno, or with 1 when none was set, and told to the
// user.
bool TStockroomRenameForm::LocalSHFileOperation(const QString& oldPath, const QString& newPath)
{
    errno = 0;
    if (RenameFile(oldPath, newPath)) return true;
    const int code = errno > 0 ? errno : 1;
    if (Mf) Mf->DebugString(QStringLiteral(" LocalSHFileOperation=%1,%2,%3").arg(oldPath, newPath).arg(code));
    MessageBox(this, QStringLiteral("ファイルの名前を変更できませんでした。\n%1").arg(oldPath), Caption(),
               MB_OK | MB_ICONWARNING | MB_TOPMOST);
    return false;
}
