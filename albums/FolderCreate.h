#pragma once
// The folder-name dialog (TFolderCreateForm): asks for the name of a new
// folder and refuses names holding a character that a Windows file name
// cannot hold. Also the name rules the scene-folder dialogs share.

#include "platform/Ui.h"

#include <QByteArray>
#include <QString>

// The message that lists the forbidden characters, for language 0 (Japan),
// 1 (other countries) or 2 (People's Republic of China); empty for others.
QString ForbiddenNameCharMessage(int language);
// True when the code-page bytes of a name hold \ / : * ? " < > or |; the
// second byte of a double-byte character is never taken for one (表 and
// ソ end in 0x5C).
bool HasForbiddenNameChar(const QByteArray& ansiName);
// A name the scene-folder dialogs may give a folder or a scene: not empty,
// not "." or "..", without \ / : * ? " < > | and without control characters.
bool IsAcceptableFileName(const QString& name);

class TFolderCreateForm : public TForm {
public:
    explicit TFolderCreateForm(QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void OKBtnClick(TObject* Sender);

    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TEdit* FolderEdit = nullptr;
    TLabel* Label1 = nullptr;
    // The accepted name in the code page, zero-terminated, at most 259
    // bytes, never ending in half a double-byte character.
    char FolderName[260] = {};

protected:
    void showEvent(QShowEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TFolderCreateForm* FolderCreateForm;
