#include "platform/StagedInstall.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using testsupport::DescribeDifference;
using testsupport::FolderSnapshot;
using testsupport::TakeSnapshot;
using testsupport::TempProgramFolder;

const QString kTag = QStringLiteral("test");

// An installed folder: two old files (one read-only), an old texture tree,
// and a file that the update leaves alone.
void MakeOldFolder(const TempProgramFolder& folder)
{
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("prog"), "old prog"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("lib/one.dat"), "old one"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder.File(QStringLiteral("lib/one.dat"))).constData(), 0444), 0);
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("tex/old/a.bmp"), "old a"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("tex/gone.bmp"), "gone"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("keep.txt"), "keep"));
}

// Stages new copies of both files, a new file in a new folder and a new tree.
void StageNew(TStagedInstall& install)
{
    const QString s = install.StagingFolder();
    ASSERT_TRUE(QDir().mkpath(s));
    auto write = [&](const QString& rel, const QByteArray& bytes) {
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
    install.AddFolder(QStringLiteral("tex"));
    install.AddStagedFiles();
}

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
    for (int failAt = 0; failAt < kMoves; ++failAt) {
        SCOPED_TRACE(failAt);
        TempProgramFolder folder;
        MakeOldFolder(folder);
        const FolderSnapshot before = TakeSnapshot(folder.Path());
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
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
            TStagedInstall install(folder.Path(), kTag);
            ASSERT_TRUE(install.Begin());
            StageNew(install);
            install.MoveHook = [&](int position) {
                return position == stopAt ? TStagedMoveHook::Abandon : TStagedMoveHook::Proceed;
            };
            EXPECT_FALSE(install.Commit());
        }
        ASSERT_TRUE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
        TStagedInstall next(folder.Path(), kTag);
        ASSERT_TRUE(next.Begin());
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
        TStagedInstall install(folder.Path(), kTag);
        ASSERT_TRUE(install.Begin());
        StageNew(install);
        install.AddFile(QStringLiteral("tex/new/b.bmp"));
        EXPECT_FALSE(install.Commit());
        EXPECT_TRUE(TakeSnapshot(folder.Path()) == before);
    }
    TStagedInstall install(folder.Path(), kTag);
    ASSERT_TRUE(install.Begin());
    StageNew(install);
    install.AddFile(QStringLiteral("prog"));
    // A second move of "prog" would find its new copy already in place and
    // put that aside as the old one.
    int moves = 0;
    install.MoveHook = [&](int) {
        ++moves;
        return TStagedMoveHook::Proceed;
    };
    EXPECT_TRUE(install.Commit());
    EXPECT_EQ(moves, kMoves);
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File(QStringLiteral("prog"))), "new prog");
}

TEST(StagedInstallTest, AFileWhereAFolderStandsFailsAndRollsBack)
{
    TempProgramFolder folder;
    MakeOldFolder(folder);
    ASSERT_TRUE(folder.MakeFolder(QStringLiteral("new")));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("new/deep"), "a file where a folder must go"));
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
        ASSERT_TRUE(QDir().mkpath(QFileInfo(install.StagingFolder() + name).path()));
        QFile staged(install.StagingFolder() + name);
        ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        staged.write("F\t0\tkeep.txt\n");
        staged.close();
        install.AddFile(name);
        EXPECT_FALSE(install.Commit());
        const FolderSnapshot after = TakeSnapshot(folder.Path());
        EXPECT_TRUE(after == before) << DescribeDifference(before, after).toStdString();
    }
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
            if (position != 1) return TStagedMoveHook::Proceed;
            EXPECT_TRUE(QFile::exists(TStagedInstall::BackupFolderOf(folder.Path(), kTag)));
            TStagedInstall second(folder.Path(), kTag);
            QElapsedTimer waited;
            waited.start();
            EXPECT_FALSE(second.Begin());
            EXPECT_TRUE(second.Busy());
            EXPECT_GE(waited.elapsed(), 250);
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
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first->Discard();
    });
    TStagedInstall next(folder.Path(), kTag);
    EXPECT_TRUE(next.Begin());
    release.join();
    next.Discard();
    EXPECT_FALSE(QFile::exists(TStagedInstall::LockFileOf(folder.Path(), kTag)));
    TStagedInstall::SetLockWaitMs(savedWait);
}

}  // namespace
