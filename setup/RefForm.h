#pragma once
// The install-folder chooser: a place box, a folder list and a path edit;
// a typed folder that does not exist is created on request, level by level.
//
// Typed paths: an absolute path stands as typed; "~" and a path beginning
// with "~/" start at the home folder; any other path (also "~name") is taken
// relative to the folder the list shows. Doubled separators, "." and ".."
// are folded (lexically), a trailing "/" is dropped. MakeDirectory writes
// the absolute form back into the edit before it looks at it, so the wizard
// always takes an absolute install folder from the edit.
//
// Paths have no length limit: the edit and the question hold any path.

#include "platform/FolderBoxes.h"
#include "platform/Ui.h"

class TRefForm : public TForm {
public:
    explicit TRefForm(QWidget* owner);

    void FormShow();
    void DirectoryListBoxChange(TObject* Sender);
    void OkBtnClick(TObject* Sender);
    void CancelBtnClick(TObject* Sender);
    // Creates the folder typed in DirEdit after asking; see the header.
    void MakeDirectory();

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TEdit* DirEdit;
    TLabel* Label4;
    TDirectoryListBox* DirectoryListBox;
    TButton* OkBtn;
    TButton* CancelBtn;
    TLabel* Label5;
    TDriveComboBox* DriveComboBox;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The absolute folder that text typed in the edit names, with the list
// showing listFolder (see the header).
QString ExpandTypedPath(const QString& text, const QString& listFolder);
