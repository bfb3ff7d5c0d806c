/*
 * Tests the update check from the reading of a version text to the start of the update program,
 * and the import of a local package by a click on the picture. The plain tests hand texts and
 * arguments straight to the functions; the fixture tests drive Mf against the loopback server and
 * judge by the notices, messages, requests and files that result. A check runs while
 * UpdateExecuteFlag is false, so tests reset the flag before they expect another one. Answers are
 * queued before the action, because the dialogs open inside the call, and messages add up over a
 * test, so expected counts include the earlier ones.
 */
#include "tests/web/VersionCheckFixture.h"

#include "platform/Registry.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/StandInProgram.h"
#include "tests/support/ZipFixture.h"
#include "platform/Net.h"
#include "update/PackageInstall.h"
#include "web/VersionCheck.h"

#include <QFile>

using testsupport::Dialogs;
using testsupport::ReadFileBytes;
using webtest::AnswerNextNotice;
using webtest::kUserCode;
using webtest::VersionCheckTest;
using webtest::VersionText;

namespace {

// One text and what the scan should make of it. ok tells that a datastructure line was found, not
// that its values are usable: the unquoted version gives ok with an empty version.
struct ParseCase {
    const char* name;
    QString text;
    bool ok;
    const char* version;
    const char* lastVersion;
    const char* update;
};

}  // namespace

// The scan is no XML parser, and these cases pin down its limits. A second blank costs the
// attribute that follows it, while the attributes after that one are still found. Values are cut
// to 9 characters and are not checked for being numbers; that is left to the caller.
TEST(VersionTextTest, ScansTheDatastructureLineAsTheProgramDoes)
{
    testsupport::MainFormScope scope;
    // The 600 letters run past the cut at 511, so the closing quote is lost. The value is still
    // expected, as its first 9 characters.
    const QString longText = QStringLiteral("<datastructure version=\"5\" lastversion=\"4\" update=\"") +
                             QString(600, u'u') + u'"';
    // 520 letters and the line feed put the datastructure line at index 521, behind the cut, so
    // the scan must report no line at all.
    const QString lateLine = QString(520, u'x') + QStringLiteral("\n<datastructure version=\"7\" lastversion=\"6\"");
    const ParseCase cases[] = {
        {"version first", QStringLiteral("<datastructure version=\"12\" lastversion=\"11\" update=\"x\"/>"), true,
         "12", "11", "x"},
        {"update first", QStringLiteral("<datastructure update=\"u1\" version=\"3\" lastversion=\"2\""), true, "3",
         "2", "u1"},
        {"CR LF lines and a declaration", QStringLiteral("<?xml version=\"1.0\"?>\r\n<datastructure version=\"9\" "
                                                         "lastversion=\"8\" update=\"z\"/>\r\n"),
         true, "9", "8", "z"},
        {"no datastructure line", QStringLiteral("<?xml version=\"1.0\"?>\n<other version=\"9\"/>"), false, "", "",
         ""},
        {"two blanks lose lastversion", QStringLiteral("<datastructure version=\"12\"  lastversion=\"11\" update=\"u\""),
         true, "12", "", "u"},
        {"two blanks lose update", QStringLiteral("<datastructure version=\"12\" lastversion=\"11\"  update=\"u\""),
         true, "12", "11", ""},
        {"unknown attribute skipped", QStringLiteral("<datastructure kind=\"a\" version=\"4\" lastversion=\"3\""),
         true, "4", "3", ""},
        {"values cut at 9", QStringLiteral("<datastructure version=\"1\" lastversion=\"0\" update=\"123456789012\""),
         true, "1", "0", "123456789"},
        {"version not a number is still found", QStringLiteral("<datastructure version=\"12a\" lastversion=\"11\""),
         true, "12a", "11", ""},
        {"version of 12 digits", QStringLiteral("<datastructure version=\"123456789012\" lastversion=\"1\""), true,
         "123456789", "1", ""},
        {"unquoted version does not hang", QStringLiteral("<datastructure version=12 lastversion=\"11\""), true,
         "", "11", ""},
        {"name at the end", QStringLiteral("<datastructure lastversion=\"1\" version="), true, "", "1", ""},
        {"text cut at 511", longText, true, "5", "4", "uuuuuuuuu"},
        {"line beyond 511 not read", lateLine, false, "", "", ""},
        {"empty", QString(), false, "", "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        char16_t buffer[kVersionTextChars] = {};
        // The text goes through a fixed buffer as in the program, so the cases on the cut at 511
        // depend on this copy as well as on the scan.
        StrToFixed(buffer, c.text);
        // The value buffers start out empty for each case, so nothing found in the case before can
        // pass for a result of this one.
        char16_t version[kVersionValueChars] = {};
        char16_t last[kVersionValueChars] = {};
        char16_t update[kVersionValueChars] = {};
        EXPECT_EQ(Mf->ConvertDataStructureXml(buffer, version, last, update), c.ok);
        EXPECT_EQ(FixedToStr(version), QString::fromUtf8(c.version));
        EXPECT_EQ(FixedToStr(last), QString::fromUtf8(c.lastVersion));
        EXPECT_EQ(FixedToStr(update), QString::fromUtf8(c.update));
    }
}

// The same stored text reads as the same version in both programs, whatever
// its line ends; the cut at 511 characters falls on the text with its line
// ends made "\n", so a text read before it was stored reads the same after.
TEST(VersionTextTest, BothProgramsReadAStoredTextAlike)
{
    testsupport::MainFormScope scope;
    testsupport::TempProgramFolder folder;
    StrToFixed(Mf->TolvexJExePath, folder.Path());
    const QByteArray line = "<datastructure version=\"999\" lastversion=\"998\" update=\"x\"/>";
    // Puts the given number of empty lines before the version line. The line itself has 59
    // characters, so 300 CR LF lines count 300 + 59 = 359 once the line ends are "\n", which is
    // within 511; counted as raw bytes the 600 in front would already be past it.
    const auto padded = [&](int lines, const QByteArray& end) { return end.repeated(lines) + line + end; };
    // The NUL case passes its length of 48 bytes, because a QByteArray made from the bare literal
    // would end at the NUL and the case would not test what follows it.
    const struct {
        const char* name;
        QByteArray bytes;
        int version;  // 0: neither program reads a version
    } cases[] = {
        {"LF", padded(1, "\n"), 999},
        {"CR LF", padded(1, "\r\n"), 999},
        {"a lone CR ends a line", "<?xml?>\r" + line, 999},
        {"300 empty CR LF lines: within 511 characters", padded(300, "\r\n"), 999},
        {"300 empty CR lines", padded(300, "\r"), 999},
        {"520 empty CR LF lines: past 511 characters", padded(520, "\r\n"), 0},
        {"a long first line pushes it past 511", QByteArray(520, 'x') + "\r\n" + line, 0},
        {"version not a number", "<datastructure version=\"9a\" lastversion=\"8\"/>\r\n", 0},
        {"lastversion missing", "<datastructure version=\"9\"/>\r\n", 0},
        // As in the fixed buffers the main program keeps its texts in.
        {"a NUL ends the text", QByteArray("<datastructure version=\"5\" lastversion=\"4\0x\"/>\r\n", 48), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.WriteFile(kDataStructureFile, c.bytes));
        char16_t version[kVersionValueChars] = {}, last[kVersionValueChars] = {}, update[kVersionValueChars] = {};
        const bool mainFound = Mf->HddDataStructureXml(1, version, last, update);
        int mainVersion = 0, lastVersion = 0;
        // Finding the line is not enough: both numbers must be readable. "9a" is found by the scan
        // but fails here, and a line without lastversion fails at the second call although its
        // version is good.
        const bool mainReads = mainFound && ReadVersionNumber(FixedToStr(version), mainVersion) &&
                               ReadVersionNumber(FixedToStr(last), lastVersion);
        int updateVersion = 0;
        const TVersionFile updateReads = ReadInstalledVersion(folder.Path(), TPackageKind::Data, updateVersion);
        EXPECT_EQ(mainReads, c.version != 0);
        // The update program has to reach the same verdict as the main program. If one read a
        // version where the other did not, an update could be offered again and again or not at
        // all.
        EXPECT_EQ(updateReads, c.version ? TVersionFile::Read : TVersionFile::Unreadable);
        if (c.version) {
            EXPECT_EQ(mainVersion, c.version);
            EXPECT_EQ(updateVersion, c.version);
        }
        // Stored again by the main program's writer, it reads the same.
        QString text;
        ASSERT_TRUE(ReadVersionFileText(folder.File(kDataStructureFile), text));
        ASSERT_TRUE(WriteVersionFile(folder.File(kDataStructureFile), text));
        // Compared with the first verdict and not with Read, so an unreadable text must stay
        // unreadable too: storing the 520 empty lines must not bring the version line within
        // reach.
        EXPECT_EQ(ReadInstalledVersion(folder.Path(), TPackageKind::Data, updateVersion), updateReads);
        if (c.version) { EXPECT_EQ(updateVersion, c.version); }
    }
}

// A pasted user code keeps to its one segment of the version file's address
// and is one argument of the update program.
TEST(VersionTextTest, UserCodeStaysOneSegmentAndOneArgument)
{
    QByteArray encoded;
    ASSERT_TRUE(net::EncodeUrl(DataStructureUrl(QStringLiteral("https://p.test"), QStringLiteral("ABCD-123"),
                                                QStringLiteral("data_structure.xml")),
                               encoded));
    EXPECT_EQ(encoded, "https://p.test/tolvexj-win/tolvexviewer/ABCD-123/data_structure.xml");
    // Left unescaped, the question mark would start a query and the number sign a fragment, and
    // the address would no longer name data_structure.xml in the code's folder.
    ASSERT_TRUE(net::EncodeUrl(DataStructureUrl(QStringLiteral("https://p.test"), QStringLiteral("a b?c#d%"),
                                                QStringLiteral("data_structure.xml")),
                               encoded));
    EXPECT_EQ(encoded, "https://p.test/tolvexj-win/tolvexviewer/a%20b%3Fc%23d%25/data_structure.xml");
    // A code that contains a slash is replaced by an empty segment as a whole, not escaped, so
    // ".." cannot lead out of the folder.
    EXPECT_EQ(DataStructureUrl(QStringLiteral("https://p.test"), QStringLiteral("ab/../cd"), QStringLiteral("f")),
              QStringLiteral("https://p.test/tolvexj-win/tolvexviewer//f"));
    const QStringList args =
        UpdateProgramArguments(QStringLiteral("TolvexViewer"), false, QString(), QString(), true, QStringLiteral("AB -x 1"));
    // The blanks and the "-x" inside the code must not make further arguments. The count is
    // asserted first because the next line reads index 4.
    ASSERT_EQ(args.size(), 5);
    EXPECT_EQ(args[4], QStringLiteral("AB -x 1"));
}

// The update program finds its arguments by position: name, proxy host, proxy port, data flag,
// user code. "X" keeps the place of a value that is not there. With the proxy off, a stored host
// and port are both replaced; a host without a port gets 80; a blank host becomes "X" while its
// port 3128 stays.
TEST(VersionTextTest, HandOverArgumentsNeverShift)
{
    struct Case {
        bool proxy;
        const char* host;
        const char* port;
        bool data;
        QStringList expected;
    } cases[] = {
        {false, "proxy", "8080", true, {"TolvexViewer", "X", "X", "1", "abcd1234"}},
        {true, "proxy.example", "8080", false, {"TolvexViewer", "proxy.example", "8080", "0", "abcd1234"}},
        {true, "proxy.example", "", true, {"TolvexViewer", "proxy.example", "80", "1", "abcd1234"}},
        {true, " ", "3128", false, {"TolvexViewer", "X", "3128", "0", "abcd1234"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateProgramArguments(QStringLiteral("TolvexViewer"), c.proxy, QString::fromUtf8(c.host),
                                         QString::fromUtf8(c.port), c.data, kUserCode),
                  c.expected);
}

// The spot reaches from 130 to 250 across and from 480 to 505 down, with all four borders inside.
// Each border is tried on the last point inside and the first one outside.
TEST(VersionTextTest, HiddenSpotEdges)
{
    const struct {
        int x, y;
        bool in;
    } cases[] = {{129, 490, false}, {130, 490, true}, {250, 490, true}, {251, 490, false},
                 {200, 479, false}, {200, 480, true}, {200, 505, true}, {200, 506, false}};
    for (const auto& c : cases) EXPECT_EQ(InLocalPackageSpot(c.x, c.y), c.in) << c.x << "," << c.y;
}

// Which notices a check shows, against the server, answering "not now".
TEST_F(VersionCheckTest, OffersWhatIsNewerAndNothingWhenTheServiceFails)
{
    struct Case {
        const char* name;
        // VersionText is made from these numbers; a 0 means that the file is removed, so the
        // service answers 404 or the program folder has no copy.
        int webData, localData;  // 0: missing
        int webSystem, localSystem;
        QStringList expected;
    } cases[] = {
        {"newer data", 12, 11, 0, 3, {"data"}},
        {"equal data", 11, 11, 3, 3, {}},
        {"older data", 10, 11, 3, 3, {}},
        {"no local data file", 5, 0, 3, 3, {"data"}},
        {"no web data file (404)", 0, 11, 0, 3, {}},
        {"newer program hides the data", 12, 11, 4, 3, {"system"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, web, local] : {std::tuple{kDataStructureFile, c.webData, c.localData},
                                               std::tuple{kSystemStructureFile, c.webSystem, c.localSystem}}) {
            // Both copies are removed first, since files of the case before would otherwise stand
            // in for one that should be missing.
            QFile::remove(server_.Root() + UserPath(name));
            QFile::remove(folder_.File(name));
            if (web) Serve(name, VersionText(web));
            if (local) { ASSERT_TRUE(folder_.WriteFile(name, VersionText(local))); }
        }
        Mf->UpdateExecuteFlag = false;
        QStringList seen;
        // Registered just where a notice is expected: an answer nobody uses up would wait and act
        // on a form of a later case.
        if (!c.expected.isEmpty()) AnswerNextNotice(false, &seen);
        Mf->DisplayMainImage();
        EXPECT_EQ(seen, c.expected);
        // The check counts as done also when nothing was newer, when the service had no file, and
        // when the user chose "not now".
        EXPECT_TRUE(Mf->UpdateExecuteFlag);
        // "Not now" keeps the local copies as they were.
        EXPECT_EQ(ReadFileBytes(folder_.File(kDataStructureFile)),
                  c.localData ? VersionText(c.localData) : QByteArray("<missing>"));
    }
    EXPECT_TRUE(Dialogs().Messages().empty());

    // A version that is not a number, on the service or here: nothing is
    // offered and the check is not counted as done.
    for (const auto& [web, local] : {std::pair{QByteArray("<datastructure version=\"12a\" lastversion=\"11\"/>\n"),
                                               VersionText(11)},
                                     std::pair{VersionText(12), QByteArray("<datastructure version=\"11\" "
                                                                           "lastversion=\"x\"/>\n")}}) {
        // The number that can be read makes the service look newer or the local copy older, yet
        // neither may be acted on. The program's files of the last case, 4 on the service against
        // 3 here, are still in place, and the check must stay undone all the same.
        Serve(kDataStructureFile, web);
        ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, local));
        Mf->UpdateExecuteFlag = false;
        Mf->DisplayMainImage();
        EXPECT_FALSE(Mf->UpdateExecuteFlag);
    }
    EXPECT_TRUE(Dialogs().Messages().empty());

    // An unreachable service: nothing offered and nothing said.
    server_.Stop();
    Mf->UpdateExecuteFlag = false;
    Mf->DisplayMainImage();
    // A service that cannot be reached does count as a finished check, unlike a number that cannot
    // be read, so being offline does not bring a new attempt at each display.
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_TRUE(Dialogs().Messages().empty());
}

TEST_F(VersionCheckTest, UserCodeFileDecidesWhetherAndWhereToAsk)
{
    // No "UserAuther.ini": nothing asked, and the next call tries again.
    QFile::remove(folder_.File(QStringLiteral("UserAuther.ini")));
    Mf->DisplayMainImage();
    EXPECT_FALSE(Mf->UpdateExecuteFlag);
    EXPECT_TRUE(Requests().isEmpty());

    // An empty code asks the folder without a code; a malformed one counts as empty.
    for (const QByteArray& content : {QByteArray(""), QByteArray("../../x?y")}) {
        SCOPED_TRACE(content.constData());
        // Clears the requests of the round before, so that the address found below was asked for
        // with this content.
        server_.ClearLog();
        ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), content));
        Mf->UpdateExecuteFlag = false;
        Mf->DisplayMainImage();
        EXPECT_TRUE(Mf->UpdateExecuteFlag);
        // The double slash is where the code would stand. The malformed content must leave no
        // trace in the address.
        EXPECT_TRUE(Requests().contains(QStringLiteral("/tolvexj-win/tolvexviewer//system_structure.xml")))
            << Requests().join(u' ').toStdString();
    }

    // A complete check is not repeated.
    server_.ClearLog();
    // The flag is still true from the last round of the loop, and that alone has to keep this call
    // from asking the server.
    Mf->DisplayMainImage();
    EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(VersionCheckTest, HandsOverToTheProgramFoldersUpdateProgram)
{
    // The three states of the file "update" in the program folder: a script that records how it
    // was started, no file, and the same script without the right to execute it.
    enum class Program { Script, None, NotExecutable };
    struct Case {
        const char* name;
        Program program;
        bool newerData;
    } cases[] = {
        {"started with newer data", Program::Script, true},
        {"started, program alone", Program::Script, false},
        {"no update program", Program::None, true},
        {"not executable", Program::NotExecutable, true},
    };
    const QString record = folder_.File(QStringLiteral("record.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record left by an earlier case would look like a start in this one.
        QFile::remove(record);
        QFile::remove(folder_.File(QStringLiteral("update")));
        ASSERT_TRUE(folder_.WriteFile(kSystemStructureFile, VersionText(3)));
        ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, VersionText(11)));
        Serve(kSystemStructureFile, VersionText(4));
        Serve(kDataStructureFile, VersionText(c.newerData ? 12 : 11));
        if (c.program != Program::None) {
            ASSERT_TRUE(testsupport::WriteStandInProgram(folder_.File(QStringLiteral("update")), record));
        }
        // The file is there but cannot be run, so the failure comes at the start itself and not at
        // the search for the program. This is the one case that has to show a message.
        if (c.program == Program::NotExecutable)
            QFile::setPermissions(folder_.File(QStringLiteral("update")), QFile::ReadOwner | QFile::WriteOwner);
        const size_t messagesBefore = Dialogs().Messages().size();
        Mf->UpdateExecuteFlag = false;
        Mf->TerminateRequested = false;
        QStringList seen;
        AnswerNextNotice(true, &seen);
        Mf->DisplayMainImage();
        // The program's notice is the one shown even when the data is newer too. The newer data is
        // then passed on through the fourth argument, "1" instead of "0".
        EXPECT_EQ(seen, QStringList{QStringLiteral("system")});

        if (c.program == Program::Script) {
            // The update program is a process of its own, so its record may appear after
            // DisplayMainImage has returned and has to be waited for.
            const testsupport::StandInRecord started = testsupport::WaitForStandIn(record);
            ASSERT_TRUE(started.Started);
            EXPECT_EQ(started.Program, folder_.File(QStringLiteral("update")));
            EXPECT_EQ(started.Arguments, (QStringList{QStringLiteral("TolvexViewer"), QStringLiteral("X"),
                                                      QStringLiteral("X"), c.newerData ? QStringLiteral("1")
                                                                                       : QStringLiteral("0"),
                                                      kUserCode}));
            // The offered texts wait for their packages, in the local code
            // page with CR LF; the local copies still say what is installed.
            QByteArray served4 = VersionText(4);
            served4.replace("\n", "\r\n");
            EXPECT_EQ(ReadFileBytes(PendingVersionFilePath(folder_.Path(), TPackageKind::System)), served4);
            QByteArray served12 = VersionText(12);
            served12.replace("\n", "\r\n");
            EXPECT_EQ(ReadFileBytes(PendingVersionFilePath(folder_.Path(), TPackageKind::Data)),
                      c.newerData ? served12 : QByteArray("<missing>"));
            // The installed versions must not move on at the hand-over: if the update then failed,
            // a raised number would keep it from being offered again.
            EXPECT_EQ(ReadFileBytes(folder_.File(kSystemStructureFile)), VersionText(3));
            EXPECT_EQ(ReadFileBytes(folder_.File(kDataStructureFile)), VersionText(11));
            EXPECT_TRUE(Mf->TerminateRequested);
            // The later cases check that no pending text is there, so those of this case have to
            // go.
            QFile::remove(PendingVersionFilePath(folder_.Path(), TPackageKind::System));
            QFile::remove(PendingVersionFilePath(folder_.Path(), TPackageKind::Data));
        } else {
            EXPECT_FALSE(QFile::exists(record));
            // Without a started program nobody would fetch the packages, so no pending text may
            // stay behind and the main program has to keep running.
            EXPECT_FALSE(QFile::exists(PendingVersionFilePath(folder_.Path(), TPackageKind::System)));
            EXPECT_FALSE(QFile::exists(PendingVersionFilePath(folder_.Path(), TPackageKind::Data)));
            EXPECT_EQ(ReadFileBytes(folder_.File(kSystemStructureFile)), VersionText(3));
            EXPECT_EQ(ReadFileBytes(folder_.File(kDataStructureFile)), VersionText(11));
            EXPECT_FALSE(Mf->TerminateRequested);
            EXPECT_EQ(Dialogs().Messages().size(), messagesBefore + (c.program == Program::NotExecutable ? 1 : 0));
        }
    }
}

// A proxy host without a port goes to the update program with the port the
// main program's own transfers reach it on, never as "X" (which the update
// program reads as a port that is not a number).
TEST_F(VersionCheckTest, HandOverCarriesTheProxyWithoutShifting)
{
    const QString record = folder_.File(QStringLiteral("record.txt"));
    ASSERT_TRUE(testsupport::WriteStandInProgram(folder_.File(QStringLiteral("update")), record));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), true));
    ASSERT_TRUE(reg.WriteInteger(QStringLiteral("IntenetConectMode"), 1));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("IntenetProxyHttpAdr"), QStringLiteral("proxy.example")));
    // The empty port is the point of the test: the stored host has to be followed by 80 and not by
    // a placeholder.
    ASSERT_TRUE(reg.WriteString(QStringLiteral("IntenetProxyHttpPort"), QString()));
    reg.CloseKey();
    StrToFixed(Mf->WebUserID, kUserCode);
    ASSERT_TRUE(Mf->StartUpdateProgram(false));
    EXPECT_EQ(testsupport::WaitForStandIn(record).Arguments,
              (QStringList{QStringLiteral("TolvexViewer"), QStringLiteral("proxy.example"), QStringLiteral("80"),
                           QStringLiteral("0"), kUserCode}));
}

TEST_F(VersionCheckTest, LocalPackageImportFromTheHiddenSpot)
{
    using testsupport::Cp932;
    // One file is new and one replaces the fixture's keep.bmp; old.jpg is not in the package, so
    // its survival shows that the import merges and does not clear the folder.
    const QByteArray package = PackageOf({{Cp932(QStringLiteral("テクスチャ/外壁/追加.jpg")), "added"},
                                          {Cp932(QStringLiteral("テクスチャ/keep.bmp")), "replaced"}});
    const QString zip = folder_.File(kLocalDataPackage);
    const auto press = [](int x, int y) {
        Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), x, y);
    };

    // Outside the spot or without a package: no question.
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, package));
    Mf->TimerFlag = true;
    press(129, 490);
    press(200, 506);
    // This press lies inside the spot, but with the right button and on MainImage, so the position
    // alone does not open the question.
    Mf->MainImageMouseDown(Mf->MainImage, mbRight, TShiftState(), 200, 490);
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_TRUE(Mf->TimerFlag);

    // No: nothing changes.
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    Dialogs().QueueAnswer(IDNO);
    // Takes the upper left corner of the spot; the press for the broken package takes the lower
    // right one, so the borders are tried through the handler as well.
    press(130, 480);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Caption, QStringLiteral("最新データ"));
    EXPECT_EQ(Dialogs().Messages()[0].Text, QStringLiteral("最新データ(update.zip)があります。取り込みますか?"));
    EXPECT_EQ(Dialogs().Messages()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Dialogs().Messages()[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(testsupport::TakeSnapshot(folder_.Path()), before);

    // A broken package: a message, nothing changed, the package stays.
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, package.left(package.size() - 30)));
    const testsupport::FolderSnapshot broken = testsupport::TakeSnapshot(folder_.Path());
    Dialogs().QueueAnswer(IDYES);
    press(250, 505);
    // One message from the refused question before, then the question and the failure message of
    // this press.
    ASSERT_EQ(Dialogs().Messages().size(), 3u);
    EXPECT_EQ(testsupport::TakeSnapshot(folder_.Path()), broken);

    // Yes: the files join the textures, the package is deleted, and the check runs again.
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, package));
    // Reset so that a true flag at the end proves the import started a check itself. No version
    // file is served in this test, so that check needs no answer to a notice.
    Mf->UpdateExecuteFlag = false;
    Dialogs().QueueAnswer(IDYES);
    press(200, 490);
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("テクスチャ/外壁/追加.jpg"))), "added");
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("テクスチャ/keep.bmp"))), "replaced");
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("テクスチャ/外壁/old.jpg"))), "old texture");
    EXPECT_TRUE(Mf->UpdateExecuteFlag);
    EXPECT_TRUE(Mf->TimerFlag);
}

// A local package carrying the install's own journal and a file named like
// the scene folder: refused before any move, the scenes stay, and the user
// is told that nothing changed (which is then true).
TEST_F(VersionCheckTest, ALocalPackageCannotSteerTheRollback)
{
    using testsupport::Cp932;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/物件/a.qva"), "the user's scene"));
    // The first entry pretends to be the install's record of what to roll back and names the scene
    // folder; the second is a plain file with the folder's own name. Either one could cost the
    // user the scene below it if it were taken up.
    const QByteArray package =
        PackageOf({{".update-backup/journal", "F\t0\t" + QStringLiteral("ワーキング").toUtf8() + "\n"},
                   {Cp932(QStringLiteral("ワーキング")), "x"}});
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, package));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    Dialogs().QueueAnswer(IDYES);
    Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490);
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("ワーキング/物件/a.qva"))), "the user's scene");
    const testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
    EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
    // The import's own question, then the refusal. The text says that the data is unchanged, which
    // the snapshots have just shown.
    ASSERT_EQ(Dialogs().Messages().size(), 2u);
    EXPECT_EQ(Dialogs().Messages()[1].Text, QStringLiteral("update.zipを取り込めませんでした。データは変更されていません。"));
}

// The unsigned local package may not write the version files (a version of
// 999 would stop every later update), in whatever case.
TEST_F(VersionCheckTest, ALocalPackageNeverWritesTheVersionFiles)
{
    ASSERT_TRUE(folder_.WriteFile(kSystemStructureFile, VersionText(3)));
    ASSERT_TRUE(folder_.WriteFile(kDataStructureFile, VersionText(11)));
    // The second name is in upper case: where the file system tells case apart it would be another
    // file, so the refusal has to compare names without regard to case.
    for (const QByteArray& name : {QByteArray("system_structure.xml"), QByteArray("DATA_STRUCTURE.XML")}) {
        SCOPED_TRACE(name.constData());
        const size_t shown = Dialogs().Messages().size();
        // The texture in front is harmless, but the snapshot below shows that it is not written
        // either: one forbidden name refuses the whole package.
        ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage,
                                      PackageOf({{testsupport::Cp932(QStringLiteral("テクスチャ/a.bmp")), "a"}, {name, VersionText(999)}})));
        const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
        Dialogs().QueueAnswer(IDYES);
        Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490);
        EXPECT_EQ(testsupport::TakeSnapshot(folder_.Path()), before);
        // The question and the refusal of this round are added to the messages of the round
        // before, so the refusal is at index shown + 1.
        ASSERT_EQ(Dialogs().Messages().size(), shown + 2);
        EXPECT_EQ(Dialogs().Messages()[shown + 1].Text,
                  QStringLiteral("update.zipを取り込めませんでした。データは変更されていません。"));
    }
}

// A local package that would replace files of a scene asks first; No keeps
// everything, Yes imports. New scenes are added without a question.
TEST_F(VersionCheckTest, ALocalPackageAsksBeforeReplacingAScene)
{
    using testsupport::Cp932;
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/物件/a.qva"), "the user's scene"));
    // One scene file that exists and one that does not, to tell whether the second question names
    // just the files that would be replaced.
    const QByteArray replacing = PackageOf({{Cp932(QStringLiteral("ワーキング/物件/a.qva")), "the package's scene"},
                                            {Cp932(QStringLiteral("ワーキング/物件/b.qva")), "a new scene"}});
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, replacing));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    const auto press = [] { Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490); };

    // Answers are used in the order they are queued: Yes to the import, then No to the replacing.
    Dialogs().QueueAnswer(IDYES);
    Dialogs().QueueAnswer(IDNO);
    press();
    ASSERT_EQ(Dialogs().Messages().size(), 2u);
    EXPECT_TRUE(Dialogs().Messages()[1].Text.contains(QStringLiteral("ワーキング/物件/a.qva")));
    EXPECT_FALSE(Dialogs().Messages()[1].Text.contains(QStringLiteral("b.qva")));
    EXPECT_EQ(Dialogs().Messages()[1].Buttons, TMsgButtons::YesNo);
    // No at the second question gives up the whole import: the new b.qva is not added, and the
    // package stays for the next press.
    EXPECT_EQ(testsupport::TakeSnapshot(folder_.Path()), before);

    Dialogs().QueueAnswer(IDYES);
    Dialogs().QueueAnswer(IDYES);
    press();
    EXPECT_EQ(Dialogs().Messages().size(), 4u);
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("ワーキング/物件/a.qva"))), "the package's scene");
    EXPECT_FALSE(QFile::exists(folder_.File(kLocalDataPackage)));

    // Only new scenes: one question, the import's own.
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, PackageOf({{Cp932(QStringLiteral("ワーキング/新/c.qva")), "c"}})));
    Dialogs().QueueAnswer(IDYES);
    press();
    EXPECT_EQ(Dialogs().Messages().size(), 5u);
    EXPECT_EQ(ReadFileBytes(folder_.File(QStringLiteral("ワーキング/新/c.qva"))), "c");
}

// While another install holds the program folder the import waits a short
// while, then tells the user so and changes nothing.
TEST_F(VersionCheckTest, ALocalImportWhileAnotherInstallRunsIsRefusedWithAMessage)
{
    const int savedWait = TStagedInstall::LockWaitMs();
    // The wait is a setting shared by all installs. It is shortened to 200 ms so that the refusal
    // comes quickly, and put back once the press is over.
    TStagedInstall::SetLockWaitMs(200);
    ASSERT_TRUE(folder_.WriteFile(kLocalDataPackage, GoodPackage()));
    const testsupport::FolderSnapshot before = testsupport::TakeSnapshot(folder_.Path());
    {
        // Begin takes hold of the folder and the end of the block releases it, so the press has to
        // happen inside the block.
        TStagedInstall running(folder_.Path(), kUpdateInstallTag);
        ASSERT_TRUE(running.Begin());
        Dialogs().QueueAnswer(IDYES);
        Mf->MainImageMouseDown(Mf->SelectBackImage, mbLeft, TShiftState(), 200, 490);
    }
    TStagedInstall::SetLockWaitMs(savedWait);
    // The question still comes first; the busy folder is noticed after the user has said Yes.
    ASSERT_EQ(Dialogs().Messages().size(), 2u);
    EXPECT_EQ(Dialogs().Messages()[1].Text, kInstallBusyText);
    // Taken after the other install has ended, so its working files must be gone too for the two
    // snapshots to be equal.
    const testsupport::FolderSnapshot after = testsupport::TakeSnapshot(folder_.Path());
    EXPECT_TRUE(after == before) << testsupport::DescribeDifference(before, after).toStdString();
}
