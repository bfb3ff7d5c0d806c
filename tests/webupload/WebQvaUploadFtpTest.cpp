/*
 * Runs the upload form's FTP operations against a test server and judges each step by its return
 * value, the files left on either side, and the recorded commands and log lines. Tests that need
 * the server start it, seed its tree through server_.WriteFile and then call form_, while local
 * files live in folder_. Seed paths are relative to the server's root, whereas paths given to the
 * form begin with a slash. The command record and the messages build up over a test, so a USER
 * count gives the number of logins so far, and the order of steps matters.
 */
#include "webupload/WebQvaUpload.h"

#include "tests/webupload/WebUploadFixture.h"
#include "webupload/WebUploadCommon.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <sys/stat.h>

#include <utility>

using testsupport::ReadFileBytes;

namespace {

// GoogleTest builds a new fixture for each test, so a form and its connection flag last for one
// test but are shared by all of its steps. Several tests depend on that to show that one login is
// reused.
class WebQvaUploadFtpTest : public WebUploadTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the form is constructed inside the environment it
        // prepares.
        WebUploadTest::SetUp();
        form_ = std::make_unique<TWebQvaUploadForm>(nullptr);
        // The account is the first folder of the remote paths the form builds: with "acct" the
        // folder clean-up works on /acct/working.
        form_->ServerUserName = QStringLiteral("acct");
    }
    void TearDown() override
    {
        // The form is destroyed before the base tears down. Left to the member's own destructor,
        // it would outlive TearDown and be destroyed after the environment is gone.
        form_.reset();
        WebUploadTest::TearDown();
    }
    std::unique_ptr<TWebQvaUploadForm> form_;
};

}  // namespace

TEST_F(WebQvaUploadFtpTest, DownloadsAndUploadsReplaceWholeFiles)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("userid/c0de/empty.ktn"), QByteArray()));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("userid/c0de/TolvexViewNet.ktn"), "acct\ntex\n"));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/old.txt"), "old remote text, the longer one"));
    ASSERT_TRUE(form_->myFtpConnect());

    const QString empty = folder_.File(QStringLiteral("empty.ktn"));
    // An empty remote file counts as a failed download and leaves no local file behind, and a
    // missing one fails in the same way.
    EXPECT_FALSE(form_->myFtpGetFile(QStringLiteral("/userid/c0de/empty.ktn"), empty));
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_FALSE(form_->myFtpGetFile(QStringLiteral("/userid/c0de/missing.ktn"), empty));

    const QString local = folder_.File(QStringLiteral("TolvexViewNet.ktn"));
    // The 100 bytes are longer than the 9 bytes that replace them. A download that wrote over the
    // start without truncating would leave 91 of the old bytes and fail the comparison.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), QByteArray(100, 'z')));
    // The existing file starts at 0644 and the mode table expects 0600, so a download that merely
    // kept the old mode would fail.
    ASSERT_TRUE(QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(form_->myFtpGetFile(QStringLiteral("/userid/c0de/TolvexViewNet.ktn"), local));
    EXPECT_EQ(ReadFileBytes(local), QByteArray("acct\ntex\n"));

    // The account files identify the account: owner-only, also over a wider
    // file; any other download is readable by all.
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("userid/c0de/TolvexViewWeb.ktn"), "屋根,Roof\n"));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/SceneCategoryInfo.xml"), "<x/>\n"));
    ASSERT_TRUE(form_->myFtpGetFile(QStringLiteral("/userid/c0de/TolvexViewWeb.ktn"),
                                    folder_.File(QStringLiteral("TolvexViewWeb.ktn"))));
    ASSERT_TRUE(form_->myFtpGetFile(QStringLiteral("/acct/SceneCategoryInfo.xml"),
                                    folder_.File(QStringLiteral("SceneCategoryInfo.xml"))));
    const std::pair<const char*, unsigned> modes[] = {
        {"TolvexViewNet.ktn", 0600}, {"TolvexViewWeb.ktn", 0600}, {"SceneCategoryInfo.xml", 0644}};
    for (const auto& [name, mode] : modes) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder_.File(QString::fromLatin1(name))).constData(), &st), 0) << name;
        // The mask drops the file type bits that stat also returns: a regular file's 0100600
        // becomes 0600.
        EXPECT_EQ(st.st_mode & 0777, mode) << name;
    }

    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("new.txt"), "new"));
    const QString up = folder_.File(QStringLiteral("new.txt"));
    // The same check in the other direction: 3 bytes replace a remote file of 31, and nothing of
    // the old tail may remain.
    ASSERT_TRUE(form_->myFtpPutFile(up, QStringLiteral("/acct/working/old.txt")));
    EXPECT_EQ(ReadFileBytes(server_.Root() + QStringLiteral("/acct/working/old.txt")), QByteArray("new"));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Upload %1 -> /acct/working/old.txt").arg(up)));

    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("refuse"),
                                    QJsonObject{{QStringLiteral("STOR"), QJsonArray{QStringLiteral("no.txt")}}}}}));
    EXPECT_FALSE(form_->myFtpPutFile(up, QStringLiteral("/acct/working/no.txt")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Upload ERROR %1 -> /acct/working/no.txt").arg(up)));
    // Still one login: neither the failed downloads nor the refused upload made the form open
    // another session.
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 1);
}

TEST_F(WebQvaUploadFtpTest, MakeDirAsksOnlyForAFolderThatIsNotListedByItsExactName)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(QDir().mkpath(server_.Root() + QStringLiteral("/acct/working/group1")));
    ASSERT_TRUE(QDir().mkpath(server_.Root() + QStringLiteral("/acct/working/Group2")));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/plain"), "a file"));
    const QString parent = QStringLiteral("/acct/working/");
    // No myFtpConnect call comes before this, so the method opens the session itself. A folder
    // already listed is a success without any MKD.
    ASSERT_TRUE(form_->Create_FtpSceneFolder(parent, QStringLiteral("group1")));
    EXPECT_EQ(server_.CountCommand(QStringLiteral("MKD")), 0);

    // The name is listed, but as a file, so it does not count as an existing folder. MKD is sent,
    // fails because the name is taken, and the message gives parent and name joined by a comma.
    EXPECT_FALSE(form_->Create_FtpSceneFolder(parent, QStringLiteral("plain")));
    EXPECT_EQ(server_.Arguments(QStringLiteral("MKD")), QStringList{QStringLiteral("/acct/working/plain")});
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("myFtpMakeDir ERROR=/acct/working/,plain")});

    // Only Group2 is listed, and the case differs, so a second folder is made. The server's tree
    // has to sit on a case-sensitive file system for both to exist.
    ASSERT_TRUE(form_->Create_FtpSceneFolder(parent, QStringLiteral("group2")));
    EXPECT_TRUE(QFileInfo(server_.Root() + QStringLiteral("/acct/working/group2")).isDir());
    EXPECT_TRUE(LogLines().contains(QStringLiteral("FTPにフォルダを作成=/acct/working/group2")));

    // A name that would leave its parent is refused before anything is sent.
    const int before = server_.Commands().size();
    EXPECT_FALSE(form_->Create_FtpSceneFolder(parent, QStringLiteral("..")));
    // The count covers commands of every kind, so even a listing sent for ".." would show up here.
    EXPECT_EQ(server_.Commands().size(), before);
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 1);
}

TEST_F(WebQvaUploadFtpTest, StaleGroupFoldersAreRemovedAndTheWorkingAreaStays)
{
    ASSERT_TRUE(StartServer());
    // The stale folder has files in two subfolders and one directly inside, so removal has to
    // recurse. The files beside and above the group folders must survive every pass.
    for (const char* file : {"acct/working/keep/s1/a.jpg", "acct/working/stale/s1/a.jpg", "acct/working/stale/s1/b.txt",
                             "acct/working/stale/s2/c.jpg", "acct/working/stale/top.txt", "acct/working/note.txt",
                             "acct/SceneCategoryInfo.xml", "outside/x.txt"})
        ASSERT_TRUE(server_.WriteFile(QString::fromLatin1(file), "x"));
    ASSERT_TRUE(form_->myFtpConnect());
    // The cases share one server tree and each starts from what the one before left: the first
    // removes nothing, the second removes stale, the third removes keep. Reordering them would
    // invalidate the expected trees.
    struct Case {
        QStringList keep;
        QStringList tree;
    } cases[] = {
        {{"keep", "stale"},
         {"acct/", "acct/SceneCategoryInfo.xml", "acct/working/", "acct/working/keep/", "acct/working/keep/s1/",
          "acct/working/keep/s1/a.jpg", "acct/working/note.txt", "acct/working/stale/", "acct/working/stale/s1/",
          "acct/working/stale/s1/a.jpg", "acct/working/stale/s1/b.txt", "acct/working/stale/s2/",
          "acct/working/stale/s2/c.jpg", "acct/working/stale/top.txt", "outside/", "outside/x.txt"}},
        {{"keep", "Stale"},
         {"acct/", "acct/SceneCategoryInfo.xml", "acct/working/", "acct/working/keep/", "acct/working/keep/s1/",
          "acct/working/keep/s1/a.jpg", "acct/working/note.txt", "outside/", "outside/x.txt"}},
        {{},
         {"acct/", "acct/SceneCategoryInfo.xml", "acct/working/", "acct/working/note.txt", "outside/",
          "outside/x.txt"}},
    };
    for (const Case& c : cases) {
        TListBox keep;
        for (const QString& name : c.keep) keep.Add(name);
        // Names are matched by exact case, so "Stale" in the list does not protect the folder
        // stale. An empty list protects no folder at all, yet note.txt stays because it is a file.
        EXPECT_TRUE(form_->myFtpNoUserDirDelete(&keep));
        EXPECT_EQ(ServerTree(), c.tree) << c.keep.join(u',').toStdString();
    }
    // Read after the loop, so it holds the lines of all three passes.
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("myFtpNoUserDirDelete usFolderName=/acct/working")));
    EXPECT_TRUE(log.contains(QStringLiteral("フォルダ削除 stale")));
    EXPECT_TRUE(log.contains(QStringLiteral(" Delete=b.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral(" RemoveDir=/acct/working/stale/s2")));
    EXPECT_TRUE(log.contains(QStringLiteral(" RemoveDir=/acct/working/stale")));
    // QStringList::contains compares whole entries, so the longer lines ending in /stale do not
    // match here. Only removal of the working folder itself would.
    EXPECT_FALSE(log.contains(QStringLiteral(" RemoveDir=/acct/working")));
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 1);
}

TEST_F(WebQvaUploadFtpTest, ListedDotEntriesAreNeverFollowedAndAMissingAreaIsLogged)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/stale/s1/a.jpg"), "x"));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/keep.txt"), "x"));
    // Makes the server include the dot entries in its listings. Following ".." upwards from the
    // working folder would reach acct/keep.txt, which is why that file is seeded.
    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("list_dots"), true}}));
    ASSERT_TRUE(form_->myFtpConnect());
    TListBox keep;
    EXPECT_TRUE(form_->myFtpNoUserDirDelete(&keep));
    EXPECT_EQ(ServerTree(), QStringList({"acct/", "acct/keep.txt", "acct/working/"}));
    // Descending into a dot entry would list a path such as /acct/working/stale/.. and so contain
    // "/.". No seeded name begins with a dot, so a match can only come from those entries.
    for (const QString& arg : server_.Arguments(QStringLiteral("LIST")))
        EXPECT_FALSE(arg.contains(QStringLiteral("/.")) ) << arg.toStdString();

    // The session was opened while the account was "acct", but the path in the log follows the new
    // name, so the account is read at each call and not fixed at login.
    form_->ServerUserName = QStringLiteral("nobody");
    EXPECT_FALSE(form_->myFtpNoUserDirDelete(&keep));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("ERROR /nobody/working")));
}

TEST_F(WebQvaUploadFtpTest, OneLoginServesTheDialogAndADroppedSessionLogsInAgain)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/a.txt"), "abc"));
    const QString local = folder_.File(QStringLiteral("a.txt"));
    // Three rounds of connect, download and disconnect add up to one USER command, so
    // myFtpDisconnect does not end the login and the next myFtpConnect takes it up again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(form_->myFtpConnect());
        EXPECT_TRUE(form_->myFtpGetFile(QStringLiteral("/acct/working/a.txt"), local));
        form_->myFtpDisconnect();
    }
    EXPECT_TRUE(form_->Create_FtpSceneFolder(QStringLiteral("/acct/working/"), QStringLiteral("g")));
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 1);

    // The session is lost in the middle of a download. That download fails without a retry, and
    // the flag falls to false, which lets the next myFtpConnect log in anew and brings the USER
    // count to 2.
    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("drop_after"), QStringLiteral("SIZE")}}));
    EXPECT_FALSE(form_->myFtpGetFile(QStringLiteral("/acct/working/a.txt"), local));
    // The fault has to be cleared before reconnecting, or the next download would lose its session
    // too.
    ASSERT_TRUE(server_.SetFaults({}));
    EXPECT_FALSE(form_->FtpConnectFlag);
    ASSERT_TRUE(form_->myFtpConnect());
    EXPECT_TRUE(form_->myFtpGetFile(QStringLiteral("/acct/working/a.txt"), local));
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 2);
    EXPECT_FALSE(LogBytes().contains(server_.Password().toLatin1()));
}

TEST_F(WebQvaUploadFtpTest, NoHostOrABadProxyPortContactsNobody)
{
    ASSERT_TRUE(server_.Start());
    // The server is running although the form is given no host, so any contact would be recorded
    // and the empty log checked at the end means something.
    UseServer(QString(), server_.User(), server_.Password());
    EXPECT_FALSE(form_->myFtpConnect());
    EXPECT_TRUE(LogLines().contains(QStringLiteral("ERROR TWebQvaUploadForm::myFtpConnect()")));
    // The user is told which settings are missing.
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0], WebUploadNoServerText());

    // The host is valid again, leaving the proxy port as the only bad setting. The text "abc" is
    // not a number, and the message must quote it.
    UseServer(server_.BaseUrl(), server_.User(), server_.Password());
    WriteProxy(true, QStringLiteral("127.0.0.1"), QStringLiteral("abc"), QStringLiteral("pu"),
               QStringLiteral("proxy-secret"));
    EXPECT_FALSE(form_->myFtpConnect());
    EXPECT_FALSE(form_->FtpConnectFlag);
    // Messages accumulate, so the second attempt's message is at index 1.
    ASSERT_EQ(MessageTexts().size(), 2);
    EXPECT_TRUE(MessageTexts()[1].contains(QStringLiteral("abc")));
    EXPECT_TRUE(server_.Log().isEmpty());
    EXPECT_FALSE(LogBytes().contains("proxy-secret"));
}

TEST_F(WebQvaUploadFtpTest, ThroughTheProxyTheSessionIsTunnelledAndPassive)
{
    ASSERT_TRUE(StartServer());
    testsupport::RecordingProxy proxy;
    const QString proxyPassword = QStringLiteral("proxy-secret-5731");
    ASSERT_TRUE(proxy.Start(QStringLiteral("puser"), proxyPassword));
    // The port is known only once the proxy has started, so the settings are written after Start.
    WriteProxy(true, QStringLiteral("127.0.0.1"), QString::number(proxy.Port()), QStringLiteral("puser"), proxyPassword);
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/working/a.txt"), "abc"));
    ASSERT_TRUE(form_->myFtpConnect());
    // This download also creates the local a.txt that the refused upload below sends.
    EXPECT_TRUE(form_->myFtpGetFile(QStringLiteral("/acct/working/a.txt"), folder_.File(QStringLiteral("a.txt"))));
    ASSERT_TRUE(server_.SetFaults({{QStringLiteral("refuse"),
                                    QJsonObject{{QStringLiteral("STOR"), QJsonArray{QStringLiteral("no.txt")}}}}}));
    EXPECT_FALSE(form_->myFtpPutFile(folder_.File(QStringLiteral("a.txt")), QStringLiteral("/acct/working/no.txt")));
    // Neither password reaches the log, also after a failed command.
    const QByteArray log = LogBytes();
    // An empty log would let the two password checks pass without proving anything.
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(proxyPassword.toLatin1()));
    EXPECT_FALSE(log.contains(server_.Password().toLatin1()));
    // With PORT the server would connect back to the client, which a CONNECT tunnel cannot carry.
    // Either passive command will do, so their counts are added.
    EXPECT_EQ(server_.CountCommand(QStringLiteral("PORT")), 0);
    EXPECT_GT(server_.CountCommand(QStringLiteral("PASV")) + server_.CountCommand(QStringLiteral("EPSV")), 0);
    ASSERT_FALSE(proxy.Log().isEmpty());
    EXPECT_EQ(proxy.Log()[0].value(QStringLiteral("method")).toString(), QStringLiteral("CONNECT"));
}

TEST_F(WebQvaUploadFtpTest, AccountFilesFillTheMembers)
{
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "acct\ntex\n"));
    // No server is needed: the first line gives the account, from which the remote index path is
    // built, and the local index path points into folder_.
    EXPECT_TRUE(form_->LoadTolvexViewNet());
    EXPECT_EQ(form_->ServerUserName, QStringLiteral("acct"));
    EXPECT_EQ(form_->SceneCategoryNameD, QStringLiteral("/acct/SceneCategoryInfo.xml"));
    EXPECT_EQ(form_->SceneCategoryNameS, folder_.File(QStringLiteral("SceneCategoryInfo.xml")));
    // One line: the user is kept, the index paths of the earlier read too.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "other\n"));
    EXPECT_FALSE(form_->LoadTolvexViewNet());
    EXPECT_EQ(form_->ServerUserName, QStringLiteral("other"));
    EXPECT_EQ(form_->SceneCategoryNameD, QStringLiteral("/acct/SceneCategoryInfo.xml"));
    // An account of "../x" would lead the built paths out of their folder. The load fails and the
    // user is emptied, not left at "other".
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "../x\ntex\n"));
    EXPECT_FALSE(form_->LoadTolvexViewNet());
    EXPECT_TRUE(form_->ServerUserName.isEmpty());

    // The entry is there so that a count of 0 proves the list is cleared even when the file is
    // missing.
    form_->TextureInfoListBox->Add(QStringLiteral("stale"));
    EXPECT_FALSE(form_->LoadTolvexViewWeb());
    EXPECT_EQ(form_->TextureInfoListBox->Count(), 0);
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0], QStringLiteral("ERROR %1が存在しません").arg(folder_.File(QStringLiteral("TolvexViewWeb.ktn"))));
    // The file is written in code page 932 and compared as Unicode, so the loader has to decode
    // it. It also swaps the two fields: the name after the comma comes first in the list.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewWeb.ktn"), AnsiEncode(QStringLiteral("屋根,Roof\n"), CodePage::CP932)));
    EXPECT_TRUE(form_->LoadTolvexViewWeb());
    EXPECT_EQ(form_->TextureInfoListBox->Strings(0), QStringLiteral("Roof,屋根"));
}

TEST_F(WebQvaUploadFtpTest, AnFtpsHostLogsInOverTlsOnlyWithATrustedCertificate)
{
    ASSERT_TRUE(server_.StartTls());
    UseServer(server_.BaseUrl(), server_.User(), server_.Password());
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("acct/a.txt"), "12345"));

    // Verified against the system's store, the run's own CA is unknown:
    // nothing of the login is sent.
    EXPECT_FALSE(form_->myFtpConnect());
    EXPECT_TRUE(LogLines().contains(QStringLiteral("ERROR TWebQvaUploadForm::myFtpConnect()")));
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 0);
    EXPECT_EQ(server_.CountCommand(QStringLiteral("PASS")), 0);

    // Trusted: the login and the commands go over TLS. (Only commands of the
    // control connection here: libcurl 7.87 to 7.88 cannot open TLS data
    // connections.)
    net::SetTrustedCaFile(server_.CaFile());
    const bool connected = form_->myFtpConnect();
    QString error;
    // Results go into locals, with no assertion until the CA setting is put back: it is not part
    // of the form, and a failed ASSERT returns at once, which would leave it set for later tests.
    // The value -3 only has to differ from the expected 5.
    const std::int64_t size = connected ? form_->IdFTP1->Size(QStringLiteral("/acct/a.txt"), error) : -3;
    // The && keeps IdFTP1 from being used when the connection failed.
    const bool made = connected && form_->IdFTP1->MakeDir(QStringLiteral("/acct/tls"), error);
    net::SetTrustedCaFile(QString());
    ASSERT_TRUE(connected);
    EXPECT_EQ(size, 5) << error.toStdString();
    EXPECT_TRUE(made) << error.toStdString();
    EXPECT_TRUE(QFileInfo(server_.Root() + QStringLiteral("/acct/tls")).isDir());
    QStringList plain;
    for (const QJsonObject& r : server_.Log()) {
        const QString cmd = r.value(QStringLiteral("cmd")).toString();
        // AUTH is what asks for TLS, so it has to travel before encryption begins. Any other
        // command recorded without TLS, USER and PASS included, ends up in the list and fails the
        // test.
        if (cmd != QLatin1String("CONNECT") && cmd != QLatin1String("AUTH") && !r.value(QStringLiteral("tls")).toBool())
            plain << cmd;
    }
    EXPECT_TRUE(plain.isEmpty()) << plain.join(u' ').toStdString();
    // There were two connection attempts but one login, as the first stopped at the certificate.
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 1);
    // PROT P asks for encrypted data connections as well, and it must be sent exactly once.
    EXPECT_EQ(server_.Arguments(QStringLiteral("PROT")), QStringList{QStringLiteral("P")});
    EXPECT_FALSE(LogBytes().contains(server_.Password().toLatin1()));
}
