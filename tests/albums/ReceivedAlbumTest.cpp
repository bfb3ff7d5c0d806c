// The received-image album and its login panel through the real main form,
// against a loopback FTP server (and an HTTP server, and a folder standing
// for a CD).

#include "tests/albums/ReceivedFixture.h"

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using testsupport::Dialogs;
using testsupport::ReadFileBytes;

// The whole caption of a slot whose image is not to be had; the image's name is not part of it.
const QString kDamaged = QStringLiteral("破損ファイル");

class ReceivedAlbumTest : public ReceivedAlbumFixture {};

// Numbered from 0, so Names(9) runs from r0.bmp to r8.bmp; the captions show these names without
// the extension.
QStringList Names(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i) names << QStringLiteral("r%1.bmp").arg(i);
    return names;
}

// Nine images over four slots make pages of 4, 4 and 1. The server's count of retrievals shows
// what each page turn really fetched.
TEST_F(ReceivedAlbumTest, PagesFetchEachImageOnceUntilTheNextLogin)
{
    ServeImages(Names(9));
    Login();
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_TRUE(Mf->WebReceiveGetFlag);
    EXPECT_TRUE(Mf->TimerFlag) << "the main window's timer runs again after the login";
    EXPECT_EQ(Captions(), (QStringList{"r0", "r1", "r2", "r3"}));
    EXPECT_TRUE(Disabled(Mf->SelectBackBtn));
    EXPECT_FALSE(Disabled(Mf->SelectNextBtn));
    // Login fetches only the first page; r4 to r8 wait until their page is shown.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Retrieved(QStringLiteral("r%1.bmp").arg(i)), i < 4 ? 1 : 0) << i;
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("r2.bmp"))), ReadFileBytes(ftp_.Root() + u'/' + Remote("r2.bmp")));
    EXPECT_EQ(Mf->Caption(), Mf->DialogName);

    Click(Mf->SelectNextBtn);
    EXPECT_EQ(Captions(), (QStringList{"r4", "r5", "r6", "r7"}));
    Click(Mf->SelectNextBtn);
    // The last page has one image, so the other three slots must lose the captions and pictures of
    // the page before.
    EXPECT_EQ(Captions(), (QStringList{"r8", "", "", ""}));
    EXPECT_FALSE(ShowsPicture(SlotImage(1)));
    EXPECT_TRUE(Disabled(Mf->SelectNextBtn));
    Click(Mf->SelectBackBtn);
    Click(Mf->SelectBackBtn);
    EXPECT_EQ(Captions(), (QStringList{"r0", "r1", "r2", "r3"}));
    EXPECT_TRUE(ShowsPicture(SlotImage(0)));
    // A count still at 1 after paging forward and back means the later views used the local
    // copies.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Retrieved(QStringLiteral("r%1.bmp").arg(i)), 1) << "going back fetches nothing " << i;
    EXPECT_EQ(Retrieved("WQreceive.txt"), 1);

    // A second login fetches the list and every image shown again.
    Login();
    EXPECT_EQ(Retrieved("WQreceive.txt"), 2);
    // The counts run on from the first login, so 2 means one more fetch. Only the four images of
    // the first page are asked for again.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Retrieved(QStringLiteral("r%1.bmp").arg(i)), 2) << i;
}

TEST_F(ReceivedAlbumTest, AnEmptyImageShowsTheDamagedCaptionAndIsFetchedAgainLater)
{
    ServeImages({"a.bmp", "b.bmp"});
    // Written after ServeImages, so the list still names the image while the server now has a file
    // of no bytes for it.
    ASSERT_TRUE(ftp_.WriteFile(Remote("a.bmp"), QByteArray()));
    Login();
    EXPECT_EQ(Captions(), (QStringList{kDamaged, "b", "", ""}));
    EXPECT_FALSE(SlotImage(0)->Enabled());
    EXPECT_TRUE(SlotImage(1)->Enabled());
    // The empty download must not stay behind, or it would pass for a copy already fetched.
    EXPECT_FALSE(FileExists(folder_.File("a.bmp")));
    // The later entry arrived; the failed one is still asked for next time.
    ASSERT_TRUE(ftp_.WriteFile(Remote("a.bmp"), Bmp(30, 20, 5)));
    // Drawn again without a new login: only the image that failed is requested, and b.bmp stays at
    // one retrieval.
    Mf->DisplayAlbumWebFtp();
    EXPECT_EQ(Captions(), (QStringList{"a", "b", "", ""}));
    EXPECT_TRUE(SlotImage(0)->Enabled());
    EXPECT_EQ(Retrieved("b.bmp"), 1);
}

TEST_F(ReceivedAlbumTest, AListOfNoEntriesEmptiesTheSlotsAndAFailedFetchKeepsTheEarlierCopy)
{
    ServeImages({"a.bmp", "b.bmp"});
    Login();
    ASSERT_EQ(Captions(), (QStringList{"a", "b", "", ""}));
    // Kept to compare bytes later, as the caption alone would not show a copy that was cut short
    // or replaced.
    const QByteArray earlier = ReadFileBytes(folder_.File("a.bmp"));

    // The service lost the image: the next login keeps the copy already here.
    ASSERT_TRUE(QFile::remove(ftp_.Root() + u'/' + Remote("a.bmp")));
    Login();
    EXPECT_EQ(ReadFileBytes(folder_.File("a.bmp")), earlier);
    // The earlier copy counts as a good image, so the slot shows its name and not the damaged
    // caption.
    EXPECT_EQ(Captions()[0], "a");

    ServeList("0\r\n");
    Login();
    // A list of 0 entries is a valid answer: the login succeeds without a message, and the slots
    // are emptied.
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(Captions(), (QStringList{"", "", "", ""}));
    for (int s = 0; s < kWebAlbumSlots; ++s) EXPECT_FALSE(ShowsPicture(SlotImage(s))) << s;
    EXPECT_EQ(Mf->ListBox->Count(), 0);
}

// The panel is visible only while Login is running, so a timer samples it from inside that call.
TEST_F(ReceivedAlbumTest, TheProgressPanelFollowsALargerImageInItsSlot)
{
    ServeImages({"a.bmp", "big.bmp"});
    const QByteArray big = Bmp(600, 500, 3);
    ASSERT_TRUE(ftp_.WriteFile(Remote("big.bmp"), big));
    QList<int> positions;
    QStringList captions;
    bool centred = false;
    QTimer watch;
    // The lambda holds references to the locals above and runs only when Login lets events
    // through.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Mf->FtpBarPanel->Visible()) return;
        positions << Mf->FtpProgressBar->Position();
        captions << Mf->Caption();
        TPanel* face = Mf->SelectPanel1;
        // Once true it stays true, so one good sample is enough. SelectPanel1 belongs to the
        // second slot, where big.bmp goes. The halves are cut separately: a face of 331 and a bar
        // of 100 give 165 - 50 = 115.
        centred = centred || (Mf->FtpBarPanel->Parent() == static_cast<QWidget*>(face) &&
                              Mf->FtpBarPanel->Left() == face->Width() / 2 - Mf->FtpBarPanel->Width() / 2);
    });
    watch.start(1);
    Login();
    watch.stop();
    EXPECT_FALSE(Mf->FtpBarPanel->Visible());
    // The bar keeps the figures of the last transfer after its panel is hidden, so they can be
    // read here without depending on the timer.
    EXPECT_EQ(Mf->FtpProgressBar->Max(), big.size());
    EXPECT_EQ(Mf->FtpProgressBar->Position(), big.size());
    EXPECT_EQ(Mf->FtpTotalByte, big.size());
    EXPECT_EQ(Captions()[1], "big");
    // A quick transfer can end before the timer has fired once; without samples there is nothing
    // to check.
    if (!captions.isEmpty()) {
        EXPECT_TRUE(centred);
        // The filter keeps the captions that contain the text, so equal sizes mean every sample
        // had it.
        EXPECT_TRUE(captions.filter(QStringLiteral("シミュレーションデータ受信")).size() == captions.size());
    }
}

// Each case serves a list with awkward names or counts, then checks the captions, the requests
// sent and the files on disk. A refused name still takes its slot with the damaged caption, as
// ok.bmp in the second slot of the backslash case shows. The 300-byte name leaves its slot blank
// instead.
TEST_F(ReceivedAlbumTest, NamesFromTheListNeverReachOutsideTheProgramFolder)
{
    // 296 letters and the 4 of ".bmp" make 300 bytes.
    const QByteArray longName = QByteArray(296, 'a') + ".bmp";
    struct Case {
        const char* what;
        QByteArray list;
        QStringList shown;    // captions of the four slots
        // The names that may be asked for; the check below runs one way, so a listed name need not
        // be requested.
        QStringList fetched;  // images the server is asked for
    } cases[] = {
        {"parent", "1\r\n../x.bmp\r\n", {kDamaged, "", "", ""}, {}},
        {"absolute", "1\r\n/etc/x.bmp\r\n", {kDamaged, "", "", ""}, {}},
        {"backslash", "2\r\na\\b.bmp\r\nok.bmp\r\n", {kDamaged, "ok", "", ""}, {"ok.bmp"}},
        {"cr lf in a name", "1\r\nab\r\ncd.bmp\r\n", {kDamaged, "", "", ""}, {}},
        {"300-byte name", "2\r\nok.bmp\r\n" + longName + "\r\n", {"ok", "", "", ""}, {"ok.bmp"}},
        {"program file", "2\r\nupdate\r\nUserAuther.ini\r\n", {kDamaged, kDamaged, "", ""}, {}},
        {"count above the names", "7\r\nok.bmp\r\n", {"ok", "", "", ""}, {"ok.bmp"}},
        {"count not a number", "x\r\nok.bmp\r\n", {"", "", "", ""}, {}},
    };
    ASSERT_TRUE(ftp_.WriteFile(Remote("ok.bmp"), Bmp(20, 20, 1)));
    // The server does hold files under the refused names. A request that slipped through would
    // succeed and leave "from the server" on disk, where the checks below would find it.
    for (const char* n : {"update", "UserAuther.ini", "ab", "cd.bmp", "x.bmp"})
        ASSERT_TRUE(ftp_.WriteFile(Remote(n), "from the server"));
    // Local files with known content, so that any overwriting shows.
    ASSERT_TRUE(folder_.WriteFile("update", "program"));
    ASSERT_TRUE(folder_.WriteFile("UserAuther.ini", "abcdefgh"));
    const QString outside = QDir(folder_.Path()).absoluteFilePath("../x.bmp");
    for (const Case& c : cases) {
        // The log is emptied for each case, so that the requests read below belong to this list
        // only.
        ftp_.ClearLog();
        ServeList(c.list);
        Login();
        EXPECT_EQ(Captions(), c.shown) << c.what;
        // Asking for the size already sends the name to the server, so both commands count.
        QStringList asked = Asked("SIZE") + Asked("RETR");
        // The list itself is requested at every login and is no image.
        asked.removeAll(QStringLiteral("/") + Remote("WQreceive.txt"));
        // Only the part after the last slash is compared, as the log holds full paths.
        for (const QString& a : asked)
            EXPECT_TRUE(c.fetched.contains(a.section(u'/', -1))) << c.what << ": " << a.toStdString();
        EXPECT_EQ(ReadFileBytes(folder_.File("update")), QByteArray("program")) << c.what;
        EXPECT_EQ(ReadFileBytes(folder_.File("UserAuther.ini")), QByteArray("abcdefgh")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
        EXPECT_FALSE(QFileInfo::exists("/etc/x.bmp")) << c.what;
        // A failed fetch falls back on an earlier local copy, so a leftover ok.bmp could hide a
        // failure in the next case.
        QFile::remove(folder_.File("ok.bmp"));
    }
}

TEST_F(ReceivedAlbumTest, LoginRefusesAWrongCodeBeforeConnectingAndACodeWithoutAList)
{
    // Typed letters are dropped; Backspace passes.
    Mf->OpeCodeEdit->SetFocus();
    // The letters fall away and leave 12345; Backspace then makes it 1234.
    QTest::keyClicks(Mf->OpeCodeEdit, "12ab34x5");
    QTest::keyClick(Mf->OpeCodeEdit, Qt::Key_Backspace);
    EXPECT_EQ(Mf->OpeCodeEdit->Text(), "1234");
    QTest::keyClicks(Mf->OpeCodeEdit, "567");
    // The field now holds 1234567, seven digits and so one short of a full code.
    Click(Mf->OpeLoginImage);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Text, QStringLiteral("オペレーションコードを正しく入力してください。"));
    EXPECT_EQ(Dialogs().Messages()[0].Caption, Mf->DialogName);
    EXPECT_TRUE(Dialogs().Messages()[0].Topmost);
    EXPECT_EQ(Dialogs().Messages()[0].Icon, TMsgIcon::Error);
    // The refusal comes from the check of the typed code alone, before the server is involved.
    EXPECT_EQ(ftp_.CountCommand("CONNECT"), 0);
    EXPECT_TRUE(Mf->TimerFlag);

    // A pasted code with other characters is refused the same way.
    Login("1234/../");
    // "1234/../" has eight characters, so it is the characters and not the length that fail. The
    // message list is never emptied in this test, hence the rising counts.
    ASSERT_EQ(Dialogs().Messages().size(), 2u);
    EXPECT_EQ(Dialogs().Messages()[1].Text, Dialogs().Messages()[0].Text);
    EXPECT_EQ(ftp_.CountCommand("CONNECT"), 0);

    Login("87654321");
    ASSERT_EQ(Dialogs().Messages().size(), 3u);
    // Eight digits pass the first check; this other text appears because the server has no list
    // for the code.
    EXPECT_EQ(Dialogs().Messages()[2].Text, QStringLiteral("不正なオペレーションコードのためログインできません。"));
    EXPECT_FALSE(Mf->WebReceiveGetFlag);
    EXPECT_TRUE(Mf->TimerFlag);

    // Chinese texts in language 2; other languages show nothing.
    Mf->WindowsLanguage = 2;
    Login("123");
    ASSERT_EQ(Dialogs().Messages().size(), 4u);
    EXPECT_EQ(Dialogs().Messages()[3].Text, QStringLiteral("请正确输入 操作代码"));
    Mf->WindowsLanguage = 3;
    Login("123");
    // The short code is still refused in language 3, but without a text: the count stays at 4.
    EXPECT_EQ(Dialogs().Messages().size(), 4u);
}

TEST_F(ReceivedAlbumTest, AServerThatCannotBeReachedEndsTheLoginWithAMessage)
{
    // The open session is closed first, so that Login has to make a new connection to a server
    // that is gone.
    Mf->FtpDisconnect();
    ftp_.Stop();
    Login();
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Text, QStringLiteral("サーバーに接続できませんでした。"));
    EXPECT_FALSE(Mf->WebReceiveGetFlag);
    // The timer must be running again after a failed login too, or the main window would stay
    // without it.
    EXPECT_TRUE(Mf->TimerFlag);
}

TEST_F(ReceivedAlbumTest, QueryOperationTellsWhetherACodeHasAListAndClosesTheSession)
{
    // If the query followed this setting, it would find no list there and the call below would
    // return false.
    Mf->WebSimReceptPath = QStringLiteral("/elsewhere/");  // the query uses its fixed folder
    ServeList("1\r\na.bmp\r\n");
    ASSERT_TRUE(folder_.WriteFile("WQreceive.txt", "old"));
    EXPECT_TRUE(Mf->QueryOperationWebFtp(u"12345678"));
    // The query also saves the list it found over the old local one.
    EXPECT_EQ(ReadFileBytes(folder_.File("WQreceive.txt")), QByteArray("1\r\na.bmp\r\n"));
    EXPECT_FALSE(Mf->FtpConnectFlag);
    EXPECT_FALSE(Mf->IdFTP1->Connected());

    // Three ways to get false: a code the server does not know, a code whose list is empty, and a
    // code of the right length that is not made of digits.
    EXPECT_FALSE(Mf->QueryOperationWebFtp(u"11112222"));
    ASSERT_TRUE(ftp_.WriteFile(QStringLiteral("tolvexj/userid/22223333/WQreceive.txt"), QByteArray()));
    EXPECT_FALSE(Mf->QueryOperationWebFtp(u"22223333"));
    EXPECT_FALSE(Mf->QueryOperationWebFtp(u"../../x1"));
    EXPECT_FALSE(Mf->FtpConnectFlag);
    // None of the failed queries touched the list saved by the good one.
    EXPECT_EQ(ReadFileBytes(folder_.File("WQreceive.txt")), QByteArray("1\r\na.bmp\r\n"));
}

class ReceivedCdTest : public ReceivedAlbumFixture {
protected:
    // Adds the folder as the last drive of the box, selects it and calls the click handler
    // directly. The slash at the end makes it a root to which file names can be appended.
    void UseCd()
    {
        Mf->CdDriveComboBox->Add(cd_.path() + u'/');
        Mf->CdDriveComboBox->SetItemIndex(Mf->CdDriveComboBox->Count() - 1);
        Mf->CdDriveComboBoxClick(Mf->CdDriveComboBox);
    }
    bool OnCd(const QString& name, const QByteArray& bytes)
    {
        QFile f(cd_.path() + u'/' + name);
        // True only when every byte was accepted; the file is closed when f goes out of scope.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QTemporaryDir cd_;
};

TEST_F(ReceivedCdTest, AReadOnlyListIsReplacedAndAnImageMissingOnTheCdShowsTheEarlierCopy)
{
    UseCd();
    ASSERT_TRUE(OnCd("WQreceive.txt", "2\r\na.bmp\r\nb.bmp\r\n"));
    ASSERT_TRUE(OnCd("a.bmp", Bmp(20, 20, 1)));
    // b.bmp is in the CD's list but not on the CD; this local copy is what its slot has to show.
    ASSERT_TRUE(folder_.WriteFile("b.bmp", Bmp(20, 20, 2)));
    ASSERT_TRUE(folder_.WriteFile("WQreceive.txt", "old"));
    // The copy on disk is write-protected, so the new list can only arrive if the program deals
    // with that first.
    ASSERT_TRUE(FileSetReadOnly(folder_.File("WQreceive.txt"), true));
    Click(Mf->CdDisplayImage);
    EXPECT_TRUE(Mf->WebReceiveGetFlag);
    EXPECT_EQ(ReadFileBytes(folder_.File("WQreceive.txt")), QByteArray("2\r\na.bmp\r\nb.bmp\r\n"));
    // The replaced list must be writable, or the next one would meet the same obstacle.
    EXPECT_FALSE(FileIsReadOnly(folder_.File("WQreceive.txt")));
    EXPECT_EQ(Captions(), (QStringList{"a", "b", "", ""}));
    EXPECT_TRUE(Mf->TimerFlag);
    EXPECT_TRUE(Dialogs().Messages().empty());
    // Reading from the CD must not open an FTP connection.
    EXPECT_EQ(ftp_.CountCommand("CONNECT"), 0);
}

TEST_F(ReceivedCdTest, ACdWithoutAListLeavesTheSlotsAsTheyWere)
{
    ServeImages({"a.bmp"});
    // Fills the first slot and sets WebReceiveGetFlag, so that the later checks can tell a kept
    // slot from an empty one and a cleared flag from one never set.
    Login();
    ASSERT_EQ(Captions()[0], "a");
    UseCd();
    Click(Mf->CdDisplayImage);
    EXPECT_FALSE(Mf->WebReceiveGetFlag);
    EXPECT_EQ(Captions()[0], "a");
    EXPECT_TRUE(Dialogs().Messages().empty());
    // A volume that went away keeps the one chosen before.
    const QString chosen = Mf->CdDriveRoot;
    Mf->CdDriveComboBox->Add(QStringLiteral("/no/such/volume/"));
    Mf->CdDriveComboBox->SetItemIndex(Mf->CdDriveComboBox->Count() - 1);
    Mf->CdDriveComboBoxClick(Mf->CdDriveComboBox);
    // The handler ran with the missing volume selected, yet the root from UseCd is still in force.
    EXPECT_EQ(Mf->CdDriveRoot, chosen);
}

TEST_F(ReceivedAlbumTest, TheHttpAlbumShowsLocalNamesAndTheDamagedCaptionForAMissingImage)
{
    testsupport::HttpTestServer http;
    ASSERT_TRUE(http.Start());
    Mf->WebHttpAddrName = http.BaseUrl();
    // The user code is set by hand, since this path is tested without the login panel.
    StrToFixed(Mf->WebUserID, QString::fromLatin1(kCode));
    const QString base = QStringLiteral("tolvexj/userid/%1/").arg(kCode);
    // A version line, a count, then pairs of a local and a remote name. The second pair names a
    // file the server lacks.
    ASSERT_TRUE(http.WriteFile(base + "WQreceive2.txt", "1\r\n2\r\nloc1.bmp rem1.bmp\r\nloc2.bmp gone.bmp\r\n"));
    ASSERT_TRUE(http.WriteFile(base + "rem1.bmp", Bmp(20, 20, 1)));
    Mf->ListDisplayAlbumMode = true;
    // Cleared so that the check after the call proves that this call received the list.
    Mf->WebReceiveGetFlag = false;
    Mf->DisplayAlbumWebHttp();
    EXPECT_TRUE(Mf->WebReceiveGetFlag);
    EXPECT_EQ(Captions(), (QStringList{"loc1", kDamaged, "", ""}));
    EXPECT_TRUE(FileExists(folder_.File("loc1.bmp")));
    // The download is stored under the local name only, not under the one it has on the server.
    EXPECT_FALSE(FileExists(folder_.File("rem1.bmp")));
    // The two boxes run in step: ListBox2 holds the local names and ListBox the remote ones.
    EXPECT_EQ(Mf->ListBox2->Strings(1), "loc2.bmp");
    EXPECT_EQ(Mf->ListBox->Strings(1), "gone.bmp");

    // Version 0: an empty list.
    ASSERT_TRUE(http.WriteFile(base + "WQreceive2.txt", "0\r\n2\r\nloc1.bmp rem1.bmp\r\n"));
    Mf->WebReceiveGetFlag = false;
    Mf->DisplayAlbumWebHttp();
    // The count line still says 2, so it is the version 0 that keeps the entries out.
    EXPECT_EQ(Mf->ListBox->Count(), 0);
    EXPECT_EQ(Captions(), (QStringList{"", "", "", ""}));
}

TEST_F(ReceivedAlbumTest, DeletingASavedImageAsksFirstAndTakesItsCompanion)
{
    struct Case {
        const char* what;
        bool withCompanion;
        int answer;
    } cases[] = {{"yes with .PLL", true, IDYES}, {"yes alone", false, IDYES}, {"no", true, IDNO}};
    for (const Case& c : cases) {
        ASSERT_TRUE(folder_.WriteFile("s1.jpg", "image"));
        if (c.withCompanion) { ASSERT_TRUE(folder_.WriteFile("s1.PLL", "companion")); }
        // A companion of some other image, which must survive each round; it shows that only the
        // one with the same base name goes.
        ASSERT_TRUE(folder_.WriteFile("keep.PLL", "other"));
        Mf->NowMode = 102;
        Mf->ListBox->Clear();
        Mf->ListBox->Add("s0.jpg");
        Mf->ListBox->Add("s1.jpg");
        // An index into ListBox, counted from 0, so 1 stands for s1.jpg.
        Mf->SelectImageNumber = 1;
        const std::size_t before = Dialogs().Messages().size();
        // Queued before the click, because the question is asked and answered within it.
        Dialogs().QueueAnswer(c.answer);
        Mf->FileDeleteBtn->Show();
        Click(Mf->FileDeleteBtn);
        ASSERT_EQ(Dialogs().Messages().size(), before + 1) << c.what;
        const auto& m = Dialogs().Messages().back();
        EXPECT_EQ(m.Text, QStringLiteral("s1.jpg を削除しますか？")) << c.what;
        EXPECT_EQ(m.Caption, QStringLiteral("一覧画像削除")) << c.what;
        EXPECT_TRUE(m.Topmost);
        const bool yes = c.answer == IDYES;
        EXPECT_EQ(FileExists(folder_.File("s1.jpg")), !yes) << c.what;
        EXPECT_FALSE(yes && FileExists(folder_.File("s1.PLL"))) << c.what;
        // The companion is left only where there was one and the answer was no; in the round
        // without one, nothing may be created.
        EXPECT_EQ(FileExists(folder_.File("s1.PLL")), c.withCompanion && !yes) << c.what;
        EXPECT_TRUE(FileExists(folder_.File("keep.PLL")));
        // After a deletion the index would point at a file that is gone, so it goes back to -1;
        // after a no the choice stays.
        EXPECT_EQ(Mf->SelectImageNumber, yes ? -1 : 1) << c.what;
        EXPECT_TRUE(Mf->TimerFlag);
        // The round answered with no leaves the companion behind, so it is removed to keep the
        // rounds independent.
        QFile::remove(folder_.File("s1.PLL"));
    }
    // Nothing chosen: no question.
    Mf->SelectImageNumber = -1;
    const std::size_t before = Dialogs().Messages().size();
    Click(Mf->FileDeleteBtn);
    EXPECT_EQ(Dialogs().Messages().size(), before);
}

}  // namespace
