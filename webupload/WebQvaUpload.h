#pragma once
// TWebQvaUploadForm: the scene upload dialog. Declared here with its
// controls and members; this file builds its FTP operations (one session
// kept for the dialog's life, logged in again after the server dropped it)
// and its readers of the account files "TolvexViewNet.ktn" and
// "TolvexViewWeb.ktn" (webupload/WebAccountFiles.h).
//
// Server paths: "/" + ServerUserName + "/working" is the user's working
// area, one folder per scene group below it. The walks delete only below
// the working area, never the area itself, and never follow "." or ".." or
// a name holding a separator.
//
// Groups (webupload/WebQvaGroups.cpp) are the extension-less names in
// "ワーキング", at most 200, ordered by the number after their last "@". Each
// row keeps its own English folder name and the repeated-name list records
// column rows, so ticks and renumbering follow the rows after sorting. A
// group's "webpath.txt" is written through a temporary file, and its reader
// (webupload/WebQvaGroupFiles.h, fuzzed) passes on only English names of the
// form "scene" + five digits. The category index (platform/Xml) is matched
// by group folder, not display name: GroupCategories remembers, for the run,
// which category each group added; an index without categories starts it
// over. Web ids are drawn from IdRandom (seeded from std::random_device) and
// the web path clock is WebPathClock; tests set both. The desktop report is
// CP932 with CR LF, written through a temporary file.
//
// The scene upload run (webupload/WebQvaSceneUpload.cpp, WebQvaWebCopy.cpp)
// never writes into the user's group folders: each scene's web copy (English
// scene file, pictures, description) is made in a private folder (0700)
// below the temporary folder, which goes away when the scene is done, and a
// companion image is rescaled from a copy in another such folder. The walk
// lists a group folder before it handles it, so nothing the run makes
// becomes a scene. Only the generated English names ("scene%05d",
// "file%5s_%02d") and the account's user folder reach a server path. The
// login fetches both account files into a private folder in the program
// folder and installs them (0600) only as a pair that names a usable
// account. While a run is under way the buttons, the column and the close
// box do nothing; a zero timer makes the dialog live again only after the
// input that queued up during the run has been handled. The canvas fit, the
// size estimate and the name rules are free functions in
// webupload/WebCopyRules.h.

#include "platform/Strings.h"
#include "platform/Ui.h"
#include "platform/Xml.h"
#include "update/UpdateNotice.h"
#include "webupload/UploadFtp.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>

struct FileEntry;

class TWebQvaUploadForm : public TForm {
public:
    explicit TWebQvaUploadForm(QWidget* Owner);
    ~TWebQvaUploadForm() override;

    // Controls and components, in declaration order.
    TEdit* DummyEdit = nullptr;
    TButton* OkBtn = nullptr;
    std::unique_ptr<TUploadFtp> IdFTP1;
    TButton* UploadBtn = nullptr;
    // The scene category index; reset at the start of each run.
    std::unique_ptr<XmlDocument> XMLDocument1 = std::make_unique<XmlDocument>();
    TListBox* ListBox1 = nullptr;
    TPanel* ProgressPanel = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    // The description file beside each uploaded scene.
    std::unique_ptr<XmlDocument> XMLDocument2 = std::make_unique<XmlDocument>();
    TListBox* TextureInfoListBox = nullptr;
    TLabel* Label1 = nullptr;
    TScrollBox* SelectTypeScrollBox = nullptr;
    TListBox* MailListBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TListBox* MailListBox2 = nullptr;
    TListBox* SceneOverlapListBox = nullptr;

    // Data members, in declaration order.
    bool TextureInfoLoadFlag = false;
    bool FtpConnectFlag = false;
    bool ProxyMode = false;
    UnicodeString ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName, ProxyPassword;
    UnicodeString FolderName_en, FolderName_jp, FolderDir_jp, SceneName_en, SceneName_jp;
    UnicodeString ServerUserName, ServerTextureInfoFolder;
    UnicodeString SceneCategoryNameS, SceneCategoryNameD;
    int FileInfoNumber = 0;
    int NameSerialNumber = 0;
    int SceneFinalNumber = 0;
    bool DisplayProgBarMode = false;
    std::int64_t UploadTotalSize = 0;
    std::int64_t UploadNowSize = 0;
    std::int64_t UploadCountMax = 0;
    static constexpr int kMaxTopItems = 200;
    UnicodeString TopItemsDir[kMaxTopItems];
    UnicodeString TopItemsName[kMaxTopItems];
    UnicodeString TopItemsScene[kMaxTopItems];
    int TopItemsId[kMaxTopItems] = {};
    int TopItemsCnt = 0;
    TImage* SelectBtn[kMaxTopItems] = {};
    TPanel* SelectNum[kMaxTopItems] = {};
    TPanel* SelectUpload[kMaxTopItems] = {};
    TCheckBox* SelectUploadCheckBox[kMaxTopItems] = {};
    int QvaOrgWidth = 0, QvaOrgHeight = 0, QvaTmpWidth = 0, QvaTmpHeight = 0, QvaNewWidth = 0, QvaNewHeight = 0;

    // Account files in the program folder.
    bool LoadTolvexViewNet();
    bool LoadTolvexViewWeb();

    // FTP operations.
    bool myFtpConnect();
    void myFtpDisconnect();
    bool myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal);
    bool myFtpPutFile(const UnicodeString& usLocal, const UnicodeString& usRemote);
    bool myFtpMakeDir(const UnicodeString& usFolderName, const UnicodeString& usFileName);
    bool Create_FtpSceneFolder(const UnicodeString& usDestFolder, const UnicodeString& usFileName);
    bool myFtpNoUserDirDelete(TListBox* lsListBox);
    void Delete_FtpFolder(const UnicodeString& usFolderName);
    void GetFtpFolderName(const UnicodeString& usLine);

    // Scene-group column, group web path files, scene category index and
    // the report on the desktop (webupload/WebQvaGroups.cpp).
    // Lists the groups of the working folder in the chosen order.
    void SetWorkingFolder();
    // Builds the column's rows for the listed groups, replacing earlier ones.
    void DisplaySelectTypePanel();
    // Deletes the column's rows (the dialog's close).
    void DeleteSelectTypePanel();
    void SelectUploadCheckBoxClick(TObject* Sender);
    // "ワーキング/<group>/webpath.txt": web id, English folder name, upload time.
    void SaveWebPathFile(const UnicodeString& usFolName_jp, const UnicodeString& usCategoryId,
                         const UnicodeString& usFolderName_en, bool bUploadFlag);
    bool LoadWebPathFile(const UnicodeString& usFolName_jp, int& iNum, UnicodeString& usFolName_en,
                         bool& bUploadFlag, UnicodeString& usUploadTime);
    // Adds the scene SceneName_jp of a group to the category index
    // SceneCategoryNameS and names it (FolderName_en, SceneName_en).
    bool LoadSceneCategoryInfo(int iNow, const UnicodeString& usDirName, const UnicodeString& usCategoryName,
                               const UnicodeString& usCategoryId, bool& bSceneMakeFlag, bool& bFolderMakeFlag);
    bool Upload_SceneCategoryInfo(const UnicodeString& usSourceName, const UnicodeString& usDestName);
    // The uploaded groups with their links, into MailListBox2.
    bool GetFolderName3(const UnicodeString& usWorkingFolder);
    // "WEB版シミュレーション.txt" on the desktop.
    bool SaveDesktopSimulationFile();
    // The local clock of the upload time in the web path file.
    std::function<QDateTime()> WebPathClock = [] { return QDateTime::currentDateTime(); };
    // Draws the web ids of groups that have none.
    std::mt19937 IdRandom{std::random_device{}()};
    // The category this run added for each group folder: its place among
    // the index's categories and its English folder name.
    struct GroupCategory {
        int index = 0;
        UnicodeString name_en;
    };
    std::map<UnicodeString, GroupCategory> GroupCategories;

    // Showing, login step, upload run, web copy of a scene and its
    // description file (webupload/WebQvaSceneUpload.cpp, WebQvaWebCopy.cpp).
    void FormShow(TObject* Sender);
    // The login step, queued by FormShow so that it runs once the dialog is
    // on screen.
    void OnShowed();
    // True from the showing until its login step has ended (logged in, told
    // why not, or closed).
    bool LoginStepPending() const { return loginPending_; }
    // The upload run. A press while a run is under way (or queued before it
    // ended) does nothing.
    void UploadBtnClick(TObject* Sender);
    void IdFTP1WorkBegin(TObject* Sender, int AWorkMode, std::int64_t AWorkCountMax);
    void IdFTP1Work(TObject* Sender, int AWorkMode, std::int64_t AWorkCount);
    void IdFTP1WorkEnd(TObject* Sender, int AWorkMode);
    // Deletes the column's row controls.
    void FormClose(TObject* Sender);
    // Both passes of the walk over the groups: bMode false adds the bytes of
    // the ticked groups to UploadTotalSize; true converts and uploads them.
    // True when every server folder and every scene upload of the pass
    // succeeded.
    bool GetFolderName2(const UnicodeString& usWorkingFolder, bool bMode);
    // The web copy of a scene: usFileName_en with its ".jpg" and
    // "_thumb.jpg" beside it. The copy stays the open scene.
    bool Qva_jp2Qva_en(const UnicodeString& usFileName_jp, const UnicodeString& usFileName_en);
    // The English name of a Japanese name from the texture-name list, or the
    // list's "all" line; empty when neither has one. Always true.
    bool MatchTextureInfo(const UnicodeString& usSimTypeBtnName, UnicodeString& usMatchName);
    // The description file of the open (converted) scene.
    bool Create_XmlFile(const UnicodeString& usXmlName, const UnicodeString& usFileName);
    // Sends the web copy's four files (from the web copy folder) and the
    // scene's companion images (from usSourceFolder) to usDestFolder.
    bool Upload_Qva_en(const UnicodeString& usSourceFolder, const UnicodeString& usDestFolder,
                       const UnicodeString& usSceneName_en);
    // True from the press of "アップロード" until the run's last queued
    // input has been handled.
    bool UploadRunActive() const { return runActive_; }
    // The folder the web copies are written to; empty: beside the scene.
    UnicodeString WebCopyFolder;

    // "/" + ServerUserName + "/working"
    UnicodeString WorkingArea() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void SyncConnection();
    bool BelowWorkingArea(const UnicodeString& path) const;
    void RunUpload();
    void EndRunLater();
    bool RescaleAndSendCompanion(const QString& companion, const QString& remote);
    // One scene of group i in the walk's second pass; true when its files
    // arrived. result is cleared by a failed server folder or upload.
    bool UploadScene(int i, const QString& groupFolder, const FileEntry& entry, bool ticked, bool& result);

    bool runActive_ = false;
    bool loginPending_ = false;
    bool uploadBtnWasEnabled_ = false;
    TDownloadProgress bar_;
};

extern TWebQvaUploadForm* WebQvaUploadForm;
