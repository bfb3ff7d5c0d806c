// The creation handler of the main form: the start-up sequence, the
// top-folder scan, the command line and the loading of the window's pictures.

#include "mainwindow/Main.h"
#include "mainwindow/StartupArgs.h"
#include "mainwindow/StartupLogic.h"

#include "albums/FolderYolSave.h"
#include "albums/ReceivedScene.h"
#include "common/FileWriteQuery.h"
#include "platform/ProgramInfo.h"
#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "common/ImageGeometry.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Language.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/ServiceSettings.h"
#include "platform/TextFile.h"
#include "update/PackageInstall.h"

#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

// The YOL branch of the command line: asks for the target folder, converts
// the scene and copies its companion image; true with the new scene's path
// in target.
static bool ConvertYolCommandLineScene(TMf* mf, const QString& path, QString& target);

namespace {

// Shown while another process installs into the program folder.
const QString kInstallRunningText =
    QStringLiteral("アップデートを実行中です。\nアップデートが終わるまで、しばらくお待ちください。");
constexpr int kInstallPollMs = 200;

// Puts back what a stopped update or a stopped received scene left, before
// anything reads the program folder. While another process installs into
// the folder (it holds the install lock) the folder is half-installed: the
// program waits, with a notice that says so, until that install has ended,
// and then recovers as usual.
void RecoverProgramFolder(const QString& exePath)
{
    TRecoveryResult result = RecoverInterruptedInstall(exePath, TRecoveryCaller::MainProgram, 0);
    if (result == TRecoveryResult::Busy) {
        QDialog notice(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        notice.setObjectName(QStringLiteral("InstallRunningNotice"));
        notice.setWindowTitle(QStringLiteral("TolvexViewer"));
        auto* layout = new QVBoxLayout(&notice);
        layout->addWidget(new QLabel(kInstallRunningText, &notice));
        notice.show();
        while (result == TRecoveryResult::Busy) {
            QEventLoop wait;
            QTimer::singleShot(kInstallPollMs, &wait, &QEventLoop::quit);
            wait.exec();
            result = RecoverInterruptedInstall(exePath, TRecoveryCaller::MainProgram, 0);
        }
    }
    RecoverInterruptedReceive(exePath);
}

TStartupArgs& Args()
{
    static TStartupArgs args;
    return args;
}

struct ManifestEntry {
    QString name;
    QString file;
    int width = 0;
    int height = 0;
    bool cursor = false;
    int hotX = 0;
    int hotY = 0;
};

QList<ManifestEntry> ReadManifest(const QString& folder)
{
    QList<ManifestEntry> entries;
    QFile file(folder + QStringLiteral("manifest.txt"));
    if (!file.open(QIODevice::ReadOnly)) return entries;
    // The manifest is small; a damaged one simply gives fewer pictures.
    const QStringList lines = QString::fromUtf8(file.read(1 << 20)).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        if (f.size() < 5) continue;
        ManifestEntry e;
        e.name = f[0];
        e.file = f[1];
        e.width = f[2].toInt();
        e.height = f[3].toInt();
        // Only plain names inside the assets folder.
        if (e.file.contains(u'/') || e.file.contains(u'\\') || e.file.startsWith(u'.')) continue;
        if (e.width <= 0 || e.height <= 0 || e.width > 4096 || e.height > 4096) continue;
        if (f[4] != QStringLiteral("-")) {
            const QStringList hot = f[4].split(u',');
            if (hot.size() == 2) {
                e.cursor = true;
                e.hotX = hot[0].toInt();
                e.hotY = hot[1].toInt();
            }
        }
        entries.push_back(e);
    }
    return entries;
}

// Decoded pictures are kept for the run: the forms of a test program load
// the same files again and again.
QImage LoadPicture(const QString& path)
{
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return *it;
    QImage image(path);
    cache.insert(path, image);
    return image;
}

// Cursor numbers of the program's own cursors by resource name.
int CursorNumber(const QString& name)
{
    if (name == QStringLiteral("ARROWNORMAL")) return 5;
    if (name == QStringLiteral("ARROWMOVE")) return 6;
    if (name == QStringLiteral("MESHVERTEX")) return 22;
    if (name == QStringLiteral("MESHLINE")) return 23;
    return 0;
}

}  // namespace

void SetStartupArgs(const TStartupArgs& args)
{
    Args() = args;
}

const TStartupArgs& StartupArgs()
{
    return Args();
}

void TMf::LoadMainPictures()
{
    QString folder = StartupArgs().AssetFolder;
    if (folder.isEmpty()) folder = FixedToStr(TolvexJExePath) + QStringLiteral("assets/");
    const QList<ManifestEntry> entries = ReadManifest(folder);
    if (entries.isEmpty()) DebugString(QStringLiteral("No pictures in %1").arg(folder));
    for (const ManifestEntry& e : entries) {
        const QImage image = LoadPicture(folder + e.file);
        if (image.isNull()) {
            DebugString(QStringLiteral("Picture missing: %1").arg(e.file));
            continue;
        }
        if (e.cursor) {
            if (const int number = CursorNumber(e.name))
                RegisterScreenCursor(number, QCursor(QPixmap::fromImage(image), e.hotX, e.hotY));
            continue;
        }
        TImage* control = PictureControls.value(e.name);
        if (!control) continue;
        control->Picture()->Bitmap()->SetImage(image.convertToFormat(QImage::Format_RGB888));
        control->SetBounds(control->Left(), control->Top(), e.width, e.height);
    }
}

QImage TMf::AssetPicture(const QString& name)
{
    QString folder = StartupArgs().AssetFolder;
    if (folder.isEmpty()) folder = FixedToStr(TolvexJExePath) + QStringLiteral("assets/");
    for (const ManifestEntry& e : ReadManifest(folder))
        if (e.name == name && !e.cursor) return LoadPicture(folder + e.file).convertToFormat(QImage::Format_RGB888);
    return QImage();
}

bool TMf::CheckHouseAreaReady()
{
    if (HouseArea) return true;
    MessageBox(this, QStringLiteral("メモリが不足しているため、この物件は開けません。"), DialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}

void TMf::FormCreate(TObject*)
{
    const TStartupArgs& args = StartupArgs();
    // Program folder, with its trailing separator.
    QString exe = args.ExecutablePath;
    if (exe.isEmpty()) exe = RunningExecutablePath();
    StrToFixed(TolvexJExePath, ProgramFolderFromExecutable(exe));
    const QString exePath = FixedToStr(TolvexJExePath);
    // An update or a received scene stopped half-way is put back before
    // anything reads the folder; a running update is waited for.
    RecoverProgramFolder(exePath);
    // Web service: the catalogue server of the settings, empty when none is set.
    WebHttpAddrName = ReadServiceSettings().CatalogueServer;
    // Language, and with it the code page of every text file.
    WindowsLanguage = SystemWindowsLanguage();
    SetAnsiLanguage(WindowsLanguage);
    // Captions.
    DialogName = QStringLiteral("TolvexViewer");
    ExecuteName = QStringLiteral("TolvexViewer");
    SetCaption(DialogName);
    // Log.
    DebugStart();
    // The start-up lists are kept out of sight.
    ListBox->SetTop(-1000);
    ListBox2->SetTop(-1000);
    // Display state.
    ScalePar = kScaleOne;
    ImagePos[0] = ImagePos[1] = 0;
    GSignal = 0;
    ScrollDrawing = false;
    // Screen-size working bitmap; without it the program cannot draw.
    if (!MakeBInfBox()) {
        DebugString(QStringLiteral("MakeBInfBox failed"));
        TerminateRequested = true;
    }
    // Defaults of members other screens own.
    SetStartupDefaults();
    // First line of the log: program, version and level.
    DebugString(QStringLiteral("Hello %1 %2 %3")
                    .arg(DialogName, QString::fromLatin1(kProgramVersionText),
                         QString::fromLatin1(kProgramLevelText)));
    // The start picture is up while the start-up runs.
    MainPanelFlag = true;
    // Pictures of the window, now that the program folder is known.
    LoadMainPictures();
    // Full-screen window geometry.
    const ClientSize client = MainClientSize(ScreenWidth(), ScreenHeight());
    SetClientWidth(client.width);
    SetClientHeight(client.height);
    SetLeft(client.width / 2 - Width() / 2);
    SetTop(0);
    MainPanel->SetBounds(0, 0, client.width, client.height);
    for (TPanel* screen : {SelectPanel, SimPanel, PrintPanel}) screen->SetBounds(0, 0, client.width, client.height);
    setWindowState(Qt::WindowMaximized);
    MainImage->SetBounds(0, 0, client.width, client.height);
    MainImage->Picture()->Bitmap()->SetSize(client.width, client.height);
    // Layout ratio against the design picture.
    SetDesignLayout(MainImage->Width(), MainImage->Height());
    // House renderer's work area.
    HouseArea = static_cast<int*>(MemAlloc(kHouseAreaBytes));
    if (!HouseArea) DebugString(QStringLiteral("HouseArea could not be allocated"));
    // Cursors (registered by the picture loader).
    crArrowNormal = 5;
    crArrowMove = 6;
    crMeshVertex = 22;
    crMeshLine = 23;
    // Controls made in code: selection buttons, strip labels, print layout choice.
    MakeStartupControls();
    // Top scene folders.
    SetTopFolder();
    // Palette.
    for (int g = 0; g < kPaletteGroups; ++g) StrToFixed(ColorGroupName[g], QStringLiteral("KELDRAVO%1").arg(g));
    PFileAc->ColorFileRead(exePath + QStringLiteral("TolvexView.col"), SelCol, ColorGroupName);
    ColorSheetReadFlag = false;
    HouseDunmorFlag = 0;
    TimerFlag = true;
    // Registry.
    SetRegistryTolvexJExePath();
    WebUploadAutoMode = CheckWebUploadAutoMode();
    WebUploadSortMode = CheckWebUploadSortMode();
    DebugString(QStringLiteral("アップロード物件一覧表示：%1")
                    .arg(WebUploadSortMode ? QStringLiteral("名前順") : QStringLiteral("更新日時順")));
    // Placement of every control.
    PlaceMainWindowControls();
    // A scene named on the command line, to open at the first tick.
    TakeCommandLineScene(args);
    // Start-up done: the start picture, then the timer.
    MainPanelFlag = false;
    AttachBackgroundPress();
    DisplayMainImage();
    Timer->SetEnabled(true);
}

void TMf::SetStartupDefaults()
{
    SetDataNow = 0;
    TexDispMax = 10;
    MeshUnevenSize = 180;
    MeshLotCnt = 5;
    OperGroup = 0;
    for (int i = 0; i < kPalettePages; ++i) ColorDispPage[i] = i;
    SelectImageNumber = -1;
    SimTypeBtnMakeCnt = 0;
    ListPrintBitmapCnt = 0;
    SimPtnBtnMakeFlag = false;
    SimDefaultThumbnailMode = false;
    TextureTreeCharMode = 0;
    PrintLogoDisplayFlag = true;
    PrintColorSheetMode = 0;
    PrintZenoraSelType = 0;
    PrintArrangeMarginLeftPar = PrintArrangeMarginTopPar = 10;
    PrintArrangeMarginRightPar = PrintArrangeMarginBottomPar = 10;
    PrintArrangeRuledLineHor = 5;
    PrintArrangeRuledLineVer = 4;
    PrintArrangeTextureTabColor = 0x316E82;
    HouseFolderCnt = 0;
    HouseExclusionCnt = 0;
    HouseSashMode = false;
    std::fill(std::begin(HouseDunmorUserName), std::end(HouseDunmorUserName), u'\0');
    std::fill(std::begin(HouseDunmorCorpName), std::end(HouseDunmorCorpName), u'\0');
    ImageDunmorComCnt = 0;
    FtpConnectFlag = false;
    ZararWebHttpCacheFlag = false;
    ZararWebUserID.clear();
    ZararWebPassword.clear();
    PrintVuxtKind = 0;
    PrintVuxtDisplay = true;
    GroundPanelFolderName = kGroundPanelFolderName;
    TopItemsTotal = 2;
    TopItemsFirstDir[0] = QStringLiteral("ワーキング/");
}

void TMf::MakeStartupControls()
{
    // Selection buttons.
    for (int i = 0; i < kSelectButtons; ++i) {
        auto* button = new TImage(SelectTypePanel);
        button->SetBounds(0, 0, 324, 58);
        button->OnMouseDown = std::bind_front(&TMf::SelectBtnMouseDown, this);
        button->OnMouseUp = std::bind_front(&TMf::SelectBtnMouseUp, this);
        button->Tag = i;
        SelectBtn[i] = button;
    }
    AttachSelectScreenEvents();
    AttachWebLoginEvents();
    // Strip labels.
    for (int i = 0; i < TexDispMax; ++i) {
        auto* label = new TImage(ColTexPanel);
        label->SetBounds(0, 0, GetPositionDisplayRatio(150), GetPositionDisplayRatio(14));
        label->Hide();
        ColTexLabelImage[i] = label;
    }
    // Print layout choice.
    for (int p = 0; p < 4; ++p) {
        PrintLayoutSelectPanel[p] = MakePanel(PrintPanel);
        for (int b = 0; b < 9; ++b) {
            auto* button = new TImage(PrintLayoutSelectPanel[p]);
            button->OnMouseDown = std::bind_front(&TMf::PrintLayoutSelectBtnMouseDown, this);
            button->OnMouseUp = std::bind_front(&TMf::PrintLayoutSelectBtnMouseUp, this);
            button->Tag = p * 100 + b;
            PrintLayoutSelectBtn[p][b] = button;
        }
    }
}

void TMf::TakeCommandLineScene(const TStartupArgs& args)
{
    // Command line.
    if (!args.Arguments.isEmpty()) {
        UpdateExecuteFlag = args.Arguments.first() == QStringLiteral("update.exe");
        // A scene named relative to the folder the program was started in is
        // kept by its absolute path: the rest of the program takes it as full.
        const QString typed = JoinCommandLine(args.Arguments);
        const QString path = typed.isEmpty() ? typed : QFileInfo(typed).absoluteFilePath();
        if (FileExists(path) || DirectoryExists(path)) {
            switch (SceneKindOfPath(path)) {
            case CommandLineScene::Qva:
                NowMode = 0;
                UpdateExecuteFlag = true;
                DirectSimurationMode = true;
                StrToFixed(DirectSimurationFileName, path);
                break;
            case CommandLineScene::Yol: {
                UpdateExecuteFlag = true;
                QString target;
                if (ConvertYolCommandLineScene(this, path, target)) {
                    DirectYolMode = true;
                    StrToFixed(DirectSimurationFileName, target);
                }
                break;
            }
            case CommandLineScene::None:
                break;
            }
        }
    }
    // A scene to open at the first tick.
    DirectBothMode = false;
    if (DirectSimurationMode || DirectYolMode) {
        SelectImageNumber = 0;
        ListBox2->Clear();
        ListBox2->Add(DirectSceneTitle(FixedToStr(DirectSimurationFileName)));
        DirectBothMode = true;
    }
}

static bool ConvertYolCommandLineScene(TMf* mf, const QString& path, QString& target)
{
    QString folder;
    if (!SelectYolSaveFolder(mf, folder)) return false;
    const QString name = ChangeFileExt(ExtractFileName(path), QString());
    // The scene and its companion image stay inside the chosen folder.
    QString scene, companion;
    if (!ConfinePath(folder, name + QStringLiteral(".qva"), scene) ||
        !ConfinePath(folder, name + QStringLiteral(".bme"), companion))
        return false;
    target = scene;
    {
        TWaitCursor wait;
        // The conversion shows its own message when it fails.
        if (!PFileAc || !PFileAc->ConvertYolToQvaFile(path, target)) return false;
    }
    // The companion image goes beside the new scene, through a temporary
    // file; a read-only one there is replaced only when the user agrees. A
    // missing or failed copy is not reported: the scene opens without it.
    QString source;
    if (!ResolveExisting(ChangeFileExt(path, QStringLiteral(".bme")), source) || !FileExists(source)) return true;
    CopyFileAsked(mf, source, companion);
    return true;
}
