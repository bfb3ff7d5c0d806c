/*
 * Builds the dialog's controls, loads the account files and carries out the FTP work over one
 * shared session. LoadTolvexViewNet has to set ServerUserName first, because the server paths
 * start with it. FtpConnectFlag records the login: myFtpConnect raises it, and SyncConnection
 * lowers it when the session has ended, so that the next myFtpConnect logs in again. Cleanup runs
 * from myFtpNoUserDirDelete through Delete_FtpFolder to the recursive GetFtpFolderName, which
 * checks each path with BelowWorkingArea before it lists or deletes.
 */
#include "webupload/WebQvaUpload.h"

#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "webupload/WebAccountFiles.h"
#include "webupload/WebUploadCommon.h"

TWebQvaUploadForm* WebQvaUploadForm = nullptr;

namespace {

// A list box used only to hold strings. The parent widget owns it, so nobody deletes it by hand.
TListBox* HiddenList(QWidget* parent)
{
    auto* list = new TListBox(parent);
    list->setVisible(false);
    return list;
}

}  // namespace

TWebQvaUploadForm::TWebQvaUploadForm(QWidget* Owner) : TForm(Owner), IdFTP1(std::make_unique<TUploadFtp>())
{
    // CustomizeWindowHint drops the default title bar buttons, so the flags after it name all that
    // remains: the title and the close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("WEBアップロード"));
    TFont font;
    font.Name = QStringLiteral("Tahoma");
    font.Height = -11;
    SetFont(font);
    SetColor(TColor(0xF0F0F0));
    setFixedSize(391, 350);

    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(112, 320, 49, 21);
    DummyEdit->setText(QStringLiteral("DummyEdit"));
    OkBtn = new TButton(this, QStringLiteral("終了"));
    OkBtn->SetBounds(196, 315, 77, 27);
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    UploadBtn = new TButton(this, QStringLiteral("アップロード"));
    UploadBtn->SetBounds(106, 315, 75, 27);
    // Starts disabled; UploadBtnClick remembers the state it finds and has it restored after a
    // run.
    UploadBtn->SetEnabled(false);
    UploadBtn->OnClick = std::bind_front(&TWebQvaUploadForm::UploadBtnClick, this);
    ListBox1 = HiddenList(this);
    ProgressPanel = new TPanel(this);
    ProgressPanel->SetBounds(80, 160, 225, 57);
    ProgressPanel->SetVisible(false);
    ProgressBar1 = new TProgressBar(ProgressPanel);
    ProgressBar1->SetBounds(16, 16, 193, 25);
    TextureInfoListBox = HiddenList(this);
    Label1 = new TLabel(this, QStringLiteral("以下のファイル全てをアップロードします。 "));
    Label1->SetBounds(17, 21, 190, 13);
    TFont black = font;
    black.Color = clBlack;
    Label1->SetFont(black);
    SelectTypeScrollBox = new TScrollBox(this);
    SelectTypeScrollBox->SetBounds(5, 40, 380, 260);
    SelectTypeScrollBox->SetHorzScrollBarVisible(false);
    SelectTypeScrollBox->SetVertScrollBarTracking(true);
    MailListBox1 = HiddenList(this);
    Label2 = new TLabel(this, QStringLiteral("アップロード"));
    Label2->SetBounds(332, 21, 53, 13);
    Label2->SetFont(black);
    // The column's header takes the room its caption needs, growing to the
    // left from the list's right edge.
    const QSize header = Label2->sizeHint().expandedTo(Label2->size());
    // The right edge stays at 332 + 53 = 385, the edge of the scroll box (5 + 380). A caption 70
    // wide starts at 315; one of 53 or less keeps 332.
    Label2->SetBounds(332 + 53 - header.width(), 21, header.width(), header.height());
    MailListBox2 = HiddenList(this);
    SceneOverlapListBox = HiddenList(this);

    // The callbacks hold this, which is valid because the dialog owns IdFTP1. They feed the
    // progress bar during transfers.
    IdFTP1->OnWorkBegin = [this](int mode, std::int64_t max) { IdFTP1WorkBegin(this, mode, max); };
    IdFTP1->OnWork = [this](int mode, std::int64_t count) { IdFTP1Work(this, mode, count); };
    IdFTP1->OnWorkEnd = [this](int mode) { IdFTP1WorkEnd(this, mode); };
}

TWebQvaUploadForm::~TWebQvaUploadForm() = default;

// With an empty user name this would be "//working", which BelowWorkingArea refuses.
UnicodeString TWebQvaUploadForm::WorkingArea() const
{
    return QStringLiteral("/") + ServerUserName + QStringLiteral("/working");
}

bool TWebQvaUploadForm::LoadTolvexViewNet()
{
    // Cleared before reading, so a failed load leaves no earlier account in use.
    ServerUserName.clear();
    ServerTextureInfoFolder.clear();
    const QString folder = WebUploadProgramFolder();
    TolvexViewNetFile file;
    if (!ReadTolvexViewNetFile(folder + QStringLiteral("TolvexViewNet.ktn"), file)) return false;
    // The name leads every server path: a file naming anything else is unreadable.
    if (file.lines == 0 || !IsSafeServerUserName(file.serverUserName)) return false;
    ServerUserName = file.serverUserName;
    // A file with one line sets the user name but still counts as not loaded, and the login step
    // then follows.
    if (file.lines < 2) return false;
    ServerTextureInfoFolder = file.textureInfoFolder;
    SceneCategoryNameS = folder + QStringLiteral("SceneCategoryInfo.xml");
    SceneCategoryNameD = QStringLiteral("/") + ServerUserName + QStringLiteral("/SceneCategoryInfo.xml");
    return true;
}

// Refills the texture-name list from the file. On failure the list is left empty, the user is told
// and the run does not start.
bool TWebQvaUploadForm::LoadTolvexViewWeb()
{
    TextureInfoListBox->Clear();
    const QString path = WebUploadProgramFolder() + QStringLiteral("TolvexViewWeb.ktn");
    QStringList items;
    if (!ReadTolvexViewWebFile(path, items)) {
        const QString text = QStringLiteral("ERROR %1が存在しません").arg(path);
        WebUploadLog(text);
        MessageBox(this, text, Caption(), MB_OK);
        return false;
    }
    for (const QString& item : items) TextureInfoListBox->Add(item);
    return true;
}

// Only ever lowers the flag; raising it is left to a successful myFtpConnect.
void TWebQvaUploadForm::SyncConnection()
{
    if (!IdFTP1->Connected()) FtpConnectFlag = false;
}

// Returns at once while the session lives, otherwise logs in. It may be called before every
// operation at little cost.
bool TWebQvaUploadForm::myFtpConnect()
{
    SyncConnection();
    if (FtpConnectFlag) return true;
    // Read at each new login, so changed proxy settings apply from the next one and not to a
    // running session.
    ReadWebUploadProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    QString error;
    const auto result = IdFTP1->Connect({ProxyMode, ProxyFtpAdr, ProxyFtpPort, ProxyUserName, ProxyPassword}, error);
    // A bad proxy port and a missing server get a message box here; other failures are only logged
    // and left to the caller.
    if (result == TUploadFtp::ConnectResult::BadProxyPort) MessageBox(this, error, Caption(), MB_OK | MB_ICONERROR);
    if (result == TUploadFtp::ConnectResult::NoServer)
        MessageBox(this, WebUploadNoServerText(), Caption(), MB_OK | MB_ICONWARNING | MB_TOPMOST);
    if (result != TUploadFtp::ConnectResult::Ok) {
        WebUploadLog(QStringLiteral("ERROR TWebQvaUploadForm::myFtpConnect()"));
        return false;
    }
    FtpConnectFlag = true;
    return true;
}

// Callers still pair this with myFtpConnect; ending the session here would force a login for each
// scene and folder.
void TWebQvaUploadForm::myFtpDisconnect()
{
    // The connection serves the dialog's life.
}

bool TWebQvaUploadForm::myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal)
{
    const bool ok = WebUploadGetFile(*IdFTP1, usRemote, usLocal);
    // A transfer can end with the connection lost, so the flag is checked again before the next
    // operation relies on it.
    SyncConnection();
    return ok;
}

bool TWebQvaUploadForm::myFtpPutFile(const UnicodeString& usLocal, const UnicodeString& usRemote)
{
    const bool ok = WebUploadPutFile(*IdFTP1, usLocal, usRemote);
    SyncConnection();
    return ok;
}

// Creates a folder only if the parent's listing does not show it. An existing folder counts as
// success, so repeated uploads can reuse it.
bool TWebQvaUploadForm::myFtpMakeDir(const UnicodeString& usFolderName, const UnicodeString& usFileName)
{
    auto fail = [&] {
        SyncConnection();
        MessageBox(this, QStringLiteral("myFtpMakeDir ERROR=%1,%2").arg(usFolderName, usFileName), Caption(), MB_OK);
        return false;
    };
    if (!IsFollowableFtpName(usFileName)) return fail();
    QStringList lines;
    QString error;
    if (!IdFTP1->List(usFolderName, lines, error)) return fail();
    for (const QString& line : lines) {
        FtpListingEntry entry;
        // A line that cannot be read might be the folder looked for, so the method fails instead
        // of trying to create it.
        if (!ParseFtpListingLine(line, entry)) return fail();
        if (entry.folder && entry.name == usFileName) return true;
    }
    WebUploadLog(QStringLiteral("FTPにフォルダを作成=%1%2").arg(usFolderName, usFileName));
    // Accepts the parent with or without a final slash: "/abc/working/" and "/abc/working" give
    // the same path.
    const QString path = usFolderName.endsWith(u'/') ? usFolderName + usFileName : usFolderName + u'/' + usFileName;
    if (!IdFTP1->MakeDir(path, error)) return fail();
    return true;
}

bool TWebQvaUploadForm::Create_FtpSceneFolder(const UnicodeString& usDestFolder, const UnicodeString& usFileName)
{
    if (!myFtpConnect()) return false;
    const bool ok = myFtpMakeDir(usDestFolder, usFileName);
    myFtpDisconnect();
    return ok;
}

// Guards the deleting walk. For user "abc" it accepts "/abc/working" and
// "/abc/working/scene00012", but not "/abc/working/../x".
bool TWebQvaUploadForm::BelowWorkingArea(const UnicodeString& path) const
{
    if (ServerUserName.isEmpty() || !IsSafeServerUserName(ServerUserName)) return false;
    const QString area = WorkingArea();
    if (path == area) return true;
    // The added slash keeps out neighbours that merely begin alike, such as "/abc/working2".
    if (!path.startsWith(area + u'/')) return false;
    for (const QString& part : path.mid(area.size() + 1).split(u'/')) {
        if (!IsFollowableFtpName(part)) return false;
    }
    return true;
}

// Deletes a folder from the inside out: files and subfolders first, then the folder itself, as a
// server normally refuses to remove one that is not empty. Errors are not returned; they end the
// work at that level.
void TWebQvaUploadForm::GetFtpFolderName(const UnicodeString& usLine)
{
    if (!BelowWorkingArea(usLine)) return;
    QStringList lines;
    QString error;
    if (!IdFTP1->List(usLine, lines, error)) {
        SyncConnection();
        return;
    }
    for (const QString& line : lines) {
        FtpListingEntry entry;
        // After an unreadable line the contents are not fully known, so the folder is left in
        // place.
        if (!ParseFtpListingLine(line, entry)) return;
        // Listings may contain "." and ".."; following them would loop or climb out of the folder.
        if (!IsFollowableFtpName(entry.name)) continue;
        if (entry.folder) {
            GetFtpFolderName(usLine + u'/' + entry.name);
        } else {
            if (!IdFTP1->Delete(usLine + u'/' + entry.name, error)) {
                SyncConnection();
                return;
            }
            WebUploadLog(QStringLiteral(" Delete=%1").arg(entry.name));
        }
    }
    if (usLine == WorkingArea()) return;
    if (!IdFTP1->RemoveDir(usLine, error)) {
        SyncConnection();
        return;
    }
    WebUploadLog(QStringLiteral(" RemoveDir=%1").arg(usLine));
}

void TWebQvaUploadForm::Delete_FtpFolder(const UnicodeString& usFolderName)
{
    if (!myFtpConnect()) return;
    GetFtpFolderName(usFolderName);
    myFtpDisconnect();
}

// Deletes the folders in the working area whose names are not in lsListBox. It does not log in for
// its own listing, so a session must be open. True means the listing was walked to its end, not
// that each deletion succeeded.
bool TWebQvaUploadForm::myFtpNoUserDirDelete(TListBox* lsListBox)
{
    const QString area = WorkingArea();
    WebUploadLog(QStringLiteral("myFtpNoUserDirDelete usFolderName=%1").arg(area));
    // Tells the log how far the work got: 0 no working area, 1 connection lost while listing, 3
    // reading a line, 4 deleting.
    int stage = 0;
    auto fail = [&] {
        SyncConnection();
        if (stage == 0)
            WebUploadLog(QStringLiteral("ERROR %1\nフォルダが存在しません。").arg(area));
        else
            WebUploadLog(QStringLiteral("ERROR myFtpNoUserDirDelete\nCODE=%1,ERROR=%2").arg(stage).arg(area));
        return false;
    };
    if (!BelowWorkingArea(area)) return fail();
    QStringList lines;
    QString error;
    if (!IdFTP1->List(area, lines, error)) {
        // Refused by a connected server: the working area does not exist.
        if (IdFTP1->Connected()) return fail();
        stage = 1;
        return fail();
    }
    stage = 2;
    // A null or empty list keeps nothing: every folder with a followable name would then be
    // deleted.
    const int keepCount = lsListBox ? lsListBox->Count() : 0;
    WebUploadLog(QStringLiteral(" slList->Count=%1,lsListBox->Items->Count=%2").arg(lines.size()).arg(keepCount));
    for (const QString& line : lines) {
        stage = 3;
        FtpListingEntry entry;
        if (!ParseFtpListingLine(line, entry)) return fail();
        WebUploadLog(QStringLiteral(" slLine=%1").arg(entry.name));
        // Plain files directly in the working area are left alone.
        if (!entry.folder || !IsFollowableFtpName(entry.name)) continue;
        bool keep = false;
        // Names must match exactly, including case.
        for (int i = 0; i < keepCount && !keep; ++i) keep = lsListBox->Strings(i) == entry.name;
        if (keep) continue;
        stage = 4;
        WebUploadLog(QStringLiteral("フォルダ削除 %1").arg(entry.name));
        Delete_FtpFolder(area + u'/' + entry.name);
    }
    return true;
}
