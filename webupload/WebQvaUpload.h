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

#include "platform/Strings.h"
#include "platform/Ui.h"
#include "platform/Xml.h"
#include "webupload/UploadFtp.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>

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
    // description file (webupload/WebQvaSceneUpload.cpp).

    // "/" + ServerUserName + "/working"
    UnicodeString WorkingArea() const;

private:
    void SyncConnection();
    bool BelowWorkingArea(const UnicodeString& path) const;
};

extern TWebQvaUploadForm* WebQvaUploadForm;
