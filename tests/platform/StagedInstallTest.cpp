/*
 * Runs TStagedInstall on temporary program folders and compares folder snapshots from before and
 * after. An install goes through Begin, files written to its staging folder, names added, then
 * Commit or Discard; MakeOldFolder and StageNew supply the same old and new content to most tests.
 * MoveHook breaks a commit at a chosen move, and hand-written journals in the backup folder show
 * what recovery does after a run that was cut off. The later tests cover the lock between installs
 * and links planted in place of the install's own files.
 */
#include "platform/StagedInstall.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using testsupport::DescribeDifference;
using testsupport::FolderSnapshot;
using testsupport::TakeSnapshot;
using testsupport::TempProgramFolder;

// The tag becomes part of the install's own names. Later tests spell these out as .test-backup,
// .test-staging and .test-lock, so a new tag here means changing them too.
const QString kTag = QStringLiteral("test");

// An installed folder: two old files (one read-only), an old texture tree,
// and a file that the update leaves alone.
void MakeOldFolder(const TempProgramFolder& folder)
{
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("prog"), "old prog"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("lib/one.dat"), "old one"));
    // A rename needs write access to the folder, not to the file, so a read-only old file must be
    // replaced like the others.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.File(QStringLiteral("lib/one.dat"))).constData(), 0444), 0);
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("tex/old/a.bmp"), "old a"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("tex/gone.bmp"), "gone"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("keep.txt"), "keep"));
}

// Stages new copies of both files, a new file in a new folder and a new tree.
void StageNew(TStagedInstall& install)
{
    // Names are appended to this path directly, so it has to end with a slash. Call StageNew after
    // Begin, as the tests do.
    const QString s = install.StagingFolder();
    ASSERT_TRUE(QDir().mkpath(s));
    auto write = [&](const QString& rel, const QByteArray& bytes) {
        // Removing first gives a new file, so nothing that already stands under this name is
        // written into.
        QFile::remove(s + rel);
        QDir().mkpath(QFileInfo(s + rel).path());
        QFile f(s + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("prog"), "new prog");
    write(QStringLiteral("lib/one.dat"), "new one");
    write(QStringLiteral("new/deep/two.dat"), "new two");
    write(QStringLiteral("tex/new/b.bmp"), "new b");
    // The tree is named as one entry first; the sweep after it then adds the three files outside
    // it. A name inside an added folder would make Commit fail.
    install.AddFolder(QStringLiteral("tex"));
    install.AddStagedFiles();
}

// Must match what StageNew stages. The loops below run over positions 0 to 3, and with too small a
// number the last moves would go untested.
constexpr int kMoves = 4;  // three files, one folder

TEST(StagedInstallTest, CommitReplacesFilesAndTheFolderAsAWhole)
{
    TempProgramFolder folder;
    MakeOldFolder(folder);
    TStagedInstall install(folder.Path(), kTag);
    ASSERT_TRUE(install.Begin());
    StageNew(install);
    ASSERT_TRUE(install.Commit());

    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("lib/one.dat"))), "new one");
    // Neither new nor new/deep was in the old folder, so Commit has to make the parent folders
    // itself.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("new/deep/two.dat"))), "new two");
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("tex/new/b.bmp"))), "new b");
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("keep.txt"))), "keep");
    // The old tree is gone as a whole, not merged.
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("tex/old/a.bmp"))));
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("tex/gone.bmp"))));
    EXPECT_FALSE(QFile::exists(TStagedInstall::StagingFolderOf(folder.Path(), kTag)));
    EXPECT_FALSE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
}

TEST(StagedInstallTest, AFailedMoveAtAnyPositionLeavesTheFolderAsItWas)
{
    // Each position leaves a different amount to undo: with failAt 2, the moves at 0 and 1 went
    // ahead and have to be taken back.
    for (int failAt = 0; failAt < kMoves; ++failAt) {
        SCOPED_TRACE(failAt);
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
        // Holds the last position asked for plus one. With failAt 2 it must end at 3, which shows
        // that the hook was reached and that no later move was tried.
        int seen = 0;
        install.MoveHook = [&](int position) {
            seen = position + 1;
            return position == failAt ? TStagedMoveHook::Fail : TStagedMoveHook::Proceed;
        };
        EXPECT_FALSE(install.Commit());
        EXPECT_EQ(seen, failAt + 1);
        const FolderSnapshot after = TakeSnapshot(folder.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
}

TEST(StagedInstallTest, ARunStoppedAfterKMovesIsRestoredByTheNextBegin)
{
    for (int stopAt = 0; stopAt < kMoves; ++stopAt) {
        SCOPED_TRACE(stopAt);
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        {
            // The inner scope ends this install before the next one begins, so its destructor runs
            // as well and must leave the backup for recovery.
            TStagedInstall install(folder.Path(), kTag);
            ASSERT_TRUE(install.Begin());
            StageNew(install);
            install.MoveHook = [&](int position) {
                // Abandon stands for a killed process: unlike Fail, it leaves the moves made so
                // far and the backup as they are.
                return position == stopAt ? TStagedMoveHook::Abandon : TStagedMoveHook::Proceed;
            };
            EXPECT_FALSE(install.Commit());
        }
        // This holds for stopAt 0 too, so a run stopped at its very first move already has a
        // backup to recover from.
        ASSERT_TRUE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
        TStagedInstall next(folder.Path(), kTag);
        ASSERT_TRUE(next.Begin());
        // Begin has done the restoring; Discard ends the new install without putting anything in
        // place.
        next.Discard();
        const FolderSnapshot after = TakeSnapshot(folder.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
}

TEST(StagedInstallTest, AFinishedCommitIsKeptByRecovery)
{
    // Killed after the last move, before the backup was removed.
    TempProgramFolder folder;
    MakeOldFolder(folder);
    TStagedInstall install(folder.Path(), kTag);
    ASSERT_TRUE(install.Begin());
    StageNew(install);
    ASSERT_TRUE(install.Commit());
    // A backup of a finished commit: journal ending with its mark.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-backup/journal"), "F\t1\tprog\nC\t1\t\n"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-backup/old/prog"), "old prog"));
    ASSERT_TRUE(TStagedInstall::Recover(folder.Path(), kTag));
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
    EXPECT_FALSE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
}

TEST(StagedInstallTest, RefusesUnsafeOrMissingNamesBeforeMovingAnything)
{
    // "a/../../b" starts like a plain name but climbs out of the folder, "a//b" has an empty part,
    // and "missing" was not staged. A line break in a name would split its journal entry, since
    // the journal holds one entry a line.
    const QString cases[] = {QStringLiteral("../x"), QStringLiteral("/abs"), QStringLiteral("a/../../b"),
                             QStringLiteral("a//b"), QStringLiteral("missing"), QStringLiteral("bad\nname")};
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
        // The bad name comes after good ones, so one refused entry has to stop the whole commit.
        install.AddFile(name);
        EXPECT_FALSE(install.Commit());
        EXPECT_TRUE(TakeSnapshot(folder.Path()) == before);
    }
}

TEST(StagedInstallTest, ANameAddedTwiceIsMovedOnceAndNamesInsideAnAddedFolderAreRefused)
{
    TempProgramFolder folder;
    MakeOldFolder(folder);
    const FolderSnapshot before = TakeSnapshot(folder.Path());
    {
        // This install must be gone before the second one below, because the two would contend for
        // the same lock.
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
        // The file is staged, so it is not refused as missing: it already belongs to the entry for
        // tex.
        install.AddFile(QStringLiteral("tex/new/b.bmp"));
        EXPECT_FALSE(install.Commit());
        EXPECT_TRUE(TakeSnapshot(folder.Path()) == before);
    }
    TStagedInstall install(folder.Path(), kTag);
    ASSERT_TRUE(install.Begin());
    StageNew(install);
    // StageNew has already added prog through AddStagedFiles, so this is its second entry.
    install.AddFile(QStringLiteral("prog"));
    // A second move of "prog" would find its new copy already in place and
    // put that aside as the old one.
    int moves = 0;
    install.MoveHook = [&](int) {
        ++moves;
        return TStagedMoveHook::Proceed;
    };
    EXPECT_TRUE(install.Commit());
    // Four moves, not five: the repeated name is dropped instead of making the commit fail.
    EXPECT_EQ(moves, kMoves);
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
}

TEST(StagedInstallTest, AFileWhereAFolderStandsFailsAndRollsBack)
{
    TempProgramFolder folder;
    MakeOldFolder(folder);
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("new")));
    // new/deep/two.dat needs a folder here. The commit thus fails in the file system itself,
    // without a hook.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("new/deep"), "a file where a folder must go"));
    // Taken after the obstacle is placed, so the rollback must leave that file standing too.
    const FolderSnapshot before = TakeSnapshot(folder.Path());
    TStagedInstall install(folder.Path(), kTag);
    ASSERT_TRUE(install.Begin());
    StageNew(install);
    EXPECT_FALSE(install.Commit());
    EXPECT_TRUE(TakeSnapshot(folder.Path()) == before);
}

}  // namespace

namespace {

// A staged name that is the install's own (its backup and journal, its
// staging, its lock), at any depth and in any case, is never moved: the
// journal stays the install's, and what a rollback reads is what it wrote.
TEST(StagedInstallTest, RefusesTheInstallsOwnNamesAtAnyDepth)
{
    const QString cases[] = {QStringLiteral(".test-backup/journal"), QStringLiteral(".test-backup/old/prog"),
                             QStringLiteral("lib/.test-staging/x"), QStringLiteral(".TEST-lock"),
                             QStringLiteral("tex/.Test-backup/journal")};
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(TStagedInstall::IsReservedName(name, kTag));
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
        // The name is really staged, so the refusal cannot come from a missing file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(install.StagingFolder() + name).path()));
        QFile staged(install.StagingFolder() + name);
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        // This is a valid journal line saying that keep.txt did not exist before. If it took the
        // place of the real journal, a rollback would delete keep.txt, and the snapshots would
        // differ.
        staged.write("F\t0\tkeep.txt\n");
        staged.close();
        install.AddFile(name);
        EXPECT_FALSE(install.Commit());
        const FolderSnapshot after = TakeSnapshot(folder.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
    // A reserved part needs the dot, the tag and the dash: the first name lacks the dot, the
    // second has "ing" where the dash belongs.
    EXPECT_FALSE(TStagedInstall::IsReservedName(QStringLiteral("tex/test-backup/a"), kTag));
    EXPECT_FALSE(TStagedInstall::IsReservedName(QStringLiteral(".testing/a"), kTag));
}

// A journal line for a file that did not exist never removes a folder that
// stands under that name.
TEST(StagedInstallTest, RecoveryNeverRemovesAFolderForAFileLine)
{
    TempProgramFolder folder;
    MakeOldFolder(folder);
    const FolderSnapshot before = TakeSnapshot(folder.Path());
    // The first line names a folder as if it were a file, the second a path below a plain file.
    // Recovery must pass over both and still succeed.
    ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-backup/journal"), "F\t0\ttex\nF\t0\tkeep.txt/x\n"));
    ASSERT_TRUE(TStagedInstall::Recover(folder.Path(), kTag));
    const FolderSnapshot after = TakeSnapshot(folder.Path());
    EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
}

// One install at a time: a second one waits for the lock a short while and
// then gives up (Busy), and recovery leaves a running install's backup alone;
// once the first has let go, the next one goes in.
TEST(StagedInstallTest, ASecondInstallWaitsForTheFirstOrGivesUp)
{
    // The wait is shared by all installs in the process, so the old value is put back at the end
    // for the tests that follow.
    const int savedWait = TStagedInstall::LockWaitMs();
    TStagedInstall::SetLockWaitMs(300);
    TempProgramFolder folder;
    MakeOldFolder(folder);
    {
        TStagedInstall first(folder.Path(), kTag);
        ASSERT_TRUE(first.Begin());
        StageNew(first);
        // The first is in the middle of its commit: its backup is there.
        first.MoveHook = [&](int position) {
            // The check runs once, from inside the first install's commit. The hook answers
            // Proceed on each path, so that commit can still finish.
            if (position != 1) return TStagedMoveHook::Proceed;
            EXPECT_TRUE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
            // Both installs live in one process, so the lock has to hold between two objects and
            // not just between two processes.
            TStagedInstall second(folder.Path(), kTag);
            QElapsedTimer waited;
            waited.start();
            EXPECT_FALSE(second.Begin());
            EXPECT_TRUE(second.Busy());
            // The wait is set to 300 ms; the lower bound of 250 leaves room for coarse timers and
            // still shows that Begin did not give up at once.
            EXPECT_GE(waited.elapsed(), 250);
            // Recovering now would undo the moves of a commit that is still going on, so it must
            // report failure and leave the backup.
            EXPECT_FALSE(TStagedInstall::Recover(folder.Path(), kTag));
            EXPECT_TRUE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
            return TStagedMoveHook::Proceed;
        };
        EXPECT_TRUE(first.Commit());
    }
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
    EXPECT_FALSE(QFile::exists(TStagedInstall::LockFileOf(folder.Path(), kTag)));

    // Let go while the next one waits: it goes in.
    // Only the release ends the wait.
    TStagedInstall::SetLockWaitMs(testsupport::kHangStopMs);
    auto first = std::make_unique<TStagedInstall>(folder.Path(), kTag);
    ASSERT_TRUE(first->Begin());
    // The lock is let go from another thread, because Begin below blocks this one while it waits.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first->Discard();
    });
    TStagedInstall next(folder.Path(), kTag);
    EXPECT_TRUE(next.Begin());
    // Join before anything else is torn down: the thread uses first, and destroying a std::thread
    // that was not joined ends the program.
    release.join();
    next.Discard();
    EXPECT_FALSE(QFile::exists(TStagedInstall::LockFileOf(folder.Path(), kTag)));
    TStagedInstall::SetLockWaitMs(savedWait);
}

}  // namespace

namespace {

// The target comes first, then the place of the link. The target need not exist, so this makes
// dangling links too.
bool MakeLink(const QString& pointsAt, const QString& at)
{
    return ::symlink(QFile::encodeName(pointsAt).constData(), QFile::encodeName(at).constData()) == 0;
}

// Uses lstat, which looks at the link itself. QFile::exists follows links and would call a
// dangling one absent.
bool IsThere(const QString& path)
{
    struct stat st {};
    // With a slash at the end, lstat would follow a link to the folder behind it, so the slashes
    // are cut off first.
    QString bare = path;
    while (bare.endsWith(QLatin1Char('/'))) bare.chop(1);
    return ::lstat(QFile::encodeName(bare).constData(), &st) == 0;
}

// Recovery follows no link. A link in the place of the install's own backup,
// journal, staging folder or lock is removed itself, and the journal such a
// link leads to is never obeyed; a journal line reached through a link in
// the target touches nothing behind it. Neither the target nor the outside
// folder changes, and the next install goes in.
TEST(StagedInstallTest, RecoveryFollowsNoLink)
{
    struct Case {
        const char* name;
        QString planted;  // what recovery must remove (relative), empty for none
        std::function<void(const TempProgramFolder& folder, const QString& outside)> plant;
    };
    // If obeyed, these lines would remove the folder ワーキング and keep.txt as things that were not
    // there before the install. Both exist in the target, so the damage would show in the
    // snapshot.
    const QString journal = QStringLiteral("T\t0\tワーキング\nF\t0\tkeep.txt\n");
    // Makes missing parent folders and returns true only when every byte was taken.
    const auto writeOutside = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const Case cases[] = {
        {"the backup a link to a folder with a journal", QStringLiteral(".test-backup"),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/journal"), journal.toUtf8()));
             ASSERT_TRUE(MakeLink(outside, folder.File(QStringLiteral(".test-backup"))));
         }},
        {"the journal a link", QString(),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/journal"), journal.toUtf8()));
             ASSERT_TRUE(folder.MakeFolder(QStringLiteral(".test-backup")));
             // Here the backup is a real folder and just the journal in it is a link, so a check
             // of the backup folder alone would not be enough.
             ASSERT_TRUE(MakeLink(outside + QStringLiteral("/journal"), folder.File(QStringLiteral(".test-backup/journal"))));
         }},
        {"a journal line through a link in the target", QString(),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/x.dat"), "outside"));
             ASSERT_TRUE(MakeLink(outside, folder.File(QStringLiteral("lnk"))));
             // The first line would delete a file outside through lnk, the second names the link
             // itself.
             ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-backup/journal"), "F\t0\tlnk/x.dat\nT\t0\tlnk\n"));
         }},
        {"a kept copy through a link in the backup", QString(),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/keep.txt"), "outside"));
             ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-backup/journal"), "F\t1\tkeep.txt\n"));
             // The journal says that an old keep.txt was kept, but old leads outside. Restoring
             // through it would replace the good keep.txt with the foreign one.
             ASSERT_TRUE(MakeLink(outside, folder.File(QStringLiteral(".test-backup/old"))));
         }},
        {"the staging folder a link", QStringLiteral(".test-staging"),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/x.dat"), "outside"));
             ASSERT_TRUE(MakeLink(outside, folder.File(QStringLiteral(".test-staging"))));
         }},
        {"the lock a link to a file", QStringLiteral(".test-lock"),
         [&](const TempProgramFolder& folder, const QString& outside) {
             ASSERT_TRUE(writeOutside(outside + QStringLiteral("/x.dat"), "outside"));
             ASSERT_TRUE(MakeLink(outside + QStringLiteral("/x.dat"), folder.File(QStringLiteral(".test-lock"))));
         }},
        {"the lock a dangling link", QStringLiteral(".test-lock"),
         [&](const TempProgramFolder& folder, const QString& outside) {
             // Opening this lock to create it would make the file "none" outside, which the
             // outside snapshot would show.
             ASSERT_TRUE(MakeLink(outside + QStringLiteral("/none"), folder.File(QStringLiteral(".test-lock"))));
         }},
        {"the lock a folder", QStringLiteral(".test-lock"),
         [&](const TempProgramFolder& folder, const QString&) {
             // The folder is not empty, so removing it takes more than a plain unlink or rmdir.
             ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-lock/x"), "x"));
         }},
        {"a killed extraction's folder", QStringLiteral(".test-staging.part-Ab12Cd"),
         [&](const TempProgramFolder& folder, const QString&) {
             // The name goes on after .test-staging, so recovery has to find such folders by how
             // the name begins.
             ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-staging.part-Ab12Cd/x"), "half"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        MakeOldFolder(folder);
        ASSERT_TRUE(folder.WriteFile(QStringLiteral("ワーキング/棚/a.qva"), "scene"));
        QTemporaryDir outsideDir;
        const QString outside = outsideDir.filePath(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/ワーキング")));
        ASSERT_TRUE(writeOutside(outside + QStringLiteral("/ワーキング/b.qva"), "theirs"));
        // Taken before planting, so what was planted has to be gone again for the two snapshots to
        // match.
        FolderSnapshot before = TakeSnapshot(folder.Path());
        c.plant(folder, outside);
        // Taken after planting, because most cases write to the outside folder themselves; from
        // here on nothing there may change.
        const FolderSnapshot outsideBefore = TakeSnapshot(outside + QLatin1Char('/'));

        EXPECT_TRUE(TStagedInstall::Recover(folder.Path(), kTag));
        EXPECT_EQ(TakeSnapshot(outside + QLatin1Char('/')), outsideBefore);
        if (!c.planted.isEmpty()) {
            EXPECT_FALSE(IsThere(folder.File(c.planted)));
        }
        EXPECT_FALSE(IsThere(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
        FolderSnapshot after = TakeSnapshot(folder.Path());
        // The planted lnk is not in the first snapshot and recovery may leave it, so it is taken
        // out before comparing.
        after.remove(QStringLiteral("lnk"));
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();

        TStagedInstall next(folder.Path(), kTag);
        EXPECT_TRUE(next.Begin());
        EXPECT_FALSE(next.Busy());
        next.Discard();
    }
}

// A lock that is not a regular file is no install's: the next install
// removes it and goes in at once instead of reporting another one busy.
TEST(StagedInstallTest, ALockThatIsNoFileDoesNotKeepInstallsBusy)
{
    const int savedWait = TStagedInstall::LockWaitMs();
    // Without any wait, a lock taken for another install's would show at once as a failed Begin.
    TStagedInstall::SetLockWaitMs(0);
    for (const bool asFolder : {true, false}) {
        SCOPED_TRACE(asFolder);
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const QString lock = TStagedInstall::LockFileOf(folder.Path(), kTag);
        if (asFolder) {
            ASSERT_TRUE(folder.WriteFile(QStringLiteral(".test-lock/x"), "x"));
        } else {
            // The target does not exist, so a check that follows links would see no lock here,
            // while creating a new one in its place would still collide with the link.
            ASSERT_TRUE(MakeLink(folder.File(QStringLiteral("none")), lock));
        }
        TStagedInstall install(folder.Path(), kTag);
        EXPECT_TRUE(install.Begin());
        EXPECT_FALSE(install.Busy());
        StageNew(install);
        EXPECT_TRUE(install.Commit());
        EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
        // Needs IsThere: QFile::exists would also say no for a dangling link left behind.
        EXPECT_FALSE(IsThere(lock));
    }
    TStagedInstall::SetLockWaitMs(savedWait);
}

}  // namespace
