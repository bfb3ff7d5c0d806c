#pragma once
// The save-folder chooser of a YOL scene (TFolderYolSaveForm): the scene
// folder under the working folder that a converted scene is written to.
// The folders are listed with the captions and order of the selection
// screen's column (sorted names before the order by number).

#include "platform/Ui.h"

#include <QString>

class QWidget;

// Shows the chooser modally over owner: true with the chosen scene folder,
// false when cancelled.
bool SelectYolSaveFolder(QWidget* owner, QString& folder);

class TFolderYolSaveForm : public TForm {
public:
    explicit TFolderYolSaveForm(QWidget* Owner = nullptr);

    // Lists the scene folders of top folder mode and presets the result to
    // the top folder itself.
    void DisplayFolderListBox(int mode);
    void FormShow(TObject* Sender);
    void ListBoxClick(TObject* Sender);
    void ListBoxDblClick(TObject* Sender);

    TEdit* DummyEdit = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TLabel* Label1 = nullptr;
    TListBox* ListBox = nullptr;
    TListBox* ListBox1 = nullptr;
    // The top folder listed, with a trailing separator.
    QString NowSelectFolder;
    // The folder chosen, without a trailing separator.
    QString SelectFolderName;

protected:
    void showEvent(QShowEvent* event) override;
};

// The start-up instance (each use makes its own).
extern TFolderYolSaveForm* FolderYolSaveForm;
