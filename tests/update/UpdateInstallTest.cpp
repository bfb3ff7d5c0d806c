// Installing a package into the program folder, with a move failure or a
// stop injected at every position of the staged replacement; the real
// update program; the signing tool.

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "platform/Signature.h"
#include "platform/StagedInstall.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFixture.h"
#include "update/PackageInstall.h"
#include "update/Update.h"
#include "update/UpdateSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

const QString kTextures = QStringLiteral("テクスチャ");

// A program folder with old files and an old texture tree, and a data
// package of several files and a texture folder: four moves in all.
struct Fixture {
    // The package lies in a folder of its own, outside the program folder, so it does not show up
    // in the snapshots.
    TempProgramFolder dir;
    QTemporaryDir work;
    // Members are built in the order they are declared, so work has to stay above package, whose
    // path is made from it.
    QString package = work.path() + QStringLiteral("/data.zip");
    Fixture()
    {
        dir.WriteFile(QStringLiteral("palette.col"), "old palette");
        dir.WriteFile(QStringLiteral("info/list.txt"), "old list");
        dir.WriteFile(kTextures + QStringLiteral("/外壁/old.bmp"), "old texture");
        dir.WriteFile(QStringLiteral("system_structure.xml"), "v");
        // The first three names are plain ASCII; the texture name is stored as code page 932 bytes
        // without the UTF-8 flag, as utf8Flag is left at false.
        MakeZipArchive(package, {
                                    {"palette.col", "new palette"},
                                    {"info/list.txt", "new list"},
                                    {"info/new/extra.txt", "extra"},
                                    {Cp932(QStringLiteral("テクスチャ/外壁/a.bmp")), "texture a"},
                                });
    }
};
// Three files and one texture folder, which is moved as a whole. The loops below run over these
// positions, so a change to the Fixture's package has to be matched here.
constexpr int kMoves = 4;

TEST(UpdateInstallTest, AMoveFailureAtAnyPositionLeavesTheFolderAsItWas)
{
    // Positions count from 0. With failAt 2 the hook is asked for 0, 1 and 2, which makes three
    // calls; the expected failAt + 1 also shows that putting things back does not ask the hook
    // again.
    for (int failAt = 0; failAt < kMoves; ++failAt) {
        SCOPED_TRACE(failAt);
        Fixture f;
        const FolderSnapshot before = TakeSnapshot(f.dir.Path());
        int calls = 0;
        const TInstallResult result =
            InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0, [&](int position) {
                ++calls;
                return position == failAt ? TStagedMoveHook::Fail : TStagedMoveHook::Proceed;
            });
        EXPECT_EQ(result, TInstallResult::MoveFailed);
        EXPECT_EQ(calls, failAt + 1);
        const FolderSnapshot after = TakeSnapshot(f.dir.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
    // Without a failure the same package goes in whole.
    Fixture f;
    int calls = 0;
    EXPECT_EQ(InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0, [&](int) {
                  ++calls;
                  return TStagedMoveHook::Proceed;
              }),
              TInstallResult::Installed);
    EXPECT_EQ(calls, kMoves);
    // The old texture is gone although the package never names it, because the folder was replaced
    // and not filled up.
    EXPECT_FALSE(QFile::exists(f.dir.File(kTextures + QStringLiteral("/外壁/old.bmp"))));
    EXPECT_TRUE(QFile::exists(f.dir.File(kTextures + QStringLiteral("/外壁/a.bmp"))));
}

TEST(UpdateInstallTest, ARunStoppedAfterKMovesIsRestoredByTheNextRun)
{
    // stopAt is the number of moves made before the stop, 1 to 3. At 0 nothing would have been
    // moved, and the check that the folder has changed could not hold.
    for (int stopAt = 1; stopAt < kMoves; ++stopAt) {
        SCOPED_TRACE(stopAt);
        Fixture f;
        const FolderSnapshot before = TakeSnapshot(f.dir.Path());
        // Unlike Fail, Abandon puts nothing back: the install ends as if the process had died
        // there, and the half-changed folder stays for the next run. The return value is of no
        // interest here.
        InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0, [&](int position) {
            return position == stopAt ? TStagedMoveHook::Abandon : TStagedMoveHook::Proceed;
        });
        // Makes sure there is something to restore; without it the comparison at the end could
        // pass on a folder that was never touched.
        ASSERT_NE(TakeSnapshot(f.dir.Path()), before);

        // The next run restores before anything else (here it has nothing to
        // fetch: no server is set, so its package fails).
        ASSERT_TRUE(WriteServiceSettings(TServiceSettings()));
        TMf form({QStringLiteral("TolvexViewer"), QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("0")},
                 f.dir.Path());
        form.show();
        // The handler is called directly, so the whole run takes place inside this call and the
        // form has to be finished when it returns.
        form.TimerTimer(form.Timer);
        ASSERT_TRUE(form.Finished());
        const FolderSnapshot after = TakeSnapshot(f.dir.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
}

// A data package that brings its own journal and backup copy of the main
// program, or names a program below a folder, is refused before any move:
// the programs stay as they are.
TEST(UpdateInstallTest, ADataPackageCanNeitherWriteTheJournalNorNameAProgramAtAnyDepth)
{
    const QByteArray main = MainProgramFileName().toUtf8();
    // Each set breaks the rule in another way: the install's own backup folder at the top, its
    // staging folder one level down, the main program's name below a texture folder, and the
    // update program's name in capitals, so the comparison must ignore case. In the first set
    // "info" also collides with the folder of that name from the Fixture.
    const std::vector<std::vector<ZipFixtureEntry>> cases = {
        {{".update-backup/journal", "F\t1\t" + main + "\n"}, {".update-backup/old/" + main, "evil"},
         {"info", "a file where a folder stands"}},
        {{"info/.update-staging/x", "x"}},
        {{Cp932(QStringLiteral("テクスチャ/外壁/")) + main, "evil"}},
        {{"info/" + UpdateProgramFileName().toUpper().toUtf8(), "evil"}},
    };
    for (const auto& entries : cases) {
        SCOPED_TRACE(entries.front().name.toStdString());
        Fixture f;
        // The Fixture has no programs, so the main program is added before the snapshot; otherwise
        // there would be nothing of it to compare.
        ASSERT_TRUE(f.dir.WriteFile(MainProgramFileName(), "the main program"));
        // Replaces the archive the Fixture wrote, as MakeZipArchive truncates an existing file.
        ASSERT_TRUE(MakeZipArchive(f.package, entries));
        const FolderSnapshot before = TakeSnapshot(f.dir.Path());
        EXPECT_EQ(InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0), TInstallResult::Refused);
        const FolderSnapshot after = TakeSnapshot(f.dir.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
}

// The files below a folder, relative and sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList names;
    const FolderSnapshot snapshot = TakeSnapshot(folder);
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
        if (it->Kind == 'f') names << it.key();
    return names;
}

// A data package carries its textures in "テクスチャ"; they land in the
// catalogue folder of the language the install runs in, but the ground
// panels stay below "テクスチャ", where every language reads them. Replace
// puts each folder the package fills in place whole and leaves every other
// texture folder alone; Merge adds the files one by one.
TEST(UpdateInstallTest, ADataPackagesTexturesGoToTheLanguagesCatalogue)
{
    // Each of the three catalogue folders holds an old file in the same subfolder, so it shows
    // which of them an install touched.
    const QStringList before = {
        QStringLiteral("palette.col"),
        QStringLiteral("texture/外壁/old.bmp"),
        QStringLiteral("テクスチャ/下地材/old-board.bmp"),
        QStringLiteral("テクスチャ/外壁/old.bmp"),
        QStringLiteral("テクスチャ/窓カラー/old-window.bmp"),
        QStringLiteral("原材/外壁/old.bmp"),
    };
    // Languages 0, 1 and 2 have the catalogues "テクスチャ", "texture" and "原材". The lists in after are
    // compared as one joined text, so they must keep the order FilesBelow gives and name every
    // file, including the untouched ones.
    struct Case {
        int language;
        TTextureFolder textures;
        QStringList after;
    };
    // With Replace the catalogue goes as one unit. For language 0 that is all of "テクスチャ", so
    // old-window.bmp disappears although the package has nothing for its subfolder. For language 1
    // "texture" is replaced, and below "テクスチャ" only the ground panels are, so old-board.bmp goes
    // while old.bmp and old-window.bmp stay. With Merge no old texture goes.
    const Case cases[] = {
        {0, TTextureFolder::Replace,
         {QStringLiteral("palette.col"), QStringLiteral("texture/外壁/old.bmp"),
          QStringLiteral("テクスチャ/カラーパレット/g/p.bmp"), QStringLiteral("テクスチャ/下地材/board.bmp"),
          QStringLiteral("テクスチャ/外壁/a.bmp"), QStringLiteral("原材/外壁/old.bmp")}},
        {1, TTextureFolder::Replace,
         {QStringLiteral("palette.col"), QStringLiteral("texture/カラーパレット/g/p.bmp"),
          QStringLiteral("texture/外壁/a.bmp"), QStringLiteral("テクスチャ/下地材/board.bmp"),
          QStringLiteral("テクスチャ/外壁/old.bmp"), QStringLiteral("テクスチャ/窓カラー/old-window.bmp"),
          QStringLiteral("原材/外壁/old.bmp")}},
        {2, TTextureFolder::Replace,
         {QStringLiteral("palette.col"), QStringLiteral("texture/外壁/old.bmp"),
          QStringLiteral("テクスチャ/下地材/board.bmp"), QStringLiteral("テクスチャ/外壁/old.bmp"),
          QStringLiteral("テクスチャ/窓カラー/old-window.bmp"), QStringLiteral("原材/カラーパレット/g/p.bmp"),
          QStringLiteral("原材/外壁/a.bmp")}},
        {0, TTextureFolder::Merge,
         {QStringLiteral("palette.col"), QStringLiteral("texture/外壁/old.bmp"),
          QStringLiteral("テクスチャ/カラーパレット/g/p.bmp"), QStringLiteral("テクスチャ/下地材/board.bmp"),
          QStringLiteral("テクスチャ/下地材/old-board.bmp"), QStringLiteral("テクスチャ/外壁/a.bmp"),
          QStringLiteral("テクスチャ/外壁/old.bmp"), QStringLiteral("テクスチャ/窓カラー/old-window.bmp"),
          QStringLiteral("原材/外壁/old.bmp")}},
        {1, TTextureFolder::Merge,
         {QStringLiteral("palette.col"), QStringLiteral("texture/カラーパレット/g/p.bmp"),
          QStringLiteral("texture/外壁/a.bmp"), QStringLiteral("texture/外壁/old.bmp"),
          QStringLiteral("テクスチャ/下地材/board.bmp"), QStringLiteral("テクスチャ/下地材/old-board.bmp"),
          QStringLiteral("テクスチャ/外壁/old.bmp"), QStringLiteral("テクスチャ/窓カラー/old-window.bmp"),
          QStringLiteral("原材/外壁/old.bmp")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language
                                        << (c.textures == TTextureFolder::Replace ? " replace" : " merge"));
        TempProgramFolder dir;
        // All old files hold the text "old", so the contents checked at the end tell a new file
        // from one that stayed under the same name.
        for (const QString& name : before) ASSERT_TRUE(dir.WriteFile(name, "old"));
        QTemporaryDir work;
        const QString package = work.path() + QStringLiteral("/data.zip");
        ASSERT_TRUE(MakeZipArchive(package, {
                                                {Cp932(QStringLiteral("テクスチャ/外壁/a.bmp")), "a"},
                                                {Cp932(QStringLiteral("テクスチャ/カラーパレット/g/p.bmp")), "p"},
                                                {Cp932(QStringLiteral("テクスチャ/下地材/board.bmp")), "board"},
                                                {"palette.col", "new palette"},
                                            }));
        EXPECT_EQ(InstallDataPackage(dir.Path(), package, c.textures, c.language), TInstallResult::Installed);
        EXPECT_EQ(FilesBelow(dir.Path()).join(u'\n').toStdString(), c.after.join(u'\n').toStdString());
        // The lists above spell out the catalogue names; this asks TextureCatalogueFolderName for
        // the same place, so the two cannot drift apart unnoticed.
        EXPECT_EQ(ReadFileBytes(dir.File(TextureCatalogueFolderName(c.language) + QStringLiteral("/外壁/a.bmp"))),
                  "a");
        EXPECT_EQ(ReadFileBytes(dir.File(QStringLiteral("palette.col"))), "new palette");
    }
}

// A package that names the language's own catalogue folder beside
// "テクスチャ" would fill that folder twice: it is refused, nothing moved.
TEST(UpdateInstallTest, ADataPackageWithTheLanguagesFolderAsWellIsRefused)
{
    for (const TTextureFolder textures : {TTextureFolder::Replace, TTextureFolder::Merge}) {
        Fixture f;
        // The install runs in language 1, whose catalogue is "texture": the first entry would be
        // redirected into the very folder that the second one names directly.
        ASSERT_TRUE(MakeZipArchive(f.package, {
                                                  {Cp932(QStringLiteral("テクスチャ/外壁/a.bmp")), "a"},
                                                  {"texture/a.bmp", "a"},
                                              }));
        const FolderSnapshot before = TakeSnapshot(f.dir.Path());
        EXPECT_EQ(InstallDataPackage(f.dir.Path(), f.package, textures, 1), TInstallResult::Refused);
        const FolderSnapshot after = TakeSnapshot(f.dir.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
}

// While another install holds the program folder a package waits a short
// while and is then not installed (Busy); nothing is changed.
TEST(UpdateInstallTest, APackageWaitsForAnotherInstallAndThenGivesUp)
{
    // The wait is a static setting shared by the whole test program, so the old value is kept and
    // put back at the end. 200 ms keeps the two Busy calls short.
    const int savedWait = TStagedInstall::LockWaitMs();
    TStagedInstall::SetLockWaitMs(200);
    Fixture f;
    const FolderSnapshot before = TakeSnapshot(f.dir.Path());
    {
        TStagedInstall running(f.dir.Path(), kUpdateInstallTag);
        ASSERT_TRUE(running.Begin());
        EXPECT_EQ(InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0), TInstallResult::Busy);
        EXPECT_EQ(InstallPackage(f.dir.Path(), f.package, TPackageKind::System, 0), TInstallResult::Busy);
    }
    // Taken once the other install is gone, so anything its Begin had left in the folder would
    // count as a difference as well.
    const FolderSnapshot after = TakeSnapshot(f.dir.Path());
    EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    EXPECT_EQ(InstallPackage(f.dir.Path(), f.package, TPackageKind::Data, 0), TInstallResult::Installed);
    TStagedInstall::SetLockWaitMs(savedWait);
}

// The program built from update/UpdateMain.cpp, copied into a temporary
// program folder (it takes that folder from its own path), started with the
// main program's arguments against the loopback server.
TEST(UpdateProgramTest, InstallsASignedPackageRestartsAndEnds)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    TempProgramFolder dir;
    QTemporaryDir records;
    const QString record = records.path() + QStringLiteral("/started.txt");
    // The script bears the main program's name, so the restart at the end of the update runs it,
    // and its record proves the start. The record lies in another folder and does not mix with the
    // installed files.
    ASSERT_TRUE(WriteStandInProgram(dir.File(MainProgramFileName()), record));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVEX_UPDATE_PROGRAM), dir.File(UpdateProgramFileName())));
    dir.WriteFile(QStringLiteral("readme.txt"), "old readme");
    dir.WriteFile(QStringLiteral("system_structure.xml"), "<datastructure version=\"0\" lastversion=\"0\"/>\r\n");
    // The text the main program left for the package it was offered.
    const QByteArray offered = "<datastructure version=\"1\" lastversion=\"0\" update=\"u\"/>\r\n";
    dir.WriteFile(QStringLiteral(".update-offered-system_structure.xml"), offered);

    QTemporaryDir work;
    const QString package = work.path() + QStringLiteral("/system.zip");
    ASSERT_TRUE(MakeZipArchive(package, {{"readme.txt", "new readme"}}));
    QByteArray publicKey, secretKey, signature;
    ASSERT_TRUE(MakeSigningKeyPair(publicKey, secretKey));
    // The kind and version are signed along with the package: "program" belongs to system.zip, and
    // the secret key matches the public key stored in the settings below.
    ASSERT_TRUE(SignPackageManifest(package, QStringLiteral("program"), 1, secretKey, signature));
    QFile zip(package);
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // This is the path PackageUrl makes for "TolvexViewer" with the code AB12cd34. The signature
    // is served beside the archive under the same name with ".sig" added.
    const QString folder = QStringLiteral("tolvexj-win/tolvexviewer/AB12cd34/");
    server.WriteFile(folder + QStringLiteral("system.zip"), zip.readAll());
    server.WriteFile(folder + QStringLiteral("system.zip.sig"), signature);

    TServiceSettings service;
    service.ProductServer = server.BaseUrl();
    ASSERT_TRUE(WriteServiceSettings(service));
    // The update program runs as a process of its own, so server and public key have to be in the
    // stored settings before it starts.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kProgramSettingsKey, true));
    reg.WriteString(kPackagePublicKeyValue, EncodeSigningPublicKey(publicKey));

    QProcess update;
    update.setProgram(dir.File(UpdateProgramFileName()));
    // "X X" stands for no proxy, "0" selects the system package, and the last argument is the user
    // code that is part of the folder on the server.
    update.setArguments({QStringLiteral("TolvexViewer"), QStringLiteral("X"), QStringLiteral("X"),
                         QStringLiteral("0"), QStringLiteral("AB12cd34")});
    // The copied environment carries the private home and configuration folders set by the shared
    // main, so the child works with this test's per-user folders and not the real ones.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    update.setProcessEnvironment(env);
    update.start();
    ASSERT_TRUE(update.waitForStarted(testsupport::kHangStopMs));
    ASSERT_TRUE(update.waitForFinished(testsupport::kHangStopMs)) << "the update program did not end by itself";
    EXPECT_EQ(update.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(update.exitCode(), 0);
    EXPECT_FALSE(update.readAllStandardError().contains("usage:"));

    QFile readme(dir.File(QStringLiteral("readme.txt")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), "new readme");
    // Installing the package also puts the offered text in place of the stored one, byte for byte,
    // including its CR LF.
    EXPECT_EQ(ReadFileBytes(dir.File(QStringLiteral("system_structure.xml"))), offered);
    // The restarted program is a separate process and may still be writing its record when the
    // update program has ended, so the record is waited for.
    const StandInRecord started = WaitForStandIn(record);
    ASSERT_TRUE(started.Started);
    EXPECT_EQ(started.Program, dir.File(MainProgramFileName()));
    EXPECT_EQ(started.Arguments, QStringList{QStringLiteral("update.exe")});
}

// Started by hand, without arguments or with too few, it says on stderr how
// it is started and ends by itself with a failure status.
TEST(UpdateProgramTest, TooShortACommandLineSaysHowItIsStartedAndEnds)
{
    // Two arguments are still short of the four that the command line needs at least.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("TolvexViewer"), QStringLiteral("X")}}) {
        QProcess update;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        update.setProcessEnvironment(env);
        update.start(QStringLiteral(TOLVEX_UPDATE_PROGRAM), arguments);
        ASSERT_TRUE(update.waitForStarted(testsupport::kHangStopMs));
        ASSERT_TRUE(update.waitForFinished(testsupport::kHangStopMs));
        // A normal exit is checked apart from the status, so a crash is not mistaken for the
        // deliberate failure status 1.
        EXPECT_EQ(update.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(update.exitCode(), 1);
        const QByteArray err = update.readAllStandardError();
        EXPECT_TRUE(err.contains("usage: update <application> <proxy host or X>")) << err.constData();
    }
}

TEST(SignPackageToolTest, MakesAKeyPairSignsAndPrintsThePublicKey)
{
    QTemporaryDir work;
    const QString key = work.path() + QStringLiteral("/maintainer.key");
    const QString package = work.path() + QStringLiteral("/system.zip");
    {
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100000, 'z'));
    }
    // Runs the tool to its end and returns its exit code, or -1 after a crash, which no check for
    // 0 accepts. Only standard output is handed back, as the key line is read from there.
    auto run = [](const QStringList& args, QByteArray* out = nullptr) {
        QProcess tool;
        tool.start(QStringLiteral(TOLVEX_SIGN_TOOL), args);
        tool.waitForFinished(testsupport::kHangStopMs);
        if (out) *out = tool.readAllStandardOutput();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    };
    QByteArray printed;
    ASSERT_EQ(run({QStringLiteral("keygen"), key}, &printed), 0);
    // Masks out reading and writing by the owner, which Qt reports both as Owner and as User;
    // nothing may be left, so group and others have no access to the secret key.
    EXPECT_EQ(QFile(key).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    // An existing key is never replaced.
    EXPECT_NE(run({QStringLiteral("keygen"), key}), 0);
    ASSERT_TRUE(printed.startsWith("UpdatePackagePublicKey="));
    // The prefix "UpdatePackagePublicKey=" is 23 characters long; the rest of the line, without
    // its line end, is the key as VerifyPackageManifest takes it.
    const QString publicKey = QString::fromLatin1(printed.mid(23).trimmed());

    QByteArray again;
    ASSERT_EQ(run({QStringLiteral("pubkey"), key}, &again), 0);
    // The public key can be printed again from the key file alone, and the line is the same to the
    // last byte.
    EXPECT_EQ(again, printed);

    ASSERT_EQ(run({QStringLiteral("sign"), key, QStringLiteral("program"), QStringLiteral("12"), package}), 0);
    QFile sig(package + QStringLiteral(".sig"));
    ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
    TPackageManifest manifest;
    // Checks the tool's output with the library's own verification, which also fills in the
    // manifest. The values that follow come from the signature file: the kind and version given on
    // the command line and the size of the package.
    EXPECT_EQ(VerifyPackageManifest(package, sig.readAll(), publicKey, manifest), TSignatureCheck::Valid);
    EXPECT_EQ(manifest.Kind, QStringLiteral("program"));
    EXPECT_EQ(manifest.Version, 12);
    EXPECT_EQ(manifest.Size, 100000);
    // Here the arguments are well formed but the key file does not exist, so the tool has to
    // report failure.
    EXPECT_NE(run({QStringLiteral("sign"), work.path() + QStringLiteral("/none.key"), QStringLiteral("data"),
                   QStringLiteral("1"), package}),
              0);
    // Without a kind and a version the tool signs nothing.
    EXPECT_NE(run({QStringLiteral("sign"), key, package}), 0);
    // "texture" is not a kind the tool accepts, and in the next call a version below zero is
    // refused although the kind is valid.
    EXPECT_NE(run({QStringLiteral("sign"), key, QStringLiteral("texture"), QStringLiteral("1"), package}), 0);
    EXPECT_NE(run({QStringLiteral("sign"), key, QStringLiteral("data"), QStringLiteral("-1"), package}), 0);
    EXPECT_NE(run({}), 0);
}

}  // namespace
