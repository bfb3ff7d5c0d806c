// The web catalogue dialog: its controls, "BuildWeb.ini", the login with an
// operation code and the index "WQnet2.txt" behind the three selection boxes.

#include "web/BuildWeb.h"

#include "web/ReceivedList.h"
#include "common/FileCom.h"
#include "common/WaitCursor.h"
#include "files/TextureDirectory.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/ServiceSettings.h"
#include "web/ServerNotSet.h"
#include "web/WebState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QTimer>
#include <QSaveFile>
#include <QShowEvent>

#include <cstring>

// Takes the catalogue dialog from login to a chosen series. FormShow fills in the code stored by
// an earlier login; LoginBtnClick has the typed code checked, then InitialServer downloads the
// index and GetWQFile fills the three boxes from it. Later box changes go back through GetWQFile,
// which reads the saved index again with a level that tells how much of the old selection to keep.
// Paths, server addresses and the current page come from the main form Mf, which must exist before
// the dialog opens. FormShow and FormClose make and free the album controls as a pair.
TBuildWebForm* BuildWebForm = nullptr;

namespace {

const QString kCaption = QStringLiteral("建材Ｗｅｂ");
const QString kLoginError = QStringLiteral("不正なオペレーションコードのためログインできません。");

// Lines of a text file as text mode gives them: CR LF read as LF, each line
// with its LF (the last one without, when the file does not end in one).
QList<QByteArray> TextLines(QByteArray bytes)
{
    // Folding the line ends first means the loop looks for one character. "a\r\nb" gives "a\n" and
    // "b"; empty input gives no lines.
    bytes.replace("\r\n", "\n");
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        // With no further line feed the rest of the bytes is the last line, and start then equals
        // the size, which ends the loop.
        const qsizetype stop = end < 0 ? bytes.size() : end + 1;
        lines.append(bytes.mid(start, stop - start));
        start = stop;
    }
    return lines;
}

// A line without its line feed.
QByteArray WithoutLineFeed(QByteArray line)
{
    if (line.endsWith('\n')) line.chop(1);
    return line;
}

}  // namespace

// Judges a display name by the rules of a single folder name. An empty name passes, as GetWQFile
// treats it as a name too. The limit counts bytes of the code page, not characters: 128
// double-byte characters make 256 bytes and are refused.
bool CatalogueNameUsable(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return AnsiByteLength(name) <= 255;
}

// Slashes are allowed, since the field may be a path, and so is an empty field. Two dots in a row
// are refused wherever they stand, so "a..b" fails as well as "../a".
bool CatalogueWebFieldUsable(const QString& field)
{
    return !field.contains(u'\r') && !field.contains(u'\n') && !field.contains(QChar(u'\0')) &&
           !field.contains(QLatin1String(".."));
}

// Turns each line after the first into a node, in file order. The order matters: a node carries no
// link to its parent, so GetWQFile takes a node to belong to the last one of a lower level before
// it. No name is checked here; that is left to the reader of the nodes.
std::vector<TCatalogueNode> ParseCatalogueIndex(const QByteArray& bytes)
{
    std::vector<TCatalogueNode> nodes;
    const QList<QByteArray> lines = TextLines(bytes);
    TFileCom com;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QByteArray line = WithoutLineFeed(lines[n]);
        TCatalogueNode node;
        // Leading spaces give the depth: "A" is level 0, " A" level 1 and "  A" level 2. A third
        // space does not deepen the level and stays in the name.
        node.Level = !line.startsWith(' ') ? 0 : (line.size() > 1 && line[1] == ' ' ? 2 : 1);
        node.Whole = AnsiDecode(line);
        QByteArray buffer = line;
        // LineDataCommaGet works on plain character buffers, so the line needs its terminator, and
        // the field is made as long as the whole line in case there is no comma.
        buffer.append('\0');
        QByteArray field(buffer.size(), '\0');
        com.LineDataCommaGet(buffer.data(), field.data());
        QByteArray name(field.constData());
        // Level equals the number of leading spaces to drop; the bound covers a field shorter than
        // that.
        name.remove(0, std::min<qsizetype>(node.Level, name.size()));
        node.Name = AnsiDecode(name);
        // The folder is what the call left in buffer. Without a comma there is no second field, so
        // the folder is set empty instead of taking whatever remains there.
        node.Folder = line.contains(',') ? AnsiDecode(QByteArray(buffer.constData())) : QString();
        nodes.push_back(node);
    }
    return nodes;
}

// The path is joined without a separator, so TolvexJExePath has to end in one.
QString BuildWebIniPath() { return FixedToStr(Mf->TolvexJExePath) + QStringLiteral("BuildWeb.ini"); }

// Builds every control once, in the state before login: the selection group, page bar, transfer
// bar and download-all button start hidden. LoginBtnClick shows the selection group once the index
// has been read.
TBuildWebForm::TBuildWebForm(QWidget* owner) : TForm(owner)
{
    SetCaption(kCaption);
    setWindowFlag(Qt::Tool);
    SetClientWidth(844);
    SetClientHeight(644);
    TFont font;  // "ＭＳ Ｐゴシック", 12 pixels
    setFont(font.ToQFont());

    UserGroupBox = new TGroupBox(this, QStringLiteral("ユーザ認証"));
    UserGroupBox->SetBounds(8, 8, 209, 113);
    UserIDLabel = new TLabel(UserGroupBox, QStringLiteral("オペレーションコード："));
    UserIDLabel->move(16, 24);
    UserNameEdit = new TEdit(UserGroupBox);
    UserNameEdit->SetBounds(24, 40, 160, 20);
    UserNameEdit->SetPasswordChar(u'*');
    UserNameEdit->OnKeyPress = std::bind_front(&TBuildWebForm::UserNameEditKeyPress, this);
    UserNameHint = new TLabel(UserGroupBox, QStringLiteral("半角数字で入力してください"));
    UserNameHint->SetBounds(24, 62, 170, 12);
    UserNameHint->setStyleSheet(QStringLiteral("color: #c00000;"));
    UserNameHint->Hide();
    LoginBtn = new TSpeedButton(UserGroupBox, QStringLiteral("ログイン"));
    LoginBtn->SetBounds(60, 76, 81, 25);
    LoginBtn->OnClick = std::bind_front(&TBuildWebForm::LoginBtnClick, this);
    UserPanel = new TPanel(UserGroupBox);
    UserPanel->SetBounds(120, 40, 193, 28);
    // Takes the place of the code field after login; LoginBtnClick then moves it from 120 to 8 and
    // shows it.
    UserPanel->Hide();
    Shape1 = new TShape(UserPanel);
    Shape1->SetBounds(16, 0, 161, 21);
    Shape1->Brush.Color = clBlack;
    UserLabel = new TLabel(UserPanel, QString(13, QChar(0x3000)));
    UserLabel->SetBounds(24, 4, 104, 12);
    UserLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    ServerModeGroupBox = new TGroupBox(this, QStringLiteral("建材選択"));
    ServerModeGroupBox->SetBounds(8, 128, 209, 217);
    ServerModeGroupBox->Hide();
    CategoryLabel = new TLabel(ServerModeGroupBox, QStringLiteral("商品選択"));
    CategoryLabel->move(16, 24);
    SimNameComboBox = new TComboBox(ServerModeGroupBox);
    SimNameComboBox->SetBounds(16, 40, 177, 20);
    MakerLabel = new TLabel(ServerModeGroupBox, QStringLiteral("メーカー選択"));
    MakerLabel->move(16, 72);
    MakerComboBox = new TComboBox(ServerModeGroupBox);
    MakerComboBox->SetBounds(16, 88, 177, 20);
    SeriesLabel = new TLabel(ServerModeGroupBox, QStringLiteral("シリーズ選択"));
    SeriesLabel->move(16, 120);
    SeriesComboBox = new TComboBox(ServerModeGroupBox);
    SeriesComboBox->SetBounds(16, 136, 177, 20);
    SimNameComboBox->OnChange = std::bind_front(&TBuildWebForm::SimNameComboBoxChange, this);
    MakerComboBox->OnChange = std::bind_front(&TBuildWebForm::MakerComboBoxChange, this);
    SeriesComboBox->OnChange = std::bind_front(&TBuildWebForm::SeriesComboBoxChange, this);
    SearchBtn = new TSpeedButton(ServerModeGroupBox, QStringLiteral("検索開始"));
    SearchBtn->SetBounds(60, 172, 81, 25);
    SearchBtn->OnClick = std::bind_front(&TBuildWebForm::SearchBtnClick, this);

    BasePanel = new TPanel(this);
    BasePanel->SetBounds(224, 8, 609, 580);
    BasePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    PagePanel = new TPanel(this);
    PagePanel->SetBounds(176, 596, 249, 46);
    PagePanel->Hide();
    PageBeforeBtn = new TSpeedButton(PagePanel, QStringLiteral("<"));
    PageBeforeBtn->SetBounds(8, 0, 25, 25);
    PageBeforeBtn->SetEnabled(false);
    PageBeforeBtn->OnClick = std::bind_front(&TBuildWebForm::PageBeforeBtnClick, this);
    PageNextBtn = new TSpeedButton(PagePanel, QStringLiteral(">"));
    PageNextBtn->SetBounds(208, 0, 25, 25);
    PageNextBtn->OnClick = std::bind_front(&TBuildWebForm::PageNextBtnClick, this);
    PageBeforeLabel = new TLabel(PagePanel, QStringLiteral("前ページ"));
    PageBeforeLabel->move(0, 30);
    PageNextLabel = new TLabel(PagePanel, QStringLiteral("次ページ"));
    PageNextLabel->move(200, 30);
    PageIndexLabel = new TLabel(PagePanel, QStringLiteral("全149件（13ページ）"));
    PageIndexLabel->SetBounds(64, 30, 100, 12);
    PagePagePanel = new TPanel(PagePanel);
    PagePagePanel->SetBounds(40, 0, 160, 25);

    AllDownLoadBtn = new TSpeedButton(this, QStringLiteral("全てをダウンロード"));
    AllDownLoadBtn->SetBounds(24, 600, 121, 33);
    AllDownLoadBtn->Hide();
    AllDownLoadBtn->OnClick = std::bind_front(&TBuildWebForm::AllDownLoadBtnClick, this);
    TransferProgressBar = new TProgressBar(this);
    TransferProgressBar->SetBounds(8, 604, 160, 17);
    TransferProgressBar->Hide();
    // The focus holder lies behind the download button.
    DummyEdit = new TEdit(this);
    // Spans 472 to 545, inside the button's 448 to 553, and is created before it, so the button is
    // stacked on top. It has to stay visible and enabled, as a hidden control cannot take the
    // focus.
    DummyEdit->SetBounds(472, 608, 73, 20);
    DownLoadBtn = new TButton(this, QStringLiteral("ダウンロード"));
    DownLoadBtn->SetBounds(448, 608, 105, 25);
    DownLoadBtn->SetDefault(true);
    DownLoadBtn->SetEnabled(false);
    DownLoadBtn->OnClick = std::bind_front(&TBuildWebForm::DownLoadBtnClick, this);
    CancelBitBtn = new TButton(this, QStringLiteral("閉じる"));
    CancelBitBtn->SetBounds(568, 608, 105, 25);
    CancelBitBtn->SetModalResult(mrCancel);
    CancelBitBtn->OnClick = std::bind_front(&TBuildWebForm::CancelBitBtnClick, this);
    ThumbnailCheckBox = new TCheckBox(this, QStringLiteral("一覧画像表示"));
    ThumbnailCheckBox->SetBounds(720, 600, 97, 25);
    ThumbnailCheckBox->SetChecked(true);
    ThumbnailCheckBox->OnClick = std::bind_front(&TBuildWebForm::ThumbnailCheckBoxClick, this);

    DownLoadImage = new TImage(this);
    DownLoadImage->SetBounds(16, 524, 80, 80);
    // The picture is drawn at the size of the control's bounds, so the two numbers must change
    // together; the same holds for the 35 pixel one below.
    DownLoadImage->Picture()->Bitmap()->SetImage(CatalogueMarkPicture(80));
    DownLoadImage->Hide();
    DownLoadSmallImage = new TImage(this);
    DownLoadSmallImage->SetBounds(104, 563, 35, 35);
    DownLoadSmallImage->Picture()->Bitmap()->SetImage(CatalogueMarkPicture(35));
    DownLoadSmallImage->Hide();
    PageLabel = new TLabel(this, QString(3, QChar(0x3000)));
    PageLabel->move(296, 604);
}

TBuildWebForm::~TBuildWebForm() { AlbumPathName.clear(); }

// The result serves as a prefix for file names, and LoginBtnClick cuts stored folders by its
// length, so it must keep ending in a separator.
QString TBuildWebForm::TextureRoot() const
{
    return FixedToStr(Mf->TolvexJExePath) + TextureRootName(Mf->WindowsLanguage);
}

// Handlers call this when they finish, so that arrow keys or typing do not go on changing the box
// or field that was just used.
void TBuildWebForm::FocusDummy() { DummyEdit->SetFocus(); }

void TBuildWebForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Running FormShow for them would reset the album page and make the album controls a
    // second time.
    if (!event->spontaneous()) FormShow(this);
}

void TBuildWebForm::closeEvent(QCloseEvent* event)
{
    FormClose(this);
    TForm::closeEvent(event);
}

static QStringList CatalogueServerValuesMissing(const QString& catalogueServer);

// Prepares the form each time the program shows it. The stored code is only put into the field;
// the user still has to press the login button, and a failed read leaves the field as it is.
void TBuildWebForm::FormShow(TObject*)
{
    AlbumPage = 0;
    AlbumDispMax = 12;
    MakeAlbumControls();
    LoginBtn->SetEnabled(true);
    ThumbnailCheckBox->Hide();
    char16_t buffer[128] = {};
    if (BuildWebFileRead(buffer)) UserNameEdit->SetText(FixedToStr(buffer));
    CreateFolderListBox.clear();
    DownloadFolderListBox.clear();
    UserNameEdit->SetFocus();
    // Without the servers nothing here can work: said as soon as the form
    // stands open (over it), not only after a code was typed and ログイン
    // pressed.
    const QStringList missing = CatalogueServerValuesMissing(Mf->WebHttpAddrName);
    if (!missing.isEmpty()) {
        SetCaption(kCaption + QStringLiteral("：未接続"));
        // A zero timer fires once control is back in the event loop, after this show event is
        // done, so the box does not block the form from appearing. The list is captured by copy
        // because the local one is gone by then, and passing this as context drops the call if the
        // form is destroyed first.
        QTimer::singleShot(0, this, [this, missing] {
            MessageBox(this, ServerNotSetText(QStringLiteral("建材Ｗｅｂ"), missing), kCaption,
                       MB_OK | MB_ICONWARNING | MB_TOPMOST);
        });
    }
}

void TBuildWebForm::FormClose(TObject*) { FreeAlbumControls(); }

// Reads what BuildWebFileWrite stores: "1" on the first line and the code on the second. The
// buffer must hold 128 characters and is written only on success, so the caller's initial contents
// survive a false result.
bool TBuildWebForm::BuildWebFileRead(char16_t* wcBuffer)
{
    QFile file(BuildWebIniPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = TextLines(file.readAll());
    if (lines.isEmpty()) return false;
    // Each line read loses its last character, its line feed as written.
    QString first = AnsiDecode(lines[0]).left(127);
    // TextLines keeps the line feed, so "1\r\n" arrives here as "1\n" and becomes "1".
    first.chop(1);
    if (first.isEmpty()) return false;
    bool ok = false;
    const int count = first.trimmed().toInt(&ok);
    // A first line that is not a number stores no code.
    if (!ok || count < 1 || lines.size() < 2) return false;
    // 127 characters leave room for the terminator in the 128 of wcBuffer. Just this one line is
    // taken, even when the count is above 1.
    QString code = AnsiDecode(lines[1]).left(127);
    code.chop(1);
    StrToFixed(wcBuffer, 128, code);
    return true;
}

// QSaveFile writes to a temporary file and replaces the old one in commit, so a failed write
// leaves the earlier code readable.
bool TBuildWebForm::BuildWebFileWrite(const QString& code)
{
    QSaveFile file(ResolvePath(BuildWebIniPath()));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The code is the user's: readable by the owner alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // CR LF line ends, as the program's other text files.
    file.write(AnsiEncode(QStringLiteral("1\r\n") + code + QStringLiteral("\r\n")));
    // The new contents take effect here; returning before this call would discard them.
    return file.commit();
}

// The settings values the login needs and does not have: the catalogue
// server and the scene FTP server that checks the code.
static QStringList CatalogueServerValuesMissing(const QString& catalogueServer)
{
    // The settings are read anew on each call, while the catalogue server is the value the caller
    // holds. Each entry is a "name=value" pattern that ServerNotSetText puts behind the key path,
    // and an empty list means that login can be tried.
    QStringList missing;
    if (catalogueServer.isEmpty()) missing << QStringLiteral("WebCatalogueServer=https://（サーバー名）");
    const TServiceSettings service = ReadServiceSettings();
    if (service.SceneFtpServer.isEmpty()) missing << QStringLiteral("WebSceneFtpServer=ftp://（サーバー名）");
    return missing;
}

void TBuildWebForm::UserNameEditKeyPress(TObject*, QChar& Key)
{
    const char16_t c = Key.unicode();
    // Besides digits, the control characters for backspace (8), copy (3), paste (22) and cut (24)
    // must pass, or those keys would stop working in the field.
    if ((c >= u'0' && c <= u'9') || c == 8 || c == 3 || c == 22 || c == 24) {
        // Copying changes nothing in the field, so it leaves the hint standing.
        if (UserNameHint->Visible() && c != 3) UserNameHint->Hide();
        return;
    }
    // Key is a reference to the caller's character; clearing it is what refuses the key.
    Key = QChar();
    // A refused key is said so at the field, not dropped unseen.
    UserNameHint->Show();
    QApplication::beep();
}

// Goes through the steps in order and stops with a message at the first that fails: servers set,
// code well formed, code accepted by the service. After that it finds the category of the current
// page, loads the index and switches the form to its logged-in look.
void TBuildWebForm::LoginBtnClick(TObject*)
{
    TWaitCursor wait;
    // Without the servers no code can be checked: say what to set.
    const QStringList missing = CatalogueServerValuesMissing(Mf->WebHttpAddrName);
    if (!missing.isEmpty()) {
        MessageBox(this, ServerNotSetText(QStringLiteral("建材Ｗｅｂ"), missing), kCaption,
                   MB_OK | MB_ICONWARNING | MB_TOPMOST);
        FocusDummy();
        return;
    }
    const QString code = UserNameEdit->Text();
    // Only a code of 8 letters or digits reaches the service.
    bool accepted = OperationCodeUsable(code);
    if (accepted) {
        // The form check above limits the code to 8 characters, so it fits these 16 with its
        // terminator.
        char16_t id[16] = {};
        StrToFixed(id, code);
        accepted = Mf->QueryOperationWebFtp(id);
    }
    if (!accepted) {
        MessageBox(this, kLoginError, kCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
        FocusDummy();
        return;
    }

    // Cleared first, so that an earlier attempt's folder cannot preselect a category when the
    // current page gives none.
    NowPageDirectory.clear();
    const int type = Mf->SimTypeNow;
    // Both indexes are checked before use, and the page must exist, since its folder is read
    // through the pointer.
    if (type >= 0 && type < kMaxPartTypes) {
        const int page = Mf->SimTypeReal[type][0];
        if (page >= 0 && page < kMaxMeshPages && Mf->Mesh[page]) {
            const QString folder = PathFromStored(FixedToStr(Mf->Mesh[page]->PageDirectory));
            const qsizetype from = TextureRoot().size();
            if (folder.size() > from) {
                // Cuts off the texture root and the final separator, then the last folder below.
                // With a root of 10 characters and "a/b/" behind it, size is 14, mid(10, 3) gives
                // "a/b" and the cut at the slash leaves "a". A folder directly below the root,
                // "a/", stays "a".
                QString name = folder.mid(from, folder.size() - 1 - from);
                const qsizetype slash = name.lastIndexOf(u'/');
                if (slash >= 0) name = name.left(slash);
                NowPageDirectory = name;
            }
        }
    }

    // When the index cannot be loaded the login controls stay as they are, so the user can press
    // the button again.
    if (InitialServer()) {
        UserGroupBox->SetHeight(80);
        UserPanel->SetLeft(8);
        UserPanel->Show();
        UserLabel->SetCaption(code);
        LoginBtn->Hide();
        UserNameHint->Hide();
        ServerModeGroupBox->Show();
        ThumbnailCheckBox->Show();
        // Below the shrunken login group, so that the code stays in sight.
        ServerModeGroupBox->SetTop(96);
    }
    // The service has accepted the code by now, so it is stored even if the index failed to load.
    // The result is not used: a failed save does not undo the login.
    BuildWebFileWrite(code);
    FocusDummy();
}

// Downloads the index over the local copy and fills the boxes, with the caption showing the state.
// A failed download returns before the boxes are touched, and an older local copy is not used in
// its place.
bool TBuildWebForm::InitialServer()
{
    SetCaption(QStringLiteral("建材Ｗｅｂ：接続中..."));
    // The download below blocks this thread, so the new caption is given the chance to appear
    // first.
    ProcessMessages();
    // Kept in a member because the box handlers read the same file again after each selection.
    IndexFileName = TextureRoot() + QStringLiteral("WQnet2.txt");
    if (!Mf->HttpRequestFile(Mf->WebHttpAddrName + Mf->WebTexturePath + QStringLiteral("WQnet2.txt"),
                             IndexFileName)) {
        SetCaption(QStringLiteral("建材Ｗｅｂ：未接続"));
        return false;
    }
    const bool ok = GetWQFile(IndexFileName, -1);
    SetCaption(ok ? QStringLiteral("建材Ｗｅｂ：接続") : QStringLiteral("建材Ｗｅｂ：未接続"));
    return ok;
}

// Rebuilds all three boxes in one pass over the index. Level is the box that changed: 0 keeps the
// category and picks the first maker and series below it, 1 keeps the maker too, 2 keeps all
// three, and -1 is the first fill, which may start at the current page's category. False means the
// file could not be opened, and the boxes are then left empty.
bool TBuildWebForm::GetWQFile(const QString& path, int level)
{
    // A wanted name is set by a selection or once a node supplied it; an
    // empty display name is a name too.
    QString wantCategory = SimNameComboBox->Text();
    // The old texts and states must be taken before the boxes are cleared, as they are the
    // selection to restore.
    QString wantMaker = MakerComboBox->Text();
    QString wantSeries = SeriesComboBox->Text();
    bool haveCategory = SimNameComboBox->ItemIndex() >= 0;
    bool haveMaker = MakerComboBox->ItemIndex() >= 0;
    bool haveSeries = SeriesComboBox->ItemIndex() >= 0;
    SimNameComboBox->Clear();
    MakerComboBox->Clear();
    SeriesComboBox->Clear();
    SimNameListBox.clear();
    MakerListBox.clear();
    SeriesListBox.clear();

    QFile file(ResolvePath(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::vector<TCatalogueNode> nodes = ParseCatalogueIndex(file.readAll());

    if (level == -1) {
        // The whole line is compared, so a category line matches when its full text, any comma
        // part included, equals the folder name.
        for (const TCatalogueNode& node : nodes)
            if (node.Level == 0 && node.Whole == NowPageDirectory) {
                wantCategory = node.Whole;
                haveCategory = true;
            }
    }
    // The flags tell whether the nodes now being read lie below the selected category and the
    // selected maker.
    bool categoryFlag = false;
    bool makerFlag = false;
    for (const TCatalogueNode& node : nodes) {
        // A name that cannot be a folder, or a folder that cannot go into
        // an address, leaves its node (and what lies below it) out.
        const bool usable = CatalogueNameUsable(node.Name) && CatalogueWebFieldUsable(node.Folder);
        if (!usable) Mf->DebugString(QStringLiteral("BuildWeb: index node left out: ") + node.Whole);
        if (node.Level == 0) {
            // A new category ends the previous maker; otherwise series found before the next maker
            // would be added to the old one.
            makerFlag = false;
            if (!usable) {
                categoryFlag = false;
                continue;
            }
            SimNameComboBox->Add(node.Name);
            // Each folder list grows together with its box, so an item index in the box is also
            // the index of its folder.
            SimNameListBox.append(node.Folder);
            if (haveCategory) {
                categoryFlag = node.Name == wantCategory;
                if (categoryFlag) SimNameComboBox->SetItemIndex(SimNameComboBox->Count() - 1);
            } else {
                // With nothing wanted yet, the first usable category becomes the selection, and
                // later ones are compared with its name.
                wantCategory = node.Name;
                haveCategory = true;
                SimNameComboBox->SetItemIndex(0);
                categoryFlag = true;
            }
            // Forgets the old maker, so the first one below the selected category is taken. At
            // levels 1 and 2 it is kept and found again by name.
            if (level <= 0) haveMaker = false;
        } else if (node.Level == 1) {
            if (categoryFlag) {
                if (!usable) {
                    makerFlag = false;
                } else {
                    MakerComboBox->Add(node.Name);
                    MakerListBox.append(node.Folder);
                    if (haveMaker) {
                        makerFlag = node.Name == wantMaker;
                        if (makerFlag) MakerComboBox->SetItemIndex(MakerComboBox->Count() - 1);
                    } else {
                        wantMaker = node.Name;
                        haveMaker = true;
                        MakerComboBox->SetItemIndex(0);
                        makerFlag = true;
                    }
                }
            }
            // Works for series as the reset above does for makers. It runs for makers outside the
            // selection too, which does no harm, since series are added only while makerFlag is
            // set.
            if (level <= 1) haveSeries = false;
        } else if (makerFlag && usable) {
            SeriesComboBox->Add(node.Name);
            SeriesListBox.append(node.Folder);
            if (haveSeries) {
                if (node.Name == wantSeries) SeriesComboBox->SetItemIndex(SeriesComboBox->Count() - 1);
            } else {
                wantSeries = node.Name;
                haveSeries = true;
                SeriesComboBox->SetItemIndex(0);
            }
        }
    }
    return true;
}

void TBuildWebForm::SimNameComboBoxChange(TObject*)
{
    // Level 0: a new category makes the old maker and series meaningless, so both start again at
    // their first entry.
    GetWQFile(IndexFileName, 0);
    FocusDummy();
}

void TBuildWebForm::MakerComboBoxChange(TObject*)
{
    // Level 1 keeps the category and starts the series again.
    GetWQFile(IndexFileName, 1);
    FocusDummy();
}

void TBuildWebForm::SeriesComboBoxChange(TObject*)
{
    // Level 2 changes no selection; the boxes and folder lists are rebuilt with the same names.
    GetWQFile(IndexFileName, 2);
    FocusDummy();
}

// The form lives on the stack for the length of the modal loop and is destroyed on return, so
// nothing may keep a pointer to it. Without an owner its position is left alone.
int RunBuildWebForm(QWidget* owner)
{
    TBuildWebForm form(owner);
    if (owner) {
        // Centred over the main window, integer division.
        const int left = owner->x() + owner->width() / 2 - form.Width() / 2;
        // An owner at y 100 and 800 high with a form 644 high gives 100 + 400 - 322 = 178.
        const int top = owner->y() + owner->height() / 2 - form.Height() / 2;
        form.move(left, top);
    }
    return form.ShowModal();
}
