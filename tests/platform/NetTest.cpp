/*
 * Runs the HTTP and FTP clients against loopback servers and a recording proxy, then compares the
 * result the client reports, the bytes or files it leaves behind and the requests the servers
 * logged. The fixture shortens the global time-outs and gives its tests a temporary folder. Tests
 * that change other process-wide state, such as the proxy variables or the CA file, put it back in
 * their last lines, so an early return there would affect later tests.
 */
#include "platform/Net.h"

#include "tests/support/LoopbackServers.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace net;
using testsupport::FtpTestServer;
using testsupport::HttpTestServer;
using testsupport::RandomBytes;
using testsupport::ReadFileBytes;
using testsupport::RecordingProxy;
using testsupport::WebFtpTestServer;

namespace {

// True only if the file opens and write takes every byte. An existing file is truncated, and the
// QFile destructor flushes and closes it before the caller goes on to use it.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Shortened time-outs for the whole test program; restored after each test.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the new values are set; the other way round, the shortened ones would be
        // saved and TearDown would leave them in force.
        saved_ = DefaultTimeouts();
        SetDefaultTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
    }
    void TearDown() override { SetDefaultTimeouts(saved_); }
    // GoogleTest builds a new fixture object for each test, so no test sees files left by another,
    // and the folder is deleted with the object.
    QTemporaryDir dir_;

private:
    NetTimeouts saved_;
};

}  // namespace

// EncodeUrl either fills in the encoded form or refuses the address. EncodeFtpPath does the same
// for a path given as raw bytes.
TEST(NetUrl, EncodesEveryPathSegmentAndRefusesLineBreaks)
{
    // A '#' or '?' is taken as part of a file name, not as the start of a fragment or query, so
    // c#d?e%f becomes c%23d%3Fe%25f. A "%00" in the text has its percent sign escaped to give
    // %2500 and so stays plain text, while a real NUL character is refused.
    struct Case {
        QString url;
        bool ok;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("http://h:8/a b/c#d?e%f.txt"), true, "http://h:8/a%20b/c%23d%3Fe%25f.txt"},
        {QStringLiteral("https://h/家/x.jpg"), true, "https://h/%E5%AE%B6/x.jpg"},
        {QStringLiteral("http://h"), true, "http://h"},
        {QStringLiteral("http://h/a\r\nHost: evil"), false, {}},
        {QStringLiteral("http://h/a%00"), true, "http://h/a%2500"},
        {QString(QStringLiteral("http://h/a")) + QChar(0) + QStringLiteral("b"), false, {}},
        {QStringLiteral("/tolvexj/texture/WQnet2.txt"), false, {}},
    };
    for (const Case& c : cases) {
        QByteArray encoded;
        EXPECT_EQ(EncodeUrl(c.url, encoded), c.ok) << c.url.toStdString();
        if (c.ok) { EXPECT_EQ(encoded, c.encoded) << c.url.toStdString(); }
    }
    QByteArray ftp;
    // Each byte is escaped as it stands, 89 C6 giving %89%C6, with no conversion to UTF-8 on the
    // way.
    EXPECT_TRUE(EncodeFtpPath(QByteArray("/u/\x89\xc6.jpg"), ftp));
    EXPECT_EQ(ftp, QByteArray("/u/%89%C6.jpg"));
    // FTP commands end at CR LF, so an unrefused path would send DELE b as a command of its own.
    EXPECT_FALSE(EncodeFtpPath(QByteArray("/a\r\nDELE b"), ftp));
    // A missing scheme, one that is not offered and a colon with a single slash all give an empty
    // string. An offered scheme comes back in lower case.
    for (const char* url : {"", "www.example.org/x", "file:///etc/passwd", "gopher://h/x", "ftp:/h"})
        EXPECT_TRUE(OfferedScheme(QString::fromLatin1(url)).isEmpty()) << url;
    EXPECT_EQ(OfferedScheme(QStringLiteral("FTPS://h")), QStringLiteral("ftps"));
}

// Every case starts with an old copy at the target, so a failed transfer has to leave those bytes
// alone and a good one has to replace them all.
TEST_F(NetTest, HttpDownloadsReplaceTheTargetOnlyOnSuccess)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    const QByteArray big = RandomBytes(1 << 20);
    ASSERT_TRUE(server.WriteFile(QStringLiteral("files/big.bin"), big));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("files/a b#c.txt"), "blank and hash"));
    const QString target = dir_.filePath(QStringLiteral("target.bin"));
    const QByteArray previous = "previous copy";

    // The code is the HTTP status even if the transfer failed after the headers: a short body and
    // a stalled one both report 200, and only the NetStatus tells them from success. A redirect
    // that is not followed counts as an HttpError with code 302.
    struct Case {
        const char* path;
        bool follow;
        NetStatus status;
        long code;
    } cases[] = {
        {"/_fault/404-doctype", false, NetStatus::HttpError, 404},
        {"/_fault/404-html", false, NetStatus::HttpError, 404},
        {"/_fault/status/500", false, NetStatus::HttpError, 500},
        {"/_fault/redirect/files/big.bin", false, NetStatus::HttpError, 302},
        {"/_fault/short/5000/1000", false, NetStatus::Incomplete, 200},
        {"/_fault/stall/100", false, NetStatus::Timeout, 200},
        {"/_fault/redirect/files/big.bin", true, NetStatus::Ok, 200},
        {"/files/big.bin", false, NetStatus::Ok, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // On the first pass there is no target and remove returns false; the second half accepts
        // that but still stops the test if an existing file cannot be deleted.
        ASSERT_TRUE(QFile::remove(target) || !QFile::exists(target));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(previous);
        f.close();
        HttpClient client;
        client.SetFollowRedirects(c.follow);
        NetResult r;
        const bool ok = client.GetFile(server.BaseUrl() + QString::fromLatin1(c.path), target, r);
        EXPECT_EQ(ok, c.status == NetStatus::Ok);
        EXPECT_EQ(r.status, c.status) << r.ErrorText().toStdString();
        EXPECT_EQ(r.httpCode, c.code);
        EXPECT_EQ(ReadFileBytes(target), ok ? big : previous);
        // Hidden files are counted too, so a temporary file left beside the target would make this
        // 2.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    HttpClient client;
    NetResult r;
    QByteArray body;
    // The blank and the '#' are handed over unescaped: the client has to encode them, or the '#'
    // would cut the path short and the server would look for another file.
    EXPECT_TRUE(client.Get(server.BaseUrl() + QStringLiteral("/files/a b#c.txt"), body, r));
    EXPECT_EQ(body, QByteArray("blank and hash"));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("files/家 ?.txt"), "house"));
    EXPECT_TRUE(client.Get(server.BaseUrl() + QStringLiteral("/files/家 ?.txt"), body, r));
    EXPECT_EQ(body, QByteArray("house"));
    // The last argument limits the body to 1000 bytes. The 1 MiB file goes over it, which is
    // reported as a failure and not as a shortened success.
    EXPECT_FALSE(client.Get(server.BaseUrl() + QStringLiteral("/files/big.bin"), body, r, 1000));
    EXPECT_EQ(r.status, NetStatus::TooLarge);
}

// Addresses are judged before a connection is made. One without an offered scheme gives
// NotOffered, and a line break in an otherwise good address gives BadRequest.
TEST_F(NetTest, UnofferedOrUnsafeAddressesContactNobody)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    HttpClient client;
    NetResult r;
    QByteArray body;
    EXPECT_FALSE(client.Get(QString(), body, r));
    EXPECT_EQ(r.status, NetStatus::NotOffered);
    EXPECT_FALSE(client.Get(QStringLiteral("/tolvexj/texture/WQnet2.txt"), body, r));
    EXPECT_EQ(r.status, NetStatus::NotOffered);
    EXPECT_FALSE(client.Get(server.BaseUrl() + QStringLiteral("/a\r\nX-Evil: 1"), body, r));
    EXPECT_EQ(r.status, NetStatus::BadRequest);
    FtpSession ftp;
    EXPECT_FALSE(ftp.Connect(QString(), QStringLiteral("u"), QStringLiteral("p"), r));
    EXPECT_EQ(r.status, NetStatus::NotOffered);
    // The server is up and one of the refused addresses points at it, so an empty log means that
    // the client held the request back.
    EXPECT_TRUE(server.Log().isEmpty());
}

// The method counts at the end show that the client does not fall back on GET, not even after the
// 404.
TEST_F(NetTest, HeadIsItsOwnRequestAndReportsTheLength)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("p/data.zip"), RandomBytes(1234)));
    HttpClient client(RequestProfile::Indy);
    NetResult r;
    EXPECT_TRUE(client.Head(server.BaseUrl() + QStringLiteral("/p/data.zip"), r));
    // A HEAD reply has no body to measure, so the length has to come from the headers.
    EXPECT_EQ(r.announced, 1234);
    EXPECT_FALSE(client.Head(server.BaseUrl() + QStringLiteral("/p/none.zip"), r));
    EXPECT_EQ(r.httpCode, 404);
    EXPECT_EQ(server.Paths(QStringLiteral("HEAD")).size(), 2);
    EXPECT_TRUE(server.Paths(QStringLiteral("GET")).isEmpty());
}

// The log is read by index, so the order of requests matters: 0 receives the cookie, 1 shows the
// same Indy client sending it back, and 2 comes from the other client.
TEST_F(NetTest, RequestProfilesSendTheirOwnHeaders)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("x.txt"), "x"));
    QByteArray body;
    NetResult r;
    HttpClient indy(RequestProfile::Indy);
    ASSERT_TRUE(indy.Get(server.BaseUrl() + QStringLiteral("/_fault/setcookie/s1"), body, r));
    ASSERT_TRUE(indy.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r));
    HttpClient winInet;
    winInet.SetUserAgent(QStringLiteral("TolvexView"));
    ASSERT_TRUE(winInet.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r));
    const auto log = server.Log();
    // An ASSERT, since the lambda below reads entries 1 and 2 and must not index past the end of a
    // shorter log.
    ASSERT_EQ(log.size(), 3);
    const auto headers = [&](int i) { return log[i].value(QStringLiteral("headers")).toObject(); };
    EXPECT_EQ(headers(1).value(QStringLiteral("User-Agent")).toString(), QString::fromLatin1(kIndyUserAgent));
    EXPECT_EQ(headers(1).value(QStringLiteral("Accept")).toString(), QStringLiteral("text/html, */*"));
    EXPECT_EQ(headers(1).value(QStringLiteral("Cookie")).toString(), QStringLiteral("session=s1"));
    EXPECT_EQ(headers(2).value(QStringLiteral("User-Agent")).toString(), QStringLiteral("TolvexView"));
    EXPECT_EQ(headers(2).value(QStringLiteral("Cache-Control")).toString(), QStringLiteral("no-cache"));
    // The cookie belongs to the client that received it and must not turn up in another client's
    // request.
    EXPECT_FALSE(headers(2).contains(QStringLiteral("Cookie")));
}

// With the default profile, a user without a password, or a password without a user, is treated as
// no credentials at all. The request still goes through the proxy.
TEST_F(NetTest, NamedProxyGetsCredentialsOnlyWhenBothAreSet)
{
    HttpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("x.txt"), "via proxy"));
    struct Case {
        const char* user;
        const char* password;
        bool sent;
    } cases[] = {{"alice", "s3cret", true}, {"alice", "", false}, {"", "s3cret", false}};
    for (const Case& c : cases) {
        // One proxy serves all the cases, so its log is emptied first; otherwise the size check
        // would find 2 entries in the second case.
        proxy.ClearLog();
        HttpClient client;
        client.SetProxy({ProxyKind::Named, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()),
                         QString::fromLatin1(c.user), QString::fromLatin1(c.password)});
        QByteArray body;
        NetResult r;
        ASSERT_TRUE(client.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r)) << r.ErrorText().toStdString();
        EXPECT_EQ(body, QByteArray("via proxy"));
        const auto log = proxy.Log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].value(QStringLiteral("target")).toString(), server.BaseUrl() + QStringLiteral("/x.txt"));
        if (c.sent)
            EXPECT_EQ(log[0].value(QStringLiteral("credentials")).toString(), QStringLiteral("alice:s3cret"));
        else
            EXPECT_TRUE(log[0].value(QStringLiteral("credentials")).isNull());
        // The password must stay out of the error text, also in the case where it was sent.
        EXPECT_FALSE(r.ErrorText().contains(QStringLiteral("s3cret")));
    }
    // The Indy profile names the proxy by host and port only.
    proxy.ClearLog();
    HttpClient indy(RequestProfile::Indy);
    indy.SetProxy({ProxyKind::Named, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()),
                   QStringLiteral("alice"), QStringLiteral("s3cret")});
    QByteArray indyBody;
    NetResult indyResult;
    ASSERT_TRUE(indy.Get(server.BaseUrl() + QStringLiteral("/x.txt"), indyBody, indyResult));
    ASSERT_EQ(proxy.Log().size(), 1);
    EXPECT_TRUE(proxy.Log()[0].value(QStringLiteral("credentials")).isNull());

    // A proxy that wants credentials refuses the request without them.
    RecordingProxy strict;
    ASSERT_TRUE(strict.Start(QStringLiteral("alice"), QStringLiteral("s3cret")));
    HttpClient client;
    // With the password empty, the user name is not sent either, so the proxy answers 407 and the
    // client reports that code.
    client.SetProxy({ProxyKind::Named, QStringLiteral("127.0.0.1"), QString::number(strict.Port()),
                     QStringLiteral("alice"), QString()});
    QByteArray body;
    NetResult r;
    EXPECT_FALSE(client.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r));
    EXPECT_EQ(r.httpCode, 407);
}

// A client with no proxy setting follows http_proxy, and ProxyKind::Direct ignores it. The server
// therefore sees both requests and the proxy only the first, which gives the counts 2 and 1.
TEST_F(NetTest, EnvironmentProxyIsUsedUnlessDirect)
{
    HttpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("x.txt"), "x"));
    // The environment belongs to the whole process. Without these copies, later tests would be
    // sent to this test's proxy.
    const QByteArray old = qgetenv("http_proxy");
    const QByteArray oldNo = qgetenv("no_proxy");
    qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port()).toLatin1());
    qunsetenv("no_proxy");
    QByteArray body;
    NetResult r;
    HttpClient viaEnv;
    // Checks from here to the restoring lines are EXPECTs, because a failed ASSERT would return
    // with the environment still changed.
    EXPECT_TRUE(viaEnv.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r)) << r.ErrorText().toStdString();
    HttpClient direct;
    direct.SetProxy({ProxyKind::Direct, {}, {}, {}, {}});
    EXPECT_TRUE(direct.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r));
    // A null array means that the variable was not set, so it is removed again and not left behind
    // with an empty value.
    if (old.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", old);
    // The variable is already unset here, so only a saved value needs work.
    if (!oldNo.isNull()) qputenv("no_proxy", oldNo);
    EXPECT_EQ(proxy.Log().size(), 1);
    EXPECT_EQ(server.Log().size(), 2);
}

TEST_F(NetTest, CancelFromProgressEndsWithinOneBlockAndLeavesNoFile)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("slow.bin"), RandomBytes(200000)));
    const QString target = dir_.filePath(QStringLiteral("slow.bin"));
    HttpClient client;
    std::int64_t seen = 0;
    // The count is stored before it is judged, so seen ends up as the value that stopped the
    // transfer, the first one at or above 20000.
    client.SetProgress([&](std::int64_t received, std::int64_t) {
        seen = received;
        return received < 20000;
    });
    NetResult r;
    EXPECT_FALSE(client.GetFile(server.BaseUrl() + QStringLiteral("/_fault/slow/10000/30/slow.bin"), target, r));
    EXPECT_EQ(r.status, NetStatus::Cancelled);
    // The transfer ends at the read the function stopped it at: nothing is
    // taken after it, and that read is at most one of libcurl's (16 kB),
    // however much the server had sent by the time a busy test got to read.
    EXPECT_EQ(r.received, seen);
    // The last count that was let through is at most 19999, and one more read adds at most 16384,
    // so the stopping count lies between 20000 and 36383.
    EXPECT_GE(seen, 20000);
    EXPECT_LT(seen, 20000 + 16384);
    // Neither the target nor a hidden partial copy may remain after a cancelled download.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Get does not return until the transfer is over, but it keeps processing events meanwhile. Timers
// fire during the call, while clicks are dropped unless their widget is listed in allowInput.
TEST_F(NetTest, ATransferBlocksOtherInputButNotTimersOrItsCancelButton)
{
    HttpTestServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("slow.bin"), RandomBytes(60000)));
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    auto* cancel = new QPushButton(QStringLiteral("cancel"), &window);
    cancel->move(0, 40);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    HttpClient client;
    QObject::connect(cancel, &QPushButton::clicked, [&] { client.Cancel(); });
    NetUiOptions ui;
    // A QPointer turns null when its widget is deleted, so the list cannot keep a dangling
    // pointer.
    ui.allowInput << QPointer<QWidget>(cancel);
    client.SetUi(ui);
    // The transfer would take half a minute: only the cancel button ends it,
    // pressed on the timer's second tick, after the refused click.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1) QTest::mouseClick(other, Qt::LeftButton);
        if (ticks == 2) QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // Has to come before Get, which blocks this function; the ticks that press the buttons run
    // inside that call.
    timer.start();
    NetResult r;
    QByteArray body;
    EXPECT_FALSE(client.Get(server.BaseUrl() + QStringLiteral("/_fault/slow/100/50/slow.bin"), body, r));
    timer.stop();
    EXPECT_EQ(r.status, NetStatus::Cancelled);
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(otherClicks, 0);
    // Input works again once the transfer has ended. A total of exactly 1 also shows that the
    // click refused earlier was dropped and not delivered late.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(otherClicks, 1);
}

// One login should serve many commands, and the USER count measures that. It stays at 1 through
// several sizes, a download and a missing file, and becomes 2 only when the session is connected
// again after the drop.
TEST_F(NetTest, FtpSessionLogsInOnceAndRecoversFromADroppedSession)
{
    FtpTestServer server;
    ASSERT_TRUE(server.Start());
    QByteArray all;
    // All 256 byte values, then line endings in several orders. A transfer in text mode could
    // rewrite the CR and LF bytes, so an exact match calls for binary mode.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    all += "\r\n\n\r end\r\n";
    ASSERT_TRUE(server.WriteFile(QStringLiteral("dir/all.bin"), all));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("dir/empty.bin"), QByteArray()));
    ASSERT_TRUE(server.WriteFile(QStringLiteral("dir/家.jpg"), "house"));
    FtpSession ftp;
    NetResult r;
    ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r)) << r.ErrorText().toStdString();
    EXPECT_EQ(ftp.Size("/dir/all.bin", r), all.size());
    const QString local = dir_.filePath(QStringLiteral("all.bin"));
    EXPECT_TRUE(ftp.GetFile("/dir/all.bin", local, r)) << r.ErrorText().toStdString();
    EXPECT_EQ(ReadFileBytes(local), all);
    // Size gives 0 for an empty file, -1 for a file the server does not have, and -2 when no
    // answer could be had. A caller must not take -2 to mean that the file is missing.
    EXPECT_EQ(ftp.Size("/dir/empty.bin", r), 0);
    EXPECT_EQ(ftp.Size("/dir/missing.bin", r), -1) << r.ErrorText().toStdString();
    EXPECT_TRUE(ftp.Connected());
    // The server knows 家 by the bytes 89 C6, so the path is passed as those bytes and not as
    // UTF-8. The 5 is the length of "house".
    EXPECT_EQ(ftp.Size(QByteArray("/dir/\x89\xc6.jpg"), r), 5);
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 1);

    // The client itself turns down the line break: the command count does not move, so neither the
    // size request nor the DELE goes out.
    const int before = server.Commands().size();
    EXPECT_EQ(ftp.Size("/dir/a\r\nDELE all.bin", r), -2);
    EXPECT_EQ(server.Commands().size(), before);

    // The server ends the session on this path. The answer is -2, Connected turns false, and the
    // session object can then be connected again.
    EXPECT_EQ(ftp.Size("/dir/_drop", r), -2);
    EXPECT_FALSE(ftp.Connected());
    EXPECT_FALSE(r.ErrorText().contains(server.Password()));
    ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r));
    EXPECT_EQ(ftp.Size("/dir/all.bin", r), all.size());
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 2);

    FtpSession wrong;
    EXPECT_FALSE(wrong.Connect(server.BaseUrl(), server.User(), QStringLiteral("nope"), r));
    EXPECT_FALSE(wrong.Connected());
}

// FTP uses one connection for commands and others for data. Both kinds have to pass through the
// proxy as CONNECT tunnels.
TEST_F(NetTest, FtpThroughTheProxysConnectTunnel)
{
    FtpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("a.txt"), "tunnelled"));
    FtpSession ftp;
    ftp.SetProxy({ProxyKind::Named, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), {}, {}});
    NetResult r;
    ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r)) << r.ErrorText().toStdString();
    const QString local = dir_.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(ftp.GetFile("/a.txt", local, r)) << r.ErrorText().toStdString();
    EXPECT_EQ(ReadFileBytes(local), QByteArray("tunnelled"));
    QStringList methods;
    for (const auto& rec : proxy.Log()) methods << rec.value(QStringLiteral("method")).toString();
    // An empty list would satisfy the count check below as 0 == 0, and reading entry 0 needs one
    // to exist.
    ASSERT_FALSE(methods.isEmpty());
    EXPECT_EQ(methods.count(QStringLiteral("CONNECT")), methods.size());
    // The first tunnel carries the commands, so it leads to the server's listening port.
    EXPECT_EQ(proxy.Log()[0].value(QStringLiteral("target")).toString(), QStringLiteral("127.0.0.1:%1").arg(server.Port()));
}

// Takes one session through an upload, folder commands, refusals, a bad path, a missing local file
// and a dropped connection. The steps depend on their order, since the server's counts run over
// the whole test: USER must be 1 up to the drop and 2 after it.
TEST_F(NetTest, FtpSessionUploadsListsAndChangesFoldersOverActiveConnections)
{
    WebFtpTestServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("w/old.bin"), "old contents, longer than the new"));
    FtpSession ftp;
    // In active mode the server connects back to the client for each data transfer, at an address
    // the client announces with PORT. Passive mode would show as PASV or EPSV.
    ftp.SetActiveData(true);
    // No real count is -1, so the checks after the upload also fail if the progress function is
    // never called.
    std::int64_t lastSent = -1, lastTotal = -1;
    ftp.SetUploadProgress([&](std::int64_t sent, std::int64_t total) {
        lastSent = sent;
        lastTotal = total;
        return true;
    });
    NetResult r;
    ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r)) << r.ErrorText().toStdString();

    const QByteArray data = RandomBytes(300000);
    const QString local = dir_.filePath(QStringLiteral("up.bin"));
    ASSERT_TRUE(WriteBytes(local, data));
    ASSERT_TRUE(ftp.PutFile(local, "/w/old.bin", r)) << r.ErrorText().toStdString();
    // Read from the server's own folder, so this compares what was stored and not what the client
    // believes it sent.
    EXPECT_EQ(ReadFileBytes(server.Root() + QStringLiteral("/w/old.bin")), data);
    EXPECT_EQ(lastSent, data.size());
    EXPECT_EQ(lastTotal, data.size());

    ASSERT_TRUE(ftp.MakeDir(QByteArray("/w/\x89\xc6"), r)) << r.ErrorText().toStdString();  // "家"
    EXPECT_TRUE(QFileInfo(server.Root() + QStringLiteral("/w/家")).isDir());
    QByteArray listing;
    ASSERT_TRUE(ftp.List("/w", listing, r)) << r.ErrorText().toStdString();
    EXPECT_TRUE(listing.contains("<DIR>"));
    EXPECT_TRUE(listing.contains("old.bin"));
    ASSERT_TRUE(ftp.DeleteFile("/w/old.bin", r));
    ASSERT_TRUE(ftp.RemoveDir(QByteArray("/w/\x89\xc6"), r));
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/w/old.bin")));
    EXPECT_FALSE(QFileInfo::exists(server.Root() + QStringLiteral("/w/家")));
    // Both checks are needed: PORT alone could also appear if the session tried active mode and
    // then fell back to passive.
    EXPECT_GT(server.CountCommand(QStringLiteral("PORT")), 0) << server.Commands().join(u' ').toStdString();
    EXPECT_EQ(server.CountCommand(QStringLiteral("PASV")) + server.CountCommand(QStringLiteral("EPSV")), 0);

    // A refusal keeps the session; a line break in a path sends nothing.
    ASSERT_TRUE(server.SetFaults({{QStringLiteral("refuse"),
                                   QJsonObject{{QStringLiteral("MKD"), QJsonArray{QStringLiteral("no")}},
                                               {QStringLiteral("STOR"), QJsonArray{QStringLiteral("no.bin")}}}}}));
    // SetFaults changes the running server, so these refusals reach the session that is already
    // logged in. Both calls fail, yet the session stays usable.
    EXPECT_FALSE(ftp.MakeDir("/w/no", r));
    EXPECT_FALSE(ftp.PutFile(local, "/w/no.bin", r));
    EXPECT_TRUE(ftp.Connected());
    // Taken after the refused calls, so that only the next call could move the count.
    const int before = server.Commands().size();
    EXPECT_FALSE(ftp.MakeDir("/w/a\r\nDELE x", r));
    EXPECT_EQ(r.status, NetStatus::BadRequest);
    EXPECT_EQ(server.Commands().size(), before);
    // A local file that cannot be opened has its own status and does not end the session; the USER
    // count just below is still 1.
    EXPECT_FALSE(ftp.PutFile(dir_.filePath(QStringLiteral("missing")), "/w/m.bin", r));
    EXPECT_EQ(r.status, NetStatus::LocalFileError);
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 1);

    // The server drops the session after a reply: the next call logs in
    // again by itself, or fails, ends the session and the caller connects.
    ASSERT_TRUE(server.SetFaults({{QStringLiteral("drop_after"), QStringLiteral("MKD")}}));
    // The server replies before it drops the connection, so this call succeeds and the loss can
    // only show at the next command. The fault is then cleared so that the new session is served
    // normally.
    EXPECT_TRUE(ftp.MakeDir("/w/x", r));
    ASSERT_TRUE(server.SetFaults({}));
    // Both outcomes include exactly one new login, so the USER count of 2 below holds for either.
    // If List fails, the session must already report itself as ended before Connect is called.
    if (!ftp.List("/w", listing, r)) {
        EXPECT_FALSE(ftp.Connected());
        ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r));
        EXPECT_TRUE(ftp.List("/w", listing, r));
    }
    // The blank before and the line end after pin down a complete name; looking for x alone could
    // match other text in the listing.
    EXPECT_TRUE(listing.contains(" x\n") || listing.contains(" x\r\n")) << listing.constData();
    EXPECT_EQ(server.CountCommand(QStringLiteral("USER")), 2);
    EXPECT_FALSE(r.ErrorText().contains(server.Password()));
}

// An active data connection would run from the server straight to the client, past the proxy. The
// proxy setting therefore overrides the request for active mode, and no PORT may be sent.
TEST_F(NetTest, FtpThroughATunnelIsPassiveEvenWhenActiveIsAsked)
{
    WebFtpTestServer server;
    RecordingProxy proxy;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(proxy.Start());
    FtpSession ftp;
    ftp.SetActiveData(true);
    ftp.SetProxy({ProxyKind::Named, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), {}, {}});
    NetResult r;
    ASSERT_TRUE(ftp.Connect(server.BaseUrl(), server.User(), server.Password(), r)) << r.ErrorText().toStdString();
    const QString local = dir_.filePath(QStringLiteral("t.bin"));
    ASSERT_TRUE(WriteBytes(local, "through the tunnel"));
    ASSERT_TRUE(ftp.PutFile(local, "/t.bin", r)) << r.ErrorText().toStdString();
    EXPECT_EQ(ReadFileBytes(server.Root() + QStringLiteral("/t.bin")), QByteArray("through the tunnel"));
    EXPECT_EQ(server.CountCommand(QStringLiteral("PORT")), 0);
    // The upload would also succeed without the proxy, so its log has to show that it was used.
    EXPECT_FALSE(proxy.Log().isEmpty());
}

// A server ends when its input closes, when its time runs out or when Stop is called. The third
// one is still running after the first two have gone, so one server's end does not take the others
// with it.
TEST(LoopbackServers, EndWhenTheirTestProgramEndsOrTheirTimeRunsOut)
{
    HttpTestServer byInput;
    ASSERT_TRUE(byInput.Start());
    FtpTestServer byTime;
    ASSERT_TRUE(byTime.Start(1));
    RecordingProxy byStop;
    ASSERT_TRUE(byStop.Start());
    byInput.CloseInput();
    // The wait has a limit, so a server that does not end makes the test fail instead of hanging
    // it.
    EXPECT_TRUE(byInput.WaitForExit(testsupport::kHangStopMs));
    EXPECT_TRUE(byTime.WaitForExit(testsupport::kHangStopMs));
    EXPECT_TRUE(byStop.Running());
    byStop.Stop();
    EXPECT_FALSE(byStop.Running());
}

// A followed redirect never takes an https address to http, whether the
// transfer began on https or an http address led to https first; https to
// https and http to https are followed. The http server is never asked.
TEST_F(NetTest, RedirectsNeverLeaveHttpsForHttp)
{
    // Both servers offer the same path with different bodies, so the body tells which of them
    // answered.
    HttpTestServer plain, secure;
    ASSERT_TRUE(plain.Start());
    ASSERT_TRUE(secure.StartTls());
    ASSERT_TRUE(plain.WriteFile(QStringLiteral("files/a.txt"), "plain body"));
    ASSERT_TRUE(secure.WriteFile(QStringLiteral("files/a.txt"), "secure body"));
    // Not tied to one client, so it is set before the clients are made and cleared in the last
    // line; otherwise it would carry over into later tests.
    SetTrustedCaFile(secure.CaFile());
    // Hex turns the whole address, slashes and colons included, into a single path segment: "http"
    // becomes 68747470. That lets a redirect be nested inside another one, as two of the cases
    // below do.
    const auto to = [](const QString& url) {
        return QStringLiteral("/_fault/redirectto/") + QString::fromLatin1(url.toUtf8().toHex());
    };
    const QString plainFile = plain.BaseUrl() + QStringLiteral("/files/a.txt");
    const QString secureFile = secure.BaseUrl() + QStringLiteral("/files/a.txt");
    const QString target = dir_.filePath(QStringLiteral("a.txt"));
    // In order: https to http, the same with the scheme in capitals, http to https to http, and
    // https to https to http. The capitals make sure that the scheme is compared without regard to
    // case.
    const QString refused[] = {
        secure.BaseUrl() + to(plainFile),
        secure.BaseUrl() + to(QStringLiteral("HTTP://127.0.0.1:%1/files/a.txt").arg(plain.Port())),
        plain.BaseUrl() + to(secure.BaseUrl() + to(plainFile)),
        secure.BaseUrl() + to(secure.BaseUrl() + to(plainFile)),
    };
    for (const QString& url : refused) {
        SCOPED_TRACE(url.toStdString());
        HttpClient client;
        // Keeps a proxy named in the environment from coming between the client and the two
        // servers.
        client.SetProxy({ProxyKind::Direct, {}, {}, {}, {}});
        client.SetFollowRedirects(true);
        QByteArray body;
        NetResult r;
        EXPECT_FALSE(client.Get(url, body, r));
        // The refused redirect becomes the final answer: status 302 as an HttpError, no body, and
        // no file from GetFile.
        EXPECT_EQ(r.status, NetStatus::HttpError) << r.ErrorText().toStdString();
        EXPECT_EQ(r.httpCode, 302);
        EXPECT_TRUE(body.isEmpty());
        EXPECT_FALSE(client.GetFile(url, target, r));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The plain server does get a request in the third case, for the redirect itself, so its log
    // is not empty. Only the file's path must be absent.
    EXPECT_FALSE(plain.Paths().contains(QStringLiteral("/files/a.txt")));

    // The second address starts with // and names no scheme, so it takes over https from the
    // address that sent the redirect.
    const struct {
        QString url;
        QByteArray body;
    } followed[] = {
        {secure.BaseUrl() + QStringLiteral("/_fault/redirect/files/a.txt"), "secure body"},
        {secure.BaseUrl() + to(QStringLiteral("//127.0.0.1:%1/files/a.txt").arg(secure.Port())), "secure body"},
        {plain.BaseUrl() + to(secureFile), "secure body"},
        {plain.BaseUrl() + to(plainFile), "plain body"},
    };
    for (const auto& c : followed) {
        SCOPED_TRACE(c.url.toStdString());
        HttpClient client;
        client.SetProxy({ProxyKind::Direct, {}, {}, {}, {}});
        client.SetFollowRedirects(true);
        QByteArray body;
        NetResult r;
        EXPECT_TRUE(client.Get(c.url, body, r)) << r.ErrorText().toStdString();
        EXPECT_EQ(body, c.body);
    }
    SetTrustedCaFile(QString());
}

// The certificate is checked during the TLS handshake, before a request is sent. That is why the
// status is ConnectFailed and the server's log stays empty.
TEST_F(NetTest, HttpsRefusesAServerWhoseCertificateIsNotTrusted)
{
    HttpTestServer server;
    ASSERT_TRUE(server.StartUntrustedTls());
    ASSERT_TRUE(server.WriteFile(QStringLiteral("x.txt"), "secret"));
    HttpClient client;
    client.SetProxy({ProxyKind::Direct, {}, {}, {}, {}});
    QByteArray body;
    NetResult r;
    EXPECT_FALSE(client.Get(server.BaseUrl() + QStringLiteral("/x.txt"), body, r));
    EXPECT_EQ(r.status, NetStatus::ConnectFailed) << r.ErrorText().toStdString();
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(server.Log().isEmpty());
}
