#pragma once
// TFileWriteQueryForm: the question whether a read-only file may be
// overwritten ("ファイルの上書きの確認"), and the pure rules behind it.
//
// The caller makes the dialog with the path and its owner, places it, shows
// it modally, reads the result (1 overwrite, 2 keep) and deletes it;
// AskFileWriteQuery does all of that. The focus starts in a hidden-away edit
// box under the "はい" button, so Enter gives the default answer "いいえ".

#include "platform/AnsiCodec.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"

#include <QString>

class QShowEvent;

class TFileWriteQueryForm : public TForm {
public:
    TFileWriteQueryForm(const char16_t* path, QWidget* Owner);

    // Fills the two lines of the question and puts the focus in DummyEdit.
    void FormShow(TObject* Sender);

    TLabel* QueryLabel1;
    TLabel* QueryLabel2;
    TEdit* DummyEdit;
    TButton* OKBtn;
    TButton* CancelBtn;
    char16_t FullPathName[260];
    QString FileName;

    static constexpr int kDesignLeft = 186;
    static constexpr int kDesignTop = 150;
    static constexpr int kClientWidth = 477;
    static constexpr int kClientHeight = 93;

protected:
    void showEvent(QShowEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TFileWriteQueryForm* FileWriteQueryForm;

// The path as the question shows it: its first 40 characters and "..." when
// it is longer than 40 characters.
QString FileWriteQueryShownName(const QString& path);

// The two lines of the question for the shown name. The first part
// "ファイル '<name>" is measured in bytes of the code page: above 33 bytes the
// question is split after its first 22 bytes ("' は読み取り専用です。"), the rest
// going to the second line; otherwise the second line is empty. The texts
// pass through the code page, as the labels always showed them.
void FileWriteQueryLabels(const QString& shownName, QString& label1, QString& label2,
                          CodePage cp = CurrentCodePage());

// Top-left corner that centres a dialog of the given size over an owner
// rectangle (halves truncated toward zero).
TPoint CentreOverOwner(const TRect& owner, int dialogWidth, int dialogHeight);

// Asks whether the read-only file at path may be overwritten: the dialog is
// made, centred over Owner (or at its design position without one), shown
// modally and deleted. 1 overwrite, 2 keep the file ("いいえ", Enter, Esc, or
// the window closed).
int AskFileWriteQuery(TForm* Owner, const QString& path);

// Whether the file at path may be written over: true when it is missing or
// writable, or when it is read-only and the user lets it be overwritten (it
// is made writable then); false when the user keeps it.
bool MayOverwriteFile(TForm* Owner, const QString& path);

// Copies source over destination through a temporary file beside it, so a
// failed copy leaves the previous file whole; a read-only destination is
// replaced only when the user agrees (MayOverwriteFile). True when copied.
bool CopyFileAsked(TForm* Owner, const QString& source, const QString& destination);
