#include "webupload/WebShipUpload.h"

#include "tests/webupload/WebUploadFixture.h"

#include <QTest>

#include <zip.h>

using testsupport::ReadFileBytes;

namespace {

// The raw names of an archive's entries, in archive order.
QList<QByteArray> RawEntryNames(const QString& path)
{
    QList<QByteArray> names;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) names << QByteArray(zip_get_name(za, i, ZIP_FL_ENC_RAW));
    zip_discard(za);
    return names;
}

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
        form_.reset();
        WebUploadTest::TearDown();
    }
    void Run()
    {
        form_->TextureInfoLoadFlag = form_->LoadTextureInfoFolderFile();
        form_->UploadBtnClick(form_.get());
    }
    std::unique_ptr<TWebShipUploadForm> form_;
};

}  // namespace

TEST_F(WebShipUploadTest, PublishesTheWorkingFolderAndLogsTheServersVersions)
{
    ASSERT_TRUE(StartServer());
    for (const char* file : {"ワーキング/A/x.txt", "ワーキング/A/B/y.txt", "ワーキング/top.txt", "ワーキング/屋根/家.txt",
                             "ワーキング/.hidden"})
        ASSERT_TRUE(folder_.WriteFile(QString::fromUtf8(file), QByteArray(5000, 'a') + file));
    const QByteArray localXml = "local record\n<datastructure version=\"1\" lastversion=\"1\" update=\"old\">\n";
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("data_structure.xml"), localXml));
    ASSERT_TRUE(server_.WriteFile(QStringLiteral("shipuser/acct/data_structure.xml"),
                                  "<?xml version=\"1.0\"?>\n<datastructure version=\"3.1\" lastversion=\"3.0\" "
                                  "update=\"20261201\">\n</datastructure>\n"));
    Run();

    const QString zipName = folder_.File(QStringLiteral("update.zip"));
    const QByteArray packed = ReadFileBytes(zipName);
    EXPECT_EQ(ReadFileBytes(server_.Root() + QStringLiteral("/shipuser/acct/update.zip")), packed);
    EXPECT_EQ(RawEntryNames(zipName), QList<QByteArray>({"top.txt", "A/x.txt", "A/B/y.txt",
                                                         AnsiEncode(QStringLiteral("屋根/家.txt"), CodePage::CP932)}));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("data_structure.xml"))), localXml);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("data_structure.xml 3.1,3.0,20261201"))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wcLine[0]=<?xml version=\"1.0\"?>")));
    const qsizetype total = 4 * 5000 + 101;  // the contents and their UTF-8 names
    EXPECT_TRUE(log.contains(QStringLiteral("UploadTotalSize=%1").arg(total)));
    EXPECT_FALSE(log.filter(QStringLiteral("圧縮 usZipName=A/B/y.txt,UploadNowSize=")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("圧縮 usZipName=屋根/家.txt,UploadNowSize=%1").arg(total)));
    EXPECT_TRUE(log.contains(QStringLiteral("End AWorkMode=1")));
    EXPECT_EQ(MessageTexts(), QStringList{kShipDoneText});
    EXPECT_EQ(form_->ProgressBar1->Position(), form_->ProgressBar1->Max());
    EXPECT_EQ(QDir(folder_.Path()).entryList({QStringLiteral("data_structure*")}, QDir::Files),
              QStringList{QStringLiteral("data_structure.xml")});
    EXPECT_FALSE(LogBytes().contains(server_.Password().toLatin1()));
}

TEST_F(WebShipUploadTest, AnEmptyFolderIsStillUploadedAndAMissingServerRecordIsSaid)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(QDir().mkpath(server_.Root() + QStringLiteral("/shipuser/acct")));
    Run();
    const QByteArray packed = ReadFileBytes(folder_.File(QStringLiteral("update.zip")));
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
    // No host: nothing contacted, the run says why.
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/a.txt"), "a"));
    Run();
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith(QStringLiteral("WEBサーバーに接続できませんでした。")));
    EXPECT_TRUE(server_.Log().isEmpty());

    // An archive that cannot be written stops the run before any upload.
    UseServer(server_.BaseUrl(), server_.User(), server_.Password());
    ASSERT_TRUE(QFile::remove(folder_.File(QStringLiteral("update.zip"))));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("update.zip")));
    Run();
    ASSERT_EQ(MessageTexts().size(), 2);
    EXPECT_TRUE(MessageTexts()[1].startsWith(QStringLiteral("update.zipを作成できませんでした。")));
    EXPECT_TRUE(server_.Log().isEmpty());
    EXPECT_TRUE(QFileInfo(folder_.File(QStringLiteral("update.zip"))).isDir());
}

TEST_F(WebShipUploadTest, WithoutAnAccountFileTheDialogRefusesAndCloses)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("\ntex\n")}) {
        if (content.isEmpty())
            QFile::remove(folder_.File(QStringLiteral("TolvexViewNet.ktn")));
        else
            ASSERT_TRUE(folder_.WriteFile(QStringLiteral("TolvexViewNet.ktn"), content));
        form_->show();
        QTRY_VERIFY(!form_->isVisible());
    }
    ASSERT_EQ(responder_->Messages().size(), 2u);
    for (const auto& m : responder_->Messages()) {
        EXPECT_EQ(m.Text, kShipNoAccountText);
        EXPECT_EQ(m.Caption, QStringLiteral("TolvexViewer"));
        EXPECT_TRUE(m.Topmost);
        EXPECT_EQ(m.Icon, TMsgIcon::Error);
    }
}
