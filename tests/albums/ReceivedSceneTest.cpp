// Receiving a scene of the received-image album into a scene folder, with
// the save-folder dialog and the overwrite question answered as the user
// does, against a loopback FTP server.

#include "tests/albums/ReceivedFixture.h"

#include "common/FileWriteQuery.h"
#include "platform/Files.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipFixture.h"
#include "albums/WebFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::Dialogs;
using testsupport::ReadFileBytes;

class ReceivedSceneTest : public ReceivedAlbumFixture {
protected:
    void SetUp() override
    {
        ReceivedAlbumFixture::SetUp();
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/棚A")));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/棚B")));
        Mf->SetTopFolder();
        Mf->DisplaySelectImage();
        EnterReceivedMode();
        // The scene the service prepared: its picture for the album, its
        // archive for the scene folder.
        WriteScene(QStringLiteral("tmp/house01.qva"), 40, 30, 7);
        scene_ = ReadFileBytes(folder_.File(QStringLiteral("tmp/house01.qva")));
        ASSERT_TRUE(DeleteTree(folder_.File(QStringLiteral("tmp"))));
        ASSERT_TRUE(ftp_.WriteFile(Remote("house01.qva"), scene_));
        ServeList("1\r\nhouse01.qva\r\n");
        ServeArchive({{"house01.qva", scene_}, {"house01.PLL", "patterns"}});
    }
    void ServeArchive(const std::vector<testsupport::ZipFixtureEntry>& entries)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.zip");
        ASSERT_TRUE(testsupport::MakeZipArchive(path, entries));
        ASSERT_TRUE(ftp_.WriteFile(Remote("house01.zip"), ReadFileBytes(path)));
    }

    // Answers the modal forms as they come: the save-folder dialog picks
    // folder button `folder` of top folder `top` (or cancels), the overwrite
    // question answers `overwrite`.
    void Answer(int top, int folder, bool overwrite = false, bool cancel = false)
    {
        Dialogs().OnModalForm([=, this](TForm* form) {
            if (auto* f = dynamic_cast<TWebFolderForm*>(form)) {
                ++folderDialogs_;
                if (cancel) {
                    f->CancelBtn->Click();
                    return;
                }
                QTest::mouseClick(f->TopItemsBtn[top], Qt::LeftButton);
                Press(f->SelectBtn[folder]);
                Release(f->SelectBtn[folder]);
                f->OKBtn->Click();
            } else if (auto* q = dynamic_cast<TFileWriteQueryForm*>(form)) {
                ++questions_;
                (overwrite ? q->OKBtn : q->CancelBtn)->Click();
            }
        });
    }
    QString Shelf(const QString& name) const { return folder_.File(QStringLiteral("ワーキング/棚A/") + name); }

    QByteArray scene_;
    int folderDialogs_ = 0;
    int questions_ = 0;
};

TEST_F(ReceivedSceneTest, ASceneChosenInTheAlbumArrivesInTheChosenFolderThroughTheForms)
{
    Mf->OpeCodeEdit->SetFocus();
    QTest::keyClicks(Mf->OpeCodeEdit, QString::fromLatin1(kCode));
    Click(Mf->OpeLoginImage);
    ASSERT_EQ(Captions()[0], "house01");
    ASSERT_TRUE(SlotImage(0)->Enabled());

    Click(SlotImage(0));
    ASSERT_EQ(Mf->SelectImageNumber, 0);
    Answer(0, 0);
    QTest::mouseDClick(SlotImage(0), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(folderDialogs_, 1);
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), scene_);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.PLL")), QByteArray("patterns"));
    EXPECT_FALSE(FileExists(Shelf("house01.zip")));
    EXPECT_FALSE(QFileInfo(Shelf("house01.qva")).isExecutable());
    EXPECT_FALSE(Mf->SimPanel->Visible()) << "the scene is not opened";
    EXPECT_FALSE(Mf->FtpBarPanel->Visible());
    EXPECT_EQ(Mf->Caption(), Mf->DialogName);
    EXPECT_TRUE(Dialogs().Messages().empty());

    // The selection screen lists it in that folder's album.
    Mf->DisplaySelectImage();
    ASSERT_EQ(Mf->NowMode, 0);
    Click(Mf->SelectBtn[0]);
    EXPECT_EQ(ListNames(), QStringList{"house01.qva"});
}

TEST_F(ReceivedSceneTest, AnExistingSceneFileIsKeptWhenTheUserSaysNo)
{
    Login();
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/棚A/house01.qva"), "mine"));
    Mf->SelectImageNumber = 0;
    Answer(0, 0, false);
    Mf->DisplaySimImage();
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), QByteArray("mine"));
    EXPECT_FALSE(FileExists(Shelf("house01.PLL"))) << "No keeps the folder as it was";
    EXPECT_FALSE(FileExists(Shelf("house01.zip")));

    Answer(0, 0, true);
    Mf->DisplaySimImage();
    EXPECT_EQ(questions_, 2);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), scene_);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.PLL")), QByteArray("patterns"));
}

TEST_F(ReceivedSceneTest, ATopFolderWithoutASubFolderNameTakesTheSceneItself)
{
    Login();
    Mf->TopItemsCnt[1] = 1;
    Mf->TopItemsName[1][0] = QStringLiteral("プログラム");
    Mf->TopItemsDir[1][0] = QString();
    Mf->SelectImageNumber = 0;
    Answer(1, 0);
    Mf->DisplaySimImage();
    EXPECT_EQ(ReadFileBytes(folder_.File("house01.qva")), scene_);
    EXPECT_FALSE(FileExists(folder_.File("house01.zip")));
}

TEST_F(ReceivedSceneTest, AHostileArchiveAMissingArchiveOrACancelChangeNothing)
{
    Login();
    const auto snapshot = [this] {
        testsupport::FolderSnapshot s = testsupport::TakeSnapshot(folder_.Path());
        s.remove(QStringLiteral("TolvexView.log"));
        return s;
    };
    const testsupport::FolderSnapshot before = snapshot();
    const QString outside = QDir(folder_.Path()).absoluteFilePath("../evil");
    ServeArchive({{"../evil", "x"}, {"house01.qva", scene_}});
    Mf->SelectImageNumber = 0;
    Answer(0, 0);
    Mf->DisplaySimImage();
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(FileExists(Shelf("house01.qva")));
    EXPECT_FALSE(FileExists(Shelf("house01.zip")));
    ASSERT_EQ(Dialogs().Messages().size(), 1u) << "a refused archive is reported";
    EXPECT_TRUE(Dialogs().Messages()[0].Text.contains(QStringLiteral("展開できませんでした")));

    // An empty archive on the service: nothing is fetched, no panel stays.
    ASSERT_TRUE(ftp_.WriteFile(Remote("house01.zip"), QByteArray()));
    Answer(0, 0);
    Mf->DisplaySimImage();
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    EXPECT_FALSE(Mf->FtpBarPanel->Visible());

    Answer(0, 0, false, true);
    Mf->DisplaySimImage();
    EXPECT_EQ(folderDialogs_, 3);
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    const testsupport::FolderSnapshot after = snapshot();
    EXPECT_EQ(before, after) << testsupport::DescribeDifference(before, after).toStdString();
}

// An archive that cannot be put in place as a whole (its last file has the
// name of a folder in the scene folder) changes nothing, not even the scene
// the user agreed to replace, and the user is told.
TEST_F(ReceivedSceneTest, AnArchiveArrivesWholeOrNotAtAll)
{
    Login();
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/棚A/house01.qva"), "mine"));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/棚A/zz")));
    std::vector<testsupport::ZipFixtureEntry> entries{{"house01.qva", scene_}};
    for (int i = 0; i < 18; ++i) entries.push_back({"add" + QByteArray::number(i) + ".txt", "x"});
    entries.push_back({"zz", "a file where a folder is"});
    ServeArchive(entries);
    const auto snapshot = [this] {
        testsupport::FolderSnapshot s = testsupport::TakeSnapshot(folder_.Path());
        s.remove(QStringLiteral("TolvexView.log"));
        return s;
    };
    const testsupport::FolderSnapshot before = snapshot();
    Mf->SelectImageNumber = 0;
    Answer(0, 0, true);
    Mf->DisplaySimImage();
    EXPECT_EQ(questions_, 2) << "the scene and the name of the folder";
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    const testsupport::FolderSnapshot after = snapshot();
    EXPECT_EQ(before, after) << testsupport::DescribeDifference(before, after).toStdString();
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Text,
              QStringLiteral("受信したシーンを展開できませんでした。\nフォルダは変更されていません。"));
    EXPECT_EQ(Dialogs().Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Mf->Caption(), Mf->DialogName);
}

// A size query that fails on a lost connection is logged with the user's
// folder on the service masked.
TEST_F(ReceivedSceneTest, AFailedSizeQueryKeepsTheUserCodeOutOfTheLog)
{
    Login();
    ASSERT_TRUE(Mf->FtpConnectFlag);
    ftp_.Stop();
    Mf->SelectImageNumber = 0;
    Answer(0, 0);
    Mf->DisplaySimImage();
    EXPECT_FALSE(FileExists(Shelf("house01.qva")));
    const QStringList sizeLines = LogLines().filter(QStringLiteral("FTP size: "));
    ASSERT_EQ(sizeLines.size(), 1) << LogLines().join(u'\n').toStdString();
    EXPECT_TRUE(sizeLines[0].contains(QStringLiteral("/userid/********"))) << sizeLines[0].toStdString();
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(QLatin1String(kCode))) << line.toStdString();
}

TEST_F(ReceivedSceneTest, FromACdTheArchiveIsCopiedAndUnpacked)
{
    QTemporaryDir cd;
    {
        ASSERT_TRUE(testsupport::MakeZipArchive(cd.filePath("house01.zip"), {{"house01.qva", scene_}}));
        QFile list(cd.filePath("WQreceive.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("1\r\nhouse01.qva\r\n");
        list.close();
        ASSERT_TRUE(QFile::copy(ftp_.Root() + u'/' + Remote("house01.qva"), cd.filePath("house01.qva")));
    }
    Mf->CdDriveComboBox->Add(cd.path() + u'/');
    Mf->CdDriveComboBox->SetItemIndex(Mf->CdDriveComboBox->Count() - 1);
    Mf->CdDriveComboBoxClick(Mf->CdDriveComboBox);
    Click(Mf->CdDisplayImage);
    ASSERT_EQ(Captions()[0], "house01");
    Mf->SelectImageNumber = 0;
    Answer(0, 1);
    Mf->DisplaySimImage();
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("ワーキング/棚B/house01.qva"))), scene_);
    EXPECT_FALSE(FileExists(folder_.File(QStringLiteral("ワーキング/棚B/house01.zip"))));
    EXPECT_TRUE(FileExists(cd.filePath("house01.zip")));
    EXPECT_EQ(ftp_.CountCommand("CONNECT"), 0);
}

}  // namespace
