// The scene upload dialog's showing, login step, upload run with its
// progress, the walk over the scene groups and the upload of one scene's
// files.
//
// A run holds the dialog: while it is under way (transfers let window
// events through) the buttons, the column and the close box do nothing, and
// the dialog becomes live again only after the input queued during the run
// has been handled.

#include "common/WaitCursor.h"
#include "files/CompanionImage.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ServiceSettings.h"
#include "update/UpdateCommandLine.h"
#include "web/UserAutherntication.h"
#include "webupload/WebAccountFiles.h"
#include "webupload/WebCopyRules.h"
#include "webupload/WebQvaGroupFiles.h"
#include "webupload/WebQvaUpload.h"
#include "webupload/WebUploadCommon.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString kLoginFailedText = QStringLiteral("不正なオペレーションコードのためログインできません。");
const QString kUploadErrorText = QStringLiteral("アップロード時にエラーが発生しました。\nネットワーク環境を確認してください。");
const QString kNetFile = QStringLiteral("TolvexViewNet.ktn");
const QString kWebFile = QStringLiteral("TolvexViewWeb.ktn");

// Gives an empty caption while Mf is null, so the message boxes can open without the main form.
QString DialogCaption()
{
    return Mf ? Mf->DialogName : QString();
}

// Replaces target by source in one step (both in one file system).
bool ReplaceFile(const QString& source, const QString& target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// A private folder (0700) for the files made for one scene or one login.
std::unique_ptr<QTemporaryDir> PrivateFolder(const QString& parent, const QString& stem)
{
    // QTemporaryDir replaces the six X's with a unique ending and deletes the folder with its
    // contents when the object dies, so the caller must hold the returned pointer for as long as
    // it needs the files.
    auto dir = std::make_unique<QTemporaryDir>(JoinPath(parent, stem + QStringLiteral("-XXXXXX")));
    // Null tells the caller that the folder could not be made; each caller tests for it before it
    // builds a path.
    if (!dir->isValid()) return nullptr;
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Upper case lets the walk compare with one spelling: "a.qva" and "a.QVA" both give ".QVA".
QString UpperExtension(const QString& name)
{
    return ExtractFileExt(name).toUpper();
}

QString WithoutExtension(const QString& name) { return ChangeFileExt(name, QString()); }

}  // namespace

void TWebQvaUploadForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. They must not rebuild the column or queue a second login step.
    if (!event->spontaneous()) FormShow(this);
}

void TWebQvaUploadForm::closeEvent(QCloseEvent* event)
{
    if (runActive_) {
        event->ignore();
        return;
    }
    TForm::closeEvent(event);
}

void TWebQvaUploadForm::done(int result)
{
    if (runActive_) {
        // OkBtn carries mrOk, so a refused close puts the result back to mrNone. Returning before
        // FormClose also keeps the rows alive, whose check boxes the walk is still reading.
        SetModalResult(mrNone);
        return;
    }
    FormClose(this);
    TForm::done(result);
}

// Prepares the dialog in a fixed order: the groups are listed before their rows are built, and the
// account file is read before the queued login step, which does nothing when TextureInfoLoadFlag
// is already true.
void TWebQvaUploadForm::FormShow(TObject*)
{
    SetWorkingFolder();
    DisplaySelectTypePanel();
    TextureInfoLoadFlag = LoadTolvexViewNet();
    DummyEdit->SetFocus();
    loginPending_ = true;
    // With this as the context object, the queued call is dropped if the dialog is destroyed
    // before the event loop reaches it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            OnShowed();
            loginPending_ = false;
        },
        Qt::QueuedConnection);
}

// Asks for the operation code, fetches the two account files named by it and loads them.
// Cancelling or a failed login closes the dialog; a failed connection leaves it open as long as a
// server is configured.
void TWebQvaUploadForm::OnShowed()
{
    // The dialog may have been hidden between the queueing and this call; then no login window may
    // appear.
    if (TextureInfoLoadFlag || !isVisible()) return;
    QString code;
    {
        TUserAuthernticationForm form(this);
        form.SetCaption(DialogCaption());
        // Centres the login window on the dialog. With Left 100, Width 391 and a login window 191
        // wide, x is 100 + 195 - 95 = 200.
        form.move(Left() + Width() / 2 - form.Width() / 2, Top() + Height() / 2 - form.Height() / 2);
        if (form.ShowModal() == mrCancel) {
            Close();
            return;
        }
        code = form.UserCode;
    }
    if (!myFtpConnect()) {
        // Without an upload server the dialog has nothing to offer.
        if (ReadWebUploadSettings().FtpServer.isEmpty()) Close();
        return;
    }
    bool ok = false;
    {
        TWaitCursor wait;
        // Both files arrive in a private folder and are installed only as a
        // pair that names a usable account; a failed login leaves no file.
        const QString folder = WebUploadProgramFolder();
        // Placed inside the program folder so that the later renames stay within one file system;
        // rename cannot move a file to another one.
        const auto staging = PrivateFolder(folder, QStringLiteral(".login"));
        // The code becomes a folder name in the server path, so nothing is requested when
        // UsableWebUserCode gives an empty result for it.
        if (staging && !UsableWebUserCode(code).isEmpty()) {
            const QString base = QStringLiteral("/userid/") + code + u'/';
            const QString net = JoinPath(staging->path(), kNetFile);
            const QString web = JoinPath(staging->path(), kWebFile);
            TolvexViewNetFile account;
            // The chain stops at the first failure: the second file is requested only after the
            // first has arrived, holds exactly two lines and names an acceptable user folder.
            if (myFtpGetFile(base + kNetFile, net) && ReadTolvexViewNetFile(net, account) && account.lines == 2 &&
                !account.serverUserName.isEmpty() && IsSafeServerUserName(account.serverUserName) &&
                myFtpGetFile(base + kWebFile, web)) {
                const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
                // Permissions are narrowed before the renames, so neither file appears in its
                // final place with wider ones. kNetFile goes last because it is the file that
                // FormShow takes as proof of a login.
                ok = QFile::setPermissions(net, owner) && QFile::setPermissions(web, owner) &&
                     ReplaceFile(web, folder + kWebFile) && ReplaceFile(net, folder + kNetFile);
                // If one rename worked and the other did not, the files would not belong together,
                // so both names are cleared, including files from an earlier login.
                if (!ok) {
                    QFile::remove(folder + kNetFile);
                    QFile::remove(folder + kWebFile);
                }
            }
        }
        // Reads the installed file back through the usual loader, which sets ServerUserName and
        // the category index paths for the run.
        if (ok) TextureInfoLoadFlag = LoadTolvexViewNet();
    }
    myFtpDisconnect();
    if (ok) return;
    MessageBox(this, kLoginFailedText, DialogCaption(), MB_OK | MB_ICONERROR | MB_TOPMOST);
    Close();
}

// Called as each transfer starts. It notes the size of the file and, for the first upload of a run
// only, shows the panel and sets the bar to the total from the sizing pass.
void TWebQvaUploadForm::IdFTP1WorkBegin(TObject*, int AWorkMode, std::int64_t AWorkCountMax)
{
    if (AWorkMode != wmWrite) return;
    UploadCountMax = AWorkCountMax;
    WebUploadLog(
        QStringLiteral("Begin AWorkMode=%1,DisplayProgBarMode=%2").arg(AWorkMode).arg(DisplayProgBarMode ? 1 : 0));
    // RunUpload clears this flag, so later files of the same run continue on the bar instead of
    // starting it again.
    if (DisplayProgBarMode) return;
    ProgressPanel->SetVisible(true);
    DisplayProgBarMode = true;
    bar_.Begin(ProgressBar1, UploadTotalSize);
    ProgressBar1->SetPosition(0);
    WebUploadLog(QStringLiteral("Begin AWorkMode=%1,AWorkCountMax=%2,UploadTotalSize=%3")
                     .arg(AWorkMode)
                     .arg(AWorkCountMax)
                     .arg(ProgressBar1->Max()));
}

void TWebQvaUploadForm::IdFTP1Work(TObject*, int AWorkMode, std::int64_t AWorkCount)
{
    if (AWorkMode != wmWrite) return;
    // The position is the finished files plus the bytes of the current one: after a file of 1000
    // bytes, a count of 200 in the next gives 1200.
    bar_.Work(ProgressBar1, UploadNowSize + AWorkCount);
}

void TWebQvaUploadForm::IdFTP1WorkEnd(TObject*, int AWorkMode)
{
    if (AWorkMode != wmWrite) return;
    // Adds the size announced at the start of the transfer, not the last reported count, so the
    // next file's counts build on whole files.
    UploadNowSize += UploadCountMax;
    WebUploadLog(QStringLiteral("End AWorkMode=%1").arg(AWorkMode));
}

void TWebQvaUploadForm::FormClose(TObject*)
{
    DeleteSelectTypePanel();
}

void TWebQvaUploadForm::UploadBtnClick(TObject*)
{
    if (runActive_) return;
    runActive_ = true;
    // Remembered because the button may have been disabled before the call; EndRunLater restores
    // this state instead of simply enabling it.
    uploadBtnWasEnabled_ = UploadBtn->Enabled();
    UploadBtn->SetEnabled(false);
    OkBtn->SetEnabled(false);
    // Both passes of the walk read the ticks, so a change between them would make the bar's total
    // disagree with what is sent.
    SelectTypeScrollBox->SetEnabled(false);
    RunUpload();
    // Stands outside RunUpload so that its early returns also make the dialog live again.
    EndRunLater();
}

void TWebQvaUploadForm::EndRunLater()
{
    // A zero timer fires only after the posted and window-system events that
    // are waiting now, so input that queued up during the run still finds
    // the run under way.
    QTimer::singleShot(0, this, [this] {
        runActive_ = false;
        OkBtn->SetEnabled(true);
        SelectTypeScrollBox->SetEnabled(true);
        UploadBtn->SetEnabled(uploadBtnWasEnabled_);
    });
}

// Starts an empty category index, measures the ticked groups, uploads them, sends the index, then
// removes server folders that no local group names. The cleanup also runs after a failed upload.
void TWebQvaUploadForm::RunUpload()
{
    WebUploadLog(QStringLiteral("WEBアップロード開始"));
    XMLDocument1->Clear();
    XMLDocument1->Encoding = QStringLiteral("utf-8");
    // The index is rebuilt from nothing in each run and saved at once, since LoadSceneCategoryInfo
    // then adds to the file. A failed save is only logged.
    XMLDocument1->SetRoot(QStringLiteral("categories"));
    if (SceneCategoryNameS.isEmpty() || !XMLDocument1->SaveToFile(SceneCategoryNameS))
        WebUploadLog(QStringLiteral("ERROR SceneCategoryInfo.xml %1").arg(XMLDocument1->ErrorText()));
    TWaitCursor wait;
    // Without a user folder there is no server path to build. LoadTolvexViewWeb shows its own
    // message, so nothing more is reported here.
    if (ServerUserName.isEmpty() || !LoadTolvexViewWeb()) {
        WebUploadLog(QStringLiteral("WEBアップロード終了"));
        return;
    }
    // These three belong to one run; left over from the last one they would keep the bar from
    // being set up and shift its position.
    DisplayProgBarMode = false;
    UploadNowSize = 0;
    UploadTotalSize = 0;
    const QString working = WebUploadProgramFolder() + QStringLiteral("ワーキング");

    // The sizing pass sends nothing and its answer is always true, so it is not looked at. It must
    // come first because the bar takes its maximum from UploadTotalSize.
    GetFolderName2(working, false);
    WebUploadLog(QStringLiteral("UploadTotalSize=%1").arg(UploadTotalSize));
    bool ok = GetFolderName2(working, true);
    if (ok) {
        // The index goes up only after the whole walk succeeded, so the server's index is not
        // replaced after an incomplete run.
        GetFolderName3(working);
        ok = Upload_SceneCategoryInfo(SceneCategoryNameS, SceneCategoryNameD);
    }
    const bool errorShown = !ok;
    if (!ok) {
        WebUploadLog(kUploadErrorText);
        MessageBox(this, kUploadErrorText, Caption(), MB_OK);
    }

    // Every local group with a web path file keeps its server folder, also
    // groups beyond the column's 200.
    ListBox1->Clear();
    for (const FileEntry& group : ListFolder(working, QStringLiteral("*"), EntryKind::Folders)) {
        int id = -1;
        QString name_en, time;
        bool uploaded = false;
        // A group whose file is unreadable or holds no English name adds nothing here, and a
        // server folder known only by it will be deleted.
        if (LoadWebPathFile(group.name, id, name_en, uploaded, time) && !name_en.isEmpty()) ListBox1->Add(name_en);
    }
    ok = myFtpNoUserDirDelete(ListBox1);
    ProgressPanel->SetVisible(false);
    // The report is written only when the upload and the cleanup both succeeded.
    if (ok && !errorShown) SaveDesktopSimulationFile();
    WebUploadLog(QStringLiteral("WEBアップロード終了"));
}

// Goes through the listed groups file by file. The first pass only adds up sizes, the second hands
// each scene file to UploadScene, which clears result on a failed folder or upload while the walk
// goes on to the next scene.
bool TWebQvaUploadForm::GetFolderName2(const UnicodeString& usWorkingFolder, bool bMode)
{
    MailListBox1->Clear();
    MailListBox2->Clear();
    bool result = true;
    for (int i = 0; i < TopItemsCnt && i < kMaxTopItems; ++i) {
        TWaitCursor wait;
        const QString groupFolder = usWorkingFolder + u'/' + TopItemsDir[i];
        // A row without a check box counts as not ticked.
        const bool ticked = SelectUploadCheckBox[i] && SelectUploadCheckBox[i]->Checked();
        bool transferred = false;
        // The listing is taken whole first; nothing the walk makes lands in it.
        for (const FileEntry& entry : ListFolder(groupFolder, QStringLiteral("*"), EntryKind::Files)) {
            const QString ext = UpperExtension(entry.name);
            if (!bMode) {
                // Only these three kinds enter the total, and only in ticked groups. The made
                // pictures are not counted, so the total is an estimate.
                if (!ticked || (ext != QLatin1String(".QVA") && ext != QLatin1String(".BME") &&
                                ext != QLatin1String(".XML")))
                    continue;
                QFile file(entry.path);
                if (!file.open(QIODevice::ReadOnly)) continue;
                std::int64_t size = file.size();
                file.close();
                int w = 0, h = 0;
                // In automatic mode pictures are rescaled before sending, so the size is estimated
                // from the picture's dimensions. If these cannot be read, and for ".XML", the
                // file's own size stands.
                if (Mf && Mf->WebUploadAutoMode && PFileAc &&
                    ((ext == QLatin1String(".QVA") && PFileAc->QVALoadFileSize(entry.path, w, h)) ||
                     (ext == QLatin1String(".BME") && PFileAc->BMPLoadFileSize(entry.path, w, h))))
                    size = EstimateWebCopySize(size, w, h);
                WebUploadLog(QStringLiteral("ファイルサイズ usFileName=%1,iSize=%2").arg(entry.name).arg(size));
                UploadTotalSize += size;
                continue;
            }
            // Companion ".BME" files are sent along with their scene by Upload_Qva_en and start
            // nothing themselves.
            if (ext != QLatin1String(".QVA")) continue;
            // Scenes of unticked groups are passed on too, since those uploaded earlier still need
            // their place in the rebuilt index.
            if (UploadScene(i, groupFolder, entry, ticked, result)) transferred = true;
        }
        // One pair of lines per group, name then link, however many of its scenes arrived.
        if (bMode && transferred) {
            MailListBox1->Add(FolderName_jp + u'\n');
            MailListBox1->Add(GroupLink(ReadWebUploadSettings().SiteAddress, ServerUserName, TopItemsId[i]));
        }
    }
    return result;
}

// Three cases: an unticked group never uploaded is marked "NONE"; an unticked one uploaded before
// is only entered in the index; a ticked one is entered, converted and sent.
bool TWebQvaUploadForm::UploadScene(int i, const QString& groupFolder, const FileEntry& entry, bool ticked,
                                    bool& result)
{
    WebUploadLog(QStringLiteral("GetFolderName2 fbBlock.ff_name=%1").arg(entry.name));
    SceneName_jp = WithoutExtension(entry.name);
    int id = -1;
    QString name_en, time;
    bool uploadedBefore = false;
    // Read anew for each scene, so what an earlier scene of the same group saved counts here.
    const bool read = LoadWebPathFile(TopItemsDir[i], id, name_en, uploadedBefore, time);
    WebUploadLog(QStringLiteral("TopItemsDir[%1]=%2,bTopIdFileFlag=%3,bUploadFlag=%4")
                     .arg(i)
                     .arg(TopItemsDir[i])
                     .arg(read ? 1 : 0)
                     .arg(uploadedBefore ? 1 : 0));
    if (!ticked && !uploadedBefore) {
        SaveWebPathFile(TopItemsDir[i], QStringLiteral("NONE"), QStringLiteral("NONE"), false);
        return false;
    }
    bool categoryMade = false, sceneAdded = false;
    // Comes before the tick test so that groups already on the server stay in the index. It also
    // sets the English names used below.
    if (!LoadSceneCategoryInfo(i, TopItemsDir[i], TopItemsName[i], QString::number(TopItemsId[i]), categoryMade,
                               sceneAdded))
        return false;
    if (!ticked) return false;
    WebUploadLog(QStringLiteral("SceneName_en=%1,_jp=%2,FolderName_en=%3,%4")
                     .arg(SceneName_en, SceneName_jp, FolderName_en, FolderName_jp));
    // Only the generated English names reach a server path.
    if (!IsWebCopyName(FolderName_en) || !IsWebCopyName(SceneName_en)) {
        WebUploadLog(QStringLiteral("ERROR English names %1,%2").arg(FolderName_en, SceneName_en));
        result = false;
        return false;
    }
    QString base = QStringLiteral("/") + ServerUserName + QStringLiteral("/working/");
    // The call stands left of && so that it still runs after an earlier failure, while result
    // stays false once cleared.
    if (categoryMade) result = Create_FtpSceneFolder(base, FolderName_en) && result;
    // For user "abc" and group "scene00012" this gives "/abc/working/scene00012/", the parent of
    // the scene's own folder.
    base += FolderName_en + u'/';
    result = Create_FtpSceneFolder(base, SceneName_en) && result;

    bool sent = false;
    const auto staging = PrivateFolder(QDir::tempPath(), QStringLiteral("tolvex-webcopy"));
    if (!staging) {
        WebUploadLog(QStringLiteral("ERROR no folder for the web copy"));
        result = false;
    } else {
        // Upload_Qva_en takes the made files from this member. It is cleared below, before the
        // folder disappears with staging, so no later call finds a dead path.
        WebCopyFolder = staging->path() + u'/';
        const QString english = WebCopyFolder + SceneName_en + QStringLiteral(".qva");
        WebUploadLog(QStringLiteral("Qva_jp2Qva_en=%1,%2").arg(entry.path, english));
        if (Qva_jp2Qva_en(entry.path, english)) {
            WebUploadLog(QStringLiteral("FolderName_en=%1,%2").arg(FolderName_en, FolderName_jp));
            const QString xml = WebCopyFolder + SceneName_en + QStringLiteral(".xml");
            WebUploadLog(QStringLiteral("usXmlName=%1,%2").arg(xml, SceneName_en));
            // Describes the scene that is open, which is the copy Qva_jp2Qva_en has just left
            // open, so it has to follow the conversion and precede the upload.
            Create_XmlFile(xml, SceneName_en);
            WebUploadLog(QStringLiteral("FolderName_en=%1,%2").arg(FolderName_en, FolderName_jp));
            const QString dest = QStringLiteral("/") + ServerUserName + QStringLiteral("/working/") + FolderName_en +
                                 u'/' + SceneName_en;
            WebUploadLog(QStringLiteral("**Upload_Qva_en usDestFolder=%1,SceneName_en=%2").arg(dest, SceneName_en));
            sent = Upload_Qva_en(groupFolder + u'/', dest, SceneName_en);
            result = sent && result;
        }
        WebCopyFolder.clear();
    }
    // Stamped as uploaded only after a scene arrived whole; a group that
    // never arrived keeps the never-uploaded time with its names.
    if (sent)
        SaveWebPathFile(TopItemsDir[i], QString::number(TopItemsId[i]), FolderName_en, true);
    else if (!uploadedBefore)
        SaveWebPathFile(TopItemsDir[i], QString::number(TopItemsId[i]), FolderName_en, false);
    return sent;
}

// Sends the four required files, then any companion images. The answer covers the four files only;
// a companion that fails does not change it.
bool TWebQvaUploadForm::Upload_Qva_en(const UnicodeString& usSourceFolder, const UnicodeString& usDestFolder,
                                      const UnicodeString& usSceneName_en)
{
    if (!myFtpConnect()) return false;
    bool ok = true;
    {
        TWaitCursor wait;
        const QString copies = WebCopyFolder.isEmpty() ? usSourceFolder : WebCopyFolder;
        for (const QString& suffix : {QStringLiteral(".qva"), QStringLiteral(".jpg"), QStringLiteral("_thumb.jpg"),
                                     QStringLiteral(".xml")}) {
            const QString local = copies + usSceneName_en + suffix;
            // The first failure ends the loop and also keeps the companion loop from starting.
            if (!myFtpPutFile(local, usDestFolder + u'/' + usSceneName_en + suffix)) {
                ok = false;
                break;
            }
            DeleteFile(local);
        }
        for (int n = 0; ok && n <= 99; ++n) {
            // Tries up to 100 names: 0 gives ".bme", 1 gives "_color01.bme", 99 gives
            // "_color99.bme". A gap is skipped, so "_color03.bme" is found without "_color02.bme".
            const QString tail = n == 0 ? QStringLiteral(".bme") : QString::asprintf("_color%02d.bme", n);
            QString local;
            // Companions lie in the user's folder under the Japanese scene name; only the remote
            // name uses the English one.
            if (!ResolveExisting(usSourceFolder + SceneName_jp + tail, local) || !FileExists(local)) continue;
            const QString remote = usDestFolder + u'/' + usSceneName_en + tail;
            if (Mf && Mf->WebUploadAutoMode)
                RescaleAndSendCompanion(local, remote);
            else
                myFtpPutFile(local, remote);
        }
    }
    myFtpDisconnect();
    return ok;
}

// Copies the companion, rescales the copy and sends the resulting bitmap. Any failed step returns
// false and the private folder goes away with staging.
bool TWebQvaUploadForm::RescaleAndSendCompanion(const QString& companion, const QString& remote)
{
    // The rescaled bitmap is made from a copy in a private folder: nothing
    // beside the user's companion image is written or deleted.
    const auto staging = PrivateFolder(QDir::tempPath(), QStringLiteral("tolvex-companion"));
    if (!staging || !Mf) return false;
    const QString copy = JoinPath(staging->path(), QStringLiteral("companion.bme"));
    if (!CopyFile(companion, copy, true)) return false;
    // The six sizes are members, not arguments, and must already describe the scene being sent.
    if (!BmeChangeResolution(*Mf, copy, QvaOrgWidth, QvaOrgHeight, QvaTmpWidth, QvaTmpHeight, QvaNewWidth,
                                 QvaNewHeight))
        return false;
    const QString bitmap = JoinPath(staging->path(), QStringLiteral("companion.bmp"));
    // The file made is "companion.bmp", but it is stored under the remote name given by the
    // caller, which ends in ".bme".
    const bool sent = myFtpPutFile(bitmap, remote);
    DeleteFile(bitmap);
    return sent;
}
