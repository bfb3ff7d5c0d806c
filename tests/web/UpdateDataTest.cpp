#include "tests/web/VersionCheckFixture.h"

#include "files/TextureDirectory.h"
#include "mainwindow/StartupArgs.h"
#include "platform/Signature.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/ZipFixture.h"
#include "update/PackageInstall.h"
#include "web/UpdateData.h"
#include "web/VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using testsupport::Cp932;
using testsupport::Dialogs;
using testsupport::ReadFileBytes;
using testsupport::TakeSnapshot;
using webtest::AnswerNextNotice;
using webtest::OnNextModalForm;
using webtest::VersionCheckTest;
using webtest::VersionText;

namespace {

class UpdateDataTest : public VersionCheckTest {
protected:
    // Runs the data notice modally, choosing "update now" and OK; returns its
    // result. Without an offered text set, the service offered version 12,
    // the version ServePackage signs.
    int RunUpdateNow(TUpdateDataForm& form, const std::function<void(TUpdateDataForm&)>& duringDownload = {})
    {
        if (form.OfferedVersionText.isEmpty()) form.OfferedVersionText = QString::fromUtf8(VersionText(12));
        OnNextModalForm([&form, duringDownload](TForm*) {
            QTest::mouseClick(form.RadioButton1, Qt::LeftButton);
            if (duringDownload) {
                auto* poll = new QTimer(&form);
                poll->setInterval(5);
                QObject::connect(poll, &QTimer::timeout, [&form, poll, duringDownload] {
                    if (form.ProgressBar1->Position() <= 0) return;
                    poll->stop();
                    duringDownload(form);
                });
                poll->start();
            }
            QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        });
        return form.ShowModal();
    }
    // The files below folder, by default the running language's catalogue.
    QStringList TextureFiles(const QString& folder = TextureRootName(Mf->WindowsLanguage)) const
    {
        QStringList names;
        const testsupport::FolderSnapshot textures = TakeSnapshot(folder_.File(folder));
        for (auto it = textures.cbegin(); it != textures.cend(); ++it)
            if (it->Kind == 'f') names << it.key();
        return names;
    }
};

}  // namespace

TEST_F(UpdateDataTest, InstallsOnlyAPackageThatItsSignatureVouchesFor)
{
    QByteArray otherPublic, otherSecret;
    ASSERT_TRUE(MakeSigningKeyPair(otherPublic, otherSecret));
    const QByteArray good = GoodPackage();
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);

    // The installed data, which a package may not go back behind.
    ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, webtest::VersionText(11)));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* said = "署名";
    } cases[] = {
        {"no signature", [&] { ServePackage(good, QByteArray()); }},
        {"signed as the program package", [&] { ServePackage(good, secretKey_, QStringLiteral("program")); }},
        {"signed as an older version than the installed data",
         [&] { ServePackage(good, secretKey_, QStringLiteral("data"), 10); }, "データの更新を完了できませんでした"},
        {"a flipped byte under a valid signature",
         [&] {
             ServePackage(good);
             Serve(QStringLiteral("data.zip"), flipped);
         }},
        {"signed by another key", [&] { ServePackage(good, otherSecret); }},
        {"no key in the settings",
         [&] {
             ServePackage(good);
             WritePackageKey(QString());
         }},
    };
    const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const size_t messages = Dialogs().Messages().size();
        TUpdateDataForm form(Mf);
        EXPECT_EQ(RunUpdateNow(form), mrCancel);
        const testsupport::FolderSnapshot after = TakeSnapshot(folder_.Path());
        EXPECT_EQ(after, before) << testsupport::DescribeDifference(before, after).toStdString();
        ASSERT_EQ(Dialogs().Messages().size(), messages + 1);
        EXPECT_TRUE(Dialogs().Messages().back().Text.contains(QString::fromUtf8(c.said)))
            << Dialogs().Messages().back().Text.toStdString();
        WritePackageKey(EncodeSigningPublicKey(publicKey_));
    }

    // Signed by the configured key: installed.
    ServePackage(good);
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form), mrOk);
    EXPECT_EQ(TextureFiles(), (QStringList{QStringLiteral("外壁/新しい壁.jpg"), QStringLiteral("屋根/瓦.jpg")}));
}

TEST_F(UpdateDataTest, ABrokenOrHostilePackageChangesNothing)
{
    QByteArray badChecksum = PackageOf({{Cp932(QStringLiteral("テクスチャ/a.jpg")), "checksummed data"}}, true);
    const qsizetype at = badChecksum.indexOf("checksummed data");
    ASSERT_GE(at, 0);
    badChecksum[at] = 'C';
    const QByteArray good = GoodPackage();
    const struct {
        const char* name;
        QByteArray zip;
    } cases[] = {
        {"truncated archive", good.left(good.size() - 40)},
        {"wrong entry checksum", badChecksum},
        {"entry outside the folder", PackageOf({{"../evil.txt", "evil"}})},
        {"entry named like the program", PackageOf({{Cp932(QStringLiteral("テクスチャ/a.jpg")), "a"},
                                                    {"tolvexviewer", "#!/bin/sh\n"}})},
        {"a shared library", PackageOf({{"lib/libtolvexview.so.1", "ELF"}})},
    };
    const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServePackage(c.zip);
        const size_t messages = Dialogs().Messages().size();
        TUpdateDataForm form(Mf);
        EXPECT_EQ(RunUpdateNow(form), mrCancel);
        const testsupport::FolderSnapshot after = TakeSnapshot(folder_.Path());
        EXPECT_EQ(after, before) << testsupport::DescribeDifference(before, after).toStdString();
        EXPECT_FALSE(QFile::exists(folder_.Path() + QStringLiteral("../evil.txt")));
        EXPECT_EQ(Dialogs().Messages().size(), messages + 1);
    }
}

TEST_F(UpdateDataTest, HeadAsDesignedThenGetFollowingRedirects)
{
    ServePackage(GoodPackage());
    // HEAD answered with the length, GET redirected to the file.
    ASSERT_TRUE(server_.SetRoute(UserPath(QStringLiteral("data.zip")), QStringLiteral("getredirect")));
    {
        TUpdateDataForm form(Mf);
        EXPECT_EQ(RunUpdateNow(form), mrOk);
        EXPECT_EQ(form.ProgressReached(), GoodPackage().size());
    }
    EXPECT_FALSE(QFile::exists(folder_.File(QStringLiteral("data.zip"))));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("説明.txt"))), "beside the textures");
    EXPECT_EQ(Requests(QStringLiteral("HEAD")).size(), 1);

    // A HEAD that answers with a redirect is not followed: the update fails.
    ASSERT_TRUE(server_.SetRoute(UserPath(QStringLiteral("data.zip")), QStringLiteral("redirect")));
    const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
    server_.ClearLog();
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form), mrCancel);
    EXPECT_EQ(TakeSnapshot(folder_.Path()), before);
    EXPECT_TRUE(Requests(QStringLiteral("GET")).isEmpty());
}

TEST_F(UpdateDataTest, CancelDuringTheDownloadKeepsTheTextures)
{
    // The server sends the first 2 kB and then nothing until the client
    // goes away: the download cannot end by itself however late the test
    // gets to run, and the cancel comes at the first progress.
    const QByteArray package =
        PackageOf({{Cp932(QStringLiteral("テクスチャ/大.bmp")), testsupport::RandomBytes(400000)}});
    ServePackage(package);
    ASSERT_TRUE(server_.SetRoute(UserPath(QStringLiteral("data.zip")), QStringLiteral("holdafter/2048")));
    const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
    const size_t messages = Dialogs().Messages().size();
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form, [](TUpdateDataForm& f) { QTest::mouseClick(f.CancelBtn, Qt::LeftButton); }),
              mrCancel);
    // The transfer ended at the cancel, long before the end of the package.
    EXPECT_GT(form.ProgressReached(), 0);
    EXPECT_LT(form.ProgressReached(), package.size() / 2);
    EXPECT_TRUE(form.CancelFlag);
    EXPECT_EQ(TakeSnapshot(folder_.Path()), before);
    EXPECT_EQ(Dialogs().Messages().size(), messages);  // the user cancelled: nothing to tell
}

TEST_F(UpdateDataTest, NotNowDownloadsNothing)
{
    ServePackage(GoodPackage());
    TUpdateDataForm form(Mf);
    AnswerNextNotice(false, nullptr);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(Requests().isEmpty());
}

// The whole way: start-up finds newer data on the service, the notice
// downloads and installs it, and the background pictures hold the import spot.
TEST_F(UpdateDataTest, StartUpOffersNewerDataAndTheNoticeInstallsIt)
{
    ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, VersionText(11)));
    Serve(kDataStructureFile, VersionText(12));
    ServePackage(GoodPackage());
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/既存の物件@1")));
    TStartupArgs args;
    args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
    args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
    SetStartupArgs(args);
    QStringList seen;
    AnswerNextNotice(true, &seen);
    Mf->FormCreate(Mf);
    EXPECT_EQ(seen, QStringList{QStringLiteral("data")});
    EXPECT_EQ(TextureFiles(), (QStringList{QStringLiteral("外壁/新しい壁.jpg"), QStringLiteral("屋根/瓦.jpg")}));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("説明.txt"))), "beside the textures");
    QByteArray served = VersionText(12);
    served.replace("\n", "\r\n");
    EXPECT_EQ(ReadFileBytes(folder_.File(kDataStructureFile)), served);
    EXPECT_FALSE(QFile::exists(folder_.File(QStringLiteral("data.zip"))));
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_TRUE(Dialogs().Messages().empty());

    // The first tick shows the selection screen with the one scene folder.
    Mf->TimerTimer(Mf);
    ASSERT_TRUE(Mf->SelectPanel->Visible());
    ASSERT_EQ(Mf->TopItemsCnt[0], 1);

    // A local package that brings a second scene folder.
    ASSERT_TRUE(folder_.WriteFile(
        kLocalDataPackage, PackageOf({{Cp932(QStringLiteral("ワーキング/新しい物件@2/メモ.txt")), "memo"}})));
    for (TImage* background : {Mf->MainImage, Mf->SimBackImage, Mf->SelectBackImage}) {
        const size_t messages = Dialogs().Messages().size();
        Dialogs().QueueAnswer(IDNO);
        ASSERT_TRUE(background->OnMouseDown);
        background->OnMouseDown(background, mbLeft, TShiftState(), 200, 490);
        ASSERT_EQ(Dialogs().Messages().size(), messages + 1);
        EXPECT_EQ(Dialogs().Messages().back().Caption, QStringLiteral("最新データ"));
    }
    EXPECT_EQ(Mf->TopItemsCnt[0], 1);
    Dialogs().QueueAnswer(IDYES);
    Mf->SelectBackImage->OnMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490);
    EXPECT_FALSE(QFile::exists(folder_.File(kLocalDataPackage)));
    // Rescanned and drawn again: the column shows both folders.
    ASSERT_EQ(Mf->TopItemsCnt[0], 2);
    EXPECT_EQ(Mf->TopItemsName[0][1], QStringLiteral("新しい物件"));
    EXPECT_TRUE(Mf->SelectBtn[0]->Visible());
    EXPECT_TRUE(Mf->SelectBtn[1]->Visible());
    EXPECT_EQ(Mf->NowMode, 0);
    Mf->FormDestroy(Mf);
    SetStartupArgs(TStartupArgs());
}

// In a locale that is neither Japanese nor Chinese the catalogue is
// "texture/": the data update replaces that folder with the package's
// textures and the local package adds to it; "テクスチャ/" stays as it was.
TEST_F(UpdateDataTest, TheTexturesGoToTheRunningLanguagesCatalogue)
{
    Mf->WindowsLanguage = 1;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("texture/外壁/old.jpg"), "old"));
    const QStringList japanese = {QStringLiteral("keep.bmp"), QStringLiteral("外壁/old.jpg")};
    ServePackage(GoodPackage());
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form), mrOk);
    EXPECT_EQ(TextureFiles(QStringLiteral("texture/")),
              (QStringList{QStringLiteral("外壁/新しい壁.jpg"), QStringLiteral("屋根/瓦.jpg")}));
    EXPECT_EQ(TextureFiles(QStringLiteral("テクスチャ/")), japanese);

    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage,
                                  PackageOf({{Cp932(QStringLiteral("テクスチャ/外壁/追加.jpg")), "added"}})));
    Dialogs().QueueAnswer(IDYES);
    Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490);
    EXPECT_FALSE(QFile::exists(folder_.File(kLocalDataPackage)));
    EXPECT_EQ(TextureFiles(QStringLiteral("texture/")),
              (QStringList{QStringLiteral("外壁/新しい壁.jpg"), QStringLiteral("外壁/追加.jpg"),
                           QStringLiteral("屋根/瓦.jpg")}));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("texture/外壁/追加.jpg"))), "added");
    EXPECT_EQ(TextureFiles(QStringLiteral("テクスチャ/")), japanese);
}

// The addresses in transfer errors carry the user code; the log never does.
TEST_F(UpdateDataTest, FailuresAreLoggedWithoutTheUserCode)
{
    Mf->DebugStart();
    ASSERT_TRUE(server_.SetRoute(QStringLiteral("/tolvexj-win/"), QStringLiteral("status/500")));
    Mf->DisplayMainImage();
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form), mrCancel);
    Mf->DebugStop();
    const QByteArray log = ReadFileBytes(folder_.File(QStringLiteral("TolvexView.log")));
    EXPECT_TRUE(log.contains("HttpDataStructureXml")) << log.constData();
    EXPECT_TRUE(log.contains("data update: HEAD")) << log.constData();
    EXPECT_FALSE(log.contains(webtest::kUserCode.toLatin1())) << log.constData();
}

// The installed data's version is what the data package was signed as. The
// service's "data_structure.xml" is unsigned: whatever version it names, the
// version file records it only with a package signed as that version, and the
// installed version is read as the update program reads it. Through the start-up
// check and the notice, as a user meets it.
TEST_F(UpdateDataTest, TheInstalledDataVersionIsTheSignedOne)
{
    const auto text = [](int version) { return testsupport::DataStructureLine(version, "\n"); };
    const QByteArray padded999 = testsupport::VersionPaddedPastTheReadLimit();
    struct Case {
        const char* name;
        QByteArray installed;
        QByteArray offered;
        int signedVersion;
    } cases[] = {
        {"a replay of the installed package under an offered 999999999", VersionText(11), text(999999999), 11},
        {"an older package under a stored version padded past 511 bytes", padded999, text(1000), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, c.installed));
        Serve(kDataStructureFile, c.offered);
        ServePackage(GoodPackage(), secretKey_, QStringLiteral("data"), c.signedVersion);
        const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
        const size_t shown = Dialogs().Messages().size();
        Mf->UpdateExecuteFlag = false;
        QStringList seen;
        AnswerNextNotice(true, &seen);
        Mf->DisplayMainImage();
        EXPECT_EQ(seen, QStringList{QStringLiteral("data")});
        ASSERT_EQ(Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(Dialogs().Messages()[shown].Text, QStringLiteral("データの更新を完了できませんでした。データは変更されていません。"));
        const testsupport::FolderSnapshot after = TakeSnapshot(folder_.Path());
        EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
    }

    // After the refused replay a genuine newer package goes in, and the
    // version file says its version.
    ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, VersionText(11)));
    Serve(kDataStructureFile, text(12));
    ServePackage(GoodPackage(), secretKey_, QStringLiteral("data"), 12);
    Mf->UpdateExecuteFlag = false;
    AnswerNextNotice(true, nullptr);
    Mf->DisplayMainImage();
    EXPECT_EQ(ReadFileBytes(folder_.File(kDataStructureFile)),
              "<datastructure version=\"12\" lastversion=\"11\" update=\"x\"/>\r\n");
    EXPECT_EQ(TextureFiles(), (QStringList{QStringLiteral("外壁/新しい壁.jpg"), QStringLiteral("屋根/瓦.jpg")}));
    EXPECT_FALSE(QFile::exists(PendingVersionFilePath(folder_.Path(), TPackageKind::Data)));
}

// The update program's run holds the program folder (its lock) with its own
// "data.zip" and offered data text there: the main program's data update
// fetches nothing, says another update is running, and leaves both alone.
TEST_F(UpdateDataTest, WhileTheUpdateProgramHoldsTheFolderItsPackageIsLeftAlone)
{
    ServePackage(GoodPackage());
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("data.zip"), "the update program's package"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral(".update-offered-data_structure.xml"), VersionText(13)));
    const int savedWait = TStagedInstall::LockWaitMs();
    TStagedInstall::SetLockWaitMs(100);
    TStagedInstall running(folder_.Path(), kUpdateInstallTag);
    ASSERT_TRUE(running.Hold());
    const testsupport::FolderSnapshot before = TakeSnapshot(folder_.Path());
    const size_t messages = Dialogs().Messages().size();
    TUpdateDataForm form(Mf);
    EXPECT_EQ(RunUpdateNow(form), mrCancel);
    TStagedInstall::SetLockWaitMs(savedWait);
    const testsupport::FolderSnapshot after = TakeSnapshot(folder_.Path());
    EXPECT_EQ(after, before) << testsupport::DescribeDifference(before, after).toStdString();
    EXPECT_TRUE(Requests().isEmpty()) << Requests().join(u' ').toStdString();
    ASSERT_EQ(Dialogs().Messages().size(), messages + 1);
    EXPECT_EQ(Dialogs().Messages()[messages].Text, kInstallBusyText);
}
