#pragma once
// The scene-folder rename dialog (TStockroomRenameForm): a new name for a
// scene folder and for any of its scenes. OK renames the edited scenes' files
// inside the folder (the scene and every companion kept under its name:
// ".bme", ".ptl", ".are", ".esi", ".uni", ".QSI", ".PXW") and hands the folder
// name back to the manager, which renames the folder itself.
//
// Every name is checked before anything is renamed: a name that is empty,
// "." or "..", holds a character a file name cannot hold, clashes with an
// existing file or with another row, or gives a path too long for the
// shell's buffers is refused with a message, the dialog stays open and
// nothing on disk changes. No rename ever replaces a file.

#include "platform/Ui.h"

#include <QString>

inline constexpr int kRenameSceneRows = 512;

class TStockroomRenameForm : public TForm {
public:
    explicit TStockroomRenameForm(QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void DisplayQvaPanel();
    void OKBtnClick(TObject* Sender);
    // Renames one file without replacing anything; a failure is logged.
    bool LocalSHFileOperation(const QString& oldPath, const QString& newPath);

    // In: the folder's name on disk; out after OK: the folder name typed.
    QString RenameName;
    // In: the folder's full path, without a trailing separator.
    QString RenameFullPath;
    TEdit* QvaFileEdit[kRenameSceneRows] = {};
    int QvaFileCnt = 0;

    TLabel* Label1 = nullptr;
    TEdit* FolderEdit = nullptr;
    TLabel* Label2 = nullptr;
    TScrollBox* QvaScrollBox = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    TListBox* ListBox1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows why OK refused and keeps the dialog open.
    void Refuse(const QString& text);
};

// The start-up instance (each use makes its own).
extern TStockroomRenameForm* StockroomRenameForm;
