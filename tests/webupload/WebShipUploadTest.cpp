/*
 * Runs the ship upload form against a loopback FTP server and checks the archive, the server's
 * copy, the log, the messages and the progress bar. A run packs the working folder into
 * update.zip, uploads it, then downloads the server's data_structure.xml and logs its versions.
 * Most tests prepare files and settings first, call Run, and then read the results back through
 * the helpers of the base fixture. Messages pile up in the responder over a whole test, so a test
 * with several runs counts from where the last one ended.
 */
#include "webupload/WebShipUpload.h"

#include "tests/webupload/WebUploadFixture.h"
#include "webupload/WebUploadCommon.h"

#include <QRandomGenerator>
#include <QTest>

#include <zip.h>

#include <unistd.h>

#include <functional>

using testsupport::ReadFileBytes;

namespace {

// The raw names of an archive's entries, in archive order.
QList<QByteArray> RawEntryNames(const QString& path)
{
    // An archive that cannot be opened gives an empty list, so a comparison with expected names
    // fails instead of crashing.
    QList<QByteArray> names;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) return names;
    // ZIP_FL_ENC_RAW returns the stored bytes without conversion, so the test can check the CP932
    // encoding itself. Each name is copied because libzip's pointer is valid only while the
    // archive is open.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names << QByteArray(zip_get_name(za, i, ZIP_FL_ENC_RAW));
    zip_discard(za);
    return names;
}

// Adds a form, an account file and an empty working folder to the base fixture. The first line of
// the account file, "acct", is also the folder name the tests use below shipuser on the server.
class WebShipUploadTest : public WebUploadTest {
protected:
    void SetUp() override
    {
        WebUploadTest::SetUp();
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), "acct\ntex\n"));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング")));
        form_ = std::make_unique<TWebShipUploadForm>(nullptr);
    }
    void TearDown() override
    {
        // The form goes before the base TearDown, while the log is open and the scripted responder
        // still answers dialogs.
        form_.reset();
        WebUploadTest::TearDown();
    }
    // Drives the button handler directly without showing the form, so the flag has to be set here
    // from the result of loading the account file.
    void Run()
    {
        form_->TextureInfoLoadFlag = form_->LoadTextureInfoFolderFile();
        form_->UploadBtnClick(form_.get());
    }
    std::unique_ptr<TWebShipUploadForm> form_;
};

}  // namespace

// The full successful run: four visible files and a hidden one are packed, uploaded and logged.
TEST_F(WebShipUploadTest, PublishesTheWorkingFolderAndLogsTheServersVersions)
{
    ASSERT_TRUE(StartServer());
    // Each file holds 5000 bytes plus its own path, so no two files have the same contents.
    for (const char* file : {"ワーキング/A/x.txt", "ワーキング/A/B/y.txt", "ワーキング/top.txt", "ワーキング/屋根/家.txt",
                             "ワーキング/.hidden"})
        ASSERT_TRUE(folder_.WriteFile(QString::fromUtf8(file), QByteArray(5000, 'a') + file));
    // The local versions differ from the server's, so the version line expected in the log can
    // only come from the server's record.
    const QByteArray localXml = "local record\n<datastructure version=\"1\" lastversion=\"1\" update=\"old\">\n";
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("data_structure.xml"), localXml));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("shipuser/acct/data_structure.xml"),
                                  "<?xml version=\"1.0\"?>\n<datastructure version=\"3.1\" lastversion=\"3.0\" "
                                  "update=\"20261201\">\n</datastructure>\n"));
    Run();

    const QString zipName = folder_.File(QStringLiteral("update.zip"));
    const QByteArray packed = ReadFileBytes(zipName);
    EXPECT_EQ(ReadFileBytes(server_.Root() + QStringLiteral("/shipuser/acct/update.zip")), packed);
    // Names are relative to the working folder, a folder's files come before its subfolders,
    // .hidden is left out, and Japanese names are stored as CP932.
    EXPECT_EQ(RawEntryNames(zipName), QList<QByteArray>({"top.txt", "A/x.txt", "A/B/y.txt",
                                                         AnsiEncode(QStringLiteral("屋根/家.txt"), CodePage::CP932)}));
    // The download must not overwrite the local record.
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("data_structure.xml"))), localXml);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("data_structure.xml 3.1,3.0,20261201"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wcLine[0]=<?xml version=\"1.0\"?>")));
    // The paths take 23, 25, 23 and 30 bytes in UTF-8, 101 together, as each kana or kanji takes
    // three. The hidden file does not count.
    const qsizetype total = 4 * 5000 + 101;  // the contents and their UTF-8 names
    EXPECT_TRUE(log.contains(QStringLiteral("UploadTotalSize=%1").arg(total)));
    EXPECT_FALSE(log.filter(QStringLiteral("圧縮 usZipName=A/B/y.txt,UploadNowSize=")).isEmpty());
    // UploadNowSize is a running sum, so the last entry's line shows the full total.
    EXPECT_TRUE(log.contains(QStringLiteral("圧縮 usZipName=屋根/家.txt,UploadNowSize=%1").arg(total)));
    EXPECT_TRUE(log.contains(QStringLiteral("End AWorkMode=1")));
    EXPECT_EQ(MessageTexts(), QStringList{kShipDoneText});
    EXPECT_EQ(form_->ProgressBar1->Position(), form_->ProgressBar1->Max());
    // The downloaded record must not stay behind under a similar name.
    EXPECT_EQ(QDir(folder_.Path()).entryList({QStringLiteral("data_structure*")}, QDir::Files),
              QStringList{QStringLiteral("data_structure.xml")});
    EXPECT_FALSE(LogBytes().contains(server_.Password().toLatin1()));
}

TEST_F(WebShipUploadTest, AnEmptyFolderIsStillUploadedAndAMissingServerRecordIsSaid)
{
    ASSERT_TRUE(StartServer());
    // The account folder exists but holds no data_structure.xml, so the upload can succeed while
    // the download finds nothing.
    ASSERT_TRUE(QDir().mkpath(server_.Root() + QStringLiteral("/shipuser/acct")));
    Run();
    const QByteArray packed = ReadFileBytes(folder_.File(QStringLiteral("update.zip")));
    // A zip without entries is just its end-of-central-directory record, 22 bytes long.
    EXPECT_EQ(packed.size(), 22);
    EXPECT_EQ(ReadFileBytes(server_.Root() + QStringLiteral("/shipuser/acct/update.zip")), packed);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("UploadTotalSize=0")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("data_structure.xml: not on the server")));
    EXPECT_EQ(MessageTexts(), QStringList{kShipNoXmlText});
    // Upload and download: connect, disconnect, connect logs in each time.
    EXPECT_EQ(server_.CountCommand(QStringLiteral("USER")), 2);
    EXPECT_FALSE(form_->FtpConnectFlag);
}

TEST_F(WebShipUploadTest, FailuresStopTheRunWithAMessage)
{
    // No host: nothing contacted, the run says which settings are missing.
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/a.txt"), "a"));
    Run();
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_EQ(MessageTexts()[0], WebUploadNoServerText());
    EXPECT_TRUE(server_.Log().isEmpty());

    // An archive that cannot be written stops the run before any upload.
    UseServer(server_.BaseUrl(), server_.User(), server_.Password());
    // The removal succeeds only if the first run had already packed its archive before it stopped
    // for lack of a host. A folder of the same name then blocks the new archive.
    ASSERT_TRUE(QFile::remove(folder_.File(QStringLiteral("update.zip"))));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("update.zip")));
    Run();
    ASSERT_EQ(MessageTexts().size(), 2);
    EXPECT_TRUE(MessageTexts()[1].startsWith(QStringLiteral("update.zipを作成できませんでした。")));
    EXPECT_TRUE(server_.Log().isEmpty());
    EXPECT_TRUE(QFileInfo(folder_.File(QStringLiteral("update.zip"))).isDir());
}

// Covers both a missing account file and one whose first line is empty. Here the form is really
// shown, since the refusal belongs to its opening and not to the button.
TEST_F(WebShipUploadTest, WithoutAnAccountFileTheDialogRefusesAndCloses)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("\ntex\n")}) {
        // Empty content stands for the missing file.
        if (content.isEmpty())
            QFile::remove(folder_.File(QStringLiteral("TolvexViewNet.ktn")));
        else
            ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), content));
        form_->show();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !form_->isVisible(); }));
    }
    // One message for each pass of the loop.
    ASSERT_EQ(responder_->Messages().size(), 2u);
    for (const auto& m : responder_->Messages()) {
        EXPECT_EQ(m.Text, kShipNoAccountText);
        EXPECT_EQ(m.Caption, QStringLiteral("TolvexViewer"));
        EXPECT_TRUE(m.Topmost);
        EXPECT_EQ(m.Icon, TMsgIcon::Error);
    }
}

TEST_F(WebShipUploadTest, ThePackingBarFollowsTheBytesCompressed)
{
    // No host: the run ends at the upload, so every bar movement is the packing's.
    QByteArray big(1 << 20, '\0');
    // The fixed seed makes the data the same in each run, and random bytes hardly compress. The
    // fill works in 32-bit words, 1048576 / 4 = 262144 of them.
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/big.bin"), big));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/small.txt"), "0123456789"));
    QList<int> positions;
    QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { positions << v; });
    Run();

    // 1048576 + 10 = 1048586 bytes, the bar's maximum and also its last position.
    const int total = (1 << 20) + 10;
    EXPECT_EQ(form_->ProgressBar1->Max(), total);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.last(), total);
    // The bar may never step back between files.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // Positions inside the big file: the bar moved while it was compressed.
    const auto inside = std::count_if(positions.begin(), positions.end(), [](int v) { return v > 0 && v < (1 << 20); });
    EXPECT_GE(inside, 8);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("圧縮 usZipName=big.bin,UploadNowSize=%1").arg(1 << 20)));
    EXPECT_TRUE(log.contains(QStringLiteral("圧縮 usZipName=small.txt,UploadNowSize=%1").arg(total)));
}

TEST_F(WebShipUploadTest, APackingFailureKeepsTheEarlierArchiveAndUploadsNothing)
{
    // With a working server and valid settings, an upload that started by mistake would show up in
    // the server's log.
    ASSERT_TRUE(StartServer());
    // One way to make packing fail at b.txt. An empty function means that the case does nothing at
    // that moment.
    struct Case {
        const char* name;
        bool needsUnprivileged;
        // Breaks "b.txt": before the run, or once the bar first moves.
        std::function<void(const QString& file)> before, whilePacking;
    };
    const Case cases[] = {
        {"unreadable", true, [](const QString& f) { QFile::setPermissions(f, QFile::WriteOwner); }, {}},
        {"gone while packing", false, {}, [](const QString& f) { QFile::remove(f); }},
    };
    const QString zipName = folder_.File(QStringLiteral("update.zip"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUnprivileged && ::geteuid() == 0) continue;  // file modes do not bind root
        // Messages of earlier cases stay in the responder, so this case looks only at those after
        // this count.
        const qsizetype shown = MessageTexts().size();
        server_.ClearLog();
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("update.zip"), "the earlier archive"));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/a.txt"), QByteArray(5000, 'a')));
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/b.txt"), QByteArray(5000, 'b')));
        const QString b = folder_.File(QStringLiteral("ワーキング/b.txt"));
        if (c.before) c.before(b);
        QMetaObject::Connection moved;
        if (c.whilePacking) {
            moved = QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged, [&](int v) {
                // A position above 0 means that packing is under way. Once the file is gone, later
                // movements do nothing.
                if (v > 0 && QFileInfo::exists(b)) c.whilePacking(b);
            });
        }
        Run();
        // The handler refers to this pass's b and c, so it must be cut off before they go out of
        // scope. For a case without a handler the connection is empty and this does nothing.
        QObject::disconnect(moved);
        // Makes the file writable again for the next case; where it was removed, the call just
        // fails.
        QFile::setPermissions(b, QFile::ReadOwner | QFile::WriteOwner);

        const QStringList texts = MessageTexts().mid(shown);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("update.zipを作成できませんでした。")));
        EXPECT_TRUE(texts[0].contains(QStringLiteral("b.txt"))) << texts[0].toStdString();
        // The old archive must survive byte for byte.
        EXPECT_EQ(ReadFileBytes(zipName), QByteArray("the earlier archive"));
        // No half-written archive beside it, and nothing sent.
        EXPECT_EQ(QDir(folder_.Path()).entryList({QStringLiteral("update*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList{QStringLiteral("update.zip")});
        EXPECT_TRUE(server_.Log().isEmpty());
        EXPECT_FALSE(form_->ProgressPanel->Visible());
    }
}
