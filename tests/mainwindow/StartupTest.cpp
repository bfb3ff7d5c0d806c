#include "tests/mainwindow/MainFixture.h"

#include "albums/FolderCreate.h"
#include "albums/FolderYolSave.h"
#include "albums/ImageCopy.h"
#include "albums/Stockroom.h"
#include "albums/StockroomRename.h"
#include "catalogue/ColGroupName.h"
#include "catalogue/ColSet.h"
#include "catalogue/TexSet.h"
#include "catalogue/TextureControlForm.h"
#include "common/FileWriteQuery.h"
#include "printsheets/Coment.h"
#include "printsheets/ComentArrange.h"
#include "printsheets/ComentDorsk.h"
#include "printsheets/ComentItemEdit.h"
#include "printsheets/ComentZarar.h"
#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateItem.h"
#include "estimate/TolvexEstimateView.h"
#include "mainwindow/ProgramRun.h"
#include "mainwindow/Setting.h"
#include "platform/Protect.h"
#include "printsheets/PrintZenoraSel.h"
#include "tests/support/DialogResponder.h"
#include "web/BuildWeb.h"
#include "web/UpdateData.h"
#include "web/UpdateSystem.h"
#include "web/UserAutherntication.h"
#include "albums/WebFolder.h"
#include "webupload/WebQvaUpload.h"
#include "webupload/WebShipUpload.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/ZipFixture.h"
#include "update/PackageInstall.h"
#include "update/VersionFiles.h"
#include "albums/ReceivedScene.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVariant>

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(MainFormTest, LogStartsWithHelloAndEndsWithGoodbye)
{
    Start();
    Mf->DebugString(QStringLiteral("表①～ソ"));
    Stop();
    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(), QStringLiteral("Hello TolvexViewer Ver.3.51 Lev.01"));
    EXPECT_TRUE(lines.contains(QStringLiteral("表①～ソ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("アップロード物件一覧表示：名前順")));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Goodbye TolvexViewer"));
    EXPECT_EQ(lines.last(), QString(68, u'-'));
    // The log is in the code page, not UTF-16 or UTF-8.
    QFile file(folder_.File(QStringLiteral("TolvexView.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray("\x95\x5C\x87\x40\x81\x60\x83\x5C")));
}

TEST_F(MainFormTest, SecondRunReplacesTheLog)
{
    Start();
    Mf->DebugString(QStringLiteral("first run"));
    Stop();
    Start();
    Stop();
    const QStringList lines = LogLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("first run")));
    EXPECT_EQ(lines.count(QStringLiteral("Hello TolvexViewer Ver.3.51 Lev.01")), 1);
}

TEST_F(MainFormTest, StartUpSetsTheFolderCaptionAndDefaults)
{
    Start();
    EXPECT_EQ(FixedToStr(Mf->TolvexJExePath), folder_.Path());
    EXPECT_EQ(Mf->Caption(), QStringLiteral("TolvexViewer"));
    EXPECT_EQ(Mf->ScalePar, 10000);
    EXPECT_EQ(Mf->TexDispMax, 10);
    EXPECT_EQ(Mf->MeshUnevenSize, 180);
    EXPECT_EQ(Mf->SelectImageNumber, -1);
    EXPECT_EQ(Mf->ColorDispPage[209], 209);
    EXPECT_EQ(Mf->PrintArrangeTextureTabColor, 0x316E82);
    EXPECT_EQ(FixedToStr(Mf->ColorGroupName[2]), QStringLiteral("KELDRAVO2"));
    EXPECT_EQ(Mf->WebSimReceptPath, QStringLiteral("/tolvexj/userid/"));
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_FALSE(Mf->MainPanelFlag);
    EXPECT_FALSE(Mf->DirectBothMode);
    EXPECT_NE(Mf->HouseArea, nullptr);
    EXPECT_NE(Mf->BImgBox, nullptr);
    // The client is the screen less 66 pixels, and the fit follows it.
    EXPECT_EQ(Mf->MainImage->Width(), ScreenWidth());
    EXPECT_EQ(Mf->MainImage->Height(), ScreenHeight() - 66);
    EXPECT_GT(Mf->DisplayRatio, 0.0);
    EXPECT_TRUE(Mf->DisplayLeft == 0 || Mf->DisplayTop == 0);
    // Start-up made its controls and ran through its last step, the
    // data-version check, which offered nothing.
    EXPECT_NE(Mf->SelectBtn[199], nullptr);
    EXPECT_EQ(Mf->SelectBtn[199]->Tag, 199);
    EXPECT_EQ(Mf->PrintLayoutSelectBtn[3][8]->Tag, 308);
    EXPECT_NE(Mf->ColTexLabelImage[9], nullptr);
    EXPECT_EQ(Mf->ColTexLabelImage[10], nullptr);
    EXPECT_TRUE(timerStarted_);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    EXPECT_FALSE(startPicture_.isNull());
    // The pictures came from the assets folder.
    EXPECT_FALSE(Mf->SimReturnUpBtn->Picture()->Bitmap()->Empty());
    EXPECT_EQ(Mf->SimReturnUpBtn->Width(), Mf->GetPositionDisplayRatio(120));
    EXPECT_FALSE(Mf->SimReturnBtn->Picture()->Bitmap()->Empty());
    // Members of a family share the first member's design size.
    EXPECT_EQ(Mf->SimReturnBtn->Width(), Mf->GetPositionDisplayRatio(120));
    EXPECT_EQ(Mf->SelectNextBtn->Width(), Mf->GetPositionDisplayRatio(150));
    EXPECT_EQ(Mf->TextureBtn->Height(), Mf->GetPositionDisplayRatio(46));
    EXPECT_EQ(Mf->FullScreenDownBtn->Width(), Mf->GetPositionDisplayRatio(120));
}

TEST_F(MainFormTest, ScansTheWorkingFolderInNumberOrder)
{
    for (const char* name : {"Plain", "Other@10", "Sample@3", ".hidden"})
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/") + QString::fromLatin1(name)));
    Start();
    ASSERT_EQ(Mf->TopItemsCnt[0], 3);
    EXPECT_EQ(Mf->TopItemsName[0][0], QStringLiteral("Sample"));
    EXPECT_EQ(Mf->TopItemsDir[0][0], QStringLiteral("Sample@3"));
    EXPECT_EQ(Mf->TopItemsName[0][1], QStringLiteral("Other"));
    EXPECT_EQ(Mf->TopItemsName[0][2], QStringLiteral("Plain"));
    // Top folder 1 is the program folder itself: its sub-folder and the
    // extension-less log-free entries.
    EXPECT_GE(Mf->TopItemsCnt[1], 1);
}

TEST_F(MainFormTest, RegistryDefaultsWithoutTheKeyAndNoExePath)
{
    Start();
    EXPECT_TRUE(Mf->CheckMeshApproMode());
    EXPECT_TRUE(Mf->CheckSimDefaultThumbnail());
    EXPECT_TRUE(Mf->CheckTexSortMode());
    EXPECT_TRUE(Mf->WebUploadAutoMode);
    EXPECT_TRUE(Mf->WebUploadSortMode);
    EXPECT_EQ(Mf->CheckTextureTreeCharMode(), 0);
    EXPECT_EQ(Mf->CheckSimImageFolder(0), folder_.Path());
    EXPECT_EQ(Mf->CheckSimImageFolder(1), folder_.Path());
    bool mode = true;
    QString http = QStringLiteral("keep"), port, ftp, ftpPort, user, pass = QStringLiteral("keep");
    EXPECT_TRUE(Mf->CheckInternetProxy(mode, http, port, ftp, ftpPort, user, pass));
    EXPECT_TRUE(mode);
    EXPECT_EQ(http, QStringLiteral("keep"));
    EXPECT_EQ(pass, QStringLiteral("keep"));
    EXPECT_FALSE(Mf->CheckEstimateViewerMode());
    // "ExePath" is written only once the key exists.
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation")));
}

TEST_F(MainFormTest, WritesExePathAtEveryStartOnceTheKeyExists)
{
    WriteSettings({{QStringLiteral("MeshApproMode"), 0}});
    Start();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("ExePath")), folder_.Path());
}

TEST_F(MainFormTest, ReadsStoredSettings)
{
    QString protectedPass;
    ASSERT_TRUE(ProtectString(QStringLiteral("s3cret-proxy"), protectedPass));
    WriteSettings({{QStringLiteral("MeshApproMode"), 2},
                   {QStringLiteral("WebUploadSortMode"), 1},
                   {QStringLiteral("TextureTreeCharMode"), 7},
                   {QStringLiteral("SimImageInteriorFolder"), QStringLiteral("/srv/images")},
                   {QStringLiteral("SimImageExteriorFolder"), QStringLiteral("/srv/out/")},
                   {QStringLiteral("IntenetConectMode"), 1},
                   {QStringLiteral("IntenetProxyHttpAdr"), QStringLiteral("proxy.local")},
                   {QStringLiteral("IntenetProxyHttpPort"), QStringLiteral("8080")},
                   {QStringLiteral("IntenetProxyFtpAdr"), QStringLiteral("ftp.local")},
                   {QStringLiteral("IntenetProxyFtpPort"), QStringLiteral("21")},
                   {QStringLiteral("IntenetProxyUser"), QStringLiteral("me")},
                   {QStringLiteral("IntenetProxyPass"), protectedPass},
                   {QStringLiteral("IntenetSmtpPass"), QStringLiteral("plain-mail")}});
    Start();
    EXPECT_FALSE(Mf->CheckMeshApproMode());
    EXPECT_FALSE(Mf->WebUploadSortMode);
    EXPECT_EQ(Mf->CheckTextureTreeCharMode(), 7);
    EXPECT_EQ(Mf->CheckSimImageFolder(0), QStringLiteral("/srv/images/"));
    EXPECT_EQ(Mf->CheckSimImageFolder(1), QStringLiteral("/srv/out//"));  // one separator always added
    EXPECT_EQ(Mf->CheckSimImageFolder(5), folder_.Path());
    bool mode = false;
    QString http, port, ftp, ftpPort, user, pass;
    Mf->CheckInternetProxy(mode, http, port, ftp, ftpPort, user, pass);
    EXPECT_TRUE(mode);
    EXPECT_EQ(http, QStringLiteral("proxy.local"));
    EXPECT_EQ(port, QStringLiteral("8080"));
    EXPECT_EQ(user, QStringLiteral("me"));
    EXPECT_EQ(pass, QStringLiteral("s3cret-proxy"));
    QString host = QStringLiteral("keep"), address, mailUser, mailPass;
    Mf->CheckSmtpMessage(host, address, mailUser, mailPass);
    // The mail sequence stops at the missing host; a plain password reads as itself.
    EXPECT_EQ(host, QStringLiteral("keep"));
    Stop();
    for (const QString& line : LogLines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret-proxy")));
        EXPECT_FALSE(line.contains(QStringLiteral("plain-mail")));
    }
}

TEST_F(MainFormTest, NoPasswordOrWebUserCodeReachesTheLog)
{
    // Both password sequences complete, one password protected and one
    // stored plain as an older program left it, and the web user code.
    QString protectedPass;
    ASSERT_TRUE(ProtectString(QStringLiteral("proxy-pw-7Qz"), protectedPass));
    WriteSettings({{QStringLiteral("IntenetConectMode"), 1},
                   {QStringLiteral("IntenetProxyHttpAdr"), QStringLiteral("proxy.local")},
                   {QStringLiteral("IntenetProxyHttpPort"), QStringLiteral("8080")},
                   {QStringLiteral("IntenetProxyFtpAdr"), QStringLiteral("ftp.local")},
                   {QStringLiteral("IntenetProxyFtpPort"), QStringLiteral("21")},
                   {QStringLiteral("IntenetProxyUser"), QStringLiteral("me")},
                   {QStringLiteral("IntenetProxyPass"), protectedPass},
                   {QStringLiteral("IntenetSmtpHost"), QStringLiteral("mail.local")},
                   {QStringLiteral("IntenetSmtpAdress"), QStringLiteral("me@mail.local")},
                   {QStringLiteral("IntenetSmtpUser"), QStringLiteral("me")},
                   {QStringLiteral("IntenetSmtpPass"), QStringLiteral("smtp-pw-4Kx")}});
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), QByteArray("webcode-9Tr\r\n")));
    Start();
    // The secrets are there to be read while the program runs.
    bool mode = false;
    QString http, port, ftp, ftpPort, user, pass;
    Mf->CheckInternetProxy(mode, http, port, ftp, ftpPort, user, pass);
    ASSERT_EQ(pass, QStringLiteral("proxy-pw-7Qz"));
    QString host, address, mailUser, mailPass;
    Mf->CheckSmtpMessage(host, address, mailUser, mailPass);
    ASSERT_EQ(mailPass, QStringLiteral("smtp-pw-4Kx"));
    Stop();

    QFile file(folder_.File(QStringLiteral("TolvexView.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    ASSERT_TRUE(raw.contains("Goodbye TolvexViewer"));
    const QString text = AnsiDecode(raw, CodePage::CP932);
    for (const QString& secret : {QStringLiteral("proxy-pw-7Qz"), QStringLiteral("smtp-pw-4Kx"),
                                  QStringLiteral("webcode-9Tr"), protectedPass}) {
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(raw.contains(secret.toUtf8())) << secret.toStdString();
    }
}

// The run as the program entry makes it: its result is the program's exit
// code, and it frees the forms it made.
TEST_F(MainFormTest, ProgramRunReturnsTheResultOfItsMessageLoop)
{
    TStartupArgs args;
    args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
    args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
    // Start-up lets events through before the loop runs; the request to
    // leave is repeated until the loop itself takes it.
    QTimer leave;
    QObject::connect(&leave, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    leave.start(10);
    EXPECT_EQ(RunProgram(*qApp, args), 3);
    leave.stop();
    EXPECT_EQ(Mf, nullptr);
    EXPECT_EQ(LayerForm, nullptr);
    const QStringList lines = LogLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Goodbye TolvexViewer"));
}

// Every dialog has its start-up instance while the program runs, made in
// the fixed order after the main form and owned by it; all are freed when
// the run ends.
TEST_F(MainFormTest, ProgramRunMakesTheStartUpFormsInOrderAndFreesThem)
{
    TStartupArgs args;
    args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
    args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
    std::vector<QPointer<QObject>> made;
    std::vector<qsizetype> order;
    QTimer leave;
    QObject::connect(&leave, &QTimer::timeout, [&] {
        if (made.empty()) {
            const std::vector<QObject*> forms = {
                FileWriteQueryForm, FolderYolSaveForm,     FolderCreateForm,        WebFolderForm,
                TolvexEstimateForm, TolvexEstimateItemForm, TolvexEstimateViewForm, EstimateViewerForm,
                UserAuthernticationForm, SettingForm,      StockroomForm,           StockroomRenameForm,
                TextureControlForm, ImageCopyForm,          ColSetForm,              TexSetForm,
                ColGroupNameForm,   ComentForm,             ComentItemEditForm,      ComentDorskForm,
                ComentZararForm,    ComentArrangeForm,      BuildWebForm,            WebQvaUploadForm,
                WebShipUploadForm,  PrintZenoraSelForm,     UpdateDataForm,          UpdateSystemForm};
            for (QObject* form : forms) {
                made.emplace_back(form);
                order.push_back(form ? Mf->children().indexOf(form) : -1);
            }
        }
        QCoreApplication::exit(0);
    });
    leave.start(10);
    EXPECT_EQ(RunProgram(*qApp, args), 0);
    leave.stop();
    ASSERT_EQ(made.size(), 28u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_GE(order[i], 0) << i;
        if (i > 0) { EXPECT_GT(order[i], order[i - 1]) << i; }
        EXPECT_TRUE(made[i].isNull()) << i;
    }
    EXPECT_EQ(FolderCreateForm, nullptr);
    EXPECT_EQ(ComentDorskForm, nullptr);
    EXPECT_EQ(UpdateSystemForm, nullptr);
}

TEST_F(MainFormTest, ProgramRunFailsWhenStartUpCannotMakeItsScreenBuffer)
{
    TStartupArgs args;
    args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
    args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
    MemFailNthAllocation(1);  // the first block of the start-up is the screen box
    EXPECT_EQ(RunProgram(*qApp, args), EXIT_FAILURE);
    EXPECT_EQ(Mf, nullptr);
}

TEST_F(MainFormTest, ProxyValuesWithoutAConnectModeLeaveTheOutputs)
{
    WriteSettings({{QStringLiteral("IntenetProxyHttpAdr"), QStringLiteral("proxy.local")}});
    Start();
    bool mode = true;
    QString http = QStringLiteral("a"), port = QStringLiteral("b"), ftp, ftpPort, user, pass;
    Mf->CheckInternetProxy(mode, http, port, ftp, ftpPort, user, pass);
    EXPECT_TRUE(mode);
    EXPECT_EQ(http, QStringLiteral("a"));
    EXPECT_EQ(port, QStringLiteral("b"));
}

TEST_F(MainFormTest, QvaOnTheCommandLineReachesTheSimulationScreen)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/新築@1/Front@2.qva"), QByteArray("QVA")));
    const QString scene = folder_.File(QStringLiteral("ワーキング/新築@1/Front@2.qva"));
    Start({scene});
    EXPECT_TRUE(Mf->DirectSimurationMode);
    EXPECT_TRUE(Mf->DirectBothMode);
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_EQ(Mf->SelectImageNumber, 0);
    ASSERT_EQ(Mf->ListBox2->Count(), 1);
    EXPECT_EQ(Mf->ListBox2->Strings(0), QStringLiteral("Front"));
    EXPECT_TRUE(Mf->NowQvaFullPathName.isEmpty());
    // The first tick opens it (after its wait of one to two seconds); this
    // file is no scene, so the reader says so and the selection screen
    // takes its place.
    Mf->TimerTimer(Mf);
    EXPECT_TRUE(Mf->MainPanelFlag);
    EXPECT_TRUE(Mf->NowQvaFullPathName.isEmpty());
    EXPECT_TRUE(Mf->SelectPanel->Visible());
    EXPECT_FALSE(Mf->DirectSimurationMode);
    const std::size_t messages = testsupport::Dialogs().Messages().size();
    EXPECT_EQ(messages, 1u);
    EXPECT_FALSE(Mf->SimPanel->Visible());
    Mf->TimerTimer(Mf);
    EXPECT_EQ(testsupport::Dialogs().Messages().size(), messages);
}

TEST_F(MainFormTest, CommandLinePathWithBlanksAndLowerCaseExtension)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("my scene.qva"), QByteArray("QVA")));
    const QString path = folder_.File(QStringLiteral("my scene.qva"));
    const int blank = int(path.lastIndexOf(u' '));
    Start({path.left(blank), path.mid(blank + 1)});
    EXPECT_TRUE(Mf->DirectSimurationMode);
    EXPECT_EQ(FixedToStr(Mf->DirectSimurationFileName), path);
}

TEST_F(MainFormTest, RelativeCommandLineSceneIsKeptByItsFullPath)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("sub/rel.qva"), QByteArray("QVA")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.File(QStringLiteral("sub"))));
    Start({QStringLiteral("rel.qva")});
    QDir::setCurrent(before);
    EXPECT_TRUE(Mf->DirectSimurationMode);
    EXPECT_EQ(FixedToStr(Mf->DirectSimurationFileName),
              QFileInfo(folder_.File(QStringLiteral("sub/rel.qva"))).absoluteFilePath());
}

TEST_F(MainFormTest, UpdateMarkerAndMissingFilesOpenNothing)
{
    Start({QStringLiteral("update.exe")});
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_FALSE(Mf->DirectBothMode);
    Stop();
    Start({folder_.File(QStringLiteral("missing.qva"))});
    EXPECT_FALSE(Mf->UpdateExecuteFlag);
    EXPECT_FALSE(Mf->DirectBothMode);
    Mf->TimerTimer(Mf);
    // The first tick goes to the selection screen: no scene opens and the
    // start picture stays, without a message.
    EXPECT_TRUE(Mf->MainPanelFlag);
    EXPECT_TRUE(Mf->NowQvaFullPathName.isEmpty());
    EXPECT_FALSE(Mf->SimPanel->Visible());
    EXPECT_TRUE(StartPictureStays());
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
}

TEST_F(MainFormTest, YolOnTheCommandLineWhoseSaveFolderIsCancelledConvertsNothing)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("old.YOL"), QByteArray("YOL")));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/外壁@2")));
    QStringList rows;
    QTimer::singleShot(0, [&rows] {
        auto* chooser = dynamic_cast<TFolderYolSaveForm*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        for (int i = 0; i < chooser->ListBox->Count(); ++i) rows << chooser->ListBox->Strings(i);
        chooser->CancelBtn->Click();
    });
    Start({folder_.File(QStringLiteral("old.YOL"))});
    EXPECT_EQ(rows, QStringList{QStringLiteral("外壁")});
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_FALSE(Mf->DirectYolMode);
    EXPECT_FALSE(Mf->DirectBothMode);
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    EXPECT_FALSE(QFile::exists(folder_.File(QStringLiteral("old.qva"))));
    EXPECT_FALSE(QFile::exists(folder_.File(QStringLiteral("ワーキング/外壁@2/old.qva"))));
    EXPECT_EQ(FixedToStr(Mf->DirectSimurationFileName), QString());
}

TEST_F(MainFormTest, WithoutTheHouseAreaHouseScenesAreRefused)
{
    Start();
    EXPECT_TRUE(Mf->CheckHouseAreaReady());
    MemRelease(Mf->HouseArea);
    EXPECT_FALSE(Mf->CheckHouseAreaReady());
    ASSERT_EQ(testsupport::Dialogs().Messages().size(), 1u);
    EXPECT_EQ(testsupport::Dialogs().Messages()[0].Icon, TMsgIcon::Error);
}

TEST_F(MainFormTest, ClosingWithUnregisteredPatternsAsks)
{
    Start();
    bool canClose = false;
    Mf->FormCloseQuery(Mf, canClose);
    EXPECT_TRUE(canClose);  // nothing changed: no question
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());

    Mf->ImageModified = true;
    Mf->NowQvaFullPathName = folder_.File(QStringLiteral("scene.qva"));
    testsupport::Dialogs().QueueAnswer(IDCANCEL);
    Mf->FormCloseQuery(Mf, canClose);
    EXPECT_FALSE(canClose);
    testsupport::Dialogs().QueueAnswer(IDNO);
    Mf->FormCloseQuery(Mf, canClose);
    EXPECT_TRUE(canClose);
    // Yes: the patterns are registered and the program may close.
    testsupport::Dialogs().QueueAnswer(IDYES);
    Mf->FormCloseQuery(Mf, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_FALSE(Mf->ImageModified);
    EXPECT_TRUE(QFile::exists(folder_.File(QStringLiteral("scene.ptl"))));
    const auto& messages = testsupport::Dialogs().Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, QStringLiteral("シミュレーションパターンを登録しますか？"));
    EXPECT_EQ(messages[0].Caption, QStringLiteral("パターン登録"));
    EXPECT_EQ(messages[0].Buttons, TMsgButtons::YesNoCancel);
}

TEST_F(MainFormTest, ClosingKeepsTheProgramWhenRegistrationFails)
{
    Start();
    Mf->ImageModified = true;
    Mf->NowQvaFullPathName = folder_.File(QStringLiteral("scene.qva"));
    // A folder where the pattern file should go: it cannot be written.
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("scene.ptl")));
    testsupport::Dialogs().QueueAnswer(IDYES);
    bool canClose = true;
    Mf->FormCloseQuery(Mf, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_TRUE(Mf->ImageModified);
    const auto& messages = testsupport::Dialogs().Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.back().Text, QStringLiteral("正常に保存できませんでした。"));
    EXPECT_EQ(messages.back().Icon, TMsgIcon::Error);
}

TEST_F(MainFormTest, TheWindowsCloseHonoursCancel)
{
    Start();
    Mf->show();
    Mf->ImageModified = true;
    testsupport::Dialogs().QueueAnswer(IDCANCEL);
    EXPECT_FALSE(Mf->close());
    EXPECT_TRUE(Mf->isVisible());
    testsupport::Dialogs().QueueAnswer(IDNO);
    EXPECT_TRUE(Mf->close());
}

TEST_F(MainFormTest, FailedScreenBufferAsksToTerminate)
{
    MemFailNthAllocation(1);  // the first block of the start-up is the screen box
    Start();
    EXPECT_TRUE(Mf->TerminateRequested);
    EXPECT_EQ(Mf->BImgBox, nullptr);
}

// Runs step in a child process that dies by SIGKILL when step calls the
// hook it is given at position killAt; true once the child was killed so.
// The child ends either way (killed, or by its own exit), so the wait is
// on that end alone.
bool KilledAt(int killAt, const std::function<void(const std::function<TStagedMoveHook(int)>&)>& step)
{
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        step([killAt](int position) {
            if (position == killAt) ::raise(SIGKILL);
            return TStagedMoveHook::Proceed;
        });
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A program update killed in the middle of its renames (a child process that
// dies by SIGKILL at the chosen move): the next start of the main program puts
// the program folder back as it was before anything else, and the version
// file still names the old version, so the update is offered again; the
// offered text no update will apply now is gone.
TEST_F(MainFormTest, StartUpPutsBackAProgramUpdateKilledHalfWay)
{
    constexpr int kFiles = 30;
    const QByteArray oldVersion = "<datastructure version=\"3\" lastversion=\"2\" update=\"a\"/>\r\n";
    ASSERT_TRUE(folder_.WriteFile(kSystemStructureFile, oldVersion));
    const QString pending = PendingVersionFilePath(QString(), TPackageKind::System);
    std::vector<testsupport::ZipFixtureEntry> entries;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("lib/part%1.dat").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(folder_.WriteFile(name, "old " + name.toUtf8()));
        entries.push_back({name.toUtf8(), "new " + name.toUtf8()});
    }
    QTemporaryDir work;
    const QString package = work.filePath(QStringLiteral("system.zip"));
    ASSERT_TRUE(testsupport::MakeZipArchive(package, entries));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());

    for (const int killAt : {0, 17, kFiles - 1}) {
        SCOPED_TRACE(killAt);
        ASSERT_TRUE(folder_.WriteFile(pending, "<datastructure version=\"4\" lastversion=\"3\" update=\"b\"/>\r\n"));
        ASSERT_TRUE(KilledAt(killAt, [&](const std::function<TStagedMoveHook(int)>& hook) {
            InstallPackage(folder_.Path(), package, TPackageKind::System, 0, hook);
        }));
        ASSERT_NE(testsupport::TakeSnapshot(folder_.Path()), before);

        Start();
        Stop();
        testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
        after.remove(QStringLiteral("TolvexView.log"));
        EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
        EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(kSystemStructureFile)), oldVersion);
    }
}

// A received scene's commit killed in the middle of its renames: the next
// start puts the scene folder back as it was (old pictures, none of the new
// files), and removes the staging folders an older version left
// (".receive-XXXXXXXX" with its ".old-" and ".part-" folders).
TEST_F(MainFormTest, StartUpPutsBackAReceivedSceneKilledHalfWay)
{
    constexpr int kOld = 30, kAdded = 10;
    const QString scene = QStringLiteral("ワーキング/棚A/");
    std::vector<testsupport::ZipFixtureEntry> entries;
    for (int i = 0; i < kOld + kAdded; ++i) {
        const QString name = QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
        if (i < kOld) {
            ASSERT_TRUE(folder_.WriteFile(scene + name, "old " + name.toUtf8()));
        }
        entries.push_back({name.toUtf8(), "new " + name.toUtf8()});
    }
    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("house01.zip"));
    ASSERT_TRUE(testsupport::MakeZipArchive(archive, entries));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());

    for (const int killAt : {0, 20, kOld + kAdded - 1}) {
        SCOPED_TRACE(killAt);
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".receive-1a2b3c4d/p00.bmp"), "staged"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".receive-1a2b3c4d.old-Ab12Cd/0"), "kept"));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral(".receive-1a2b3c4d.part-Xy34Zw")));
        ASSERT_TRUE(KilledAt(killAt, [&](const std::function<TStagedMoveHook(int)>& hook) {
            ZipError error;
            PlaceReceivedScene(folder_.Path(), archive, scene, error, {}, hook);
        }));
        ASSERT_NE(testsupport::TakeSnapshot(folder_.Path()), before);

        Start();
        Stop();
        testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
        after.remove(QStringLiteral("TolvexView.log"));
        EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
    }
}

// What interrupted updates leave is removed at the next start: the
// temporary files of killed downloads, the folders a killed extraction was
// writing, an offered version text no update will apply, and a lock that is
// a folder or a dangling link (which kept every install busy). A user's file
// that merely resembles them stays.
TEST_F(MainFormTest, StartUpRemovesWhatInterruptedUpdatesLeft)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("keep.txt"), "mine"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("system.zip.notes"), "mine too"));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    for (const char* lock : {"folder", "dangling link"}) {
        SCOPED_TRACE(lock);
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("system.zip.Ab12Cd"), "part of a package"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("system.zip.x9Y8z7"), "another"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("data.zip.QWErty"), "data"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".update-staging.part-Q1w2E3/x.dat"), "half"));
        ASSERT_TRUE(folder_.WriteFile(PendingVersionFilePath(QString(), TPackageKind::System), "offered"));
        ASSERT_TRUE(folder_.WriteFile(PendingVersionFilePath(QString(), TPackageKind::Data), "offered"));
        const QString lockFile = TStagedInstall::LockFileOf(folder_.Path(), kUpdateInstallTag);
        if (QByteArray(lock) == "folder") {
            ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".update-lock/x"), "x"));
        } else {
            ASSERT_EQ(::symlink("/nonexistent/lock", QFile::encodeName(lockFile).constData()), 0);
        }

        Start();
        Stop();
        testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
        after.remove(QStringLiteral("TolvexView.log"));
        EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
        struct stat st {};
        EXPECT_NE(::lstat(QFile::encodeName(lockFile).constData(), &st), 0);
    }
}

// While another process holds the install lock (an update in the middle of
// its commit), the program does not start on the half-installed folder: it
// shows why it waits, reads nothing of the folder (no log yet), and once
// the install has let go it puts back what that install left and starts.
TEST_F(MainFormTest, StartUpWaitsWithANoticeWhileAnotherInstallRuns)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("prog"), "old prog"));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    // Half-way: the old copy kept in the backup, the new one in place.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".update-backup/journal"), "F\t1\tprog\n"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".update-backup/old/prog"), "old prog"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("prog"), "new prog"));
    const QString lockFile = TStagedInstall::LockFileOf(folder_.Path(), kUpdateInstallTag);
    int lock = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    QString noticeText;
    bool logWhileWaiting = true, halfWhileWaiting = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QStringLiteral("InstallRunningNotice") || !w->isVisible() || lock < 0) continue;
            for (const QLabel* label : w->findChildren<QLabel*>()) noticeText += label->text();
            logWhileWaiting = QFileInfo::exists(folder_.File(QStringLiteral("TolvexView.log")));
            halfWhileWaiting = testsupport::ReadFileBytes(folder_.File(QStringLiteral("prog"))) == "new prog";
            // The install ends: as it lets go of its lock.
            ::unlink(QFile::encodeName(lockFile).constData());
            ::close(lock);
            lock = -1;
        }
    });
    watch.start(5);
    Start();
    watch.stop();
    if (lock >= 0) ::close(lock);
    EXPECT_TRUE(noticeText.contains(QStringLiteral("アップデートを実行中です。"))) << noticeText.toStdString();
    EXPECT_FALSE(logWhileWaiting);
    EXPECT_TRUE(halfWhileWaiting);
    EXPECT_TRUE(timerStarted_);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QStringLiteral("InstallRunningNotice") && w->isVisible());
    Stop();
    testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
    after.remove(QStringLiteral("TolvexView.log"));
    EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
}

}  // namespace
