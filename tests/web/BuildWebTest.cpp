/*
 * Drives the catalogue form TBuildWebForm from index and login to thumbnails, downloads and folder
 * clean-up, against loopback HTTP and FTP servers and a temporary program folder. The fixture and
 * ServeCatalogue write the folder and the server address into the shared Mf, so both must run
 * before Connect. Connect fetches the index, which fills the three combo boxes. SearchBtnClick
 * then reads the selected series into the album cells, and AlbumClick picks the cells that
 * DownLoadBtnClick fetches. Dialogs are recorded, so a test compares their texts and queues an
 * answer before the click that asks.
 */
#include "web/BuildWeb.h"

#include "files/TextureDirectory.h"
#include "mainwindow/Main.h"
#include "web/WebState.h"

#include "platform/AnsiCodec.h"
#include "platform/Jpeg.h"
#include "platform/Language.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using testsupport::FtpTestServer;
using testsupport::HttpTestServer;
using testsupport::ReadFileBytes;

namespace {

// The catalogue's index, item lists and records are code page 932 text, in which the Japanese
// characters used here take two bytes.
QByteArray Cp932(const QString& text) { return AnsiEncode(text, CodePage::CP932); }

// A JPEG of w x h in one colour.
QByteArray MakeJpeg(int w, int h, std::uint8_t blue = 40)
{
    // A pixel is three bytes in the order blue, green, red. Row offsets are counted by the stride,
    // because a row may be longer than w * 3 bytes.
    const int stride = BgrRowStride(w);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bits[y * stride + x * 3] = blue;
            bits[y * stride + x * 3 + 1] = 120;
            // Red stays at 200 so that the album tests can tell a plain picture from a marked one,
            // whose red rises above 250.
            bits[y * stride + x * 3 + 2] = 200;
        }
    QByteArray out;
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(JpegEncode(bits.data(), w, h, stride, out));
    return out;
}

// Every path below root, relative, with a mark for folders.
QSet<QString> Walk(const QString& root)
{
    QSet<QString> paths;
    // Hidden and system entries are included, so that a stray dot file also shows up when two
    // walks are compared.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The trailing slash keeps a folder and a file of the same name apart, and callers filter
        // on it when they drop the texture folder.
        paths.insert(QDir(root).relativeFilePath(it.filePath()) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString()));
    }
    return paths;
}

// Gives each test a temporary program folder, short network timeouts and helpers that fill a
// catalogue server.
class BuildWebTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timeouts are a process-wide default, so they are saved here and put back in
        // TearDown; otherwise the short values would leak into other tests.
        saved_ = net::DefaultTimeouts();
        net::SetDefaultTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->WebTexturePath = QStringLiteral("/tolvexj/texture/");
    }
    void TearDown() override
    {
        // A login may have left an FTP connection open; it is ended here so that it does not carry
        // over into the next test.
        Mf->FtpDisconnect();
        net::SetDefaultTimeouts(saved_);
    }
    // Uses the Japanese folder name directly. The test that switches languages builds its root
    // from TextureRootName instead.
    QString Texture(const QString& relative) const { return folder_.File(QStringLiteral("テクスチャ/") + relative); }

    // Serves a catalogue: the index and the series "外壁/メーカーA/シリーズ1"
    // (web folders gaiheki/makera/s1) with the given item lines.
    void ServeCatalogue(HttpTestServer& server, const QStringList& items, const QString& index = QString())
    {
        // The first line is a header. The number of leading spaces gives the level: none for a
        // category, one for a maker, two for a series. Each line pairs the shown name with its web
        // folder, so シリーズ1 is fetched from gaiheki/makera/s1.
        const QString idx = index.isEmpty() ? QStringLiteral("header\r\n外壁,gaiheki\r\n メーカーA,makera\r\n"
                                                             "  シリーズ1,s1\r\n  シリーズ2,s2\r\n屋根,yane\r\n")
                                            : index;
        ASSERT_TRUE(server.WriteFile(QStringLiteral("tolvexj/texture/WQnet2.txt"), Cp932(idx)));
        QString sum = QStringLiteral("header\r\n");
        for (const QString& line : items) sum += line + QStringLiteral("\r\n");
        // The item list stays under gaiheki/makera/s1 whatever the index says, so an index passed
        // in has to use these web folders to reach the items.
        ASSERT_TRUE(server.WriteFile(QStringLiteral("tolvexj/texture/gaiheki/makera/s1/WQsum2.txt"), Cp932(sum)));
        Mf->WebHttpAddrName = server.BaseUrl();
    }
    void ServeItem(HttpTestServer& server, const QString& web, const QByteArray& thumb, const QString& mark)
    {
        const QString dir = QStringLiteral("tolvexj/texture/gaiheki/makera/s1/");
        // An empty thumb leaves the .jpw file off the server, which is how a test gets an item
        // whose thumbnail cannot be fetched.
        if (!thumb.isEmpty()) { ASSERT_TRUE(server.WriteFile(dir + web + QStringLiteral(".jpw"), thumb)); }
        ASSERT_TRUE(server.WriteFile(dir + web + QStringLiteral(".QS2"),
                                     Cp932(QStringLiteral("1\n2\n3\n4\n") + mark + QStringLiteral("\n情報\n"))));
        // The body names its own web file, so a download test can tell which file ended up under a
        // local name.
        ASSERT_TRUE(server.WriteFile(dir + web + QStringLiteral(".jpg"), "texture of " + web.toLatin1()));
    }
    // An opened form logged in past the service (the index downloaded).
    void Connect(TBuildWebForm& form)
    {
        // Goes straight to the index download without the code check of LoginBtnClick, so the
        // tests that use this helper start no FTP server.
        form.FormShow(&form);
        ASSERT_TRUE(form.InitialServer());
    }
    int VisibleCells(const TBuildWebForm& form) const
    {
        int n = 0;
        for (TPanel* p : form.AlbumPanel) n += p->Visible();
        return n;
    }

    // Declared before scope_, so the folder is created first and is still there while scope_ is
    // destroyed.
    testsupport::TempProgramFolder folder_;
    testsupport::MainFormScope scope_;

private:
    net::NetTimeouts saved_;
};

// The two checks differ. A name becomes a local folder or file, so separators, a colon and the
// whole names . and .. are refused, while a..b passes. A web field becomes part of an address, so
// slashes and a colon pass, but two dots in a row are refused even inside a name. A carriage
// return fails both.
TEST(BuildWebNames, PlainNamesAndAddressFields)
{
    struct Case {
        const char* name;
        bool plain;
        bool field;
    } cases[] = {
        {"シリーズ1", true, true}, {"..", false, false}, {".", false, true},   {"a/b", false, true},
        {"C:", false, true},       {"x\\y", false, true}, {"a..b", true, false}, {"a\rb", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CatalogueNameUsable(QString::fromUtf8(c.name)), c.plain);
        EXPECT_EQ(CatalogueWebFieldUsable(QString::fromUtf8(c.name)), c.field);
    }
    EXPECT_FALSE(CatalogueNameUsable(QString(128, QChar(0x3042))));  // 256 bytes
    // At two bytes a character, 127 characters make 254 bytes and pass, so the limit lies just
    // below the 256 bytes refused above.
    EXPECT_TRUE(CatalogueNameUsable(QString(127, QChar(0x3042))));
}

TEST(BuildWebAlbumMath, ThumbnailFitRecordCutAndMarkBlend)
{
    // The longer side is scaled to 128 and the shorter one centred in a 128-pixel square. A
    // picture of 96 x 128 leaves (128 - 96) / 2 = 16 on the left, and one of 128 x 64 leaves 32
    // above. A 50 x 50 picture is enlarged to the full square without a margin.
    const TThumbFit tall = FitThumbnail(96, 128);
    EXPECT_EQ(tall.Width, 96);
    EXPECT_EQ(tall.Left, 16);
    EXPECT_EQ(tall.Height, 128);
    const TThumbFit wide = FitThumbnail(128, 64);
    EXPECT_EQ(wide.Height, 64);
    EXPECT_EQ(wide.Top, 32);
    EXPECT_EQ(wide.Width, 128);
    const TThumbFit square = FitThumbnail(50, 50);
    EXPECT_EQ(square.Width, 128);
    EXPECT_EQ(square.Left, 0);

    // Line 5 is 19 single bytes then a double-byte character: the cut at
    // byte 20 leaves its lead byte, which is not a character of its own.
    QString mark, info;
    ReadCatalogueRecord(Cp932(QStringLiteral("a\nb\nc\nd\n1234567890123456789あい\nshort\n")), mark, info);
    EXPECT_TRUE(mark.startsWith(QStringLiteral("1234567890123456789")));
    EXPECT_FALSE(mark.contains(QStringLiteral("あ")));
    // The lone lead byte may decode to a replacement character or to nothing, so the test allows
    // 19 or 20 characters.
    EXPECT_LE(mark.size(), 20);
    EXPECT_EQ(info, QStringLiteral("short"));
    // mark and info still hold the texts of the call above, so this also shows that a record with
    // too few lines clears both.
    ReadCatalogueRecord("1\n2\n", mark, info);
    EXPECT_TRUE(mark.isEmpty() && info.isEmpty());

    // The blend on the pixel (R, G, B) = (100, 200, 50).
    struct Blend {
        // The grey value a of the mark is the weight: each channel keeps (256 - a) / 256 of itself
        // and red gains (a + 1) * 255 / 256, rounded down at the end. With a = 128 red is (12800 +
        // 32895) / 256 = 178, green 100 and blue 25. With a = 0 red is (25600 + 255) / 256 = 100,
        // so the pixel stays as it was.
        int a, r, g, b;
    } blends[] = {{0, 100, 200, 50}, {128, (100 * 128 + 129 * 255) / 256, 100, 25}, {255, (100 + 256 * 255) / 256, 0, 0}};
    for (const Blend& c : blends) {
        SCOPED_TRACE(c.a);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(qRgb(100, 200, 50));
        QImage markImage(2, 2, QImage::Format_RGB32);
        markImage.fill(qRgb(c.a, c.a, c.a));
        BlendCatalogueMark(picture, markImage, 3, 3);  // clipped to one pixel
        EXPECT_EQ(picture.pixel(3, 3), qRgb(c.r, c.g, c.b));
        // The neighbour just outside the mark must keep its colour, which shows that the blend
        // starts at the given position.
        EXPECT_EQ(picture.pixel(2, 2), qRgb(100, 200, 50));
    }
    const QImage drawn = CatalogueMarkPicture(80);
    EXPECT_EQ(drawn.size(), QSize(80, 80));
    // A value of 0 is the weight that changes nothing, so the corners of the drawn mark leave the
    // picture visible.
    EXPECT_EQ(qRed(drawn.pixel(0, 0)), 0);
}

TEST_F(BuildWebTest, IndexLevelsPreselectionAndChanges)
{
    const QString longFolder = QString(300, u'L');
    // nowPage is the text to preselect. makers holds what is expected for the selected category
    // and series what is expected for its first maker, not the contents of the whole index.
    struct Case {
        const char* what;
        QString index;
        QString nowPage;
        QStringList categories, makers, series;
        int category;
    } cases[] = {
        {"three levels, first category",
         QStringLiteral("h\n外壁,g\n A社,a\n  S1,s1\n  S2,s2\n B社,b\n  S3,s3\n屋根,y\n C社,c\n  S4,s4\n"), QString(),
         {QStringLiteral("外壁"), QStringLiteral("屋根")}, {QStringLiteral("A社"), QStringLiteral("B社")},
         {QStringLiteral("S1"), QStringLiteral("S2")}, 0},
        {"preselection by a whole line without a comma",
         QStringLiteral("h\n外壁,g\n A社,a\n  S1,s1\n屋根\n C社,c\n  S4,s4\n"), QStringLiteral("屋根"),
         {QStringLiteral("外壁"), QStringLiteral("屋根")}, {QStringLiteral("C社")}, {QStringLiteral("S4")}, 1},
        {"a comma defeats the preselection", QStringLiteral("h\n外壁,g\n A社,a\n屋根,y\n C社,c\n"),
         QStringLiteral("屋根"), {QStringLiteral("外壁"), QStringLiteral("屋根")}, {QStringLiteral("A社")}, {}, 0},
        {"empty line is an empty category; orphans ignored",
         QStringLiteral("h\n A社,a\n  S0,s0\n\n B社,b\n外壁,g\n  S9,s9\n C社,c\n  S1,s1\n"), QString(),
         {QString(), QStringLiteral("外壁")}, {QStringLiteral("B社")}, {}, 0},
        {"a 300-byte line is one node", QStringLiteral("h\n外壁,") + longFolder + QStringLiteral("\n A社,a\n"), QString(),
         {QStringLiteral("外壁")}, {QStringLiteral("A社")}, {}, 0},
        {"hostile names left out",
         QStringLiteral("h\n..,x\n A社,a\na/b,x\nC:,x\nx\\y,x\n外壁,..\n屋根,y\n ..,m\n  S,s\n D社,d\n  S5,s5\n"),
         QString(), {QStringLiteral("屋根")}, {QStringLiteral("D社")}, {QStringLiteral("S5")}, 0},
    };
    // A refused line takes the lines below it along. In the last case A社 goes with the category
    // named .. and S goes with the maker named .. so 屋根 starts at D社.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBuildWebForm form(nullptr);
        const QString path = Texture(QStringLiteral("WQnet2.txt"));
        // The cases are written with bare line feeds and stored here with CR LF, the line ending
        // that ServeCatalogue uses too.
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/WQnet2.txt"), Cp932(c.index).replace("\n", "\r\n")));
        // The preselection is compared with the whole index line. 屋根 finds the line 屋根 and selects
        // index 1, but it does not find 屋根,y, and then the first category stays selected.
        form.NowPageDirectory = c.nowPage;
        ASSERT_TRUE(form.GetWQFile(path, -1));
        QStringList categories, makers, series;
        for (int i = 0; i < form.SimNameComboBox->Count(); ++i) categories << form.SimNameComboBox->Strings(i);
        for (int i = 0; i < form.MakerComboBox->Count(); ++i) makers << form.MakerComboBox->Strings(i);
        for (int i = 0; i < form.SeriesComboBox->Count(); ++i) series << form.SeriesComboBox->Strings(i);
        EXPECT_EQ(categories, c.categories);
        EXPECT_EQ(makers, c.makers);
        EXPECT_EQ(series, c.series);
        EXPECT_EQ(form.SimNameComboBox->ItemIndex(), c.category);
        // A filled box selects its first entry and an empty one has the index -1, so code that
        // reads the selection must expect -1.
        EXPECT_EQ(form.MakerComboBox->ItemIndex(), c.makers.isEmpty() ? -1 : 0);
        EXPECT_EQ(form.SeriesComboBox->ItemIndex(), c.series.isEmpty() ? -1 : 0);
        // This list holds the web folders in the order of the combo box. Both must have the same
        // length, or a selected name would be paired with another entry's folder.
        EXPECT_EQ(form.SimNameListBox.size(), categories.size());
        // The second field comes through whole, so neither the line nor the folder name is cut at
        // a fixed buffer length.
        if (c.index.contains(longFolder)) { EXPECT_EQ(form.SimNameListBox.value(0), longFolder); }
    }

    // The three changes on the first index.
    TBuildWebForm form(nullptr);
    // Stored with bare line feeds this time, so both line endings are read in this test.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/WQnet2.txt"), Cp932(cases[0].index)));
    form.IndexFileName = Texture(QStringLiteral("WQnet2.txt"));
    ASSERT_TRUE(form.GetWQFile(form.IndexFileName, -1));
    form.MakerComboBox->SetItemIndex(1);  // B社
    // A change resets the levels below it and keeps those above. A new maker selects its own first
    // series, a new category its first maker and that maker's first series, and a new series
    // leaves the other two boxes alone.
    form.MakerComboBoxChange(nullptr);
    EXPECT_EQ(form.MakerComboBox->Text(), QStringLiteral("B社"));
    EXPECT_EQ(form.SeriesComboBox->Text(), QStringLiteral("S3"));
    form.SimNameComboBox->SetItemIndex(1);  // 屋根
    form.SimNameComboBoxChange(nullptr);
    EXPECT_EQ(form.MakerComboBox->Text(), QStringLiteral("C社"));
    EXPECT_EQ(form.SeriesComboBox->Text(), QStringLiteral("S4"));
    EXPECT_EQ(form.SeriesListBox, QStringList{QStringLiteral("s4")});
    form.SimNameComboBox->SetItemIndex(0);
    form.SimNameComboBoxChange(nullptr);
    form.SeriesComboBox->SetItemIndex(1);  // S2
    form.SeriesComboBoxChange(nullptr);
    EXPECT_EQ(form.SimNameComboBox->Text(), QStringLiteral("外壁"));
    EXPECT_EQ(form.MakerComboBox->Text(), QStringLiteral("A社"));
    EXPECT_EQ(form.SeriesComboBox->Text(), QStringLiteral("S2"));
    EXPECT_FALSE(form.GetWQFile(Texture(QStringLiteral("missing.txt")), -1));
}

TEST_F(BuildWebTest, LoginMemoryFile)
{
    TBuildWebForm form(nullptr);
    char16_t buffer[128] = {};
    // Without a file the read reports false, which is the state before a first login.
    EXPECT_FALSE(form.BuildWebFileRead(buffer));
    ASSERT_TRUE(form.BuildWebFileWrite(QStringLiteral("12345678")));
    // The first line is a flag and the second the operation code, both ended by CR LF.
    EXPECT_EQ(ReadFileBytes(BuildWebIniPath()), QByteArray("1\r\n12345678\r\n"));
    // QFileInfo reports the owner's rights a second time as those of the current user, hence four
    // flags for a file that only its owner can read and write.
    EXPECT_EQ(QFileInfo(BuildWebIniPath()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_TRUE(form.BuildWebFileRead(buffer));
    EXPECT_EQ(FixedToStr(buffer), QStringLiteral("12345678"));

    struct Case {
        QByteArray content;
        bool read;
        QString code;
    } cases[] = {
        {"1\r\n87654321", true, QStringLiteral("8765432")},  // no final line feed: one character lost
        {"x\n12345678\n", false, QString()},
        {"0\n12345678\n", false, QString()},
        {"\n", false, QString()},
        {"1\nabc\n", true, QStringLiteral("abc")},
    };
    // The code is read only when the first line is 1. With x, 0 or an empty first line the call
    // returns false and the buffer stays empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.constData());
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("BuildWeb.ini"), c.content));
        char16_t read[128] = {};
        EXPECT_EQ(form.BuildWebFileRead(read), c.read);
        EXPECT_EQ(FixedToStr(read), c.code);
    }
    // A stored code of any content is put into the field unchanged.
    form.FormShow(&form);
    // The file on disk is still the one of the last case, so a new case added at the end changes
    // the text expected here.
    EXPECT_EQ(form.UserNameEdit->Text(), QStringLiteral("abc"));
}

TEST_F(BuildWebTest, KeyFilterAndRefusedLogins)
{
    // The servers are set: the form opens without a word.
    Mf->WebHttpAddrName = QStringLiteral("http://127.0.0.1:1");
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.Start());
    // The form takes its FTP server from the stored settings, so they have to be written before
    // FormShow.
    TServiceSettings s;
    s.SceneFtpServer = ftp.BaseUrl();
    s.SceneFtpUser = ftp.User();
    s.SceneFtpPassword = ftp.Password();
    ASSERT_TRUE(WriteServiceSettings(s));
    TBuildWebForm form(nullptr);
    form.FormShow(&form);
    // Control codes pass as well as digits, and a key that passes keeps its value.
    for (char16_t c : {u'0', u'9', char16_t(8), char16_t(3), char16_t(22), char16_t(24)}) {
        QChar key(c);
        form.UserNameEditKeyPress(nullptr, key);
        EXPECT_EQ(key, QChar(c));
    }
    // The filter refuses a key by setting it to the null character. The carriage return is refused
    // along with letters, the space and Japanese characters.
    for (char16_t c : {u'a', u'Z', u' ', u'あ', char16_t(13)}) {
        QChar key(c);
        form.UserNameEditKeyPress(nullptr, key);
        EXPECT_TRUE(key.isNull());
    }
    // Typed into the field: a refused key is said so below it, the next
    // digit takes the hint away again.
    form.UserNameEdit->SetText(QString());
    // Real key events are used here because the hint depends on the filter being run by the field
    // itself, not on a direct call of the handler.
    QTest::keyClicks(form.UserNameEdit, QStringLiteral("1"));
    EXPECT_FALSE(form.UserNameHint->Visible());
    QTest::keyClicks(form.UserNameEdit, QStringLiteral("2a"));
    EXPECT_EQ(form.UserNameEdit->Text(), QStringLiteral("12"));
    EXPECT_TRUE(form.UserNameHint->Visible());
    EXPECT_EQ(form.UserNameHint->Caption(), QStringLiteral("半角数字で入力してください"));
    QTest::keyClicks(form.UserNameEdit, QStringLiteral("3"));
    EXPECT_EQ(form.UserNameEdit->Text(), QStringLiteral("123"));
    EXPECT_FALSE(form.UserNameHint->Visible());
    EXPECT_TRUE(testsupport::Dialogs().Messages().empty());
    // Too short, not sendable, or refused by the service: the error, nothing else.
    for (const char* code : {"1234567", "1234/678", "99999999"}) {
        SCOPED_TRACE(code);
        const std::size_t before = testsupport::Dialogs().Messages().size();
        // SetText puts the text in without key events, so a slash gets past the key filter and has
        // to be caught by the login.
        form.UserNameEdit->SetText(QString::fromLatin1(code));
        form.LoginBtnClick(nullptr);
        // Messages pile up over the cases, so the count is compared with the one taken just before
        // the click.
        ASSERT_EQ(testsupport::Dialogs().Messages().size(), before + 1);
        const auto& m = testsupport::Dialogs().Messages().back();
        EXPECT_EQ(m.Text, QStringLiteral("不正なオペレーションコードのためログインできません。"));
        EXPECT_EQ(m.Caption, QStringLiteral("建材Ｗｅｂ"));
        EXPECT_FALSE(form.ServerModeGroupBox->Visible());
        EXPECT_EQ(form.UserNameEdit->Text(), QString::fromLatin1(code));
    }
    EXPECT_FALSE(QFileInfo::exists(BuildWebIniPath()));
    // The two refused before the service never reached it.
    EXPECT_EQ(ftp.CountCommand(QStringLiteral("USER")), 1);
}

// With a server missing from the settings no code can be checked: the form
// says so when it opens, and the login says which values to write instead
// of calling the code wrong.
TEST_F(BuildWebTest, WithoutServersTheLoginSaysWhichSettingsToWrite)
{
    const struct {
        const char* what;
        bool catalogue;
        bool ftp;
        QStringList named;
        QStringList notNamed;
    } cases[] = {
        {"nothing set", false, false, {"WebCatalogueServer=", "WebSceneFtpServer="}, {}},
        {"no catalogue server", false, true, {"WebCatalogueServer="}, {"WebSceneFtpServer="}},
        {"no scene server", true, false, {"WebSceneFtpServer="}, {"WebCatalogueServer="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mf->WebHttpAddrName = c.catalogue ? QStringLiteral("http://127.0.0.1:1") : QString();
        TServiceSettings s;
        // Only the address is set, while user and password keep their defaults. That is enough for
        // the message not to name the scene server.
        if (c.ftp) s.SceneFtpServer = QStringLiteral("ftp://127.0.0.1:1");
        ASSERT_TRUE(WriteServiceSettings(s));
        TBuildWebForm form(nullptr);
        // Said on opening, and again at the login.
        const std::size_t opened = testsupport::Dialogs().Messages().size();
        form.FormShow(&form);
        // The opening message may come only after FormShow has returned, so it is waited for,
        // while the login's message is counted right after the click.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::Dialogs().Messages().size() == opened + 1; }));
        const QString atOpening = testsupport::Dialogs().Messages().back().Text;
        EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：未接続"));
        form.UserNameEdit->SetText(QStringLiteral("12345678"));
        const std::size_t before = testsupport::Dialogs().Messages().size();
        form.LoginBtnClick(nullptr);
        ASSERT_EQ(testsupport::Dialogs().Messages().size(), before + 1);
        const auto& m = testsupport::Dialogs().Messages().back();
        // Both places must give the same text, so a user who closes the first message can get it
        // back by trying to log in.
        EXPECT_EQ(m.Text, atOpening);
        EXPECT_EQ(m.Caption, QStringLiteral("建材Ｗｅｂ"));
        EXPECT_TRUE(m.Text.startsWith(QStringLiteral("建材Ｗｅｂのサーバーが設定されていません。"))) << m.Text.toStdString();
        EXPECT_TRUE(m.Text.contains(RegistryFilePath()));
        EXPECT_TRUE(m.Text.contains(QStringLiteral("[Software]")));
        for (const QString& value : c.named)
            EXPECT_TRUE(m.Text.contains(QStringLiteral("Brevant\\TolvexJ\\Infomation\\") + value)) << value.toStdString();
        for (const QString& value : c.notNamed) EXPECT_FALSE(m.Text.contains(value)) << value.toStdString();
        EXPECT_FALSE(form.ServerModeGroupBox->Visible());
        EXPECT_FALSE(QFileInfo::exists(BuildWebIniPath()));
    }
}

// The catalogue's index and series land in the texture folder the running
// language reads ("texture/" outside Japan and China).
TEST_F(BuildWebTest, TheCatalogueLandsInTheTextureFolderOfTheRunningLanguage)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {});
    for (const char* locale : {"C.UTF-8", "ja_JP.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Set before the form is built, so that the form works with this language from the start.
        Mf->WindowsLanguage = LanguageFromLocaleName(QString::fromLatin1(locale));
        const QString root = folder_.File(TextureRootName(Mf->WindowsLanguage));
        EXPECT_EQ(root, folder_.File(Mf->WindowsLanguage == 1 ? QStringLiteral("texture/") : QStringLiteral("テクスチャ/")));
        TBuildWebForm form(nullptr);
        Connect(form);
        EXPECT_EQ(form.IndexFileName, root + QStringLiteral("WQnet2.txt"));
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("WQnet2.txt")));
        EXPECT_EQ(form.TextureRoot(), root);
        QString local, web;
        // Asks for the folders of the selected series: local is where its files are stored and web
        // is its counterpart on the server.
        ASSERT_TRUE(form.SeriesFolders(local, web));
        EXPECT_TRUE(local.startsWith(root)) << local.toStdString();
        // Removes what this locale stored, so that the next pass starts without a folder left by
        // this one.
        QDir(root).removeRecursively();
    }
}

TEST_F(BuildWebTest, LoginShowsTheSelectionAndStoresTheCode)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {});
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.Start());
    // This file lies in a folder named after the code. The server of the refused-login test has no
    // such folder, and there a code of eight digits is turned down.
    ASSERT_TRUE(ftp.WriteFile(QStringLiteral("tolvexj/userid/12345678/WQreceive.txt"), "1\n"));
    TServiceSettings s;
    s.SceneFtpServer = ftp.BaseUrl();
    s.SceneFtpUser = ftp.User();
    s.SceneFtpPassword = ftp.Password();
    ASSERT_TRUE(WriteServiceSettings(s));

    TBuildWebForm form(nullptr);
    form.FormShow(&form);
    form.UserNameEdit->SetText(QStringLiteral("12345678"));
    form.LoginBtnClick(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：接続"));
    EXPECT_TRUE(form.ServerModeGroupBox->Visible());
    // After the login the selection box is placed below the user box, which keeps a height of 80
    // and shows the code as a label.
    EXPECT_EQ(form.ServerModeGroupBox->Top(), 96);
    EXPECT_EQ(form.UserGroupBox->Height(), 80);
    EXPECT_FALSE(form.LoginBtn->Visible());
    EXPECT_EQ(form.UserLabel->Caption(), QStringLiteral("12345678"));
    EXPECT_EQ(form.SeriesComboBox->Text(), QStringLiteral("シリーズ1"));
    EXPECT_EQ(ReadFileBytes(BuildWebIniPath()), QByteArray("1\r\n12345678\r\n"));

    // An index that cannot be fetched: not connected, the code still stored.
    Mf->WebHttpAddrName = http.BaseUrl() + QStringLiteral("/nothing-here");
    TBuildWebForm again(nullptr);
    again.FormShow(&again);
    again.UserNameEdit->SetText(QStringLiteral("12345678"));
    // The first login has already written this file. It is removed so that finding it at the end
    // proves that the second login stored the code.
    QFile::remove(BuildWebIniPath());
    again.LoginBtnClick(nullptr);
    EXPECT_EQ(again.Caption(), QStringLiteral("建材Ｗｅｂ：未接続"));
    EXPECT_FALSE(again.ServerModeGroupBox->Visible());
    EXPECT_TRUE(QFileInfo::exists(BuildWebIniPath()));
}

TEST_F(BuildWebTest, PageControls)
{
    TBuildWebForm form(nullptr);
    form.FormShow(&form);
    for (int i = 0; i < 149; ++i) form.FileNameListBox << QString::number(i);
    // The page count is set by hand, because only the display is under test. It fits the list: 149
    // items at 12 to a page fill 12 pages and start a 13th.
    form.AlbumTotalPage = 13;
    struct Case {
        int page, first;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {12, 4}};
    // AlbumPage counts from 0 and the captions from 1. The ten buttons keep the current page in
    // fifth place where they can: page 6 has the caption 7, so the row starts at 3. It never
    // starts above 4, so that it ends at 13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        form.AlbumPage = c.page;
        form.DisplayPageControl();
        for (int j = 0; j < 10; ++j) {
            EXPECT_TRUE(form.PageSpeedBtn[j]->Visible());
            EXPECT_EQ(form.PageSpeedBtn[j]->Caption(), QString::number(c.first + j));
            EXPECT_EQ(form.PageSpeedBtn[j]->Left(), j * 16);
            EXPECT_EQ(form.PageSpeedBtn[j]->font().bold(), c.first + j == c.page + 1);
        }
        // The step buttons are off at the two ends: at page 0 there is none before, and at page
        // 12, the last of 13, none after.
        EXPECT_EQ(form.PageBeforeBtn->Enabled(), c.page > 0);
        EXPECT_EQ(form.PageNextBtn->Enabled(), c.page < 12);
    }
    form.AlbumPage = 0;
    form.DisplayPageControl();
    EXPECT_EQ(form.PageIndexLabel->Caption(), QStringLiteral("全149件（1 / 13ページ）"));
    form.FileNameListBox = form.FileNameListBox.mid(0, 50);
    form.AlbumTotalPage = 5;
    form.DisplayPageControl();
    // Ten buttons of 16 pixels fill 160. Five of them take 80, so the row is centred by starting
    // at (160 - 80) / 2 = 40.
    EXPECT_EQ(form.PageSpeedBtn[0]->Left(), 40);
    EXPECT_FALSE(form.PageSpeedBtn[5]->Visible());
}

TEST_F(BuildWebTest, AlbumPageWithGapsMarksAndLists)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    // An item line holds the local name, the thumbnail file and the texture file. The last two
    // lines are refused, one for its name and one for its web field, so the total below is 4 and
    // not 6.
    ServeCatalogue(http, {QStringLiteral("item0,w0.jpw,w0.jpg"), QStringLiteral("item1,w1.jpw,w1.jpg"),
                          QStringLiteral("item2,w2.jpw,w2.jpg"), QStringLiteral("item3,w3.jpw,w3.jpg"),
                          QStringLiteral("../../x,w4.jpw,w4.jpg"), QStringLiteral("item5,../w5.jpw,w5.jpg")});
    ServeItem(http, QStringLiteral("w0"), MakeJpeg(96, 128), QStringLiteral("品番0"));
    ServeItem(http, QStringLiteral("w1"), {}, QStringLiteral("品番1"));  // thumbnail missing
    ServeItem(http, QStringLiteral("w2"), "not a jpeg at all", QStringLiteral("品番2"));
    ServeItem(http, QStringLiteral("w3"), MakeJpeg(128, 64), QStringLiteral("品番3"));
    // The texture of item3 is present; one named like item0 in another case is not.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/外壁/メーカーA/シリーズ1/item3.jpg"), "old"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/外壁/メーカーA/シリーズ1/ITEM0.jpg"), "other"));

    TBuildWebForm form(nullptr);
    Connect(form);
    form.SearchBtnClick(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：接続 ファイル総数=4"));
    EXPECT_EQ(form.FileNameListBox,
              (QStringList{QStringLiteral("item0"), QStringLiteral("item1"), QStringLiteral("item2"),
                           QStringLiteral("item3")}));
    // item1 (no thumbnail) and item2 (undecodable) leave no cell; item3 takes cell 1.
    EXPECT_EQ(VisibleCells(form), 2);
    EXPECT_EQ(form.AlbumLabel[0]->Caption(), QStringLiteral("品番0"));
    EXPECT_EQ(form.AlbumLabel[1]->Caption(), QStringLiteral("品番3"));
    EXPECT_EQ(form.AlbumLSize[1]->Caption(), QStringLiteral("情報"));
    const QImage& tall = form.AlbumImage[0]->Picture()->Bitmap()->Image();
    const QImage& wide = form.AlbumImage[1]->Picture()->Bitmap()->Image();
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    // The square around a picture is filled with the button face colour. The tall picture starts
    // at x = 16, so 10 is background and 20 is picture; the wide one starts at y = 32.
    EXPECT_EQ(tall.pixel(10, 100), face);    // left of the 96-wide picture
    EXPECT_NE(tall.pixel(20, 100), face);
    EXPECT_EQ(wide.pixel(120, 20), face);    // above the 64-high picture
    EXPECT_NE(wide.pixel(120, 40), face);
    // The mark turns the middle red on item3 only.
    EXPECT_GT(qRed(wide.pixel(64, 30)), 250);
    EXPECT_LT(qRed(tall.pixel(64, 30)), 250);
    EXPECT_EQ(form.PageIndexLabel->Caption(), QStringLiteral("全4件（1 / 1ページ）"));
    // The hostile items asked for nothing.
    for (const QString& p : http.Paths()) EXPECT_FALSE(p.contains(QStringLiteral("w4")) || p.contains(QStringLiteral("w5")));

    // List mode: 48 cells, no thumbnails fetched.
    http.ClearLog();
    // Changing the check box rebuilds the page by itself, without another search. The log has just
    // been cleared, so only the requests of this rebuild are looked at.
    form.ThumbnailCheckBox->SetChecked(false);
    EXPECT_EQ(form.AlbumDispMax, 48);
    // item1 and item2 had no cell for want of a usable thumbnail. The list needs none, so all four
    // items are shown.
    EXPECT_EQ(VisibleCells(form), 4);
    EXPECT_EQ(form.AlbumPanel[3]->Height(), 42);
    for (const QString& p : http.Paths()) EXPECT_FALSE(p.endsWith(QStringLiteral(".jpw")));
}

TEST_F(BuildWebTest, EmptySeriesAndEmptyBoxes)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {});
    TBuildWebForm form(nullptr);
    Connect(form);
    form.SearchBtnClick(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：接続 ファイル総数=0"));
    // A series without items still counts as one page, so the row shows a single 1 and both step
    // buttons are off.
    EXPECT_EQ(form.AlbumTotalPage, 1);
    EXPECT_TRUE(form.PageSpeedBtn[0]->Visible());
    EXPECT_EQ(form.PageSpeedBtn[0]->Caption(), QStringLiteral("1"));
    EXPECT_FALSE(form.PageSpeedBtn[1]->Visible());
    EXPECT_FALSE(form.PageBeforeBtn->Enabled());
    EXPECT_FALSE(form.PageNextBtn->Enabled());

    // 屋根 has no maker: nothing is shown and nothing is asked for.
    form.SimNameComboBox->SetItemIndex(1);
    form.SimNameComboBoxChange(nullptr);
    // The check needs an empty series box, since that is the state in which no folder can be built
    // from the selection.
    ASSERT_EQ(form.SeriesComboBox->Count(), 0);
    http.ClearLog();
    form.ThumbnailCheckBox->SetChecked(false);
    EXPECT_EQ(form.AlbumDispMax, 48);
    EXPECT_EQ(VisibleCells(form), 0);
    EXPECT_FALSE(form.DownLoadBtn->Enabled());
    EXPECT_TRUE(http.Paths().isEmpty());
}

TEST_F(BuildWebTest, DownloadsMarksAndCleanUp)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {QStringLiteral("item0,w0.jpw,w0.jpg"), QStringLiteral("item1,w1.jpw,w1.jpg"),
                          QStringLiteral("item2,w2.jpw,missing.jpg")});
    // This puts w2.jpg on the server, but the item list names missing.jpg for item2, so the
    // download of item2 gets a 404.
    for (const char* w : {"w0", "w1", "w2"}) ServeItem(http, QString::fromLatin1(w), MakeJpeg(64, 64), QStringLiteral("m"));
    ASSERT_TRUE(folder_.MakeFolder(QStringLiteral("テクスチャ/外壁/メーカーA/シリーズ2")));  // existed before
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("other/keep.txt"), "keep"));
    const QSet<QString> before = Walk(folder_.Path());

    TBuildWebForm form(nullptr);
    Connect(form);
    form.SearchBtnClick(nullptr);
    ASSERT_EQ(VisibleCells(form), 3);
    // A click on a thumbnail picks the item for the next download, and the download button becomes
    // usable once something is picked.
    form.AlbumClick(form.AlbumImage[0]);
    form.AlbumClick(form.AlbumImage[1]);
    EXPECT_TRUE(form.DownLoadBtn->Enabled());
    form.DownLoadBtnClick(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：接続 ダウンロード完了"));
    const QString series = Texture(QStringLiteral("外壁/メーカーA/シリーズ1/"));
    EXPECT_EQ(ReadFileBytes(series + QStringLiteral("item0.jpg")), QByteArray("texture of w0"));
    EXPECT_EQ(ReadFileBytes(series + QStringLiteral("item1.jpg")), QByteArray("texture of w1"));
    // The downloaded item gets the red mark at once, without a new search, because its texture is
    // now present.
    EXPECT_GT(qRed(form.AlbumImage[0]->Picture()->Bitmap()->Image().pixel(64, 30)), 250);
    // The picks are used up by the download, so the button is off until another thumbnail is
    // clicked.
    EXPECT_FALSE(form.DownLoadBtn->Enabled());

    // A 404 keeps the earlier copy.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/外壁/メーカーA/シリーズ1/item2.jpg"), "earlier"));
    form.AlbumClick(form.AlbumImage[2]);
    form.DownLoadBtnClick(nullptr);
    EXPECT_EQ(form.Caption(), QStringLiteral("建材Ｗｅｂ：接続 ダウンロード未完了"));
    EXPECT_EQ(ReadFileBytes(series + QStringLiteral("item2.jpg")), QByteArray("earlier"));

    // Browse the other makers' series without downloading, then close.
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/gaiheki/makera/s2/WQsum2.txt"), "h\n"));
    form.SeriesComboBox->SetItemIndex(1);
    form.SeriesComboBoxChange(nullptr);
    form.SearchBtnClick(nullptr);
    // Cancel is the way out that cleans up. It removes folders that this form made for browsing
    // only, and keeps those with a download and those that were there before.
    form.CancelBitBtnClick(nullptr);
    EXPECT_TRUE(QFileInfo::exists(series + QStringLiteral("item0.jpw")));  // series with a download stays whole
    EXPECT_TRUE(QFileInfo(Texture(QStringLiteral("外壁/メーカーA/シリーズ2"))).isDir());  // existed before
    form.FormClose(&form);

    // A fresh opening that only browses loses its folders, but not the category.
    ServeCatalogue(http, {QStringLiteral("item0,w0.jpw,w0.jpg")},
                   QStringLiteral("h\n外壁,gaiheki\n 新社,makera\n  新シリーズ,s1\n"));
    TBuildWebForm second(nullptr);
    Connect(second);
    // The search alone creates the local maker and series folders, as it stores the thumbnails
    // there.
    second.SearchBtnClick(nullptr);
    EXPECT_TRUE(QFileInfo(Texture(QStringLiteral("外壁/新社/新シリーズ"))).isDir());
    // The close box skips the clean-up.
    second.FormClose(&second);
    EXPECT_TRUE(QFileInfo(Texture(QStringLiteral("外壁/新社/新シリーズ"))).isDir());
    TBuildWebForm third(nullptr);
    Connect(third);
    // The folders left by the second form are taken away so that the third has to make them
    // itself; folders found in place would be kept by the clean-up.
    ASSERT_TRUE(QDir(Texture(QStringLiteral("外壁/新社/新シリーズ"))).removeRecursively());
    ASSERT_TRUE(QDir().rmdir(Texture(QStringLiteral("外壁/新社"))));
    third.SearchBtnClick(nullptr);
    third.CancelBitBtnClick(nullptr);
    EXPECT_FALSE(QFileInfo::exists(Texture(QStringLiteral("外壁/新社"))));
    EXPECT_TRUE(QFileInfo(Texture(QStringLiteral("外壁"))).isDir());

    // Nothing outside "テクスチャ/" was made or removed.
    QSet<QString> after = Walk(folder_.Path());
    for (QSet<QString>* set : {&after, const_cast<QSet<QString>*>(&before)})
        set->removeIf([](const QString& p) { return p.startsWith(QStringLiteral("テクスチャ/")) || p.endsWith(QStringLiteral(".log")); });
    EXPECT_EQ(after, before);
}

TEST_F(BuildWebTest, HostileIndexMakesNoFolderOutside)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {QStringLiteral("../../x,w0.jpw,w0.jpg")},
                   QStringLiteral("h\n..,gaiheki\n makera,makera\n  s1,s1\n外壁,gaiheki\n a/b,makera\n  s1,s1\n"
                                  " C:,makera\n  s1,s1\n x\\y,makera\n  s1,s1\n"));
    // Taken before the form exists, so that every folder or file it makes shows up as a
    // difference.
    const QSet<QString> before = Walk(folder_.Path());
    TBuildWebForm form(nullptr);
    Connect(form);
    // 外壁 stays because its own name is usable, but its makers contain a slash, a colon or a
    // backslash. They are left out with their series, so nothing can be selected below the
    // category.
    EXPECT_EQ(form.SimNameComboBox->Count(), 1);
    EXPECT_EQ(form.MakerComboBox->Count(), 0);
    form.SearchBtnClick(nullptr);
    // The search, the whole download and the cancel are all run, because each of them can create
    // or remove files and folders.
    form.AllDownLoadBtnClick(nullptr);
    form.CancelBitBtnClick(nullptr);
    QSet<QString> after = Walk(folder_.Path());
    // The index is stored in the texture folder on connecting and a log may be written, so these
    // are set aside before the comparison.
    after.removeIf([](const QString& p) {
        return p == QStringLiteral("テクスチャ/") || p == QStringLiteral("テクスチャ/WQnet2.txt") || p.endsWith(QStringLiteral(".log"));
    });
    EXPECT_EQ(after, before);
}

TEST_F(BuildWebTest, WholeCatalogueDownloadAsksOnceForEachMissingFile)
{
    HttpTestServer http;
    ASSERT_TRUE(http.Start());
    ServeCatalogue(http, {QStringLiteral("item0,w0.jpw,w0.jpg"), QStringLiteral("item1,w1.jpw,w1.jpg")});
    for (const char* w : {"w0", "w1"}) ServeItem(http, QString::fromLatin1(w), MakeJpeg(16, 16), QStringLiteral("m"));
    // This list lies at the texture root and not in a series folder. root0 is listed twice and
    // have.jpg is already on disk, so its four lines come to the 2 files named in the question.
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/WQsum2.txt"),
                               "h\nroot0,x,r0.jpg\nroot1,x,r1.jpg\nroot0,x,r0.jpg\nhave,x,have.jpg\n"));
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/r0.jpg"), "r0"));
    // The whole download asks for a record with the extension .qs2, while the album reads .QS2. So
    // r0 brings its record along and r1 does not.
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/r0.qs2"), "rec"));
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/r1.QS2"), "the album's record"));
    ASSERT_TRUE(http.WriteFile(QStringLiteral("tolvexj/texture/r1.jpg"), "r1"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/have.jpg"), "mine"));
    TBuildWebForm form(nullptr);
    Connect(form);
    form.SearchBtnClick(nullptr);
    // The question is asked inside the click handler, so the answer has to be queued before the
    // call.
    testsupport::Dialogs().QueueAnswer(IDYES);
    form.AllDownLoadBtnClick(nullptr);
    ASSERT_FALSE(testsupport::Dialogs().Messages().empty());
    EXPECT_EQ(testsupport::Dialogs().Messages().back().Text,
              QStringLiteral("2 個のファイルをダウンロードします。よろしいですか？"));
    // Field 1 with the extension of field 3 names the local file.
    EXPECT_EQ(ReadFileBytes(Texture(QStringLiteral("root0.jpg"))), QByteArray("r0"));
    EXPECT_EQ(ReadFileBytes(Texture(QStringLiteral("root0.qs2"))), QByteArray("rec"));
    EXPECT_EQ(ReadFileBytes(Texture(QStringLiteral("root1.jpg"))), QByteArray("r1"));
    EXPECT_FALSE(QFileInfo::exists(Texture(QStringLiteral("root1.qs2"))));  // names compare exactly
    // A texture that is already there is not fetched again, so the local contents stay.
    EXPECT_EQ(ReadFileBytes(Texture(QStringLiteral("have.jpg"))), QByteArray("mine"));
    EXPECT_EQ(http.Paths().filter(QStringLiteral("/r0.jpg")).size(), 1);
    // The album is back on the series.
    EXPECT_EQ(form.AlbumPathName, Texture(QStringLiteral("外壁/メーカーA/シリーズ1/")));
}

}  // namespace
