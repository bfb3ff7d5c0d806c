#pragma once
// The scene-folder manager (TStockroomForm): moves scene folders between the
// working folder "ワーキング/" and the backup folder "バックアップ/" of the
// program folder, renames them with their scenes and sends them to the
// desktop's trash. Every change is made on disk at once.
//
// Each path it builds stays inside one of the two side folders; a failed
// move, rename or delete is told to the user and leaves the lists and
// buttons as they were. After a rename or delete no action of that column
// stays armed, so a press never acts on a folder the user did not select.
//
// Like the other scene-folder dialogs (albums/StockroomRename, FolderYolSave,
// FolderCreate, ImageCopy) it is a fixed-size form that keeps no pending
// change: the disk changes at once through platform/Files (MoveFolder for a
// folder move, RenameFile for a rename, which never replaces, MoveToTrash,
// the freedesktop trash, for a delete with undo), on paths that
// albums/StockroomPaths.h builds from one plain name. The rename dialog
// renames a scene with every companion kept under its name (".bme", ".ptl",
// ".are", ".esi", ".uni", ".QSI", ".PXW") and checks every name and target
// before the first rename, so a refusal changes nothing. The dialogs with
// pictures of their own read them at design size with TMf::AssetPicture,
// not from the main window's scaled holders.

#include "platform/Ui.h"

#include <QString>

class QWidget;

// Shows the manager modally over owner and returns its modal result. The
// manager changes the disk while it is open, so callers rescan whatever
// the result.
int RunStockroomForm(QWidget* owner);

inline constexpr int kStockroomRows = 200;

class TStockroomForm : public TForm {
public:
    explicit TStockroomForm(QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void SetWorkingFolder();
    void SetBackupFolder();
    void SelectWorkingBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectBackupBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Working2BackupBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Backup2WorkingBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void RenameBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DeleteBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // 4 renames, 3 deletes the selected folder of the active column.
    void LocalSHFileOperation(unsigned operation);

    // The side folders, with a trailing separator.
    QString WorkingFolder() const;
    QString BackupFolder() const;

    QString WorkingDir[kStockroomRows];
    QString WorkingItemsName[kStockroomRows];
    int WorkingItemsCnt = 0;
    QString BackupDir[kStockroomRows];
    QString BackupItemsName[kStockroomRows];
    int BackupItemsCnt = 0;
    TImage* SelectWorkingBtn[kStockroomRows] = {};
    TImage* SelectBackupBtn[kStockroomRows] = {};
    // -1 while no row of that column is selected.
    int WorkingActiveTag = -1;
    int BackupActiveTag = -1;
    bool ActiveFolderFlag = false;

    TScrollBox* WorkingScrollBox = nullptr;
    TScrollBox* BackupScrollBox = nullptr;
    TImage* Working2BackupBtn = nullptr;
    TImage* Backup2WorkingBtn = nullptr;
    TImage* RenameBtn = nullptr;
    TImage* DeleteBtn = nullptr;
    TImage* Working2BackupUpBtn = nullptr;
    TImage* Working2BackupDownBtn = nullptr;
    TImage* Backup2WorkingUpBtn = nullptr;
    TImage* Backup2WorkingDownBtn = nullptr;
    TImage* RenameUpBtn = nullptr;
    TImage* RenameDownBtn = nullptr;
    TImage* DeleteUpBtn = nullptr;
    TImage* DeleteDownBtn = nullptr;
    TButton* OKBtn = nullptr;
    TEdit* DummyEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListColumn(bool backup);
    void PaintRow(bool backup, int i, bool chosen);
    void SelectRow(bool backup, int i);
    void SetAction(TImage* action, TImage* look, bool enabled);
    void MoveFolderBetween(bool fromBackup);
    void Tell(const QString& text);
};

// The start-up instance (each use makes its own).
extern TStockroomForm* StockroomForm;
