#pragma once
// TWebShipUploadForm: publishes the working folder "ワーキング" of the
// program folder as "update.zip" to the account's shipping folder
// "/shipuser/" + user + "/" and reads back the server's
// "data_structure.xml" into the log.
//
// Shown modally; "終了" ends it with result 1. Without a readable account
// file "TolvexViewNet.ktn" (whose first line names the user folder) the
// dialog refuses and closes once it is on screen.
//
// The run: sizes summed (64-bit), "update.zip" packed (Deflate, entry
// names in code page 932 with "/" separators, written under a temporary
// name and renamed when complete; hidden files left out, names in a stable
// order), uploaded with the bar driven by the upload's progress, the
// server's "data_structure.xml" downloaded to a temporary file, logged and
// deleted (the program's own copy, the installed data's record, is never
// touched). A message at the end says what succeeded. The archive is written
// by ZipWriter (platform/Zip.h), which reads each file through a libzip
// source of its own, so that the bar follows the bytes compressed and a file
// that cannot be read names itself in the error.

#include "platform/Strings.h"
#include "platform/Ui.h"
#include "update/UpdateNotice.h"
#include "webupload/UploadFtp.h"

#include <QStringList>

#include <cstdint>
#include <memory>

class ZipWriter;

class TWebShipUploadForm : public TForm {
public:
    explicit TWebShipUploadForm(QWidget* Owner);
    ~TWebShipUploadForm() override;

    TEdit* DummyEdit = nullptr;
    TButton* UploadBtn = nullptr;
    TButton* OkBtn = nullptr;
    TPanel* ProgressPanel = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    std::unique_ptr<TUploadFtp> IdFTP1;

    bool FtpConnectFlag = false;
    bool ProxyMode = false;
    UnicodeString ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName, ProxyPassword;
    bool TextureInfoLoadFlag = false;
    UnicodeString ServerUserName;
    UnicodeString ServerTextureInfoFolder;
    bool DisplayProgBarMode = false;
    std::int64_t UploadTotalSize = 0;
    std::int64_t UploadNowSize = 0;
    std::int64_t UploadCountMax = 0;

    void FormShow(TObject* Sender);
    void OnShowed();
    bool LoadTextureInfoFolderFile();
    void UploadBtnClick(TObject* Sender);
    // First pass (bMode false) sums the sizes; the second adds every file to
    // zipFile. False, with the reason in error, when a file cannot be added.
    bool GetFolderName(const UnicodeString& usLine, bool bMode, ZipWriter* zipFile, QString& error);
    bool Upload_EveryoneFile(const UnicodeString& usSourceName, const UnicodeString& usDestName);
    bool Download_EveryoneFile(const UnicodeString& usSourceName, const UnicodeString& usDestName);
    void IdFTP1WorkBegin(TObject* Sender, int AWorkMode, std::int64_t AWorkCountMax);
    void IdFTP1Work(TObject* Sender, int AWorkMode, std::int64_t AWorkCount);
    void IdFTP1WorkEnd(TObject* Sender, int AWorkMode);

    // The connect failure reaches the caller: false, with its text here.
    bool myFtpConnect();
    void myFtpDisconnect();
    bool myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal);
    bool myFtpPutFile(const UnicodeString& usLocal, const UnicodeString& usRemote);
    QString ConnectError;
    // The last connect found no upload server in the settings.
    bool NoUploadServer = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString workingFolder_;
    // Entry names in the order they were added to the archive being packed.
    QStringList packedNames_;
    TDownloadProgress bar_;
};

extern TWebShipUploadForm* WebShipUploadForm;

// Texts of the run's closing message.
inline const QString kShipDoneText = QStringLiteral("WEBアップロードが完了しました。");
inline const QString kShipNoXmlText =
    QStringLiteral("update.zipをアップロードしました。\nサーバーのdata_structure.xmlを取得できませんでした。");
inline const QString kShipUploadFailedText =
    QStringLiteral("update.zipのアップロードに失敗しました。\nネットワーク環境を確認してください。");
inline const QString kShipConnectFailedText = QStringLiteral("WEBサーバーに接続できませんでした。\n%1");
inline const QString kShipPackFailedText = QStringLiteral("update.zipを作成できませんでした。\n%1");
inline const QString kShipNoAccountText =
    QStringLiteral("TolvexViewNet.ktnが存在しません。\nWEBアップロードを中止します。");
