/*
 * Packs a folder into a zip file, sends it by FTP and logs part of a file fetched back from the
 * server, all within one button click. Showing the dialog loads the account name first, and
 * without it the click does nothing. GetFolderName walks the folder twice, first to size the
 * progress bar and then to fill the archive. Packing and sending share the same byte counters,
 * which are therefore reset in between. Each transfer opens and closes its own connection, and the
 * connect results stay in members from which the closing message is chosen.
 */
#include "webupload/WebShipUpload.h"

#include "common/WaitCursor.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/TextFile.h"
#include "platform/Zip.h"
#include "web/VersionCheck.h"
#include "webupload/WebAccountFiles.h"
#include "webupload/WebUploadCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QShowEvent>
#include <QTemporaryFile>

TWebShipUploadForm* WebShipUploadForm = nullptr;

TWebShipUploadForm::TWebShipUploadForm(QWidget* Owner) : TForm(Owner), IdFTP1(std::make_unique<TUploadFtp>())
{
    // CustomizeWindowHint switches off the default title bar buttons, so only the title and the
    // close button named here remain.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("WEBアップロード"));
    TFont font;
    font.Name = QStringLiteral("Tahoma");
    font.Height = -11;
    SetFont(font);
    // TColor keeps blue in the high byte and red in the low one: 0x68 = 104, 0x50 = 80, 0x19 = 25.
    SetColor(TColor(0x685019));  // RGB (25, 80, 104)
    setFixedSize(391, 350);

    // Lies wholly behind UploadBtn, which is created later and so stacked above it. FormShow gives
    // it the focus, so neither button has it at the start.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(112, 320, 49, 21);
    DummyEdit->setText(QStringLiteral("DummyEdit"));
    UploadBtn = new TButton(this, QStringLiteral("アップロード"));
    UploadBtn->SetBounds(106, 315, 75, 27);
    UploadBtn->OnClick = std::bind_front(&TWebShipUploadForm::UploadBtnClick, this);
    OkBtn = new TButton(this, QStringLiteral("終了"));
    OkBtn->SetBounds(196, 315, 77, 27);
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    ProgressPanel = new TPanel(this);
    ProgressPanel->SetBounds(80, 160, 225, 57);
    ProgressPanel->SetVisible(false);
    ProgressBar1 = new TProgressBar(ProgressPanel);
    ProgressBar1->SetBounds(16, 16, 193, 25);

    // The callbacks hold this, so IdFTP1 must not outlive the form; its unique_ptr member ties the
    // two together.
    IdFTP1->OnWorkBegin = [this](int mode, std::int64_t max) { IdFTP1WorkBegin(this, mode, max); };
    IdFTP1->OnWork = [this](int mode, std::int64_t count) { IdFTP1Work(this, mode, count); };
    IdFTP1->OnWorkEnd = [this](int mode) { IdFTP1WorkEnd(this, mode); };
}

TWebShipUploadForm::~TWebShipUploadForm() = default;

void TWebShipUploadForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not load the account again.
    if (!event->spontaneous()) FormShow(this);
}

void TWebShipUploadForm::FormShow(TObject*)
{
    // Stored before OnShowed is queued, since OnShowed decides by this flag whether to close the
    // dialog.
    TextureInfoLoadFlag = LoadTextureInfoFolderFile();
    DummyEdit->SetFocus();
    // Runs once the dialog is on screen.
    QMetaObject::invokeMethod(this, [this] { OnShowed(); }, Qt::QueuedConnection);
}

void TWebShipUploadForm::OnShowed()
{
    if (TextureInfoLoadFlag) return;
    MessageBox(this, kShipNoAccountText, Mf ? Mf->DialogName : QString(), MB_OK | MB_ICONERROR | MB_TOPMOST);
    Close();
}

// The folder is cleared up front, so a failed load leaves none behind. ServerUserName keeps its
// earlier value when the file cannot be read; TextureInfoLoadFlag is what tells whether an account
// is loaded.
bool TWebShipUploadForm::LoadTextureInfoFolderFile()
{
    ServerTextureInfoFolder.clear();
    TolvexViewNetFile file;
    if (!ReadTolvexViewNetFile(WebUploadProgramFolder() + QStringLiteral("TolvexViewNet.ktn"), file)) return false;
    // An empty or unsafe first line names no user folder: as good as no file.
    if (file.lines == 0 || file.serverUserName.isEmpty() || !IsSafeServerUserName(file.serverUserName)) {
        ServerUserName.clear();
        return false;
    }
    ServerUserName = file.serverUserName;
    // The second line is optional: with one line the load still succeeds and the folder stays
    // empty.
    if (file.lines > 1) ServerTextureInfoFolder = file.textureInfoFolder;
    return true;
}

// Handles the files of a folder, then calls itself for each subfolder, and the first failure ends
// the whole walk. workingFolder_ must be set before the packing pass. A folder that does not exist
// lists nothing and counts as success.
bool TWebShipUploadForm::GetFolderName(const UnicodeString& usLine, bool bMode, ZipWriter* zipFile, QString& error)
{
    const QDir dir(usLine);
    // Files without the hidden ones; folders whatever their attributes.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile probe(info.filePath());
        // A file that cannot be opened adds 0 to the total and does not stop the first pass.
        const std::int64_t size = probe.open(QIODevice::ReadOnly) ? probe.size() : 0;
        // The sizing pass leaves here before zipFile is used, so the caller may pass null. It adds
        // to UploadTotalSize, which the caller must have zeroed.
        if (!bMode) {
            UploadTotalSize += size;
            continue;
        }
        UploadCountMax = size;
        // Taken relative to the top folder, not to usLine, so that files in subfolders keep their
        // path: "b.txt" in subfolder "a" is stored as "a/b.txt".
        const QString entry = QDir(workingFolder_).relativeFilePath(info.filePath());
        ZipError zerr;
        if (!zipFile->AddFile(AnsiEncode(entry, CodePage::CP932), info.filePath(), zerr)) {
            error = entry + QStringLiteral(": ") + zerr.reason;
            return false;
        }
        // The bytes are read and compressed when the archive is written.
        packedNames_ << entry;
    }
    // Links are left out, so one pointing back up the tree cannot make the recursion endless.
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                    QDir::Name);
    for (const QFileInfo& info : folders) {
        if (!GetFolderName(info.filePath(), bMode, zipFile, error)) return false;
    }
    return true;
}

bool TWebShipUploadForm::myFtpConnect()
{
    // The flag alone is not enough, since the connection may have dropped after it was set.
    if (FtpConnectFlag && IdFTP1->Connected()) return true;
    FtpConnectFlag = false;
    // Read before each new connection, so changed proxy settings apply without reopening the
    // dialog.
    ReadWebUploadProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    // Callers take a non-empty ConnectError as a failed connection, so the text of an earlier
    // attempt must not linger.
    ConnectError.clear();
    const auto result = IdFTP1->Connect({ProxyMode, ProxyFtpAdr, ProxyFtpPort, ProxyUserName, ProxyPassword}, ConnectError);
    NoUploadServer = result == TUploadFtp::ConnectResult::NoServer;
    if (result != TUploadFtp::ConnectResult::Ok) return false;
    FtpConnectFlag = true;
    return true;
}

void TWebShipUploadForm::myFtpDisconnect()
{
    if (!FtpConnectFlag) return;
    IdFTP1->Disconnect();
    FtpConnectFlag = false;
}

bool TWebShipUploadForm::myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal)
{
    return WebUploadGetFile(*IdFTP1, usRemote, usLocal);
}

bool TWebShipUploadForm::myFtpPutFile(const UnicodeString& usLocal, const UnicodeString& usRemote)
{
    return WebUploadPutFile(*IdFTP1, usLocal, usRemote);
}

bool TWebShipUploadForm::Upload_EveryoneFile(const UnicodeString& usSourceName, const UnicodeString& usDestName)
{
    // Replaces the total of the packing phase with the size of the one file sent. It must be set
    // before the transfer starts, because IdFTP1WorkBegin scales the bar by it.
    UploadTotalSize = 0;
    QFile probe(usSourceName);
    if (probe.open(QIODevice::ReadOnly)) UploadTotalSize = probe.size();
    if (!myFtpConnect()) return false;
    TWaitCursor wait;
    const bool ok = myFtpPutFile(usSourceName, usDestName);
    // Runs after a failed transfer too, so the next one begins with a fresh connection.
    myFtpDisconnect();
    return ok;
}

// Here usSourceName is the remote path and usDestName the local one, the reverse of
// Upload_EveryoneFile.
bool TWebShipUploadForm::Download_EveryoneFile(const UnicodeString& usSourceName, const UnicodeString& usDestName)
{
    if (!myFtpConnect()) return false;
    TWaitCursor wait;
    const bool ok = myFtpGetFile(usSourceName, usDestName);
    myFtpDisconnect();
    return ok;
}

void TWebShipUploadForm::IdFTP1WorkBegin(TObject*, int AWorkMode, std::int64_t AWorkCountMax)
{
    // Only writing is counted, here and in the two handlers below, so a download does not move the
    // bar.
    if (AWorkMode != wmWrite) return;
    UploadCountMax = AWorkCountMax;
    WebUploadLog(QStringLiteral("Begin AWorkMode=%1,DisplayProgBarMode=%2").arg(AWorkMode).arg(DisplayProgBarMode ? 1 : 0));
    // The bar is started once per run. The size is recorded above this return because
    // IdFTP1WorkEnd needs it for each upload, not just the first.
    if (DisplayProgBarMode) return;
    ProgressPanel->SetVisible(true);
    DisplayProgBarMode = true;
    bar_.Begin(ProgressBar1, UploadTotalSize);
    WebUploadLog(QStringLiteral("Begin AWorkMode=%1,AWorkCountMax=%2").arg(AWorkMode).arg(AWorkCountMax));
}

void TWebShipUploadForm::IdFTP1Work(TObject*, int AWorkMode, std::int64_t AWorkCount)
{
    if (AWorkMode != wmWrite) return;
    // UploadNowSize holds the bytes of finished transfers and AWorkCount those of the current one:
    // 1000 finished and 300 sent put the bar at 1300.
    bar_.Work(ProgressBar1, UploadNowSize + AWorkCount);
}

void TWebShipUploadForm::IdFTP1WorkEnd(TObject*, int AWorkMode)
{
    if (AWorkMode != wmWrite) return;
    // Adds the size announced at the start, so a following transfer continues from there.
    UploadNowSize += UploadCountMax;
    WebUploadLog(QStringLiteral("End AWorkMode=%1").arg(AWorkMode));
}

void TWebShipUploadForm::UploadBtnClick(TObject*)
{
    if (!TextureInfoLoadFlag || ServerUserName.isEmpty()) return;
    const QString caption = Mf ? Mf->DialogName : Caption();
    // Filled in the block below and shown after it, when the wait cursor and the temporary file
    // are already gone.
    QString message;
    {
        TWaitCursor wait;
        const QString folder = WebUploadProgramFolder();
        workingFolder_ = folder + QStringLiteral("ワーキング");
        UploadTotalSize = 0;
        UploadNowSize = 0;
        QString error;
        // The result can be ignored: the sizing pass has no failing path.
        GetFolderName(workingFolder_, false, nullptr, error);
        WebUploadLog(QStringLiteral("UploadTotalSize=%1").arg(UploadTotalSize));

        // Placed beside the working folder, not in it, so the archive does not pack itself.
        const QString zipName = folder + QStringLiteral("update.zip");
        ZipWriter zip;
        ZipError zerr;
        bool packed = zip.Open(zipName, zerr);
        if (!packed) error = zerr.Text();
        ProgressPanel->SetVisible(true);
        bar_.Begin(ProgressBar1, UploadTotalSize);
        // The progress callback uses the archive's entry count as an index into this list, so
        // names from an earlier run must go.
        packedNames_.clear();
        packed = packed && GetFolderName(workingFolder_, true, &zip, error);
        // The bar follows the bytes compressed; each finished entry is logged.
        int logged = 0;
        // Several entries may finish between two calls, so logged catches up: at 2 with
        // entriesDone 5, entries 2, 3 and 4 are logged, each once.
        const auto progress = [&](int entriesDone, std::int64_t bytesRead) {
            UploadNowSize = bytesRead;
            bar_.Work(ProgressBar1, UploadNowSize);
            // Painted directly, because the event loop does not run while this handler is busy.
            ProgressBar1->repaint();
            for (; logged < entriesDone && logged < packedNames_.size(); ++logged)
                WebUploadLog(QStringLiteral("圧縮 usZipName=%1,UploadNowSize=%2").arg(packedNames_.at(logged)).arg(UploadNowSize));
        };
        // The long step, in which the files are read and progress is called. An entry that
        // GetFolderName accepted can still fail here.
        if (packed && !zip.Commit(zerr, progress)) {
            packed = false;
            error = zerr.Text();
        }
        // Takes the bar to its end whatever the last callback reported.
        if (packed) bar_.Work(ProgressBar1, UploadTotalSize);
        ProgressPanel->SetVisible(false);
        if (!packed) {
            zip.Discard();
            WebUploadLog(QStringLiteral("ERROR update.zip %1").arg(error));
            message = kShipPackFailedText.arg(error);
        } else {
            // Lets IdFTP1WorkBegin show the panel and start the bar again for the upload. The
            // packed byte count must go too, since IdFTP1Work adds to it.
            DisplayProgBarMode = false;
            UploadNowSize = 0;
            // For a user "abc" the archive goes to "/shipuser/abc/update.zip".
            const QString base = QStringLiteral("/shipuser/") + ServerUserName + u'/';
            const bool uploaded = Upload_EveryoneFile(zipName, base + QStringLiteral("update.zip"));
            ProgressPanel->SetVisible(false);
            // The most specific cause is tested first: no server configured, then a failed
            // connection, and what remains is a failed transfer.
            if (!uploaded && NoUploadServer) {
                message = WebUploadNoServerText();
            } else if (!uploaded && !ConnectError.isEmpty()) {
                message = kShipConnectFailedText.arg(ConnectError);
            } else if (!uploaded) {
                message = kShipUploadFailedText;
            } else {
                // The server's copy goes to a temporary file: the program's own
                // "data_structure.xml" records the installed data.
                QTemporaryFile temp(folder + QStringLiteral("data_structure.XXXXXX.xml"));
                // Opening creates the file under a unique name. It is then closed so that the
                // download can write to it by name, and temp still deletes it at the end of the
                // block.
                bool downloaded = temp.open();
                const QString tempName = temp.fileName();
                temp.close();
                downloaded = downloaded && Download_EveryoneFile(base + QStringLiteral("data_structure.xml"), tempName);
                if (!downloaded && !ConnectError.isEmpty()) {
                    message = kShipConnectFailedText.arg(ConnectError);
                } else if (!downloaded) {
                    WebUploadLog(QStringLiteral("data_structure.xml: not on the server"));
                    // The archive has already arrived by now, so the message reports only the
                    // missing read-back. An empty file on the server ends here too, because
                    // WebUploadGetFile rejects it.
                    message = kShipNoXmlText;
                } else {
                    TextFile text;
                    if (text.OpenRead(tempName)) {
                        // Logs up to three lines and takes the version values from the second
                        // alone, i being 1. A line that cannot be read is skipped, and the outcome
                        // of the run does not depend on any of this.
                        for (int i = 0; i < 3; ++i) {
                            QString line;
                            if (!text.ReadLine(line, kVersionTextChars)) continue;
                            if (line.endsWith(u'\n')) line.chop(1);
                            WebUploadLog(QStringLiteral("wcLine[%1]=%2").arg(i).arg(line));
                            if (i != 1 || !Mf) continue;
                            // Zeroed, as are the three result buffers, so that each reads as empty
                            // text until it is filled.
                            char16_t buffer[kVersionTextChars] = {};
                            StrToFixed(buffer, line);
                            char16_t version[kVersionValueChars] = {}, last[kVersionValueChars] = {},
                                     update[kVersionValueChars] = {};
                            Mf->ConvertDataStructureXml(buffer, version, last, update);
                            WebUploadLog(QStringLiteral("data_structure.xml %1,%2,%3")
                                             .arg(FixedToStr(version), FixedToStr(last), FixedToStr(update)));
                        }
                        text.Close();
                    }
                    message = kShipDoneText;
                }
            }
        }
    }
    // Only the complete run gets the information icon. An upload without the read-back shows the
    // error icon, although the archive was sent.
    MessageBox(this, message, caption, MB_OK | (message == kShipDoneText ? MB_ICONINFORMATION : MB_ICONERROR));
}
