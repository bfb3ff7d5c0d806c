#pragma once
// The building-material web catalogue (TBuildWebForm): browses the web
// service's catalogue and downloads textures into the texture folders.
//
// BuildWebLogin.cpp: the dialog, "BuildWeb.ini", the login and the index
// "WQnet2.txt" with its three selection boxes. BuildWebAlbum.cpp: the paged
// album of a series ("WQsum2.txt", thumbnails, material records, the mark
// of present textures). BuildWebDownload.cpp: the downloads and the
// clean-up of folders this opening made.
//
// Names from the service become folder and file names below the texture
// folder of the running language (TextureRoot)
// only when they are plain names (CatalogueNameUsable) and the path they
// make stays inside it; names that go into addresses must pass
// CatalogueWebFieldUsable. Anything else is left out and logged.
//
// The readers of the service's lists are free functions (ParseCatalogueIndex,
// ParseCatalogueItems, ReadCatalogueRecord), so that tests and the fuzz target
// reach them without a server; names that go into addresses are
// percent-encoded by platform/Net. With the catalogue server or the scene FTP
// server missing from the settings the login says which values to write
// (ServerNotSetText, web/ServerNotSet.h, also used by the upload dialogs for
// their upload server) instead of calling the code wrong; a key the code field
// refuses shows a hint below it. The clean-up removes only folders this
// opening created, inside the texture folder, without following links. The
// list controls that are never shown are QStringList members. A progress bar
// in the bottom band counts the transfers of a page display or a download.

#include "platform/Ui.h"
#include "platform/UiControls.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// Shows the catalogue modally over owner and returns its modal result.
int RunBuildWebForm(QWidget* owner);

// A display name or item name usable as one folder or file name: not empty
// of meaning ("." or ".."), no "/", "\" or ":", no control characters, at
// most 255 bytes in the code page.
bool CatalogueNameUsable(const QString& name);
// A folder or file name of the service usable in an address: no CR, LF, NUL
// and no "..".
bool CatalogueWebFieldUsable(const QString& field);

// One node line of "WQnet2.txt": level 0 category, 1 maker, 2 series.
struct TCatalogueNode {
    int Level = 0;
    QString Name;    // display name
    QString Folder;  // folder name on the service
    QString Whole;   // the whole line, for the preselection
};
// The node lines of an index file's bytes (the header skipped); lines are
// read whole, whatever their length.
std::vector<TCatalogueNode> ParseCatalogueIndex(const QByteArray& bytes);

// One item of a series' "WQsum2.txt".
struct TCatalogueItem {
    QString Base;       // field 1: base name of the local files
    QString Thumbnail;  // field 2: the thumbnail on the service
    QString Texture;    // field 3: the texture on the service
};
std::vector<TCatalogueItem> ParseCatalogueItems(const QByteArray& bytes);

// Lines 5 and 6 of a material record, each cut to 20 bytes.
void ReadCatalogueRecord(const QByteArray& bytes, QString& mark, QString& info);

// The drawn size and offset of a w x h thumbnail fitted into 128 x 128.
struct TThumbFit {
    int Left = 0, Top = 0, Width = 128, Height = 128;
};
TThumbFit FitThumbnail(int w, int h);
// Blends the mark (its red channel is the strength) into picture at x, y.
void BlendCatalogueMark(QImage& picture, const QImage& mark, int x, int y);
// The mark picture: a white ring around 済 on black, size x size.
QImage CatalogueMarkPicture(int size);

// "BuildWeb.ini" of the program folder.
QString BuildWebIniPath();

class TBuildWebForm : public TForm {
public:
    explicit TBuildWebForm(QWidget* owner);
    ~TBuildWebForm() override;

    static constexpr int kCells = 48;
    static constexpr int kPageButtons = 10;

    // --- designed controls ---
    TGroupBox* UserGroupBox = nullptr;
    TLabel* UserIDLabel = nullptr;
    TEdit* UserNameEdit = nullptr;
    // Below the code field while a refused key was the last one typed.
    TLabel* UserNameHint = nullptr;
    TSpeedButton* LoginBtn = nullptr;
    TPanel* UserPanel = nullptr;
    TShape* Shape1 = nullptr;
    TLabel* UserLabel = nullptr;
    TGroupBox* ServerModeGroupBox = nullptr;
    TLabel* CategoryLabel = nullptr;
    TComboBox* SimNameComboBox = nullptr;
    TLabel* MakerLabel = nullptr;
    TComboBox* MakerComboBox = nullptr;
    TLabel* SeriesLabel = nullptr;
    TComboBox* SeriesComboBox = nullptr;
    TSpeedButton* SearchBtn = nullptr;
    TPanel* BasePanel = nullptr;
    TPanel* PagePanel = nullptr;
    TSpeedButton* PageBeforeBtn = nullptr;
    TSpeedButton* PageNextBtn = nullptr;
    TLabel* PageBeforeLabel = nullptr;
    TLabel* PageNextLabel = nullptr;
    TLabel* PageIndexLabel = nullptr;
    TPanel* PagePagePanel = nullptr;
    TSpeedButton* AllDownLoadBtn = nullptr;
    TButton* DownLoadBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    TButton* CancelBitBtn = nullptr;
    TCheckBox* ThumbnailCheckBox = nullptr;
    TImage* DownLoadImage = nullptr;
    TImage* DownLoadSmallImage = nullptr;
    TLabel* PageLabel = nullptr;
    // Counts the transfers of a page display or a download while they run.
    TProgressBar* TransferProgressBar = nullptr;

    // --- invisible lists ---
    QStringList SimNameListBox, MakerListBox, SeriesListBox;
    QStringList FileNameListBox, AlbumLocalListBox, AlbumSumListBox, AlbumNameListBox, AlbumNumbListBox,
        AlbumInfoListBox;
    QStringList CreateFolderListBox, DownloadFolderListBox;

    // --- album ---
    TPanel* AlbumPanel[kCells] = {};
    TShape* AlbumPaImg[kCells] = {};
    TLabel* AlbumLabel[kCells] = {};
    TLabel* AlbumLSize[kCells] = {};
    TImage* AlbumImage[kCells] = {};
    bool AlbumSelect[kCells] = {};
    TSpeedButton* PageSpeedBtn[kPageButtons] = {};
    QString AlbumPathName;
    int AlbumPage = 0;
    int AlbumDispMax = 12;
    int AlbumTotalPage = 1;
    QString NowPageDirectory;
    QString IndexFileName;

    // --- login and index (BuildWebLogin.cpp) ---
    bool BuildWebFileRead(char16_t* wcBuffer);  // 128 units
    bool BuildWebFileWrite(const QString& code);
    bool InitialServer();
    bool GetWQFile(const QString& path, int level);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void UserNameEditKeyPress(TObject* Sender, QChar& Key);
    void LoginBtnClick(TObject* Sender);
    void SimNameComboBoxChange(TObject* Sender);
    void MakerComboBoxChange(TObject* Sender);
    void SeriesComboBoxChange(TObject* Sender);

    // --- album (BuildWebAlbum.cpp) ---
    void ShowAlbumImage();
    void AlbumPanelDisplay(int k, int i);
    void DisplayInquireMark(int k, int i);
    void DisplayPageControl();
    void SearchBtnClick(TObject* Sender);
    void ThumbnailCheckBoxClick(TObject* Sender);
    void PageSpeedBtnClick(TObject* Sender);
    void PageBeforeBtnClick(TObject* Sender);
    void PageNextBtnClick(TObject* Sender);
    void AlbumClick(TObject* Sender);
    void AlbumMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // --- downloads and clean-up (BuildWebDownload.cpp) ---
    void DownLoadBtnClick(TObject* Sender);
    void AllDownLoadBtnClick(TObject* Sender);
    void CancelBitBtnClick(TObject* Sender);

    // The texture folder of the running language in the program folder
    // ("テクスチャ/", "texture/" or "原材/", TextureRootName).
    QString TextureRoot() const;
    // The series folder of the three boxes' selections (entry 0 without
    // one), its web path, or false when a box is empty or a name unusable.
    bool SeriesFolders(QString& local, QString& webPath) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeAlbumControls();
    void FreeAlbumControls();
    void FocusDummy();
    void ProgressStart(int total);
    void ProgressStep();
    void ProgressEnd();
    bool controlsMade_ = false;
};

// The start-up instance (each use makes its own).
extern TBuildWebForm* BuildWebForm;
