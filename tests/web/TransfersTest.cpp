/*
 * Runs the main form's HTTP and FTP transfers against loopback servers and checks what ends up on
 * disk, in the log, in the progress bar and in the window title. Settings reach the code under
 * test through the registry file, which the fixture deletes before each test, so a test writes its
 * proxy or FTP settings before it makes a request or connects. Server faults are chosen by
 * "/_fault/..." paths in the URL, and the servers' and proxy's own logs show what was really sent.
 * The main form, the default time-outs and the environment are shared by the tests, so changes to
 * the time-outs and the environment are put back.
 */
#include "mainwindow/Main.h"
#include "web/WebState.h"

#include "platform/AnsiCodec.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using testsupport::FtpTestServer;
using testsupport::HttpTestServer;
using testsupport::RandomBytes;
using testsupport::ReadFileBytes;
using testsupport::RecordingProxy;

namespace {

// Gives each test a temporary program folder, short network time-outs and a running debug log. The
// log lands in that same folder, where LogLines reads it back.
class WebTransfersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings written by an earlier test would otherwise decide this one's proxy and FTP
        // server; NoConfiguredServiceMeansNoConnection relies on there being none.
        QFile::remove(RegistryFilePath());
        // The defaults are global, so they are saved before being replaced and TearDown puts them
        // back.
        saved_ = net::DefaultTimeouts();
        net::SetDefaultTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
        // The program folder has to be set before DebugStart, so that the log is written where
        // LogLines looks for it.
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DialogName = QStringLiteral("TolvexViewer");
        Mf->DebugStart();
    }
    void TearDown() override
    {
        // The session is closed while the log is still running and before the normal time-outs
        // return, so a test may end with a connection open.
        Mf->FtpDisconnect();
        Mf->DebugStop();
        net::SetDefaultTimeouts(saved_);
    }
    // Splits the decoded log at CR LF and drops empty lines. A log that cannot be opened gives an
    // empty list.
    QStringList LogLines() const
    {
        QFile file(folder_.File(QStringLiteral("TolvexView.log")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return AnsiDecode(file.readAll(), CodePage::CP932).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Stores the proxy settings under the value names the program reads, so their spelling has to
    // stay as it is. A failed ASSERT leaves only this helper, not the test that called it.
    static void WriteProxy(bool mode, const QString& httpHost, const QString& httpPort, const QString& ftpHost,
                           const QString& ftpPort, const QString& user, const QString& password)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), true));
        // The mode is stored as an integer, while the ports below are stored as text.
        ASSERT_TRUE(reg.WriteInteger(QStringLiteral("IntenetConectMode"), mode ? 1 : 0));
        reg.WriteString(QStringLiteral("IntenetProxyHttpAdr"), httpHost);
        reg.WriteString(QStringLiteral("IntenetProxyHttpPort"), httpPort);
        reg.WriteString(QStringLiteral("IntenetProxyFtpAdr"), ftpHost);
        reg.WriteString(QStringLiteral("IntenetProxyFtpPort"), ftpPort);
        reg.WriteString(QStringLiteral("IntenetProxyUser"), user);
        reg.WriteString(QStringLiteral("IntenetProxyPass"), password);
    }
    // Has to run before FtpConnect, which takes the server, user and password from these settings.
    static void UseFtpServer(const FtpTestServer& server)
    {
        TServiceSettings s;
        s.SceneFtpServer = server.BaseUrl();
        s.SceneFtpUser = server.User();
        s.SceneFtpPassword = server.Password();
        ASSERT_TRUE(WriteServiceSettings(s));
    }
    int FileCount() const
    {
        int n = 0;
        for (const QFileInfo& info : QDir(folder_.Path()).entryInfoList(QDir::Files | QDir::Hidden))
            n += info.fileName() != QLatin1String("TolvexView.log");
        return n;
    }

    // Declared before scope_, so it is built first and destroyed last: the folder outlives the
    // main form's scope.
    testsupport::TempProgramFolder folder_;
    testsupport::MainFormScope scope_;

private:
    net::NetTimeouts saved_;
};

}  // namespace

// A download replaces the target only when the whole body arrived and is acceptable; otherwise the
// previous copy stays byte for byte.
TEST_F(WebTransfersTest, HttpRequestFileStoresOnlyWholeGoodBodies)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    const QByteArray big = RandomBytes(1 << 20);
    ASSERT_TRUE(server.WriteFile(QStringLiteral("tex/big.bin"), big));
    // The blocks path used for this file sends 10,000, 10,000 and 5,000 bytes, so offset 20,000 is
    // the first byte of the third block. "<!" there must not be taken for an HTML error page,
    // since only the start of the body, here "PK", tells.
    QByteArray lastBlockBang = RandomBytes(25000);
    lastBlockBang.replace(0, 2, "PK");
    lastBlockBang.replace(20000, 2, "<!");
    ASSERT_TRUE(server.WriteFile(QStringLiteral("tex/bang.bin"), lastBlockBang));

    struct Case {
        const char* path;
        const char* local;
        bool ok;
        QByteArray expected;  // empty: the previous copy stays
    } cases[] = {
        {"/tex/big.bin", "テクスチャ/外壁/新/big.bin", true, big},
        {"/_fault/blocks/10000,10000,5000/tex/bang.bin", "テクスチャ/bang.bin", true, lastBlockBang},
        {"/_fault/404-doctype", "テクスチャ/old.jpg", false, {}},
        {"/_fault/404-html", "テクスチャ/old.jpg", false, {}},
        {"/_fault/200-bang", "テクスチャ/old.jpg", false, {}},
        {"/_fault/short/5000/1000", "テクスチャ/old.jpg", false, {}},
        {"/_fault/stall/100", "テクスチャ/old.jpg", false, {}},
    };
    const QByteArray previous = "previous copy";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString local = folder_.File(QString::fromUtf8(c.local));
        // Failing cases start with a known file in place, so a target that was deleted, cut short
        // or overwritten changes the hash below.
        if (!c.ok) { ASSERT_TRUE(folder_.WriteFile(QString::fromUtf8(c.local), previous)); }
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Mf->HttpRequestFile(server.BaseUrl() + QString::fromLatin1(c.path), local), c.ok);
        // A stall is given up on by the idle time-out, long before the
        // server would end it.
        EXPECT_LT(timer.elapsed(), 50000);
        const QByteArray now = ReadFileBytes(local);
        // Comparing digests keeps a failure message to 32 bytes a side instead of up to a megabyte
        // of random data.
        EXPECT_EQ(QCryptographicHash::hash(now, QCryptographicHash::Sha256),
                  QCryptographicHash::hash(c.ok ? c.expected : previous, QCryptographicHash::Sha256));
        // No temporary or partial file stays beside the target.
        for (const QString& name : QDir(QFileInfo(local).absolutePath()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(name == QLatin1String("big.bin") || name == QLatin1String("bang.bin") ||
                        name == QLatin1String("old.jpg"))
                << name.toStdString();
    }
    // Outside the program folder nothing is written and nothing is asked.
    server.ClearLog();
    QTemporaryDir outside;
    const QString stray = outside.filePath(QStringLiteral("x.bin"));
    EXPECT_FALSE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/tex/big.bin"), stray));
    // The path begins inside the program folder, but "a" followed by two ".." ends one level above
    // it, so comparing the start of the unresolved text would not be enough to refuse it.
    EXPECT_FALSE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/tex/big.bin"),
                                     folder_.File(QStringLiteral("a/../../x.bin"))));
    EXPECT_FALSE(QFile::exists(stray));
    // The empty log shows that the target is checked before any request goes out.
    EXPECT_TRUE(server.Log().isEmpty());
}

// The text is decoded as a whole, ends with a null character and is cut, not refused, when it is
// longer than the buffer.
TEST_F(WebTransfersTest, HttpRequestDataReadsBlocksWithinTheCapacity)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    // "家" (2 bytes in code page 932) straddles byte 2,000.
    QByteArray text = QByteArray(1999, 'a') + AnsiEncode(QStringLiteral("家"), CodePage::CP932) + QByteArray(2499, 'b');
    // 1,999 + 2 + 2,499 bytes. Decoded, this is 4,499 UTF-16 units, because the two-byte character
    // becomes one.
    ASSERT_EQ(text.size(), 4500);
    ASSERT_TRUE(server.WriteFile(QStringLiteral("t4500.txt"), text));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("t6000.txt"), QByteArray(6000, 'c')));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("bang.txt"), "<!DOCTYPE html>"));
    // The filler makes a missing terminator visible: fromUtf16 reads up to the null, so stray "z"
    // characters would follow the text.
    std::vector<char16_t> buffer(5000, u'z');

    // The first block ends between the two bytes of "家"; decoding each block by itself would spoil
    // the character.
    ASSERT_TRUE(Mf->HttpRequestData(server.BaseUrl() + QStringLiteral("/_fault/blocks/2000,2000,500/t4500.txt"),
                                    buffer.data(), 5000));
    const QString got = QString::fromUtf16(buffer.data());
    EXPECT_EQ(got, QString(1999, u'a') + QStringLiteral("家") + QString(2499, u'b'));

    // The result is 4,000 characters, not 5,000: two blocks of 2,000 bytes fit the capacity, and a
    // third would make 6,000. The call still succeeds.
    ASSERT_TRUE(Mf->HttpRequestData(server.BaseUrl() + QStringLiteral("/t6000.txt"), buffer.data(), 5000));
    EXPECT_EQ(QString::fromUtf16(buffer.data()), QString(4000, u'c'));

    // The server does deliver this file; it is the leading "<!" that makes the call fail.
    EXPECT_FALSE(Mf->HttpRequestData(server.BaseUrl() + QStringLiteral("/bang.txt"), buffer.data(), 5000));
    EXPECT_FALSE(Mf->HttpRequestData(server.BaseUrl() + QStringLiteral("/missing.txt"), buffer.data(), 5000));
}

// The settings are rewritten between requests and take effect at the next one, with no restart of
// the form.
TEST_F(WebTransfersTest, HttpRequestsFollowTheProxySettings)
{
    HttpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("x.txt"), "x"));
    const QString url = server.BaseUrl() + QStringLiteral("/x.txt");
    const QString local = folder_.File(QStringLiteral("x.txt"));
    const QString port = QString::number(proxy.Port());

    WriteProxy(true, QStringLiteral("127.0.0.1"), port, {}, {}, QStringLiteral("bob"), QStringLiteral("pw"));
    ASSERT_TRUE(Mf->HttpRequestFile(url, local));
    // A user name with an empty password sends no credentials at all, which the null in the second
    // log entry confirms.
    WriteProxy(true, QStringLiteral("127.0.0.1"), port, {}, {}, QStringLiteral("bob"), QString());
    ASSERT_TRUE(Mf->HttpRequestFile(url, local));
    auto log = proxy.Log();
    ASSERT_EQ(log.size(), 2);
    // A proxy is asked for the complete URL, not just the path.
    EXPECT_EQ(log[0].value(QStringLiteral("target")).toString(), url);
    EXPECT_EQ(log[0].value(QStringLiteral("credentials")).toString(), QStringLiteral("bob:pw"));
    // QJsonValue::isNull is false for a missing key, so the proxy has to record an explicit null
    // here.
    EXPECT_TRUE(log[1].value(QStringLiteral("credentials")).isNull());
    EXPECT_EQ(log[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("User-Agent")).toString(),
              QStringLiteral("TolvexView"));
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(QStringLiteral("pw"))) << line.toStdString();

    // Without the proxy mode the environment's proxy stands in for the system's.
    proxy.ClearLog();
    // The stored address stays filled in but must be ignored while the mode is off; a request sent
    // to it would not show up in this proxy's log.
    WriteProxy(false, QStringLiteral("10.0.0.1"), QStringLiteral("1"), {}, {}, {}, {});
    // A null result means the variable was not set, in which case it is removed again below
    // instead of being left empty.
    const QByteArray old = qgetenv("http_proxy");
    qputenv("http_proxy", ("http://127.0.0.1:" + port).toLatin1());
    // The result is kept and checked only after the environment has been restored.
    const bool viaEnvironment = Mf->HttpRequestFile(url, local);
    if (old.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", old);
    EXPECT_TRUE(viaEnvironment);
    EXPECT_EQ(proxy.Log().size(), 1);
    // Without a port the text is the host alone, with no trailing colon.
    EXPECT_EQ(net::ProxyText({net::ProxyKind::Named, QStringLiteral("proxy.lan"), QString(), {}, {}}),
              QStringLiteral("proxy.lan"));
    EXPECT_EQ(net::ProxyText({net::ProxyKind::Named, QStringLiteral("proxy.lan"), QStringLiteral("8080"), {}, {}}),
              QStringLiteral("proxy.lan:8080"));
}

TEST_F(WebTransfersTest, NoConfiguredServiceMeansNoConnection)
{
    // Precondition for the rest: with a server configured, the failures below would prove nothing.
    ASSERT_TRUE(ReadServiceSettings().SceneFtpServer.isEmpty());
    EXPECT_FALSE(Mf->FtpConnect());
    EXPECT_FALSE(Mf->FtpConnectFlag);
    EXPECT_FALSE(Mf->HttpRequestFile(Mf->WebHttpAddrName + QStringLiteral("/tolvexj/texture/WQnet2.txt"),
                                     folder_.File(QStringLiteral("WQnet2.txt"))));
    char16_t buffer[100];
    EXPECT_FALSE(Mf->HttpRequestData(QStringLiteral("/tolvexj/userid/x/WQreceive2.txt"), buffer, 100));
    // Surrounding blanks and the trailing slash are removed. An address without a scheme, or with
    // one such as "file", becomes empty, the same as no service.
    EXPECT_EQ(NormalizedServerAddress(QStringLiteral(" https://www.example.org/ ")),
              QStringLiteral("https://www.example.org"));
    EXPECT_TRUE(NormalizedServerAddress(QStringLiteral("www.example.org")).isEmpty());
    EXPECT_TRUE(NormalizedServerAddress(QStringLiteral("file:///etc")).isEmpty());
}

// Follows one session through connecting, fetching, refused names, a dropped connection and a new
// login. The server's count of USER commands tells a reused session from a new one.
TEST_F(WebTransfersTest, SceneFtpSessionFetchesFilesAndRecovers)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start());
    UseFtpServer(server);
    QByteArray all;
    // All 256 byte values and two line ends, 260 bytes in total, reveal a transfer that converts
    // line ends or stops at a zero byte.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    all += "\r\n\r\n";
    ASSERT_TRUE(server.WriteFile(QStringLiteral("tolvexj/userid/abc/all.bin"), all));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("tolvexj/userid/abc/zero.jpg"), QByteArray()));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("tolvexj/userid/abc/家.jpg"), "house"));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("受信")));

    Mf->FtpDisconnect();
    // contains compares whole lines, so this looks for a log line that is exactly that word:
    // disconnecting without a session logs nothing.
    EXPECT_FALSE(LogLines().contains(QStringLiteral("FtpDisconnect")));
    ASSERT_TRUE(Mf->FtpConnect());
    // A second connect succeeds on the open session, so USER has been sent only once.
    ASSERT_TRUE(Mf->FtpConnect());
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 1);

    const QString local = folder_.File(QStringLiteral("受信/all.bin"));
    ASSERT_TRUE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/userid/abc/all.bin"), local));
    EXPECT_EQ(ReadFileBytes(local), all);
    // An empty remote file counts as a failure and leaves no empty local file behind.
    EXPECT_FALSE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/userid/abc/zero.jpg"), folder_.File(QStringLiteral("受信/zero.jpg"))));
    EXPECT_FALSE(QFile::exists(folder_.File(QStringLiteral("受信/zero.jpg"))));
    // The name as Unicode and as the byte string of its code-page-932 form.
    EXPECT_TRUE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/userid/abc/家.jpg"), folder_.File(QStringLiteral("受信/1.jpg"))));
    // fromLatin1 turns each code-page-932 byte into one character, so "家" arrives as two
    // characters that must go out as the original two bytes.
    EXPECT_TRUE(Mf->myFtpGetFile(QString::fromLatin1(AnsiEncode(QStringLiteral("/tolvexj/userid/abc/家.jpg"), CodePage::CP932)),
                                 folder_.File(QStringLiteral("受信/2.jpg"))));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("受信/2.jpg"))), QByteArray("house"));

    const int commands = server.Commands().size();
    // A line break inside the name would end the FTP command and start another, DELE. The name is
    // refused before anything is sent, so the command count does not move.
    EXPECT_FALSE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/a\r\nDELE all.bin"), folder_.File(QStringLiteral("受信/x"))));
    EXPECT_EQ(server.Commands().size(), commands);

    EXPECT_FALSE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/_drop"), folder_.File(QStringLiteral("受信/x"))));
    // Losing the connection clears the flag; that is what makes the next FtpConnect log in again,
    // giving the second USER.
    EXPECT_FALSE(Mf->FtpConnectFlag);
    ASSERT_TRUE(Mf->FtpConnect());
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 2);
    EXPECT_TRUE(Mf->myFtpGetFile(QStringLiteral("/tolvexj/userid/abc/all.bin"), local));
    Mf->FtpDisconnect();
    // Just one line for the whole test: neither the disconnect without a session nor the dropped
    // connection adds one.
    EXPECT_EQ(LogLines().count(QStringLiteral("FtpDisconnect")), 1);
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(server.Password()));
}

TEST_F(WebTransfersTest, FtpDownloadDrivesTheBarAndTheCaption)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start());
    UseFtpServer(server);
    const QByteArray data = RandomBytes(300000);
    ASSERT_TRUE(server.WriteFile(QStringLiteral("scene.zip"), data));
    ASSERT_TRUE(Mf->FtpConnect());
    // The caller sets the bar's range and position and the expected total before the transfer,
    // which then only advances them. 300,000 / 1,024 is 292.97, shown as 293.0 KB.
    Mf->FtpProgressBar->SetMax(static_cast<int>(data.size()));
    Mf->FtpProgressBar->SetPosition(0);
    Mf->FtpTotalByte = data.size();
    ASSERT_TRUE(Mf->myFtpGetFile(QStringLiteral("/scene.zip"), folder_.File(QStringLiteral("scene.zip"))));
    EXPECT_EQ(Mf->FtpProgressBar->Position(), data.size());
    EXPECT_EQ(Mf->windowTitle(), QStringLiteral("TolvexViewer シミュレーションデータ受信：  100% / 293.0 KB 中の 293.0 KBをコピーしました。"));
}

// Feeds the callback by hand, so the byte counts are exact and no server is needed.
TEST_F(WebTransfersTest, StatusCallbackCountsOnlyMarkedTransfers)
{
    // Far above the largest case, 50 MB or 52,428,800 bytes, so the bar never clips the position
    // being checked.
    Mf->FtpProgressBar->SetMax(1 << 30);
    STATUSCALLBACK other;
    other.dwFrom = 7;
    STATUSCALLBACK counted;
    counted.dwFrom = kInetProgressFrom;
    // A total of 0 moves the bar but leaves the caption alone. Three chunks of 2,048 against a
    // total of 4,096 stay at 100% and 4.0 KB. 2,048 of 8,192 is 25%. In the last case 52,428,800 *
    // 100 exceeds what 32 bits hold.
    struct Case {
        int language;
        long long total;
        std::uint32_t chunk;
        int chunks;
        QString caption;
    } cases[] = {
        {0, 0, 2048, 3, QStringLiteral("unchanged")},
        {0, 4096, 2048, 3, QStringLiteral("TolvexViewer シミュレーションデータ受信：  100% / 4.0 KB 中の 4.0 KBをコピーしました。")},
        {2, 8192, 2048, 1, QStringLiteral("TolvexViewer 接受模拟数 据:  25% / 8.0 KB 中的 2.0 KB已复制")},
        // 50 of 60 MB: the percentage must not wrap in 32 bits.
        {0, 60LL << 20, 50u << 20, 1,
         QStringLiteral("TolvexViewer シミュレーションデータ受信：  83% / 61440.0 KB 中の 51200.0 KBをコピーしました。")},
    };
    for (const Case& c : cases) {
        const std::uint32_t chunk = c.chunk;
        Mf->WindowsLanguage = c.language;
        Mf->FtpTotalByte = c.total;
        Mf->SetCaption(QStringLiteral("unchanged"));
        // The handle-created status has to set the bar back to zero; otherwise each case would
        // start from the bytes of the one before.
        MyInetCallback(nullptr, &counted, kInetStatusHandleCreated, nullptr, 0);
        // Same status and size but another dwFrom, so these bytes must not be added.
        MyInetCallback(nullptr, &other, kInetStatusResponseReceived, &chunk, sizeof chunk);
        for (int i = 0; i < c.chunks; ++i)
            MyInetCallback(nullptr, &counted, kInetStatusResponseReceived, &chunk, sizeof chunk);
        // The bar holds the raw byte count even past the total: 6,144 in the second case, where
        // the caption stops at 4,096.
        EXPECT_EQ(Mf->FtpProgressBar->Position(), static_cast<long long>(chunk) * c.chunks);
        EXPECT_EQ(Mf->windowTitle(), c.caption);
    }
    Mf->WindowsLanguage = 0;
}

TEST_F(WebTransfersTest, FtpGoesThroughTheProxyTunnelWhenAnFtpProxyIsSet)
{
    FtpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    UseFtpServer(server);
    ASSERT_TRUE(server.WriteFile(QStringLiteral("a.txt"), "tunnel"));
    // The HTTP proxy points at an address other than the recording proxy's, so the tunnel can only
    // come from the FTP fields.
    WriteProxy(true, QStringLiteral("10.255.255.1"), QStringLiteral("1"), QStringLiteral("127.0.0.1"),
               QString::number(proxy.Port()), {}, {});
    ASSERT_TRUE(Mf->FtpConnect());
    ASSERT_TRUE(Mf->myFtpGetFile(QStringLiteral("/a.txt"), folder_.File(QStringLiteral("a.txt"))));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("a.txt"))), QByteArray("tunnel"));
    ASSERT_FALSE(proxy.Log().isEmpty());
    EXPECT_EQ(proxy.Log()[0].value(QStringLiteral("method")).toString(), QStringLiteral("CONNECT"));

    // Proxy mode without an FTP proxy host connects directly.
    Mf->FtpDisconnect();
    proxy.ClearLog();
    // Now the HTTP fields name the live proxy and the FTP host is empty. The empty log shows that
    // FTP does not fall back to the HTTP proxy. The disconnect above is needed because FtpConnect
    // would keep the tunnelled session.
    WriteProxy(true, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), {}, {}, {}, {});
    ASSERT_TRUE(Mf->FtpConnect());
    EXPECT_TRUE(proxy.Log().isEmpty());
}

// The transfer call blocks its caller yet keeps handling timers and paint events, while mouse
// input is held off until it returns.
TEST_F(WebTransfersTest, ASlowDownloadKeepsTheWindowAliveButRefusesOtherInput)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    // 12,000 bytes in steps of 200, one every 50 ms, make 60 steps or 3 seconds.
    ASSERT_TRUE(server.WriteFile(QStringLiteral("slow.bin"), RandomBytes(12000)));
    Mf->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Mf));
    TImage* button = Mf->SelectBackBtn;
    ASSERT_NE(button, nullptr);
    button->setParent(Mf);
    button->setGeometry(10, 10, 40, 40);
    button->show();
    int presses = 0;
    button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            // Returning false passes the event on, so the window still paints itself while being
            // counted.
            return false;
        }
    } counter;
    Mf->installEventFilter(&counter);
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    // This can only run during the download if HttpRequestFile processes events, so the tick count
    // is itself part of the proof. The first tick clicks the button and the second asks for a
    // repaint.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        if (ticks == 2) Mf->update();
    });
    timer.start();
    // Discards paints caused by showing the window, so that only those during the transfer count.
    counter.paints = 0;
    // Three seconds of transfer for the two ticks that act and one more.
    EXPECT_TRUE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/_fault/slow/200/50/slow.bin"),
                                    folder_.File(QStringLiteral("slow.bin"))));
    timer.stop();
    Mf->removeEventFilter(&counter);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(presses, 0);
    EXPECT_GE(counter.paints, 1);
    // The same click now gets through, which shows that the earlier zero came from the transfer
    // and not from a misplaced button.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(presses, 1);
    Mf->hide();
}

// Each request fails because the server has no such file, and the failure is logged with the user
// code left out.
TEST_F(WebTransfersTest, FailedTransfersLogNoUserCode)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    // The three codes differ in how they can be recognised: one is the current user ID, one the
    // user folder, and "qq11rr22" matches neither, so only its place after "/userid/" gives it
    // away.
    StrToFixed(Mf->WebUserID, QStringLiteral("ab12cd34"));
    Mf->WebUserFolder = QStringLiteral("zx98yw76");
    const QString local = folder_.File(QStringLiteral("WQreceive.txt"));
    EXPECT_FALSE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/tolvexj/userid/ab12cd34/WQreceive.txt"), local));
    EXPECT_FALSE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/tolvexj/userid/qq11rr22/WQreceive.txt"), local));
    EXPECT_FALSE(Mf->HttpRequestFile(server.BaseUrl() + QStringLiteral("/web/zx98yw76/WQreceive.txt"), local));
    const QStringList lines = LogLines();
    // Makes sure the failures were logged at all; an empty log would pass the search for codes
    // below.
    EXPECT_TRUE(lines.filter(QStringLiteral("HttpRequestFile")).size() >= 3);
    for (const QString& code : {QStringLiteral("ab12cd34"), QStringLiteral("qq11rr22"), QStringLiteral("zx98yw76")})
        EXPECT_TRUE(lines.filter(code).isEmpty()) << code.toStdString();
}
