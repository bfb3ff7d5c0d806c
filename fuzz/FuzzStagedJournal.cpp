// The staged install's journal over arbitrary bytes: the parser keeps only
// safe names of the target that are not the install's own, and recovery
// obeys the journal in a small program folder without ever reaching outside
// it. The first byte picks where the journal lies:
//   even: in the backup folder itself, as an interrupted install leaves it;
//   odd:  behind a link in the place of the backup folder, pointing at a
//         folder outside: recovery removes the link and obeys nothing, so the
//         program folder stays whole.
// Either way the folder outside (reached by the link and by "lnk" inside the
// program folder) keeps every file, and recovery ends with no backup left
// when it reports success.
// Seeds: journals as a commit writes them ("D", "F", "T" lines, the "C" end).

#include "platform/StagedInstall.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString kTag = QStringLiteral("update");

struct TFuzzFolders {
    QString Program;  // with a trailing "/"
    QString Outside;  // with a trailing "/"
};

const TFuzzFolders& Folders()
{
    static QTemporaryDir dir;
    static const TFuzzFolders folders{dir.path() + QStringLiteral("/program/"), dir.path() + QStringLiteral("/outside/")};
    return folders;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

const char* const kOutsideFiles[] = {"x", "lib/y", "journal", "old/a"};

void MakeOutside(const TFuzzFolders& f)
{
    for (const char* name : kOutsideFiles) Write(f.Outside + QLatin1String(name), name);
}

bool OutsideWhole(const TFuzzFolders& f)
{
    for (const char* name : kOutsideFiles) {
        QFile file(f.Outside + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArray(name)) return false;
    }
    return true;
}

const char* const kProgramFiles[] = {"a", "lib/b", "ワーキング/c"};

void MakeProgram(const TFuzzFolders& f)
{
    QDir(f.Program).removeRecursively();
    for (const char* name : kProgramFiles) Write(f.Program + QString::fromUtf8(name), "old");
    if (::symlink(QFile::encodeName(f.Outside).constData(), QFile::encodeName(f.Program + QStringLiteral("lnk")).constData()) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeOutside(Folders());
    TStagedInstall::SetLockWaitMs(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096) return 0;
    const TFuzzFolders& f = Folders();
    const QByteArray journal(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    for (const TStagedJournalEntry& e : TStagedInstall::ParseJournal(journal, kTag)) {
        if (e.Kind == 'C') continue;
        if (e.Relative.isEmpty() || e.Relative.startsWith(u'/') || e.Relative.endsWith(u'/')) std::abort();
        for (const QString& part : e.Relative.split(u'/'))
            if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) std::abort();
        if (TStagedInstall::IsReservedName(e.Relative, kTag)) std::abort();
    }

    MakeProgram(f);
    const QString backup = TStagedInstall::BackupFolderOf(f.Program, kTag);
    const bool linked = data[0] & 1;
    if (linked) {
        Write(f.Outside + QStringLiteral("evil/journal"), journal);
        Write(f.Outside + QStringLiteral("evil/old/a"), "kept");
        QString bare = backup;
        bare.chop(1);
        if (::symlink(QFile::encodeName(f.Outside + QStringLiteral("evil")).constData(), QFile::encodeName(bare).constData()) != 0)
            std::abort();
    } else {
        Write(backup + QStringLiteral("journal"), journal);
        Write(backup + QStringLiteral("old/a"), "kept");
        Write(backup + QStringLiteral("old/lib/b"), "kept");
    }

    const bool recovered = TStagedInstall::Recover(f.Program, kTag);
    if (!OutsideWhole(f)) std::abort();
    struct stat st {};
    QString bare = backup;
    bare.chop(1);
    if (recovered && ::lstat(QFile::encodeName(bare).constData(), &st) == 0) std::abort();
    if (linked) {
        if (!recovered) std::abort();
        for (const char* name : kProgramFiles)
            if (!QFileInfo::exists(f.Program + QString::fromUtf8(name))) std::abort();
        QDir(f.Outside + QStringLiteral("evil")).removeRecursively();
    }
    return 0;
}
