/*
 * Runs the setup forms against a medium built in a temporary folder and compares what lands on
 * disk, in the message dialogs and in the desktop entries. MakeMedium writes the list and the
 * folders it names; a run then starts by clicks through the wizard or by a direct call of
 * InstallFiles, and CheckInstalled holds the result against ExpectedTree. The forms share their
 * state through MainForm, so InstallDir has to be set before the copying begins. Failures are read
 * from InstForm->Problems and from the messages kept by Dialogs(), which pile up during a test.
 */
#include "tests/setup/SetupFixture.h"
#include "tests/support/DialogResponder.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace setuptest;
using testsupport::Dialogs;

// Mode 0444. A copy that took the mode over unchanged would leave the installed file unwritable,
// and CheckInstalled demands WriteOwner on every entry.
constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
// 0444 plus the owner's write bit 0200 and the three execute bits 0111, which gives 0755.
constexpr QFile::Permissions kExecutable =
    kReadOnly | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Every entry below folder, links not followed, hidden names included:
// relative path -> content ("<dir>" for a folder, "<link>" for a link).
std::map<QString, QByteArray> Tree(const QString& folder)
{
    std::map<QString, QByteArray> tree;
    // System is needed for dangling links, which Qt otherwise leaves out. Without FollowSymlinks
    // the walk does not enter a linked folder, so a link shows up as one entry and its target's
    // files do not.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        const QString rel = QDir(folder).relativeFilePath(p);
        // The link test comes first because isDir() and ReadBytes() follow links: a link to a
        // folder would otherwise pass for a real one. A file that cannot be read gives empty
        // content.
        tree[rel] = fi.isSymLink() ? QByteArray("<link>") : fi.isDir() ? QByteArray("<dir>") : ReadBytes(p);
    }
    return tree;
}

// Notes whether the wizard was visible when the progress window appeared.
class ShowWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            ++shows;
            // Once true it stays true, so a later Show with the wizard hidden cannot cover up an
            // earlier one with it visible.
            wizardVisible = wizardVisible || Form1->isVisible();
        }
        // Passes the event on; returning true would swallow it and change the run being watched.
        return false;
    }
    int shows = 0;
    bool wizardVisible = false;
};

class InstallTest : public SetupFixture {
protected:
    // The medium of the end-to-end runs.
    void MakeMedium()
    {
        // The words after the first name are not part of it: the folder made below is plain
        // "TolvexViewer". Its content goes straight into the install folder, while the second
        // folder keeps its own name there, as ExpectedTree shows.
        WriteList(QStringLiteral("TolvexViewer  the program\r\nテクスチャ\r\n"));
        const QString prog = medium_ + QStringLiteral("TolvexViewer/");
        // Made again by some tests: the read-only files must take new content.
        for (const char* f : {"readme.txt", "data/prices.CSV", "sub/deeper/file.bin"})
            QFile::setPermissions(prog + f, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(WriteBytes(prog + "TolvexViewer", StandInScript()));
        ASSERT_TRUE(QFile::setPermissions(prog + "TolvexViewer", kExecutable));
        ASSERT_TRUE(WriteBytes(prog + "readme.txt", "new readme"));
        ASSERT_TRUE(QFile::setPermissions(prog + "readme.txt", kReadOnly));
        ASSERT_TRUE(WriteBytes(prog + "data/prices.CSV", "a,b\r\n"));
        ASSERT_TRUE(QFile::setPermissions(prog + "data/prices.CSV", kReadOnly));
        // The length is given because the first byte is NUL: without it QByteArray would stop
        // there and the file would be empty.
        ASSERT_TRUE(WriteBytes(prog + "sub/deeper/file.bin", QByteArray("\x00\x01\x02", 3)));
        ASSERT_TRUE(WriteBytes(prog + "IMGX.DLL", "library"));
        ASSERT_TRUE(WriteBytes(prog + "assets/TolvexViewerIcon.png", "png"));
        ASSERT_TRUE(WriteBytes(prog + ".hidden/secret.txt", "hidden"));
        ASSERT_TRUE(WriteBytes(prog + ".dotfile", "hidden"));
        ASSERT_TRUE(WriteBytes(Root("outside/stolen.txt"), "outside"));
        // QFile::link does not replace an existing name, so a second call of MakeMedium would fail
        // here without the removal. Removing a link leaves its target alone.
        QFile::remove(prog + "linked");
        QFile::remove(prog + "linked.txt");
        ASSERT_TRUE(QFile::link(Root("outside"), prog + "linked"));
        ASSERT_TRUE(QFile::link(Root("outside/stolen.txt"), prog + "linked.txt"));
        ASSERT_TRUE(WriteBytes(medium_ + QStringLiteral("テクスチャ/木目/oak.jpg"), "jpeg"));
    }

    // Hidden names and links of the medium are missing here on purpose: Tree lists both kinds, so
    // a copied ".dotfile" or "linked" makes the comparison in CheckInstalled fail. The keys are
    // sorted by the map, so the order of the copying does not matter.
    static std::map<QString, QByteArray> ExpectedTree()
    {
        return {
            {"TolvexViewer", StandInScript()},
            {"readme.txt", "new readme"},
            {"data", "<dir>"},
            {"data/prices.CSV", "a,b\r\n"},
            {"sub", "<dir>"},
            {"sub/deeper", "<dir>"},
            {"sub/deeper/file.bin", QByteArray("\x00\x01\x02", 3)},
            {"IMGX.DLL", "library"},
            {"assets", "<dir>"},
            {"assets/TolvexViewerIcon.png", "png"},
            {QStringLiteral("テクスチャ"), "<dir>"},
            {QStringLiteral("テクスチャ/木目"), "<dir>"},
            {QStringLiteral("テクスチャ/木目/oak.jpg"), "jpeg"},
        };
    }

    // The installed tree, modes and entries of a run into installDir.
    void CheckInstalled(const QString& installDir)
    {
        EXPECT_EQ(Tree(installDir), ExpectedTree());
        // Folders are checked as well as files. "readme.txt" and "data/prices.CSV" are the telling
        // cases, since they are 0444 on the medium and must still end up writable by their owner.
        for (const auto& [rel, content] : ExpectedTree()) {
            const QFileInfo fi(installDir + QLatin1Char('/') + rel);
            EXPECT_TRUE(fi.permissions() & QFile::WriteOwner) << rel.toStdString();
        }
        const QString program = installDir + QStringLiteral("/TolvexViewer");
        EXPECT_TRUE(QFileInfo(program).permissions() & QFile::ExeOwner);
        EXPECT_FALSE(QFileInfo(installDir + "/readme.txt").permissions() & QFile::ExeOwner);
        // The bar counts files, not folders: the program, readme.txt, prices.CSV, file.bin,
        // IMGX.DLL, the icon and oak.jpg make 7, while the six folders of the tree add nothing.
        EXPECT_EQ(InstForm->ProgressBar->Max(), 7);
        EXPECT_EQ(InstForm->ProgressBar->Position(), 7);
        EXPECT_FALSE(InstForm->isVisible());
        EXPECT_EQ(Form1->PageNo, 3);
        EXPECT_TRUE(Form1->PanelPage3->Visible());
        EXPECT_TRUE(Form1->isVisible());

        const QString entries[] = {desktop_ + QStringLiteral("/TolvexViewer.desktop"),
                                   dataHome_ + QStringLiteral("/applications/TolvexViewer.desktop")};
        for (const QString& entry : entries) {
            SCOPED_TRACE(entry.toStdString());
            QString out;
            EXPECT_TRUE(ValidateDesktopFile(entry, out)) << out.toStdString();
            const QString text = QString::fromUtf8(ReadBytes(entry));
            // The working folder carries a trailing slash, unlike installDir itself, which callers
            // pass without one.
            EXPECT_EQ(DesktopValue(text, "Path"), installDir + QLatin1Char('/'));
            EXPECT_EQ(DesktopValue(text, "Comment"), program + QStringLiteral("へのショートカット"));
            EXPECT_EQ(DesktopValue(text, "Name"), QStringLiteral("TolvexViewer"));
            // The icon of the sub-folder copied after the program.
            EXPECT_EQ(DesktopValue(text, "Icon"), installDir + QStringLiteral("/assets/TolvexViewerIcon.png"));
            QStringList args;
            // In a helper ASSERT leaves only the helper, so the calling test goes on after a
            // failure here. Without arguments the checks below would have nothing to start.
            ASSERT_TRUE(SplitExecLine(DesktopValue(text, "Exec"), args));
            EXPECT_EQ(args, QStringList{program});
            QString started;
            EXPECT_TRUE(StartsStandIn(args, DesktopValue(text, "Path"), Root("started.txt"), started));
            EXPECT_EQ(started, program);
        }
        EXPECT_TRUE(QFileInfo(entries[0]).permissions() & QFile::ExeOwner);
        // Nothing else was written beside them.
        EXPECT_EQ(QDir(desktop_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"TolvexViewer.desktop"});
    }
};

TEST_F(InstallTest, WizardInstallsTheListedFoldersIntoAChosenNewFolder)
{
    MakeMedium();
    const QString parent = Root("inst");
    ASSERT_TRUE(QDir().mkpath(parent));
    const QString installDir = parent + QStringLiteral("/x/y/z");
    // Has to be set up before the click on Button1 below: that click runs the dialog modally and
    // does not return until the dialog closes, so the steps in here run from inside it.
    WhenModal(RefForm, [&] {
        RefForm->DirEdit->SetText(installDir);
        // Answers the question whether to create the missing folder. It is queued before Enter,
        // which asks that question.
        Dialogs().QueueAnswer(IDYES);
        QTest::keyClick(RefForm->DirEdit, Qt::Key_Return);
        // A read-only file of an older installation is replaced.
        WriteBytes(installDir + "/readme.txt", "old");
        QFile::setPermissions(installDir + "/readme.txt", kReadOnly);
        // The folder exists by now, so OK asks nothing more; the count of messages at the end of
        // the test relies on this.
        QTest::mouseClick(RefForm->OkBtn, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    ASSERT_EQ(MainForm->InstallDir, installDir);
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    EXPECT_EQ(Form1->DirLabel->Caption(), installDir);
    ShowWatch watch;
    // Installed just before the last click, which starts the copying, so that only the Show of
    // this run is counted.
    InstForm->installEventFilter(&watch);
    QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    InstForm->removeEventFilter(&watch);

    CheckInstalled(installDir);
    // The progress window stood alone over the backdrop, centred by the rule.
    EXPECT_EQ(watch.shows, 1);
    EXPECT_FALSE(watch.wizardVisible);
    const QRect b = MainForm->frameGeometry();
    // The two halves are rounded separately, as in the rule being checked. With a backdrop 800
    // wide at left 0 and a window 501 wide this gives 400 - 250 = 150, whereas (800 - 501) / 2
    // would give 149.
    EXPECT_EQ(InstForm->Left(), b.width() / 2 + b.left() - InstForm->Width() / 2);
    EXPECT_EQ(InstForm->Top(), b.height() / 2 + b.top() - InstForm->Height() / 2);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);  // the question of the chooser only
    EXPECT_TRUE(InstForm->Problems.isEmpty()) << InstForm->Problems.join('\n').toStdString();
}

TEST_F(InstallTest, AFolderWithBlanksDollarsAndJapaneseStillGetsWorkingEntries)
{
    MakeMedium();
    // Blanks, "$" and backquotes are what an Exec line has to quote and escape. SplitExecLine,
    // used by CheckInstalled, turns down a bare "$" or backquote, so an entry written without
    // escapes fails there.
    const QString installDir = Root(QStringLiteral("My $HOME `x` 住宅/TolvexViewer"));
    // Only the parent is made; the last level is left for the installer to create without asking.
    ASSERT_TRUE(QDir().mkpath(installDir.left(installDir.lastIndexOf('/'))));
    MainForm->InstallDir = installDir;
    // Three clicks lead from the first page to the copying; the chooser is skipped because
    // InstallDir is already set.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
    CheckInstalled(installDir);
    EXPECT_TRUE(Dialogs().Messages().empty());
}

// Without a readable "Setup.inf" (a new user starts the installer from the
// build's own folder) the message names the file and why, stands over the
// wizard, and the run ends as it says, with nothing copied.
TEST_F(InstallTest, AnUnreadableListIsNamedOverTheWizardAndEndsTheRun)
{
    struct Case {
        const char* what;
        bool folder;  // a folder where the list should be
        QString cause;
    } cases[] = {
        {"no list", false, QStringLiteral(" がありません。")},
        {"a folder named like the list", true, QStringLiteral(" を開けません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old forms must be gone before new ones are built. Assignment alone would construct
        // the new set first, while the old one still existed.
        forms_.reset();
        forms_ = std::make_unique<TSetupForms>();
        MainForm->Show();
        MainForm->SetupDir = medium_;
        const QString list = medium_ + QStringLiteral("Setup.inf");
        QFile::remove(list);
        // The earlier QFile::remove leaves the name free, so mkpath can put a folder there: the
        // name exists, yet it cannot be opened as a file.
        if (c.folder) { ASSERT_TRUE(QDir().mkpath(list)); }
        terminated_ = 0;
        // Messages of the earlier case are still in the list, so the test counts from here instead
        // of from zero.
        const size_t before = Dialogs().Messages().size();
        MainForm->InstallDir = Root("target");
        // The message must stand over a window that is shown, which OverAShownWindow checks below;
        // the wizard therefore has to be visible before the clicks.
        Form1->Show();
        for (int i = 0; i < 3; ++i) QTest::mouseClick(Form1->NextBtn, Qt::LeftButton);
        ASSERT_EQ(Dialogs().Messages().size(), before + 1);
        const auto& m = Dialogs().Messages().back();
        EXPECT_EQ(m.Text, QStringLiteral("セットアップ中にエラーが発生しました。\nセットアップを中止します。\n\n") + list +
                              c.cause);
        EXPECT_EQ(m.Caption, QStringLiteral("セットアップの中止"));
        EXPECT_EQ(m.Icon, TMsgIcon::Error);
        EXPECT_EQ(m.Buttons, TMsgButtons::Ok);
        EXPECT_EQ(m.Owner, static_cast<const QWidget*>(Form1));
        EXPECT_TRUE(m.OverAShownWindow);
        EXPECT_EQ(terminated_, 1) << "the run ends";
        EXPECT_FALSE(QFileInfo::exists(Root("target")));
        EXPECT_FALSE(InstForm->isVisible());
        EXPECT_NE(Form1->PageNo, 3) << "never the finish page";
        // Clears the folder of the second case; where nothing was made it does nothing.
        QDir(list).removeRecursively();
    }
}

TEST_F(InstallTest, FailuresAreNamedAndTheRestIsInstalled)
{
    struct Case {
        const char* what;
        std::function<void(InstallTest&)> prepare;  // after the medium is made
        QString installDir;
        QString named;     // a text the message must hold
        bool copied;       // the good files arrived
    };
    // Each case breaks one thing and says whether the rest still arrives. Under "plain", which is
    // a file, no folder can be made and nothing is copied; in the other two, one bad entry must
    // not stop the good files, for which sub/deeper/file.bin stands.
    const Case cases[] = {
        {"install folder under a file", [](InstallTest& t) { WriteBytes(t.Root("plain"), "x"); },
         Root("plain/TolvexViewer"), Root("plain/TolvexViewer"), false},
        {"a folder stands where a file goes",
         [](InstallTest& t) { QDir().mkpath(t.Root("blocked/readme.txt")); }, Root("blocked"),
         medium_ + "TolvexViewer/readme.txt", true},
        {"unsafe and surplus entries",
         [this](InstallTest& t) {
             QFile::remove(medium_ + "Linked");
             QFile::link(t.Root("outside"), medium_ + "Linked");
             QString list = QStringLiteral("TolvexViewer\r\n../outside\r\n/etc\r\nLinked\r\n");
             for (int i = 0; i < 100; ++i) list += QStringLiteral("Missing%1\r\n").arg(i);
             t.WriteList(list);
         },
         Root("surplus"), QStringLiteral("Missing97"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogs().QueueAnswer(IDOK);
        // Restores the list and the files for each case. It has to run before prepare, which would
        // otherwise see its own list overwritten.
        MakeMedium();
        c.prepare(*this);
        MainForm->InstallDir = c.installDir;
        InstForm->InstallFiles();
        ASSERT_FALSE(Dialogs().Messages().empty());
        const auto& m = Dialogs().Messages().back();
        EXPECT_EQ(m.Caption, QStringLiteral("セットアップ"));
        EXPECT_TRUE(m.Text.contains(c.named)) << m.Text.toStdString();
        EXPECT_EQ(QFileInfo(c.installDir + "/sub/deeper/file.bin").isFile(), c.copied);
        // "stolen.txt" exists only in the outside folder, so finding it here would mean that
        // "../outside" or a link had been followed.
        EXPECT_FALSE(QFileInfo::exists(c.installDir + "/stolen.txt"));
        EXPECT_FALSE(QFileInfo::exists(c.installDir + "/Linked"));
    }
    // The last message belongs to the last case, so these three checks look at the refused
    // entries: one that climbs out of the medium, one that is absolute and one that is a link.
    EXPECT_TRUE(Dialogs().Messages().back().Text.contains(QStringLiteral("../outside")));
    EXPECT_TRUE(Dialogs().Messages().back().Text.contains(QStringLiteral("/etc")));
    EXPECT_TRUE(Dialogs().Messages().back().Text.contains(medium_ + QStringLiteral("Linked")));
}

TEST_F(InstallTest, UnwritableParentAndUnreadableFileAreNamed)
{
    // Permissions do not hold for the superuser.
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: unreadable and unwritable folders cannot be made";
    MakeMedium();
    QDir().mkpath(Root("locked"));
    // The folder can be read and entered but not written, so creating a folder in it fails.
    // TearDown gives the write permission back before it deletes the tree.
    QFile::setPermissions(Root("locked"), QFile::ReadOwner | QFile::ExeOwner);
    MainForm->InstallDir = Root("locked/TolvexViewer");
    InstForm->InstallFiles();
    EXPECT_TRUE(InstForm->Problems.join('\n').contains(Root("locked/TolvexViewer")));
    EXPECT_FALSE(QFileInfo::exists(Root("locked/TolvexViewer")));

    MakeMedium();
    const QString unreadable = medium_ + "TolvexViewer/sub/deeper/file.bin";
    // No permission at all, so opening the source fails. Nothing has to be undone afterwards:
    // deleting a file needs write permission on its folder, not on the file.
    QFile::setPermissions(unreadable, QFile::Permissions());
    MainForm->InstallDir = Root("partial");
    InstForm->InstallFiles();
    EXPECT_TRUE(InstForm->Problems.join('\n').contains(unreadable));
    EXPECT_TRUE(QFileInfo(Root("partial/readme.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Root("partial/sub/deeper/file.bin")));
}

TEST_F(InstallTest, AnInstallFolderInsideTheMediumIsRefusedBeforeAnyCopy)
{
    MakeMedium();
    // Three ways to lie inside: a listed folder itself, a new folder below it, and the medium's
    // own folder. medium_ ends in a slash, which chopped(1) takes off.
    for (const QString& inside : {medium_ + "TolvexViewer", medium_ + "TolvexViewer/inner", medium_.chopped(1)}) {
        SCOPED_TRACE(inside.toStdString());
        // Taken anew for each case and compared after the run; even one empty folder made inside
        // the medium would show as a difference.
        const auto before = Tree(medium_);
        MainForm->InstallDir = inside;
        InstForm->InstallFiles();
        EXPECT_EQ(Tree(medium_), before);
        ASSERT_FALSE(InstForm->Problems.isEmpty());
        EXPECT_TRUE(InstForm->Problems.first().contains(inside));
        EXPECT_TRUE(Dialogs().Messages().back().Text.contains(inside));
        EXPECT_FALSE(QFileInfo::exists(desktop_ + "/TolvexViewer.desktop"));
    }
}

}  // namespace

namespace {

// CreateShortcut is called directly, without any copying, so the test lays out the program and its
// icon itself. A missing desktop folder must neither be created nor reported.
TEST_F(InstallTest, WithoutADesktopFolderOnlyTheMenuGetsTheEntry)
{
    const QString folder = Root(QStringLiteral("prog/"));
    const QString program = folder + QStringLiteral("TolvexViewer");
    ASSERT_TRUE(WriteBytes(program, StandInScript()));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("assets/TolvexViewerIcon.png"), "png"));
    ASSERT_TRUE(QDir(desktop_).removeRecursively());
    InstForm->CreateShortcut(program, QStringLiteral("TolvexViewer"));
    EXPECT_FALSE(QFileInfo::exists(desktop_));
    const QString menu = dataHome_ + QStringLiteral("/applications/TolvexViewer.desktop");
    const QString text = QString::fromUtf8(ReadBytes(menu));
    EXPECT_EQ(DesktopValue(text, "Icon"), folder + QStringLiteral("assets/TolvexViewerIcon.png"));
    EXPECT_TRUE(Dialogs().Messages().empty());

    // No icon beside the program: no Icon key.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("assets/TolvexViewerIcon.png")));
    // The second call writes over the entry of the first, so an Icon line left from before would
    // show up here.
    InstForm->CreateShortcut(program, QStringLiteral("TolvexViewer"));
    EXPECT_FALSE(QString::fromUtf8(ReadBytes(menu)).contains(QStringLiteral("Icon=")));
}

}  // namespace
