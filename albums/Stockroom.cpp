/*
 * Shows two columns of folder rows, each filled from a fresh disk listing, and acts on the one
 * selected row. A press on a row goes to SelectRow, which records the row index and the active
 * side and arms the buttons. An armed button turns that index back into a folder name, gets its
 * paths from StockroomChildPath and changes the disk. After a change the columns it touches are
 * listed again and the index goes back to -1, since the same index may now mean another folder.
 * FormShow has to run first, because it makes the rows and sets the starting state.
 */
#include "albums/Stockroom.h"

#include "albums/AlbumOrder.h"
#include "albums/FolderCreate.h"
#include "albums/StockroomPaths.h"
#include "albums/StockroomRename.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QShowEvent>

#include <cerrno>

// RunStockroomForm makes a form of its own and leaves this pointer untouched.
TStockroomForm* StockroomForm = nullptr;

namespace {

constexpr TColor kChosenCaption = 0xAC6800;
constexpr int kRowWidth = 190;
constexpr int kRowHeight = 32;
// Both limits count QChar units, as QString::size() does. This one bounds the path of a folder to
// rename or delete, the next one the folder path that ListColumn reads.
constexpr int kShellPathMax = 258;
constexpr int kSearchPatternMax = 259;

const QString& ManagerCaption()
{
    static const QString caption = QStringLiteral("フォルダバックアップ画面");
    return caption;
}

// Makes a hidden image that serves as a stock of one button look; SetAction later gives its
// picture to a visible button. Without a main window the picture stays empty.
TImage* Holder(TStockroomForm* form, const char* name)
{
    auto* image = new TImage(form);
    image->SetBounds(0, 0, 188, 41);
    image->Hide();
    if (Mf) image->Picture()->Bitmap()->SetImage(Mf->AssetPicture(QString::fromLatin1(name)));
    return image;
}

// Makes a visible button at the size of the holders, 188 by 41. It has no picture until FormShow
// calls SetAction.
TImage* Action(TStockroomForm* form, int top)
{
    auto* image = new TImage(form);
    image->SetBounds(232, top, 188, 41);
    return image;
}

TScrollBox* Column(TStockroomForm* form, int left)
{
    auto* box = new TScrollBox(form);
    box->SetBounds(left, 40, 212, 644);
    box->SetHorzScrollBarVisible(false);
    box->SetVertScrollBarTracking(true);
    return box;
}

}  // namespace

// Lays out the controls and connects the buttons without reading the disk; rows and lists wait for
// FormShow.
TStockroomForm::TStockroomForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("StockroomForm"));
    SetCaption(ManagerCaption());
    SetClientWidth(653);
    SetClientHeight(750);
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});
    auto* working = new TLabel(this, QStringLiteral("提案"));
    working->SetBounds(5, 16, 212, 20);
    working->setAlignment(Qt::AlignCenter);
    auto* backup = new TLabel(this, QStringLiteral("倉庫"));
    backup->SetBounds(436, 16, 212, 20);
    backup->setAlignment(Qt::AlignCenter);
    WorkingScrollBox = Column(this, 5);
    BackupScrollBox = Column(this, 436);
    Working2BackupUpBtn = Holder(this, "Working2BackupUpBtn");
    Working2BackupDownBtn = Holder(this, "Working2BackupDownBtn");
    Backup2WorkingUpBtn = Holder(this, "Backup2WorkingUpBtn");
    Backup2WorkingDownBtn = Holder(this, "Backup2WorkingDownBtn");
    RenameUpBtn = Holder(this, "RenameUpBtn");
    RenameDownBtn = Holder(this, "RenameDownBtn");
    DeleteUpBtn = Holder(this, "DeleteUpBtn");
    DeleteDownBtn = Holder(this, "DeleteDownBtn");
    Working2BackupBtn = Action(this, 248);
    Backup2WorkingBtn = Action(this, 344);
    RenameBtn = Action(this, 556);
    DeleteBtn = Action(this, 628);
    Working2BackupBtn->OnMouseDown = std::bind_front(&TStockroomForm::Working2BackupBtnMouseDown, this);
    Backup2WorkingBtn->OnMouseDown = std::bind_front(&TStockroomForm::Backup2WorkingBtnMouseDown, this);
    RenameBtn->OnMouseDown = std::bind_front(&TStockroomForm::RenameBtnMouseDown, this);
    DeleteBtn->OnMouseDown = std::bind_front(&TStockroomForm::DeleteBtnMouseDown, this);
    // Gets the focus at the end of FormShow, so that no button starts with it. Its area, 295 to
    // 346 across and 712 to 732 down, falls inside that of the OK button made next.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(295, 712, 51, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(285, 702, 93, 36);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
}

QString TStockroomForm::WorkingFolder() const
{
    return StockroomSideFolder(false);
}

QString TStockroomForm::BackupFolder() const
{
    return StockroomSideFolder(true);
}

void TStockroomForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Running FormShow then would drop the user's selection.
    if (!event->spontaneous()) FormShow(this);
}

void TStockroomForm::FormShow(TObject*)
{
    WorkingItemsCnt = 0;
    BackupItemsCnt = 0;
    // The rows are made once per dialog; a second showing reuses them.
    for (int i = 0; i < kStockroomRows; ++i) {
        for (bool backup : {false, true}) {
            TImage*& row = backup ? SelectBackupBtn[i] : SelectWorkingBtn[i];
            if (row) continue;
            TScrollBox* box = backup ? BackupScrollBox : WorkingScrollBox;
            row = new TImage(box->Content());
            // Rows have fixed places, so row 5 starts at 160 and row 199 at 6368. Listing again
            // changes what a row shows, not where it is.
            row->SetBounds(0, kRowHeight * i, kRowWidth, kRowHeight);
            row->Hide();
            row->Tag = i;
            // The side is captured by value, so each row remembers its column; its place within
            // the column travels in Tag.
            row->OnMouseDown = [this, backup](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                if (backup) SelectBackupBtnMouseDown(s, b, sh, x, y);
                else SelectWorkingBtnMouseDown(s, b, sh, x, y);
            };
        }
    }
    // The rows must exist by now, because ListColumn skips a null row and its folder would stay
    // unseen.
    SetWorkingFolder();
    SetBackupFolder();
    ActiveFolderFlag = false;
    WorkingActiveTag = -1;
    BackupActiveTag = -1;
    SetAction(Working2BackupBtn, Working2BackupUpBtn, false);
    SetAction(Backup2WorkingBtn, Backup2WorkingUpBtn, false);
    SetAction(RenameBtn, RenameUpBtn, false);
    SetAction(DeleteBtn, DeleteUpBtn, false);
    DummyEdit->SetFocus();
}

// Changes the enabled state and the picture together, so that a button's look keeps matching
// whether it can be pressed.
void TStockroomForm::SetAction(TImage* action, TImage* look, bool enabled)
{
    action->SetEnabled(enabled);
    action->Picture()->Assign(look->Picture());
}

void TStockroomForm::SetWorkingFolder()
{
    ListColumn(false);
}

void TStockroomForm::SetBackupFolder()
{
    ListColumn(true);
}

// Reads one side folder again and refills its column. The references and pointers below pick the
// side once, and dirs, names and rows share one index from then on.
void TStockroomForm::ListColumn(bool backup)
{
    int& count = backup ? BackupItemsCnt : WorkingItemsCnt;
    QString* dirs = backup ? BackupDir : WorkingDir;
    QString* names = backup ? BackupItemsName : WorkingItemsName;
    TImage** rows = backup ? SelectBackupBtn : SelectWorkingBtn;
    TScrollBox* box = backup ? BackupScrollBox : WorkingScrollBox;
    // Hiding goes by the count of the last listing, so it has to come before count is set to 0.
    for (int i = 0; i < count; ++i)
        if (rows[i]) rows[i]->Hide();
    count = 0;
    const QString folder = StockroomSideFolder(backup);
    // A folder path of 257 characters still passes (257 + 2 = 259), one of 258 does not. The
    // column is already empty here, so a refusal leaves no old rows to press.
    if (folder.size() + 2 > kSearchPatternMax) {
        Tell(QStringLiteral("フォルダのパスが長すぎるため一覧できません。\n%1").arg(folder));
        box->FitContent();
        return;
    }
    // The order rule of the selection screen's column.
    const std::vector<AtNameEntry> entries = OrderAtNames(ListTopFolderNames(folder), AtNameKind::Folder);
    for (const AtNameEntry& e : entries) {
        // Folders after the first 200 in sorted order get no row and cannot be selected.
        if (count >= kStockroomRows) break;
        // The name is the one on disk, from which paths are built; the title is what the row
        // displays. Using the title for a path could miss the folder.
        dirs[count] = e.name;
        names[count] = e.title;
        ++count;
    }
    for (int i = 0; i < count; ++i) {
        if (!rows[i]) continue;
        rows[i]->Show();
        PaintRow(backup, i, false);
    }
    box->FitContent();
}

// Draws one row in its chosen or plain look. The drawing is done by the main window's methods, so
// nothing is painted without Mf.
void TStockroomForm::PaintRow(bool backup, int i, bool chosen)
{
    TImage* row = backup ? SelectBackupBtn[i] : SelectWorkingBtn[i];
    if (!row || !Mf) return;
    Mf->SetBtnColor(row, chosen ? BTN_DOWN : BTN_UP);
    Mf->SetSelectBtnName(row, Point(row->Width(), row->Height()), backup ? BackupItemsName[i] : WorkingItemsName[i],
                         chosen ? kChosenCaption : clWhite, false);
}

// Makes one row the selection of the whole dialog. If working row 5 was selected and backup row 2
// is pressed, BackupActiveTag becomes 2 and ActiveFolderFlag true. WorkingActiveTag keeps 5, but
// nothing acts on it: the button that moves from that side is disabled, and rename and delete
// follow ActiveFolderFlag.
void TStockroomForm::SelectRow(bool backup, int index)
{
    const int count = backup ? BackupItemsCnt : WorkingItemsCnt;
    if (index < 0 || index >= count) return;
    // Both columns are repainted plain first, as the earlier selection may be in either one.
    for (int i = 0; i < WorkingItemsCnt; ++i) PaintRow(false, i, false);
    for (int i = 0; i < BackupItemsCnt; ++i) PaintRow(true, i, false);
    PaintRow(backup, index, true);
    (backup ? BackupActiveTag : WorkingActiveTag) = index;
    ActiveFolderFlag = backup;
    // The Down pictures mark a button that can be pressed and the Up pictures a disabled one. Just
    // the move that starts from the selected side is armed.
    SetAction(Working2BackupBtn, backup ? Working2BackupUpBtn : Working2BackupDownBtn, !backup);
    SetAction(Backup2WorkingBtn, backup ? Backup2WorkingDownBtn : Backup2WorkingUpBtn, backup);
    SetAction(RenameBtn, RenameDownBtn, true);
    SetAction(DeleteBtn, DeleteDownBtn, true);
}

void TStockroomForm::SelectWorkingBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    if (auto* row = dynamic_cast<TImage*>(Sender)) SelectRow(false, row->Tag);
}

void TStockroomForm::SelectBackupBtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    if (auto* row = dynamic_cast<TImage*>(Sender)) SelectRow(true, row->Tag);
}

void TStockroomForm::Working2BackupBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    MoveFolderBetween(false);
}

void TStockroomForm::Backup2WorkingBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    MoveFolderBetween(true);
}

// Moves the selected folder to the other side under the same name. Every refusal or failure
// returns before the lists are touched, so the selection survives and the user can try again.
void TStockroomForm::MoveFolderBetween(bool fromBackup)
{
    const int tag = fromBackup ? BackupActiveTag : WorkingActiveTag;
    const int count = fromBackup ? BackupItemsCnt : WorkingItemsCnt;
    if (tag < 0 || tag >= count) return;
    const QString name = (fromBackup ? BackupDir : WorkingDir)[tag];
    QString source, destination;
    if (!StockroomChildPath(fromBackup, name, source) || !StockroomChildPath(!fromBackup, name, destination)) {
        Tell(QStringLiteral("このフォルダは移動できません。\n%1").arg(name));
        return;
    }
    QString existing;
    // The path found is not used; that something is there is enough to refuse, so a folder is not
    // moved onto another.
    if (ResolveExisting(destination, existing)) {
        Tell(QStringLiteral("移動先に同じ名前のフォルダがあるため移動できません。\n%1").arg(destination));
        return;
    }
    if (!MoveFolder(source, destination)) {
        Tell(QStringLiteral("フォルダを移動できませんでした。\n%1").arg(source));
        return;
    }
    if (Mf) {
        if (fromBackup)
            Mf->DebugString(QStringLiteral("提案へ移動 %1,%2").arg(source, destination));
        else
            Mf->DebugString(QStringLiteral("倉庫へ移動 %1,%2,%3").arg(source, destination).arg(destination.size()));
    }
    // A move takes a row from one column and adds it to the other, so both are read again.
    SetWorkingFolder();
    SetBackupFolder();
    // No row is selected any more.
    WorkingActiveTag = -1;
    BackupActiveTag = -1;
    // The opposite move button needs no change, because SelectRow disabled it when this side was
    // selected.
    if (fromBackup) SetAction(Backup2WorkingBtn, Backup2WorkingUpBtn, false);
    else SetAction(Working2BackupBtn, Working2BackupUpBtn, false);
    SetAction(RenameBtn, RenameUpBtn, false);
    SetAction(DeleteBtn, DeleteUpBtn, false);
}

void TStockroomForm::RenameBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    LocalSHFileOperation(4);
}

void TStockroomForm::DeleteBtnMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    LocalSHFileOperation(3);
}

// Handles rename and delete alike: find the selected folder, let the user confirm, then change the
// disk. A refused path or a cancelled dialog ends it before the folder itself is touched.
void TStockroomForm::LocalSHFileOperation(unsigned operation)
{
    const bool backup = ActiveFolderFlag;
    const int tag = backup ? BackupActiveTag : WorkingActiveTag;
    const int count = backup ? BackupItemsCnt : WorkingItemsCnt;
    if (tag < 0 || tag >= count || (operation != 3 && operation != 4)) return;
    // A copy, because ListColumn overwrites the array further down.
    const QString name = (backup ? BackupDir : WorkingDir)[tag];
    QString source;
    if (!StockroomChildPath(backup, name, source)) {
        Tell(QStringLiteral("このフォルダは変更できません。\n%1").arg(name));
        return;
    }
    if (source.size() > kShellPathMax) {
        Tell(QStringLiteral("フォルダのパスが長すぎます。\n%1").arg(source));
        return;
    }
    // Stays "0" for a delete, which has no target; it then serves just as a field of the log line.
    QString destination = QStringLiteral("0");
    if (operation == 4) {
        // The scenes are renamed inside the folder: never through a link to elsewhere.
        const int attributes = FileGetAttr(source);
        if (attributes < 0 || (attributes & faSymLink) != 0) {
            Tell(QStringLiteral("このフォルダは名前を変更できません。\n%1").arg(source));
            return;
        }
        // The dialog renames the scene files itself before it closes, while the folder still has
        // its old name. The folder must therefore be renamed after it, or the scene paths would no
        // longer fit.
        TStockroomRenameForm form(this);
        form.move(x() + width() / 2 - form.width() / 2, y() + height() / 2 - form.height() / 2);
        form.RenameName = name;
        form.RenameFullPath = source;
        if (form.ShowModal() == mrCancel) return;
        if (!StockroomChildPath(backup, form.RenameName, destination)) return;  // the dialog checked it
        // The folder name was kept. Scenes may have been renamed, but the column shows folders and
        // needs no new listing.
        if (destination == source) return;
    } else {
        const int answer = MessageBox(this, QStringLiteral("%1 を削除します。よろしいですか?").arg(source), ManagerCaption(),
                                      MB_YESNOCANCEL | MB_ICONWARNING | MB_TOPMOST);
        // No, Cancel and closing the box all keep the folder.
        if (answer != IDYES) return;
    }
    // Cleared so that a value left by an earlier call is not logged as the reason for this
    // failure.
    errno = 0;
    const bool done = operation == 4 ? RenameFile(source, destination) : MoveToTrash(source);
    if (!done) {
        const int code = errno > 0 ? errno : 1;
        if (Mf)
            Mf->DebugString(QStringLiteral(" LocalSHFileOperation=%1,%2,%3,%4")
                                .arg(operation)
                                .arg(source, destination)
                                .arg(code));
        Tell(operation == 4 ? QStringLiteral("フォルダの名前を変更できませんでした。\n%1").arg(source)
                            : QStringLiteral("フォルダを削除できませんでした。\n%1").arg(source));
    }
    // Rename and delete stay within one side, so the other column keeps its rows.
    ListColumn(backup);
    (backup ? BackupActiveTag : WorkingActiveTag) = -1;
    if (backup) SetAction(Backup2WorkingBtn, Backup2WorkingUpBtn, false);
    else SetAction(Working2BackupBtn, Working2BackupUpBtn, false);
    SetAction(RenameBtn, RenameUpBtn, false);
    SetAction(DeleteBtn, DeleteUpBtn, false);
}

void TStockroomForm::Tell(const QString& text)
{
    MessageBox(this, text, ManagerCaption(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

// The form lives for this call alone, so every opening starts with new lists and no selection.
int RunStockroomForm(QWidget* owner)
{
    TStockroomForm form(owner);
    form.CenterOver(owner);
    return form.ShowModal();
}
