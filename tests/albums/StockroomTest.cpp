// The scene-folder manager and its rename dialog through the real forms, on
// generated program folders.

#include "tests/albums/SelectFixture.h"

#include "albums/Stockroom.h"
#include "albums/StockroomRename.h"
#include "tests/support/DialogResponder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTimer>

#include <functional>
#include <map>
#include <unistd.h>

namespace {

using testsupport::Dialogs;

// Builds folder trees under the working and the backup folder, opens the manager on them and
// compares the disk, the two columns, the buttons and the log with what a move, a deletion or a
// rename should leave. The usual path is to write the files, call Open(), select a row with
// Choose(), which arms the buttons that apply, and then press one of them. The manager lists the
// folders as they are when it is opened, so the files have to be there first. The rename dialog
// runs inside the press on its button, so WhenRenameShows() has to queue the work on it
// beforehand.
const QString kWork = QStringLiteral("ワーキング/");
const QString kBack = QStringLiteral("バックアップ/");

// Takes a snapshot of a folder: each entry's path relative to root, mapped to a file's bytes, the
// word dir, or link: and the target. Relative keys let the same tree compare equal before and
// after a move.
std::map<QString, QByteArray> Tree(const QString& root)
{
    std::map<QString, QByteArray> out;
    // FollowSymlinks is left out, so a linked folder counts as one entry and its contents are not
    // listed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(root).relativeFilePath(path);
        // Links have to be tested first, because isDir() looks through a link at its target.
        if (info.isSymLink()) out[rel] = "link:" + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir()) out[rel] = "dir";
        else out[rel] = testsupport::ReadFileBytes(path);
    }
    return out;
}

class StockroomTest : public SelectScreenFixture {
protected:
    void SetUp() override
    {
        SelectScreenFixture::SetUp();
        ASSERT_TRUE(folder_.MakeFolder(kBack));
    }
    void TearDown() override
    {
        // Otherwise form_ would still point to the manager after its owner has destroyed it, and
        // would delete it again.
        form_.reset();  // before the main form that owns it
        SelectScreenFixture::TearDown();
    }
    // Starts the program and shows a manager on the folder as it now is.
    void Open()
    {
        if (!Mf) Start();
        // The new manager is built before the assignment destroys the one of an earlier Open(). It
        // is shown without a modal loop, so the test can press its buttons directly.
        form_ = std::make_unique<TStockroomForm>(Mf);
        form_->show();
    }
    QStringList Rows(bool backup) const
    {
        QStringList out;
        const int n = backup ? form_->BackupItemsCnt : form_->WorkingItemsCnt;
        for (int i = 0; i < n; ++i) {
            out << (backup ? form_->BackupItemsName[i] : form_->WorkingItemsName[i]);
            TImage* row = backup ? form_->SelectBackupBtn[i] : form_->SelectWorkingBtn[i];
            EXPECT_TRUE(row->Visible()) << i;
        }
        return out;
    }
    // Gives the first row with that caption, or -1, which Choose() turns into a failure.
    int RowOf(bool backup, const QString& caption) const
    {
        const int n = backup ? form_->BackupItemsCnt : form_->WorkingItemsCnt;
        for (int i = 0; i < n; ++i)
            if ((backup ? form_->BackupItemsName[i] : form_->WorkingItemsName[i]) == caption) return i;
        return -1;
    }
    void Choose(bool backup, const QString& caption, Qt::MouseButton button = Qt::LeftButton)
    {
        const int i = RowOf(backup, caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        Press(backup ? form_->SelectBackupBtn[i] : form_->SelectWorkingBtn[i], button);
    }
    // Armed means both that the button takes presses and that its picture equals the down look.
    // Disarmed() asks for the reverse of both, so a button with just one of the two fails either
    // check.
    bool Armed(TImage* action, TImage* downLook) const
    {
        return action->Enabled() && action->Picture()->Bitmap()->Image() == downLook->Picture()->Bitmap()->Image();
    }
    bool Disarmed(TImage* action, TImage* upLook) const
    {
        return !action->Enabled() && action->Picture()->Bitmap()->Image() == upLook->Picture()->Bitmap()->Image();
    }
    // Runs work against the rename dialog once it is shown modally.
    static void WhenRenameShows(std::function<void(TStockroomRenameForm*)> work)
    {
        // Has to be queued before the press that opens the dialog, as that press waits for the
        // dialog to close. The lambda copies work, because this function has returned by the time
        // the timer fires.
        QTimer::singleShot(0, [work] {
            auto* dialog = dynamic_cast<TStockroomRenameForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(dialog);
        });
    }
    void WriteFile(const QString& relative, const QByteArray& bytes) { ASSERT_TRUE(folder_.WriteFile(relative, bytes)); }

    std::unique_ptr<TStockroomForm> form_;
};

TEST_F(StockroomTest, ColumnsFollowTheOrderRuleAndAnEmptyColumnNeverArmsItsMove)
{
    // Smaller numbers come first, and folders without a usable number follow: a@3, b@1, c, d@x
    // give b, a, c, d. With equal numbers the later name leads, so x@2, y@2 give y, x. With
    // nothing before the @ the number serves as the caption, and a name with a dot is not listed.
    struct Case {
        QStringList folders;
        QStringList shown;
    } cases[] = {
        {{"a@3", "b@1", "c", "d@x"}, {"b", "a", "c", "d"}},
        {{"x@2", "y@2", "z@1"}, {"z", "y", "x"}},
        {{"k@1", "@5", "m"}, {"k", "5", "m"}},
        {{"k@1", "dotted.name", "m"}, {"k", "m"}},
    };
    Start();
    for (const Case& c : cases) {
        // Each case empties the working folder on disk and then needs a new manager, since the
        // open one shows the folder as it was.
        QDir(folder_.File(kWork)).removeRecursively();
        for (const QString& f : c.folders) ASSERT_TRUE(folder_.MakeFolder(kWork + f));
        Open();
        EXPECT_EQ(Rows(false), c.shown) << c.folders.join(u' ').toStdString();
        EXPECT_TRUE(Rows(true).isEmpty());
        for (TImage* a : {form_->Working2BackupBtn, form_->Backup2WorkingBtn, form_->RenameBtn, form_->DeleteBtn})
            EXPECT_FALSE(a->Enabled());
    }
    // A right-button press selects as well; the empty backup column still has nothing to move.
    Choose(false, QStringLiteral("k"), Qt::RightButton);
    // The last case left k and m. Renaming and deleting need just the chosen row, while moving
    // back needs one in the backup column.
    EXPECT_TRUE(Armed(form_->Working2BackupBtn, form_->Working2BackupDownBtn));
    EXPECT_TRUE(Disarmed(form_->Backup2WorkingBtn, form_->Backup2WorkingUpBtn));
    EXPECT_TRUE(Armed(form_->RenameBtn, form_->RenameDownBtn));
    EXPECT_TRUE(Armed(form_->DeleteBtn, form_->DeleteDownBtn));
    EXPECT_FALSE(form_->ActiveFolderFlag);
}

TEST_F(StockroomTest, MoveToBackupKeepsTheTreeAndItsLinksAndLogsTheLength)
{
    WriteFile(kWork + QStringLiteral("外壁@2/外壁.qva"), testsupport::RandomBytes(5000));
    WriteFile(kWork + QStringLiteral("外壁@2/写真/屋根.bme"), "bme");
    WriteFile(QStringLiteral("elsewhere/keep.txt"), "keep");
    // The link points to a folder outside the moved one. A move that followed it would copy or
    // delete keep.txt, so it has to arrive as a link.
    ASSERT_EQ(::symlink(QFile::encodeName(folder_.File(QStringLiteral("elsewhere"))).constData(),
                        QFile::encodeName(folder_.File(kWork + QStringLiteral("外壁@2/link"))).constData()),
              0);
    ASSERT_TRUE(folder_.MakeFolder(kWork + QStringLiteral("残る@1")));
    const auto before = Tree(folder_.File(kWork + QStringLiteral("外壁@2")));
    Open();
    Choose(false, QStringLiteral("外壁"));
    Press(form_->Working2BackupBtn);
    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(Tree(folder_.File(kBack + QStringLiteral("外壁@2"))), before);
    EXPECT_FALSE(QFileInfo::exists(folder_.File(kWork + QStringLiteral("外壁@2"))));
    EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(QStringLiteral("elsewhere/keep.txt"))), QByteArray("keep"));
    EXPECT_EQ(Rows(false), QStringList{QStringLiteral("残る")});
    EXPECT_EQ(Rows(true), QStringList{QStringLiteral("外壁")});
    const QString source = folder_.File(kWork + QStringLiteral("外壁@2"));
    const QString destination = folder_.File(kBack + QStringLiteral("外壁@2"));
    // The third value is the length of the destination path as QString::size() counts it, in
    // UTF-16 units and not in bytes.
    EXPECT_TRUE(LogLines().contains(
        QStringLiteral("倉庫へ移動 %1,%2,%3").arg(source, destination).arg(destination.size())));
    EXPECT_TRUE(Disarmed(form_->Working2BackupBtn, form_->Working2BackupUpBtn));
    EXPECT_TRUE(Disarmed(form_->RenameBtn, form_->RenameUpBtn));
    EXPECT_TRUE(Disarmed(form_->DeleteBtn, form_->DeleteUpBtn));
    // And back again.
    Choose(true, QStringLiteral("外壁"));
    EXPECT_TRUE(Armed(form_->Backup2WorkingBtn, form_->Backup2WorkingDownBtn));
    Press(form_->Backup2WorkingBtn);
    EXPECT_EQ(Tree(folder_.File(kWork + QStringLiteral("外壁@2"))), before);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("提案へ移動 %1,%2").arg(destination, source)));
    EXPECT_TRUE(Disarmed(form_->Backup2WorkingBtn, form_->Backup2WorkingUpBtn));
}

TEST_F(StockroomTest, MoveOntoAnExistingFolderIsToldAndChangesNothing)
{
    // The two folders hold differently named files, so a merge as well as a replacement would show
    // in one of the snapshots.
    WriteFile(kWork + QStringLiteral("家@1/a.qva"), "work");
    WriteFile(kBack + QStringLiteral("家@1/b.qva"), "backup");
    const auto work = Tree(folder_.File(kWork));
    const auto back = Tree(folder_.File(kBack));
    Open();
    Choose(false, QStringLiteral("家"));
    Press(form_->Working2BackupBtn);
    ASSERT_EQ(Dialogs().Messages().size(), 1u);
    EXPECT_EQ(Dialogs().Messages()[0].Caption, QStringLiteral("フォルダバックアップ画面"));
    EXPECT_EQ(Tree(folder_.File(kWork)), work);
    EXPECT_EQ(Tree(folder_.File(kBack)), back);
    // Lists and buttons as they were.
    EXPECT_TRUE(Armed(form_->Working2BackupBtn, form_->Working2BackupDownBtn));
    EXPECT_TRUE(Armed(form_->RenameBtn, form_->RenameDownBtn));
    EXPECT_EQ(form_->WorkingActiveTag, 0);
}

TEST_F(StockroomTest, DeleteAsksThenSendsTheFolderToTheTrash)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Sends the trash into the test's own folder, away from the user's; saved is null when the
    // variable was not set.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.File(QStringLiteral("home/.local/share"))));
    WriteFile(kWork + QStringLiteral("消す@1/a.qva"), "a");
    ASSERT_TRUE(folder_.MakeFolder(kWork + QStringLiteral("残す@2")));
    Open();
    // Both refusals must leave the folder in place and the button armed, which lets the later Yes
    // run without choosing the row again.
    for (int answer : {IDNO, IDCANCEL}) {
        Dialogs().QueueAnswer(answer);
        Choose(false, QStringLiteral("消す"));
        Press(form_->DeleteBtn);
        EXPECT_TRUE(QFileInfo::exists(folder_.File(kWork + QStringLiteral("消す@1/a.qva"))));
        EXPECT_TRUE(Armed(form_->DeleteBtn, form_->DeleteDownBtn));
    }
    Dialogs().QueueAnswer(IDYES);
    Press(form_->DeleteBtn);
    // Put back before the ASSERT below, which could end the test early. A null value is unset
    // again, so it does not become an empty string.
    if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", saved);
    ASSERT_EQ(Dialogs().Messages().size(), 3u);
    const QString source = folder_.File(kWork + QStringLiteral("消す@1"));
    EXPECT_EQ(Dialogs().Messages()[2].Text, QStringLiteral("%1 を削除します。よろしいですか?").arg(source));
    EXPECT_EQ(Dialogs().Messages()[2].Buttons, TMsgButtons::YesNoCancel);
    EXPECT_FALSE(QFileInfo::exists(source));
    const QString trash = folder_.File(QStringLiteral("home/.local/share/Trash/"));
    EXPECT_EQ(testsupport::ReadFileBytes(trash + QStringLiteral("files/消す@1/a.qva")), QByteArray("a"));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("info/消す@1.trashinfo")));
    EXPECT_EQ(Rows(false), QStringList{QStringLiteral("残す")});
    // Nothing stays armed: a press cannot reach the folder now at that row.
    EXPECT_EQ(form_->WorkingActiveTag, -1);
    EXPECT_TRUE(Disarmed(form_->Working2BackupBtn, form_->Working2BackupUpBtn));
    EXPECT_TRUE(Disarmed(form_->DeleteBtn, form_->DeleteUpBtn));
}

TEST_F(StockroomTest, RenameGivesTheChangedSceneAndTheFolderTheirNewNames)
{
    Start();
    // The numbers decide the order in the dialog: b@1 is row 0 and a@2 row 1, so the later edit of
    // row 1 concerns a.
    WriteScene(kWork + QStringLiteral("旧@3/b@1.qva"));
    WriteScene(kWork + QStringLiteral("旧@3/a@2.QVA"));
    WriteFile(kWork + QStringLiteral("旧@3/a@2.BME"), "bme");
    WriteFile(kWork + QStringLiteral("旧@3/a@2.Ptl"), "ptl");
    // Every companion the program keeps beside a scene, in the cases found on disk.
    // The thumbnail cache must be a picture, or the album would not list the scene.
    QByteArray thumbnail;
    {
        QBuffer buffer(&thumbnail);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImage(4, 3, QImage::Format_RGB888).save(&buffer, "BMP"));
    }
    // On renaming, an extension takes the program's own spelling and not the one found on disk:
    // .ESI becomes .esi, while .qsi becomes .QSI.
    const struct {
        const char* onDisk;
        const char* renamed;
        QByteArray bytes;
    } companions[] = {{".are", ".are", "are"},
                      {".ESI", ".esi", "esi"},
                      {".uni", ".uni", "uni"},
                      {".qsi", ".QSI", "qsi"},
                      {".PXW", ".PXW", thumbnail}};
    for (const auto& c : companions) WriteFile(kWork + QStringLiteral("旧@3/a@2") + QLatin1String(c.onDisk), c.bytes);
    WriteFile(kWork + QStringLiteral("旧@3/b@1.are"), "b's areas");
    // A .qva that cannot be read as a scene gets no row in the dialog, but still moves along with
    // its folder.
    WriteFile(kWork + QStringLiteral("旧@3/broken.qva"), "not a scene");
    Open();
    Choose(false, QStringLiteral("旧"));
    QStringList rows;
    WhenRenameShows([&rows](TStockroomRenameForm* d) {
        for (int i = 0; i < d->QvaFileCnt; ++i) rows << d->QvaFileEdit[i]->Text();
        EXPECT_EQ(d->FolderEdit->Text(), QStringLiteral("旧@3"));
        d->QvaFileEdit[1]->SetText(QStringLiteral("外観@2"));
        d->FolderEdit->SetText(QStringLiteral("新@3"));
        d->OKBtn->Click();
    });
    Press(form_->RenameBtn);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("b@1"), QStringLiteral("a@2")}));
    EXPECT_TRUE(Dialogs().Messages().empty());
    const QString now = kWork + QStringLiteral("新@3/");
    EXPECT_FALSE(QFileInfo::exists(folder_.File(kWork + QStringLiteral("旧@3"))));
    EXPECT_TRUE(QFileInfo::exists(folder_.File(now + QStringLiteral("外観@2.qva"))));
    EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(now + QStringLiteral("外観@2.bme"))), QByteArray("bme"));
    EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(now + QStringLiteral("外観@2.ptl"))), QByteArray("ptl"));
    for (const auto& c : companions)
        EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(now + QStringLiteral("外観@2") + QLatin1String(c.renamed))),
                  c.bytes)
            << c.onDisk;
    EXPECT_EQ(testsupport::ReadFileBytes(folder_.File(now + QStringLiteral("b@1.are"))), QByteArray("b's areas"));
    for (const QString& left : QDir(folder_.File(now)).entryList(QDir::Files))
        EXPECT_FALSE(left.startsWith(QStringLiteral("a@2"))) << left.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder_.File(now + QStringLiteral("b@1.qva"))));
    EXPECT_TRUE(QFileInfo::exists(folder_.File(now + QStringLiteral("broken.qva"))));
    EXPECT_EQ(Rows(false), QStringList{QStringLiteral("新")});
    EXPECT_TRUE(Disarmed(form_->Working2BackupBtn, form_->Working2BackupUpBtn));
    EXPECT_TRUE(Disarmed(form_->RenameBtn, form_->RenameUpBtn));
}

TEST_F(StockroomTest, SceneRenameUnderTheSameFolderNameRelistsNothing)
{
    Start();
    WriteScene(kWork + QStringLiteral("家@1/s.qva"));
    Open();
    Choose(false, QStringLiteral("家"));
    WhenRenameShows([](TStockroomRenameForm* d) {
        // FolderEdit stays at 家@1, so only the scene has a new name and the manager has no reason
        // to read its columns again.
        d->QvaFileEdit[0]->SetText(QStringLiteral("t"));
        d->OKBtn->Click();
    });
    Press(form_->RenameBtn);
    EXPECT_TRUE(QFileInfo::exists(folder_.File(kWork + QStringLiteral("家@1/t.qva"))));
    // The folder rename did not go ahead: the selection stays.
    EXPECT_EQ(form_->WorkingActiveTag, 0);
    EXPECT_TRUE(Armed(form_->RenameBtn, form_->RenameDownBtn));
}

TEST_F(StockroomTest, RefusedNamesKeepTheDialogOpenAndChangeNothing)
{
    Start();
    WriteScene(kWork + QStringLiteral("家@1/a.qva"));
    WriteScene(kWork + QStringLiteral("家@1/b.qva"));
    // c, d and e have no .qva, so the dialog lists just a and b as rows 0 and 1, but these files
    // still block a rename that would need their names.
    WriteFile(kWork + QStringLiteral("家@1/c.ptl"), "other scene's patterns");
    WriteFile(kWork + QStringLiteral("家@1/d.ESI"), "other scene's estimate items");
    WriteFile(kWork + QStringLiteral("家@1/e.PXW"), "other scene's thumbnails");
    ASSERT_TRUE(folder_.MakeFolder(kWork + QStringLiteral("隣@2")));
    const auto before = Tree(folder_.File(kWork));
    // Each case fills the folder name and both rows and must be refused. The rows start as a and
    // b, so {b, b} renames the first onto the second, while {a, e} changes the second alone. The
    // last case holds the control character U+0001.
    struct Case {
        const char16_t* folder;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {u"家@1", u"b", u"b"},          // a row renamed to another scene's name
        {u"家@1", u"x", u"x"},          // two rows given the same name
        {u"家@1", u"..", u"b"},
        {u"家@1", u"a/b", u"b"},
        {u"家@1", u"", u"b"},
        {u"家@1", u"c", u"b"},          // its .ptl would replace c.ptl
        {u"家@1", u"d", u"b"},          // a companion it lacks (.esi) is taken by another scene's
        {u"家@1", u"a", u"e"},          // the same for the thumbnail cache
        {u"", u"a", u"b"},
        {u"..", u"a", u"b"},
        {u"隣@2", u"a", u"b"},           // the folder name is taken
        {u"x\u0001y", u"a", u"b"},
    };
    Open();
    for (const Case& c : cases) {
        const size_t messages = Dialogs().Messages().size();
        Choose(false, QStringLiteral("家"));
        bool stayed = false;
        WhenRenameShows([&](TStockroomRenameForm* d) {
            d->FolderEdit->SetText(QString::fromUtf16(c.folder));
            d->QvaFileEdit[0]->SetText(QString::fromUtf16(c.first));
            d->QvaFileEdit[1]->SetText(QString::fromUtf16(c.second));
            d->OKBtn->Click();
            // Gives a pending close the chance to take effect before the dialog is looked at.
            QApplication::processEvents();
            stayed = d->isVisible() && d->Modal();
            // Cancel ends the modal loop; without it the press would wait for ever.
            d->CancelBtn->Click();
        });
        Press(form_->RenameBtn);
        const QString what = QString::fromUtf16(c.folder) + u'|' + QString::fromUtf16(c.first);
        EXPECT_TRUE(stayed) << what.toStdString();
        EXPECT_EQ(Dialogs().Messages().size(), messages + 1) << what.toStdString();
        EXPECT_EQ(Tree(folder_.File(kWork)), before) << what.toStdString();
    }
}

TEST_F(StockroomTest, SelectionScreenOpensTheManagerAndChoosesTheFirstRemainingFolder)
{
    Start();
    WriteScenes(QStringLiteral("甲@1"), 1);
    WriteScenes(QStringLiteral("乙@2"), 1);
    WriteScenes(QStringLiteral("丙@3"), 1);
    // The folders were made while the program ran, so a restart lets the selection screen list
    // them.
    Restart();
    Click(Mf->SelectBtn[2]);
    ASSERT_EQ(Mf->SelectMode[0], 2);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* manager = dynamic_cast<TStockroomForm*>(QApplication::activeModalWidget());
        ASSERT_NE(manager, nullptr);
        opened = true;
        // Manager and selection screen order the folders by the same numbers, so 丙@3 is row 2 in
        // both.
        Press(manager->SelectWorkingBtn[2]);
        Press(manager->Working2BackupBtn);
        // Ended with OK, because closing the window by its close box would skip the rescan.
        QTest::mouseClick(manager->OKBtn, Qt::LeftButton);
    });
    Press(Mf->StockroomBtn);
    Release(Mf->StockroomBtn);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(QFileInfo::exists(folder_.File(kBack + QStringLiteral("丙@3/s00.qva"))));
    EXPECT_EQ(ButtonCaptions(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    // The caption 丙 is gone from the column, so the choice falls back to row 0.
    EXPECT_EQ(Mf->SelectMode[0], 0);
}

}  // namespace
