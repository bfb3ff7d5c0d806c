#pragma once
// The texture information editor (TTexSetForm, "テクスチャ編集"): browses the
// texture pictures of a folder, previews one and edits the material record
// beside it (real size, maker, name, number, unit price, information), and
// moves the records of whole folders into and out of "index.csv".
//
// Linux has no drives: the drive list offers the root folder, the home
// folder and the mounted volumes (platform/FolderBoxes.h).

#include "platform/FolderBoxes.h"
#include "platform/Strings.h"
#include "platform/Ui.h"

#include <QString>

class QComboBox;
class QShowEvent;

class TTexSetForm : public TForm {
public:
    TTexSetForm(const QString& folder, QWidget* Owner = nullptr);

    void FormShow(TObject* Sender);
    void DirectoryListBoxChange(TObject* Sender);
    void DriveComboBoxClick(TObject* Sender);
    void FilterComboBoxChange(TObject* Sender);
    void ListBoxClick(TObject* Sender);
    void ListBoxShow();
    void UnitBtnClick(TObject* Sender);
    void MatEditChange(TObject* Sender);
    void MatEditKeyPress(TObject* Sender, QChar& Key);
    void EditChange(TObject* Sender);
    void CommaEditKeyPress(TObject* Sender, QChar& Key);
    void RegistrationBtnClick(TObject* Sender);

    // --- "index.csv" (catalogue/TexSetCsv.cpp) ---
    void CsvExportBtnClick(TObject* Sender);
    void CsvInportBtnClick(TObject* Sender);
    struct CsvReport {
        int Files = 0;     // "index.csv" files written or read
        int Failures = 0;  // files that could not be written
        int Applied = 0;   // rows whose record was saved
        int Skipped = 0;   // rows refused or naming no file
    };
    // Writes "index.csv" of folder usLine (without a trailing separator
    // except the root); with bDirect also of every folder below it.
    void ExportGetFolderName(UnicodeString usLine, bool bDirect, CsvReport& report);
    void ImportGetFolderName(UnicodeString usLine, bool bDirect, CsvReport& report);
    // The folder the CSV buttons work on.
    QString CurrentCsvFolder() const;

    TButton* CsvExportBtn = nullptr;
    TButton* CsvInportBtn = nullptr;
    TCheckBox* AllFolderCheckBox = nullptr;
    TDirectoryListBox* DirectoryListBox = nullptr;
    TDriveComboBox* DriveComboBox = nullptr;
    TListBox* ListBox = nullptr;
    QComboBox* FilterComboBox = nullptr;
    TEdit* FileEdit = nullptr;
    TPanel* ImagePanel = nullptr;
    TPanel* FramePanel = nullptr;
    TImage* FrmImage = nullptr;
    TPanel* InfoPanel = nullptr;
    TRadioButton* UnitBtn0 = nullptr;
    TRadioButton* UnitBtn1 = nullptr;
    TRadioButton* UnitBtn2 = nullptr;
    TEdit* MatHorEdit = nullptr;
    TEdit* MatVerEdit = nullptr;
    TEdit* CorpEdit = nullptr;
    TEdit* NameEdit = nullptr;
    TEdit* MarkEdit = nullptr;
    TEdit* PricEdit = nullptr;
    TEdit* InfoEdit = nullptr;
    // Names the fields whose stored text was longer than the field holds.
    TLabel* CutWarningLabel = nullptr;
    TButton* RegistrationBtn = nullptr;
    TButton* CancelBitBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    // The supplier panel: made and kept hidden; nothing shows it.
    TPanel* TamselPanel = nullptr;

    UnicodeString MaterialDirectory;
    UnicodeString APathName;
    UnicodeString FileViewFullName;
    int MatWidth = 0;
    int MatHeight = 0;
    int MatHorSize = 1000;
    int MatVerSize = 1000;
    int MatSizeDirect = 0;
    double UnitCoef = 1.0;
    bool EditChangeFlag = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TEdit* TextField(int tag) const;
    void SetSizeFields();
    void HidePanels();
};

extern TTexSetForm* TexSetForm;

// Shows the texture information editor modally over owner, opened on folder,
// and returns its modal result.
int RunTexSetForm(QWidget* owner, const QString& folder);
