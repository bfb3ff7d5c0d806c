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
#include "albums/ReceivedScene.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using testsupport::Dialogs;
using testsupport::ReadFileBytes;

// Puts one scene on the loopback server as a picture, a one-line list and a zip, then lets each
// test log in, pick slot 0 and receive it into a folder under ワーキング. Answer must come before the
// call that opens the dialog, because the dialog is modal and is answered from inside that call.
// Results are read from three places: the files in the scene folder, the server's command log and
// the two counters. The counters and the log add up over a whole test, so later expectations
// include earlier rounds.
class ReceivedSceneTest : public ReceivedAlbumFixture {
protected:
    // The base SetUp has already started the server and entered the received mode, but before the
    // two shelves existed, so part of its work is repeated here once they do.
    void SetUp() override
    {
        ReceivedAlbumFixture::SetUp();
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/棚A")));
        ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("ワーキング/棚B")));
        // Reads the folders again so that 棚A and 棚B become folder buttons 0 and 1 of top folder 0,
        // the indexes the tests pass to Answer.
        Mf->SetTopFolder();
        Mf->DisplaySelectImage();
        // DisplaySelectImage puts NowMode back to 0, so the received mode has to be entered again
        // after it.
        EnterReceivedMode();
        // The scene the service prepared: its picture for the album, its
        // archive for the scene folder.
        WriteScene(QStringLiteral("tmp/house01.qva"), 40, 30, 7);
        scene_ = ReadFileBytes(folder_.File(QStringLiteral("tmp/house01.qva")));
        // The scene is built inside the program folder just to get its bytes. Removing tmp keeps
        // it out of the folders and snapshots the tests look at.
        ASSERT_TRUE(DeleteTree(folder_.File(QStringLiteral("tmp"))));
        ASSERT_TRUE(ftp_.WriteFile(Remote("house01.qva"), scene_));
        ServeList("1\r\nhouse01.qva\r\n");
        // Two entries, so that a test can tell a whole delivery from one that stops after the
        // scene file.
        ServeArchive({{"house01.qva", scene_}, {"house01.PLL", "patterns"}});
    }
    // Replaces house01.zip on the server, so a test can call it again to swap the archive that
    // SetUp put there. The local zip goes with the temporary directory on return, after its bytes
    // have been copied over.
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
        // The arguments are captured by value because the handler runs after Answer has returned.
        // The counters are reached through this, so they show what happened during the later call.
        Dialogs().OnModalForm([=, this](TForm* form) {
            if (auto* f = dynamic_cast<TWebFolderForm*>(form)) {
                ++folderDialogs_;
                if (cancel) {
                    // Returns at once so that no folder is picked and OK is not pressed on a
                    // dialog that was just cancelled.
                    f->CancelBtn->Click();
                    return;
                }
                // The top folder comes first, since the folder buttons stand for the folders of
                // the top folder chosen here.
                QTest::mouseClick(f->TopItemsBtn[top], Qt::LeftButton);
                Press(f->SelectBtn[folder]);
                Release(f->SelectBtn[folder]);
                f->OKBtn->Click();
            } else if (auto* q = dynamic_cast<TFileWriteQueryForm*>(form)) {
                // Counts one for each file name asked about, so an archive that meets two existing
                // names adds two.
                ++questions_;
                (overwrite ? q->OKBtn : q->CancelBtn)->Click();
            }
        });
    }
    // Path of a file in 棚A, which is what Answer(0, 0) selects.
    QString Shelf(const QString& name) const { return folder_.File(QStringLiteral("ワーキング/棚A/") + name); }

    // The exact bytes served both as the picture and inside the archive, so a comparison with a
    // received file proves that it arrived unaltered.
    QByteArray scene_;
    int folderDialogs_ = 0;
    int questions_ = 0;
};

// Goes through real key presses, a click and a double click. The other tests set SelectImageNumber
// and call DisplaySimImage directly, so this one covers the path from the widgets to that call.
TEST_F(ReceivedSceneTest, ASceneChosenInTheAlbumArrivesInTheChosenFolderThroughTheForms)
{
    Mf->OpeCodeEdit->SetFocus();
    QTest::keyClicks(Mf->OpeCodeEdit, QString::fromLatin1(kCode));
    Click(Mf->OpeLoginImage);
    // The list names house01.qva and the caption drops the extension.
    ASSERT_EQ(Captions()[0], "house01");
    ASSERT_TRUE(SlotImage(0)->Enabled());

    Click(SlotImage(0));
    ASSERT_EQ(Mf->SelectImageNumber, 0);
    // Has to be in place before the double click, which does not return until the save-folder
    // dialog has closed.
    Answer(0, 0);
    QTest::mouseDClick(SlotImage(0), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(folderDialogs_, 1);
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), scene_);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.PLL")), QByteArray("patterns"));
    // The archive is a means of transport and must not stay behind in the scene folder.
    EXPECT_FALSE(FileExists(Shelf("house01.zip")));
    EXPECT_FALSE(QFileInfo(Shelf("house01.qva")).isExecutable());
    EXPECT_FALSE(Mf->SimPanel->Visible()) << "the scene is not opened";
    EXPECT_FALSE(Mf->FtpBarPanel->Visible());
    EXPECT_EQ(Mf->Caption(), Mf->DialogName);
    EXPECT_TRUE(Dialogs().Messages().empty());

    // The selection screen lists it in that folder's album.
    Mf->DisplaySelectImage();
    // Back in mode 0 the screen shows the local albums, so the click on button 0 opens 棚A and not
    // the received list.
    ASSERT_EQ(Mf->NowMode, 0);
    Click(Mf->SelectBtn[0]);
    // The folder now holds house01.PLL as well, but the album lists just the scene.
    EXPECT_EQ(ListNames(), QStringList{"house01.qva"});
}

TEST_F(ReceivedSceneTest, AnExistingSceneFileIsKeptWhenTheUserSaysNo)
{
    Login();
    // Different content from scene_, so the file itself shows whether it was kept or replaced.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/棚A/house01.qva"), "mine"));
    Mf->SelectImageNumber = 0;
    Answer(0, 0, false);
    Mf->DisplaySimImage();
    // The archive has two files but house01.PLL is new in the folder, so there is a single
    // question, for house01.qva.
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), QByteArray("mine"));
    EXPECT_FALSE(FileExists(Shelf("house01.PLL"))) << "No keeps the folder as it was";
    EXPECT_FALSE(FileExists(Shelf("house01.zip")));

    Answer(0, 0, true);
    Mf->DisplaySimImage();
    // The count runs on from the first round: one question then and one now.
    EXPECT_EQ(questions_, 2);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.qva")), scene_);
    EXPECT_EQ(ReadFileBytes(Shelf("house01.PLL")), QByteArray("patterns"));
}

TEST_F(ReceivedSceneTest, AFolderEntryWithoutASubFolderNameTakesTheTopFolderItself)
{
    Login();
    // Appends an entry: k is the old count and so the index of the new slot, which is also the
    // button number given to Answer.
    const int k = Mf->TopItemsCnt[0]++;
    Mf->TopItemsName[0][k] = QStringLiteral("ワーキング");
    // With an empty sub-folder name the target is ワーキング/ itself, where an ordinary entry would
    // give ワーキング/棚A/.
    Mf->TopItemsDir[0][k] = QString();
    Mf->SelectImageNumber = 0;
    Answer(0, k);
    Mf->DisplaySimImage();
    EXPECT_EQ(ReadFileBytes(folder_.File("ワーキング/house01.qva")), scene_);
    EXPECT_FALSE(FileExists(folder_.File("ワーキング/house01.zip")));
}

// The program folder itself (the top folder without a name, whose folders
// are "lib", "assets" and the like) never takes a received scene, even when
// the dialog is driven past its hidden button.
TEST_F(ReceivedSceneTest, TheProgramFolderNeverTakesAScene)
{
    Login();
    // Gives the nameless top folder at least one entry, so that there is something to pick in it.
    // The two assertions below confirm this; without them the test could pass with nothing to
    // refuse.
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("lib")));
    Mf->SetTopFolder();
    ASSERT_GT(Mf->TopItemsCnt[1], 0);
    ASSERT_TRUE(Mf->TopItemsFirstDir[1].isEmpty());
    const auto snapshot = [this] {
        testsupport::FolderSnapshot s = testsupport::TakeSnapshot(folder_.Path());
        // The log file is left out because the program writes to it during the run, which would
        // make the snapshots differ for an unrelated reason.
        s.remove(QStringLiteral("TolvexView.log"));
        return s;
    };
    const testsupport::FolderSnapshot before = snapshot();
    Dialogs().OnModalForm([this](TForm* form) {
        auto* f = dynamic_cast<TWebFolderForm*>(form);
        if (!f) return;
        ++folderDialogs_;
        EXPECT_FALSE(f->TopItemsBtn[1]->isVisible());
        // The handlers are called directly because a hidden button takes no mouse click. Answer is
        // not used here for the same reason.
        f->TopItemsBtnClick(f->TopItemsBtn[1]);
        f->SelectBtnMouseDown(f->SelectBtn[0], mbLeft, {}, 2, 2);
        f->SelectBtnMouseUp(f->SelectBtn[0], mbLeft, {}, 2, 2);
        f->OKBtn->Click();
    });
    Mf->SelectImageNumber = 0;
    Mf->DisplaySimImage();
    EXPECT_EQ(folderDialogs_, 1);
    // No RETR at all: the folder is turned down before the download, not after it.
    EXPECT_EQ(Retrieved("house01.zip"), 0);
    const testsupport::FolderSnapshot after = snapshot();
    EXPECT_EQ(before, after) << testsupport::DescribeDifference(before, after).toStdString();
}

TEST_F(ReceivedSceneTest, AHostileArchiveAMissingArchiveOrACancelChangeNothing)
{
    Login();
    const auto snapshot = [this] {
        testsupport::FolderSnapshot s = testsupport::TakeSnapshot(folder_.Path());
        s.remove(QStringLiteral("TolvexView.log"));
        return s;
    };
    // Taken once and compared at the end, so the one comparison covers all three rounds.
    const testsupport::FolderSnapshot before = snapshot();
    // One level above the program folder, where a snapshot of that folder cannot see it, hence the
    // separate check below.
    const QString outside = QDir(folder_.Path()).absoluteFilePath("../evil");
    // The entry that climbs out comes first and an ordinary one follows. The ordinary one must not
    // be placed either, since the archive is refused as a whole.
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
    // Still 1 from the first round: the empty file was not asked for with RETR.
    EXPECT_EQ(Retrieved("house01.zip"), 1);
    EXPECT_FALSE(Mf->FtpBarPanel->Visible());

    Answer(0, 0, false, true);
    Mf->DisplaySimImage();
    // One dialog per round. The folder is asked for even when the archive then turns out to be
    // empty.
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
    // Last of 20 entries, after the scene and 18 small files, so the clash comes when there is
    // plenty that could already have been put in place.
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
    // Both are answered with yes, so it is the clash with the folder zz that stops the placement
    // and not a refusal by the user.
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
    // Stopped after the login, so the client still counts itself as connected and the size query
    // is what runs into the lost connection.
    ftp_.Stop();
    Mf->SelectImageNumber = 0;
    Answer(0, 0);
    Mf->DisplaySimImage();
    EXPECT_FALSE(FileExists(Shelf("house01.qva")));
    const QStringList sizeLines = LogLines().filter(QStringLiteral("FTP size: "));
    ASSERT_EQ(sizeLines.size(), 1) << LogLines().join(u'\n').toStdString();
    // The eight digits of the code appear as eight asterisks, while the rest of the path stays
    // readable.
    EXPECT_TRUE(sizeLines[0].contains(QStringLiteral("/userid/********"))) << sizeLines[0].toStdString();
    // Checks the whole log, including the lines written during the login.
    for (const QString& line : LogLines()) EXPECT_FALSE(line.contains(QLatin1String(kCode))) << line.toStdString();
}

// Takes list, picture and archive from a local directory that stands in for the disc, and uses
// folder button 1 so that 棚B is the target.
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
    // The entry just added is the last one, so its index is the count less one.
    Mf->CdDriveComboBox->SetItemIndex(Mf->CdDriveComboBox->Count() - 1);
    Mf->CdDriveComboBoxClick(Mf->CdDriveComboBox);
    Click(Mf->CdDisplayImage);
    ASSERT_EQ(Captions()[0], "house01");
    Mf->SelectImageNumber = 0;
    Answer(0, 1);
    Mf->DisplaySimImage();
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("ワーキング/棚B/house01.qva"))), scene_);
    EXPECT_FALSE(FileExists(folder_.File(QStringLiteral("ワーキング/棚B/house01.zip"))));
    // The archive on the disc is a source to copy from and must survive, while the copy in the
    // scene folder is gone.
    EXPECT_TRUE(FileExists(cd.filePath("house01.zip")));
    // This test does not log in, so a single connection would mean that the disc path went to the
    // server.
    EXPECT_EQ(ftp_.CountCommand("CONNECT"), 0);
}

}  // namespace

namespace {

using testsupport::FolderSnapshot;
using testsupport::TakeSnapshot;

// The paths contain Japanese names, so they are converted to the file system's encoding before the
// system call. Returns false when the link could not be made.
bool MakeLink(const QString& pointsAt, const QString& at)
{
    return ::symlink(QFile::encodeName(pointsAt).constData(), QFile::encodeName(at).constData()) == 0;
}

// The placement of an archive into a scene folder is all or nothing, and
// never writes through a link: not one in the scene folder, nor the scene
// folder or its top folder being one. Nothing of the placement (its staging,
// backup or lock) is left in the program folder afterwards.
TEST(ReceivedScenePlacement, AllOrNothingAndNeverThroughALink)
{
    const QString scene = QStringLiteral("ワーキング/棚A/");
    // Covers three kinds of target: a file to replace, a file to replace in an existing
    // sub-folder, and a file that needs two new folders.
    std::vector<testsupport::ZipFixtureEntry> common = {{"a.qva", "theirs"}, {"old/c.txt", "new"},
                                                        {"fresh/deep/d.txt", "d"}};
    // Brings the common files to 21, so move positions run from 0 to 20 and the case with failAt
    // 20 breaks at the very last one.
    for (int i = 0; i < 18; ++i) common.push_back({"add" + QByteArray::number(i) + ".txt", "x"});
    struct Case {
        const char* name;
        std::vector<testsupport::ZipFixtureEntry> extra;
        // Compared with the position given to the hook, which counts from 0, so -1 matches no
        // move.
        int failAt;         // the move that fails (-1: none)
        const char* link;   // where a link to the outside folder stands (relative), or null
    } cases[] = {
        {"a file where a folder is", {{"zz", "file"}}, -1, nullptr},
        {"a folder where a file is", {{"plain/e.txt", "e"}}, -1, nullptr},
        {"a move that fails first", {}, 0, nullptr},
        {"a move that fails last", {}, 20, nullptr},
        {"a link in the scene folder", {{"L/x", "through the link"}}, -1, "ワーキング/棚A/L"},
        {"a link in the scene folder, deeper", {{"L/sub/x", "through the link"}}, -1, "ワーキング/棚A/L"},
        {"the scene folder a link", {}, -1, "ワーキング/棚B"},
        {"its top folder a link", {}, -1, "ワーキング"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new program folder and a new outside folder, so nothing carries over
        // from the case before.
        testsupport::TempProgramFolder folder;
        QTemporaryDir outside;
        // Makes L/sub a real folder when seen through the link, so a check of the last folder
        // alone would not notice that the path leaves the scene folder.
        ASSERT_TRUE(QDir().mkpath(outside.filePath("sub")));
        QString sceneFolder = scene;
        // Handled apart because the link takes the name ワーキング, so no real folder of that name may
        // be created first.
        if (c.link && QString::fromUtf8(c.link) == QStringLiteral("ワーキング")) {
            // The whole top folder lives elsewhere, behind a link.
            ASSERT_TRUE(QDir().mkpath(outside.filePath("棚A")));
            ASSERT_TRUE(MakeLink(outside.path(), folder.File(QStringLiteral("ワーキング"))));
        } else {
            ASSERT_TRUE(folder.WriteFile(scene + "a.qva", "mine"));
            ASSERT_TRUE(folder.WriteFile(scene + "old/c.txt", "old"));
            // A plain file named plain blocks the entry plain/e.txt, and the folder zz below
            // blocks the entry zz.
            ASSERT_TRUE(folder.WriteFile(scene + "plain", "a file"));
            ASSERT_TRUE(folder.MakeFolder(scene + "zz"));
            if (c.link) {
                ASSERT_TRUE(MakeLink(outside.path(), folder.File(QString::fromUtf8(c.link))));
            }
            // Here the link is itself the destination. In the cases with L the destination stays
            // 棚A and the link is met further down.
            if (c.link && QString::fromUtf8(c.link) == QStringLiteral("ワーキング/棚B"))
                sceneFolder = QStringLiteral("ワーキング/棚B/");
        }
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        // The outside folder has its own snapshot: a write through a link would land there.
        const FolderSnapshot outsideBefore = TakeSnapshot(outside.path() + u'/');

        std::vector<testsupport::ZipFixtureEntry> entries = common;
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        // The archive is kept out of the program folder so that it does not show up in the
        // snapshots.
        QTemporaryDir work;
        const QString archive = work.filePath("p.zip");
        ASSERT_TRUE(testsupport::MakeZipArchive(archive, entries));
        ZipError error;
        int moves = 0;
        // The empty argument is the question callback. Files such as a.qva already exist, yet the
        // result must be Failed and not Kept, since no user has said no.
        const TReceivePlacement placed = PlaceReceivedScene(
            folder.Path(), archive, sceneFolder, error, {}, [&](int position) {
                ++moves;
                return position == c.failAt ? TStagedMoveHook::Fail : TStagedMoveHook::Proceed;
            });
        EXPECT_EQ(placed, TReceivePlacement::Failed);
        EXPECT_FALSE(error.Text().isEmpty());
        const FolderSnapshot after = TakeSnapshot(folder.Path());
        EXPECT_EQ(before, after) << testsupport::DescribeDifference(before, after).toStdString();
        const FolderSnapshot outsideAfter = TakeSnapshot(outside.path() + u'/');
        EXPECT_EQ(outsideBefore, outsideAfter)
            << testsupport::DescribeDifference(outsideBefore, outsideAfter).toStdString();
        // The names start with a dot, so a listing without the Hidden filter would miss them and
        // the check would pass for nothing.
        EXPECT_EQ(QDir(folder.Path()).entryList(QStringList{QStringLiteral(".receive-*")},
                                                 QDir::AllEntries | QDir::Hidden | QDir::System),
                  QStringList());
    }
}

// The same placement with nothing in the way puts every file in and keeps
// the scene folder's other files; a "no" to replacing a file keeps all.
TEST(ReceivedScenePlacement, PlacesEveryFileOrKeepsAllWhenTheUserSaysNo)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("ワーキング/棚A/a.qva"), "mine"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("ワーキング/棚A/other.qva"), "other"));
    QTemporaryDir work;
    const QString archive = work.filePath("p.zip");
    // One name that exists in the folder and one that is new, in a sub-folder still to be made.
    ASSERT_TRUE(testsupport::MakeZipArchive(archive, {{"a.qva", "theirs"}, {"sub/b.PLL", "b"}}));
    const FolderSnapshot before = TakeSnapshot(folder.Path());
    ZipError error;
    QStringList asked;
    EXPECT_EQ(PlaceReceivedScene(folder.Path(), archive, QStringLiteral("ワーキング/棚A/"), error,
                                 [&](const QString& existing) {
                                     asked << existing;
                                     return false;
                                 }),
              TReceivePlacement::Kept);
    // Asked once, with the full path of the existing file; the new sub/b.PLL raises no question.
    EXPECT_EQ(asked, QStringList{folder.File(QStringLiteral("ワーキング/棚A/a.qva"))});
    EXPECT_EQ(TakeSnapshot(folder.Path()), before);

    // Runs the same archive again on the same folder, which works as a fresh start because the
    // refusal left both as they were.
    EXPECT_EQ(PlaceReceivedScene(folder.Path(), archive, QStringLiteral("ワーキング/棚A/"), error,
                                 [](const QString&) { return true; }),
              TReceivePlacement::Placed)
        << error.Text().toStdString();
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("ワーキング/棚A/a.qva"))), "theirs");
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("ワーキング/棚A/sub/b.PLL"))), "b");
    // A file the archive does not name stays: placing adds and replaces but does not clear the
    // folder.
    EXPECT_EQ(ReadFileBytes(folder.File(QStringLiteral("ワーキング/棚A/other.qva"))), "other");
    EXPECT_EQ(QDir(folder.Path()).entryList(QStringList{QStringLiteral(".receive-*")},
                                             QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList());
}

}  // namespace
