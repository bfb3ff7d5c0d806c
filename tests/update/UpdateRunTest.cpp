// The whole run of the update program against the loopback HTTP server:
// signed packages made here with libzip, a temporary program folder with
// version files, old program files and an old texture tree, and a stand-in
// main program that records how it was started.

#include "platform/Files.h"
#include "platform/Net.h"
#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "platform/Signature.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFixture.h"
#include "update/PackageInstall.h"
#include "update/Update.h"
#include "update/UpdateSettings.h"
#include "update/VersionFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <sodium.h>
#include <sys/stat.h>

namespace {

using namespace testsupport;

const QString kCode = QStringLiteral("AB12cd34");
const QString kPackageFolder = QStringLiteral("tolvexj-win/tolvexviewer/AB12cd34/");
const QString kTextures = QStringLiteral("テクスチャ");

struct SigningKeys {
    QByteArray publicKey, secretKey;
    SigningKeys() { MakeSigningKeyPair(publicKey, secretKey); }
    QString PublicText() const { return EncodeSigningPublicKey(publicKey); }
};
const SigningKeys& Keys()
{
    static const SigningKeys keys;
    return keys;
}

void WriteSettings(const QString& productServer, const QString& publicKey,
                   const QString& downloadServer = QString())
{
    TServiceSettings service;
    service.ProductServer = productServer;
    ASSERT_TRUE(WriteServiceSettings(service));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kProgramSettingsKey, true));
    ASSERT_TRUE(reg.WriteString(kDownloadServerValue, downloadServer));
    ASSERT_TRUE(reg.WriteString(kPackagePublicKeyValue, publicKey));
}

unsigned ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// The installed version texts (version 2) and the ones the main program left
// pending for the packages it handed over (version 3).
const QByteArray kInstalledVersion = "<datastructure version=\"2\" lastversion=\"1\" update=\"a\"/>\r\n";
const QByteArray kOfferedVersion = "<datastructure version=\"3\" lastversion=\"2\" update=\"b\"/>\r\n";
const QString kPendingSystem = QStringLiteral(".update-offered-system_structure.xml");
const QString kPendingData = QStringLiteral(".update-offered-data_structure.xml");

// The installed program folder before an update.
struct Installed {
    TempProgramFolder dir;
    QTemporaryDir records;
    QString record = records.path() + QStringLiteral("/started.txt");

    Installed()
    {
        WriteStandInProgram(dir.File(MainProgramFileName()), record);
        dir.WriteFile(UpdateProgramFileName(), "old update");
        QFile::setPermissions(dir.File(UpdateProgramFileName()), QFile::ReadOwner | QFile::WriteOwner |
                                                                    QFile::ExeOwner | QFile::ReadGroup |
                                                                    QFile::ReadOther);
        dir.WriteFile(QStringLiteral("readme.txt"), "old readme");
        dir.WriteFile(kTextures + QStringLiteral("/外壁/old.bmp"), "old texture");
        dir.WriteFile(QStringLiteral("system_structure.xml"), kInstalledVersion);
        dir.WriteFile(QStringLiteral("data_structure.xml"), kInstalledVersion);
        dir.WriteFile(kPendingSystem, kOfferedVersion);
        dir.WriteFile(kPendingData, kOfferedVersion);
    }
    QString File(const QString& rel) const { return dir.File(rel); }
    bool Has(const QString& rel) const { return FileGetAttr(dir.File(rel)) >= 0; }
};

// The program package: a new stand-in main program (recording into the same
// record file), a new update program, a helper with its execute bits and a
// text without.
std::vector<ZipFixtureEntry> SystemEntries(const Installed& folder)
{
    return {
        {MainProgramFileName().toUtf8(), StandInProgramScript(folder.record), false, 0100644},
        {UpdateProgramFileName().toUtf8(), "new update", false, 0},
        {"readme.txt", "new readme", false, 0100666},
        {"tools/helper.sh", "#!/bin/sh\n", false, 0100755},
    };
}

std::vector<ZipFixtureEntry> DataEntries()
{
    return {
        {Cp932(QStringLiteral("テクスチャ/外壁/a.bmp")), "texture a"},
        {Cp932(QStringLiteral("テクスチャ\\屋根\\b.bmp")), "texture b"},
        {QStringLiteral("テクスチャ/屋根/ç.bmp").toUtf8(), "texture c", true},
        {"palette.col", "palette", false, 0100755},
    };
}

// A snapshot as a run that installed nothing leaves it: the pending texts gone.
FolderSnapshot WithoutPending(FolderSnapshot snapshot)
{
    snapshot.remove(kPendingSystem);
    snapshot.remove(kPendingData);
    return snapshot;
}

struct Server {
    HttpTestServer http;
    // The version the manifests name; the kind follows the package's name
    // unless set here.
    int version = 3;
    QString kind;
    bool Start() { return http.Start(); }
    // Publishes an archive (and its signature unless told otherwise).
    QByteArray Publish(const QString& name, const std::vector<ZipFixtureEntry>& entries,
                       const std::function<void(QByteArray&)>& damage = {}, bool sign = true,
                       bool signAfterDamage = true, bool stored = false)
    {
        QTemporaryDir tmp;
        const QString path = tmp.path() + QStringLiteral("/p.zip");
        EXPECT_TRUE(MakeZipArchive(path, entries, stored));
        QByteArray bytes = ReadFileBytes(path);
        QByteArray signature;
        auto signBytes = [&] {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
            f.close();
            const QString signedKind = !kind.isEmpty()                     ? kind
                                       : name == QStringLiteral("system.zip") ? QStringLiteral("program")
                                                                              : QStringLiteral("data");
            EXPECT_TRUE(SignPackageManifest(path, signedKind, version, Keys().secretKey, signature));
        };
        if (!signAfterDamage) signBytes();
        if (damage) damage(bytes);
        if (signAfterDamage) signBytes();
        EXPECT_TRUE(http.WriteFile(kPackageFolder + name, bytes));
        if (sign) { EXPECT_TRUE(http.WriteFile(kPackageFolder + name + QStringLiteral(".sig"), signature)); }
        return bytes;
    }
    QStringList Requests() const
    {
        QStringList out;
        for (const QJsonObject& r : http.Log())
            out << r.value(QStringLiteral("method")).toString() + QLatin1Char(' ') +
                       r.value(QStringLiteral("path")).toString();
        return out;
    }
};

QStringList Args(bool data, const QString& host = QStringLiteral("X"), const QString& port = QStringLiteral("X"))
{
    return {QStringLiteral("TolvexViewer"), host, port, data ? QStringLiteral("1") : QStringLiteral("0"), kCode};
}

struct RunResult {
    bool finished = false;
    std::int64_t progress = 0;
    bool pleaseWaitShown = false;
    bool progressBarHidden = false;
    int messages = 0;
    bool restarted = false;
};

// For RunUpdate: the form keeps the language it took from the locale.
constexpr int kLocaleLanguage = -1;

// The runs take language 0 unless told otherwise.
RunResult RunUpdate(const Installed& folder, const QStringList& args,
              const std::function<void(TMf&)>& during = {}, int language = 0)
{
    const size_t before = Dialogs().Messages().size();
    TMf form(args, folder.dir.Path());
    if (language != kLocaleLanguage) form.WindowsLanguage = language;
    form.Timer->SetEnabled(false);
    form.show();
    QTimer poll;
    if (during) {
        QObject::connect(&poll, &QTimer::timeout, [&] { during(form); });
        poll.start(20);
    }
    form.TimerTimer(form.Timer);
    poll.stop();
    RunResult r;
    r.finished = form.Finished();
    r.progress = form.ProgressReached();
    r.pleaseWaitShown = !form.PleaseWaitPanel->isHidden();
    r.progressBarHidden = form.ProgressBar1->isHidden();
    r.messages = int(Dialogs().Messages().size() - before);
    r.restarted = form.Restarted();
    return r;
}

void ExpectRestarted(const Installed& folder)
{
    const StandInRecord started = WaitForStandIn(folder.record);
    ASSERT_TRUE(started.Started);
    EXPECT_EQ(started.Program, folder.File(MainProgramFileName()));
    EXPECT_EQ(started.Arguments, QStringList{QStringLiteral("update.exe")});
}

class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        WriteSettings(server.http.BaseUrl(), Keys().PublicText());
    }
    Server server;
};

TEST_F(UpdateRunTest, InstallsBothSignedPackagesAndRestarts)
{
    Installed folder;
    const QByteArray system = server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    const QByteArray data = server.Publish(QStringLiteral("data.zip"), DataEntries());
    // The cookie the first answer sets must come back with every later request.
    ASSERT_TRUE(server.http.SetRoute(QStringLiteral("/tolvexj-win/"), QStringLiteral("cookie")));

    const RunResult r = RunUpdate(folder, Args(true));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.messages, 0);

    const QString base = QStringLiteral("/") + kPackageFolder;
    EXPECT_EQ(server.Requests(),
              (QStringList{QStringLiteral("HEAD ") + base + QStringLiteral("system.zip"),
                           QStringLiteral("GET ") + base + QStringLiteral("system.zip"),
                           QStringLiteral("GET ") + base + QStringLiteral("system.zip.sig"),
                           QStringLiteral("HEAD ") + base + QStringLiteral("data.zip"),
                           QStringLiteral("GET ") + base + QStringLiteral("data.zip"),
                           QStringLiteral("GET ") + base + QStringLiteral("data.zip.sig")}));
    const QList<QJsonObject> log = server.http.Log();
    for (int i = 0; i < log.size(); ++i) {
        const QJsonObject headers = log[i].value(QStringLiteral("headers")).toObject();
        EXPECT_EQ(headers.value(QStringLiteral("User-Agent")).toString(), QString::fromLatin1(net::kIndyUserAgent));
        EXPECT_EQ(headers.value(QStringLiteral("Accept")).toString(), QString::fromLatin1(net::kIndyAccept));
        if (i > 0) { EXPECT_EQ(headers.value(QStringLiteral("Cookie")).toString(), QStringLiteral("visit=1")) << i; }
    }

    EXPECT_EQ(ReadFileBytes(folder.File(UpdateProgramFileName())), "new update");
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "new readme");
    EXPECT_EQ(ModeOf(folder.File(UpdateProgramFileName())) & 0111, 0111u);
    EXPECT_EQ(ModeOf(folder.File(MainProgramFileName())) & 0111, 0111u);
    EXPECT_EQ(ModeOf(folder.File(QStringLiteral("tools/helper.sh"))) & 0111, 0111u);
    EXPECT_EQ(ModeOf(folder.File(QStringLiteral("readme.txt"))) & 0111, 0u);
    EXPECT_EQ(ModeOf(folder.File(QStringLiteral("palette.col"))) & 0111, 0u);  // data: nothing executable
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("palette.col"))), "palette");

    // The texture folder holds exactly the package's textures.
    QStringList textures;
    WalkFolder(folder.File(kTextures), [&](const FileEntry& e, int) {
        if (!e.isDirectory) textures << e.path.mid(folder.File(kTextures).size());
        return WalkStep::Continue;
    });
    textures.sort();
    EXPECT_EQ(textures, (QStringList{QStringLiteral("/外壁/a.bmp"), QStringLiteral("/屋根/b.bmp"),
                                     QStringLiteral("/屋根/ç.bmp")}));
    EXPECT_EQ(ReadFileBytes(folder.File(kTextures + QStringLiteral("/外壁/a.bmp"))), "texture a");

    for (const char* leftover : {"system.zip", "data.zip", ".update-staging", ".update-backup"})
        EXPECT_FALSE(folder.Has(QString::fromLatin1(leftover))) << leftover;
    // Both packages are in: the offered texts are the version files now.
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kOfferedVersion);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("data_structure.xml"))), kOfferedVersion);
    EXPECT_FALSE(folder.Has(kPendingSystem));
    EXPECT_FALSE(folder.Has(kPendingData));
    EXPECT_EQ(r.progress, std::max(system.size(), data.size()));
    EXPECT_TRUE(r.pleaseWaitShown);
    EXPECT_TRUE(r.progressBarHidden);
    // The new main program from the package was the one started.
    ExpectRestarted(folder);
}

// The update program places the data package's textures by the locale it
// runs in, where the main program started in that locale reads them.
TEST_F(UpdateRunTest, TheDataPackagesTexturesGoToTheLocalesCatalogue)
{
    const QByteArray savedLocale = qgetenv("LC_ALL");
    const bool hadLocale = qEnvironmentVariableIsSet("LC_ALL");
    const std::pair<const char*, QString> cases[] = {{"C.UTF-8", QStringLiteral("texture")},
                                                     {"ja_JP.UTF-8", kTextures}};
    for (const auto& [locale, catalogue] : cases) {
        SCOPED_TRACE(locale);
        qputenv("LC_ALL", locale);
        Installed folder;
        server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
        server.Publish(QStringLiteral("data.zip"), DataEntries());
        const RunResult r = RunUpdate(folder, Args(true), {}, kLocaleLanguage);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(ReadFileBytes(folder.File(catalogue + QStringLiteral("/外壁/a.bmp"))), "texture a");
        EXPECT_EQ(ReadFileBytes(folder.File(catalogue + QStringLiteral("/屋根/b.bmp"))), "texture b");
        // The other language's catalogue is left as it was.
        EXPECT_EQ(folder.Has(kTextures + QStringLiteral("/外壁/old.bmp")), catalogue != kTextures);
        ExpectRestarted(folder);
    }
    if (hadLocale) qputenv("LC_ALL", savedLocale);
    else qunsetenv("LC_ALL");
}

TEST_F(UpdateRunTest, FollowsARedirectedGetAndInstallsWithoutALength)
{
    struct Case {
        const char* prefix;
        bool barMoves;
    } cases[] = {{"getredirect", true}, {"nolength", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Installed folder;
        const QByteArray system = server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
        ASSERT_TRUE(server.http.SetRoute(QStringLiteral("/tolvexj-win/"), QString::fromLatin1(c.prefix)));
        server.http.ClearLog();
        const RunResult r = RunUpdate(folder, Args(false));
        EXPECT_EQ(r.messages, 0);
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "new readme");
        EXPECT_EQ(r.progress, c.barMoves ? system.size() : 0);
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kOfferedVersion);
        // No data was asked for: its offered text is dropped, its version kept.
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("data_structure.xml"))), kInstalledVersion);
        EXPECT_FALSE(folder.Has(kPendingData));
        ExpectRestarted(folder);
    }
}

// Every failure leaves the program folder as it was, the installed version
// files included (so the package is offered again), drops the offered texts,
// tells the user and restarts the main program.
TEST_F(UpdateRunTest, AFailedPackageLeavesTheFolderAsItWasAndIsOfferedAgain)
{
    auto flipLast = [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20); };
    auto truncate = [](QByteArray& b) { b.chop(b.size() / 3); };
    auto flipData = [](QByteArray& b) {
        const qsizetype at = b.indexOf("new readme");
        if (at >= 0) b[at] = 'N';
    };
    auto one = [](const char* name, const QByteArray& data, unsigned mode = 0) {
        return std::vector<ZipFixtureEntry>{{QByteArray(name), data, false, mode}};
    };
    const auto system = [](Server& s, const Installed& f) { s.Publish(QStringLiteral("system.zip"), SystemEntries(f)); };
    struct Case {
        const char* name;
        std::function<void(Server&, const Installed&)> publish;
        const char* cause;           // what the message says of the failed package
        QString prefix = QString();  // the fault the server answers the package folder with
        bool noKey = false;
        bool dataPackage = false;  // the data package fails; the program package changes nothing
        bool busy = false;         // another install holds the program folder
    };
    const std::vector<Case> cases = {
        {"404 on HEAD", [](Server&, const Installed&) {}, "プログラム: サーバーからパッケージを取得できませんでした（HTTP 404）"},
        {"3xx on the first HEAD", system, "（HTTP 30", QStringLiteral("redirect")},
        {"body cut short", [](Server&, const Installed&) {}, "途中で終わりました", QStringLiteral("short/5000/700")},
        {"truncated archive",
         [&](Server& s, const Installed& f) { s.Publish(QStringLiteral("system.zip"), SystemEntries(f), truncate); },
         "パッケージが壊れています"},
        {"entry with a wrong checksum",
         [&](Server& s, const Installed& f) {
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f), flipData, true, true, true);
         },
         "パッケージが壊れています"},
        {"flipped byte under a valid signature",
         [&](Server& s, const Installed& f) {
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f), flipLast, true, false);
         },
         "署名を確認できませんでした"},
        {"a signed data package served as the program package",
         [](Server& s, const Installed& f) {
             s.kind = QStringLiteral("data");
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
         },
         "署名が別の種類のパッケージのもの"},
        {"an older signed program package",
         [](Server& s, const Installed& f) {
             s.version = 1;
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
         },
         "古いバージョン"},
        {"a bare signature of the archive, no manifest",
         [](Server& s, const Installed& f) {
             const QByteArray zip = s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
             QByteArray bare(crypto_sign_BYTES, '\0');
             crypto_sign_detached(reinterpret_cast<unsigned char*>(bare.data()), nullptr,
                                  reinterpret_cast<const unsigned char*>(zip.constData()), zip.size(),
                                  reinterpret_cast<const unsigned char*>(Keys().secretKey.constData()));
             s.http.WriteFile(kPackageFolder + QStringLiteral("system.zip.sig"), bare);
         },
         "署名を確認できませんでした"},
        {"missing signature",
         [](Server& s, const Installed& f) { s.Publish(QStringLiteral("system.zip"), SystemEntries(f), {}, false); },
         "署名を確認できませんでした"},
        {"no public key", system, "UpdatePackagePublicKey", QString(), true},
        {"../evil", [&](Server& s, const Installed&) { s.Publish(QStringLiteral("system.zip"), one("../evil", "x")); },
         "壊れています"},
        {"/abs", [&](Server& s, const Installed&) { s.Publish(QStringLiteral("system.zip"), one("/abs", "x")); },
         "壊れています"},
        {"C:\\x", [&](Server& s, const Installed&) { s.Publish(QStringLiteral("system.zip"), one("C:\\x", "x")); },
         "壊れています"},
        {"a\\..\\..\\b",
         [&](Server& s, const Installed&) { s.Publish(QStringLiteral("system.zip"), one("a\\..\\..\\b", "x")); },
         "壊れています"},
        {"symbolic link",
         [&](Server& s, const Installed&) {
             s.Publish(QStringLiteral("system.zip"), one("readme.txt", "/etc/passwd", 0120777));
         },
         "壊れています"},
        {"package file cannot be created",
         [](Server& s, const Installed& f) {
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
             f.dir.MakeFolder(QStringLiteral("system.zip"));
         },
         "プログラムフォルダーに書き込めませんでした"},
        {"no offered text for the package",
         [](Server& s, const Installed& f) {
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
             QFile::remove(f.File(kPendingSystem));
         },
         "提供されたバージョンがパッケージの署名と一致しません"},
        {"an installed version file that does not read",
         [](Server& s, const Installed& f) {
             s.Publish(QStringLiteral("system.zip"), SystemEntries(f));
             f.dir.WriteFile(QStringLiteral("system_structure.xml"), "<datastructure version=\"2x\" lastversion=\"1\"/>");
         },
         "system_structure.xml）を読めません"},
        {"another install holds the folder", system, "別のアップデートが実行中", QString(), false, false, true},
        {"data package naming update",
         [&](Server& s, const Installed&) {
             // A program package that rewrites what is there, as it is.
             s.Publish(QStringLiteral("system.zip"), one("readme.txt", "old readme"));
             auto entries = DataEntries();
             entries.push_back({"UPDATE", "evil"});
             s.Publish(QStringLiteral("data.zip"), entries);
         },
         "データ: パッケージに書き込めないファイルが含まれています", QString(), false, true},
    };
    const int savedWait = TStagedInstall::LockWaitMs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installed folder;
        Server local;
        ASSERT_TRUE(local.Start());
        c.publish(local, folder);
        WriteSettings(local.http.BaseUrl(), c.noKey ? QString() : Keys().PublicText());
        if (!c.prefix.isEmpty()) { ASSERT_TRUE(local.http.SetRoute(QStringLiteral("/tolvexj-win/"), c.prefix)); }
        std::optional<TStagedInstall> running;
        if (c.busy) {
            TStagedInstall::SetLockWaitMs(200);
            running.emplace(folder.dir.Path(), kUpdateInstallTag);
            ASSERT_TRUE(running->Begin());
        }
        const FolderSnapshot before = TakeSnapshot(folder.dir.Path());
        const size_t shown = Dialogs().Messages().size();
        const RunResult r = RunUpdate(folder, Args(c.dataPackage));
        running.reset();
        TStagedInstall::SetLockWaitMs(savedWait);
        EXPECT_TRUE(r.finished);
        ASSERT_EQ(r.messages, 1);
        const RecordedMessage& message = Dialogs().Messages()[shown];
        EXPECT_EQ(message.Caption, QStringLiteral("更新通知"));
        EXPECT_TRUE(message.Text.startsWith(QStringLiteral("アップデートを完了できませんでした。\n")));
        EXPECT_TRUE(message.Text.contains(QString::fromUtf8(c.cause))) << message.Text.toStdString();
        // One package failed, one cause is named.
        EXPECT_EQ(message.Text.count(u'\n'), 1) << message.Text.toStdString();
        // The offered texts of a run that ran go; those of the install that
        // holds the folder are its own and stay.
        FolderSnapshot expected = c.busy ? before : WithoutPending(before);
        // A program package that went in records its version.
        if (c.dataPackage) expected[QStringLiteral("system_structure.xml")].Content = kOfferedVersion;
        // The other install's lock went with it.
        if (c.busy) expected.remove(QStringLiteral(".update-lock"));
        const FolderSnapshot after = TakeSnapshot(folder.dir.Path());
        EXPECT_TRUE(after == expected) << DescribeDifference(expected, after).toStdString();
        // The install that holds the folder restarts the main program when it ends.
        if (c.busy) {
            EXPECT_FALSE(r.restarted);
        } else {
            ExpectRestarted(folder);
        }
    }
}

// Two runs side by side in one program folder (two update programs, or one
// beside the main program's data update: the package files and offered
// texts have the same names). While the first has its package downloaded and
// is checking it (the server holds back its signature), the second neither
// writes, replaces nor removes that package or the offered text: it is told
// that another update is running and ends without a restart. The first then
// installs the very package it verified.
TEST_F(UpdateRunTest, ASecondRunNeverTouchesThePackageTheFirstIsChecking)
{
    const int savedWait = TStagedInstall::LockWaitMs();
    // The second run gives up on the lock sooner; the order of the two runs
    // is kept by the held signature, not by this wait.
    TStagedInstall::SetLockWaitMs(100);
    Installed folder;
    server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    ASSERT_TRUE(server.http.SetRoute(QLatin1Char('/') + kPackageFolder + QStringLiteral("system.zip.sig"),
                                     QStringLiteral("holdfirst/release")));
    const QString signature = QStringLiteral("GET /") + kPackageFolder + QStringLiteral("system.zip.sig");

    bool secondRan = false;
    RunResult second;
    FolderSnapshot whileChecking, afterSecond;
    int requestsBefore = 0, requestsAfter = 0;
    size_t secondMessage = 0;
    const RunResult first = RunUpdate(folder, Args(false), [&](TMf&) {
        if (secondRan || !server.Requests().contains(signature)) return;
        secondRan = true;
        whileChecking = TakeSnapshot(folder.dir.Path());
        requestsBefore = int(server.Requests().size());
        secondMessage = Dialogs().Messages().size();
        second = RunUpdate(folder, Args(false));
        afterSecond = TakeSnapshot(folder.dir.Path());
        requestsAfter = int(server.Requests().size());
        EXPECT_TRUE(server.http.Release(QStringLiteral("release")));
    });
    TStagedInstall::SetLockWaitMs(savedWait);

    ASSERT_TRUE(secondRan);
    EXPECT_TRUE(whileChecking.contains(QStringLiteral("system.zip")));
    EXPECT_TRUE(afterSecond == whileChecking) << DescribeDifference(whileChecking, afterSecond).toStdString();
    EXPECT_EQ(requestsAfter, requestsBefore) << "the second run fetched something";
    EXPECT_TRUE(second.finished);
    EXPECT_FALSE(second.restarted);
    ASSERT_EQ(second.messages, 1);
    EXPECT_TRUE(Dialogs().Messages()[secondMessage].Text.contains(QStringLiteral("別のアップデートが実行中")))
        << Dialogs().Messages()[secondMessage].Text.toStdString();

    // The first run's count holds the second's message alone.
    EXPECT_EQ(first.messages, second.messages);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "new readme");
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kOfferedVersion);
    EXPECT_FALSE(folder.Has(QStringLiteral("system.zip")));
    EXPECT_FALSE(folder.Has(QStringLiteral(".update-lock")));
    ExpectRestarted(folder);
}

// The version files record what the installer verified. The text the main
// program was offered is unsigned, so a server (or anyone on the way over
// http) could name any version in it; a package is installed only when its
// signed manifest names the same version, and the installed version is read
// as the main program reads it.
TEST_F(UpdateRunTest, TheVersionFilesHoldOnlyASignedVersion)
{
    const auto versionText = [](int version) { return testsupport::DataStructureLine(version); };
    const QByteArray padded999 = testsupport::VersionPaddedPastTheReadLimit();
    ASSERT_GT(padded999.size(), 511);
    struct Case {
        const char* name;
        bool data;          // the data package is the one attacked (the program package goes in as offered)
        QByteArray installed;
        QByteArray offered;  // the pending text of the attacked package
        int signedVersion;   // what its manifest names
        const char* cause;
    } cases[] = {
        {"program: a replayed package under an offered version of 999999999", false, versionText(3),
         versionText(999999999), 3, "提供されたバージョン"},
        {"data: a replayed package under an offered version of 999999999", true, versionText(3),
         versionText(999999999), 3, "提供されたバージョン"},
        {"program: an older package under a stored version padded past 511 bytes", false, padded999, versionText(3),
         3, "古いバージョン"},
        {"data: an older package under a stored version padded past 511 bytes", true, padded999, versionText(3), 3,
         "古いバージョン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installed folder;
        const QString versionFile = c.data ? QStringLiteral("data_structure.xml") : QStringLiteral("system_structure.xml");
        const QString pending = c.data ? kPendingData : kPendingSystem;
        folder.dir.WriteFile(versionFile, c.installed);
        folder.dir.WriteFile(pending, c.offered);
        if (c.data) {
            server.Publish(QStringLiteral("system.zip"), {{"readme.txt", "old readme"}});
            server.version = c.signedVersion;
            server.Publish(QStringLiteral("data.zip"), DataEntries());
        } else {
            server.version = c.signedVersion;
            server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
        }
        const size_t shown = Dialogs().Messages().size();
        const RunResult r = RunUpdate(folder, Args(c.data));
        ASSERT_EQ(r.messages, 1);
        EXPECT_TRUE(Dialogs().Messages()[shown].Text.contains(QString::fromUtf8(c.cause)))
            << Dialogs().Messages()[shown].Text.toStdString();
        // Nothing of the package, and the installed version as it was.
        EXPECT_EQ(ReadFileBytes(folder.File(versionFile)), c.installed);
        EXPECT_FALSE(folder.Has(pending));
        if (c.data) { EXPECT_EQ(ReadFileBytes(folder.File(kTextures + QStringLiteral("/外壁/old.bmp"))), "old texture"); }
        else { EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "old readme"); }
        ExpectRestarted(folder);
        server.version = 3;
    }

    // After a refused replay the next genuine package still goes in, and its
    // version is what the version file says.
    Installed folder;
    folder.dir.WriteFile(QStringLiteral("system_structure.xml"), versionText(3));
    folder.dir.WriteFile(kPendingSystem, versionText(999999999));
    server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    EXPECT_EQ(RunUpdate(folder, Args(false)).messages, 1);
    folder.dir.WriteFile(kPendingSystem, versionText(4));
    server.version = 4;
    server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    EXPECT_EQ(RunUpdate(folder, Args(false)).messages, 0);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), versionText(4));
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "new readme");
}

TEST_F(UpdateRunTest, TheServerDownFailsThePackage)
{
    Installed folder;
    const QString base = server.http.BaseUrl();
    server.http.Stop();
    WriteSettings(base, Keys().PublicText());
    const FolderSnapshot before = TakeSnapshot(folder.dir.Path());
    const RunResult r = RunUpdate(folder, Args(false));
    EXPECT_EQ(r.messages, 1);
    EXPECT_TRUE(TakeSnapshot(folder.dir.Path()) == WithoutPending(before));
    ExpectRestarted(folder);
}

TEST_F(UpdateRunTest, NoServerSetContactsNothing)
{
    Installed folder;
    server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    WriteSettings(QString(), Keys().PublicText(), server.http.BaseUrl());  // only the other server
    const RunResult r = RunUpdate(folder, Args(true));
    EXPECT_EQ(r.messages, 1);
    EXPECT_TRUE(server.http.Log().isEmpty());
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kInstalledVersion);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("data_structure.xml"))), kInstalledVersion);
    EXPECT_FALSE(folder.Has(kPendingSystem));
    ExpectRestarted(folder);
}

// Cancel against a throttled server: the cancelled package's version file is
// kept and its offered text dropped, nothing of it is installed, the main
// program restarts.
TEST_F(UpdateRunTest, CancelDuringATransfer)
{
    // Large enough that the throttled transfer takes seconds.
    const QByteArray big = RandomBytes(400 * 1024);
    struct Case {
        const char* name;
        const char* during;  // the package whose GET triggers the cancel
        bool closeBox;
    } cases[] = {{"program package", "system.zip", false},
                 {"data package", "data.zip", false},
                 {"close box during the program package", "system.zip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installed folder;
        Server local;
        ASSERT_TRUE(local.Start());
        const bool data = QByteArray(c.during) == "data.zip";
        local.Publish(QStringLiteral("system.zip"),
                      data ? std::vector<ZipFixtureEntry>{{"readme.txt", "old readme"}}
                           : std::vector<ZipFixtureEntry>{{"readme.txt", "new readme"}, {"big.bin", big}},
                      {}, true, true, true);
        auto entries = DataEntries();
        entries.push_back({"big.bin", big});
        local.Publish(QStringLiteral("data.zip"), entries, {}, true, true, true);
        WriteSettings(local.http.BaseUrl(), Keys().PublicText());
        // Eight seconds a package: the server's pace, not the test's, so the
        // cancel lands in it however late the test's loop gets to run.
        ASSERT_TRUE(local.http.SetRoute(QStringLiteral("/tolvexj-win/"), QStringLiteral("slow/2048/40")));
        const FolderSnapshot before = TakeSnapshot(folder.dir.Path());

        const QString target = QString::fromLatin1(c.during);
        bool pressed = false;
        const RunResult r = RunUpdate(folder, Args(true), [&](TMf& form) {
            if (pressed || form.ProgressReached() == 0) return;
            for (const QString& p : local.http.Paths(QStringLiteral("GET")))
                if (p.endsWith(QLatin1Char('/') + target)) {
                    pressed = true;
                    if (c.closeBox) form.close();
                    else QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
                    EXPECT_TRUE(form.isVisible());
                }
        });
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.messages, 0);
        FolderSnapshot expected = WithoutPending(before);
        if (data) expected[QStringLiteral("system_structure.xml")].Content = kOfferedVersion;
        const FolderSnapshot after = TakeSnapshot(folder.dir.Path());
        EXPECT_TRUE(after == expected) << DescribeDifference(expected, after).toStdString();
        if (!data) {
            for (const QString& p : local.http.Paths()) EXPECT_FALSE(p.endsWith(QStringLiteral("data.zip"))) << p.toStdString();
        }
        ExpectRestarted(folder);
    }
}

TEST_F(UpdateRunTest, CancelBeforeTheFirstTransferAsksNothing)
{
    Installed folder;
    server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
    TMf form(Args(true), folder.dir.Path());
    form.Timer->SetEnabled(false);
    form.show();
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    form.TimerTimer(form.Timer);
    EXPECT_TRUE(form.Finished());
    EXPECT_TRUE(server.http.Log().isEmpty());
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kInstalledVersion);
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("data_structure.xml"))), kInstalledVersion);
    EXPECT_FALSE(folder.Has(kPendingSystem));
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "old readme");
    ExpectRestarted(folder);
}

TEST_F(UpdateRunTest, ThroughTheProxy)
{
    RecordingProxy proxy;
    ASSERT_TRUE(proxy.Start());
    {
        Installed folder;
        server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
        const RunResult r = RunUpdate(folder, Args(false, QStringLiteral("127.0.0.1"), QString::number(proxy.Port())));
        EXPECT_EQ(r.messages, 0);
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "new readme");
        QStringList targets;
        for (const QJsonObject& rec : proxy.Log()) targets << rec.value(QStringLiteral("target")).toString();
        const QString url = server.http.BaseUrl() + QLatin1Char('/') + kPackageFolder + QStringLiteral("system.zip");
        EXPECT_EQ(targets, (QStringList{url, url, url + QStringLiteral(".sig")}));
        ExpectRestarted(folder);
    }
}

// A proxy host whose port is not a whole number ("X" included): the
// conversion error's message, nothing fetched, no restart, and the window
// stays until it is closed.
TEST_F(UpdateRunTest, AProxyPortThatIsNotANumberStopsTheRunAndTheWindowStays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"X", "'X' is not a valid integer value"},
        {"abc", "'abc' is not a valid integer value"},
        {"70000", "'70000' is not a valid port number"},
    };
    for (const auto& [port, text] : cases) {
        SCOPED_TRACE(port);
        Installed folder;
        server.Publish(QStringLiteral("system.zip"), SystemEntries(folder));
        server.http.ClearLog();
        const size_t shown = Dialogs().Messages().size();
        TMf form(Args(true, QStringLiteral("proxy.test"), QString::fromLatin1(port)), folder.dir.Path());
        int finished = 0;
        form.OnFinished = [&] { ++finished; };
        form.Timer->SetEnabled(false);
        form.show();
        form.TimerTimer(form.Timer);
        ASSERT_EQ(Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(Dialogs().Messages()[shown].Text, QString::fromLatin1(text));
        EXPECT_EQ(Dialogs().Messages()[shown].Icon, TMsgIcon::Error);
        EXPECT_TRUE(server.http.Log().isEmpty());
        EXPECT_TRUE(form.Stopped());
        EXPECT_FALSE(form.Restarted());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(finished, 0);
        // Later ticks start nothing again.
        form.TimerTimer(form.Timer);
        EXPECT_EQ(Dialogs().Messages().size(), shown + 1);
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("system_structure.xml"))), kInstalledVersion);
        EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("readme.txt"))), "old readme");
        EXPECT_FALSE(folder.Has(kPendingSystem));
        EXPECT_FALSE(folder.Has(kPendingData));
        // The close box ends the program, still without a restart.
        EXPECT_TRUE(form.close());
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(form.Restarted());
    }
}

TEST(UpdateProxyTest, PortRuleOfTheCommandLine)
{
    using P = TProxyPort;
    struct Case {
        bool flag;
        const char* host;
        const char* port;
        TProxyPort result;
        net::ProxyKind kind;
        const char* proxyPort;
    } cases[] = {
        {false, "X", "X", P::Ok, net::ProxyKind::Direct, ""},
        {false, "proxy", "abc", P::Ok, net::ProxyKind::Direct, ""},  // no proxy: the port is not read
        {true, "proxy", "8080", P::Ok, net::ProxyKind::Named, "8080"},
        {true, "proxy", "", P::Ok, net::ProxyKind::Named, ""},  // the host alone
        {true, "X", "3128", P::Ok, net::ProxyKind::Named, "3128"},
        {true, "proxy", "X", P::NotANumber, net::ProxyKind::Direct, ""},
        {true, "proxy", "abc", P::NotANumber, net::ProxyKind::Direct, ""},
        {true, "proxy", "70000", P::OutOfRange, net::ProxyKind::Direct, ""},
    };
    for (const Case& c : cases) {
        net::NetProxy proxy;
        EXPECT_EQ(MakeUpdateProxy(c.flag, QString::fromLatin1(c.host), QString::fromLatin1(c.port), proxy), c.result)
            << c.host << " " << c.port;
        if (c.result != P::Ok) continue;
        EXPECT_EQ(proxy.kind, c.kind) << c.host << " " << c.port;
        EXPECT_EQ(proxy.port, QString::fromLatin1(c.proxyPort));
        if (c.kind == net::ProxyKind::Named) { EXPECT_EQ(proxy.host, QString::fromLatin1(c.host)); }
        EXPECT_TRUE(proxy.user.isEmpty() && proxy.password.isEmpty());
    }
}

}  // namespace
