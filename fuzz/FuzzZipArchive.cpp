// The archive reader over arbitrary bytes: entry names either decode into a
// relative path that stays inside the folder or are refused, and an archive
// that passes the check extracts only below its staging folder.

#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckName(const QByteArray& raw, bool utf8)
{
    QString relative, reason;
    bool folder = false;
    if (!ZipEntryRelativePath(raw, utf8, relative, folder, reason)) return;
    // An accepted name never climbs out, never starts at the root and has no drive.
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u'\\')) std::abort();
    for (const QString& part : relative.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String(".")) std::abort();
    }
    if (relative.size() >= 2 && relative[1] == u':') std::abort();
}

void CheckArchive(const QByteArray& bytes)
{
    ZipError error;
    ZipLimits limits;
    limits.maxEntries = 1000;
    limits.maxTotalBytes = 1 << 20;
    if (!CheckZipArchiveData(bytes, error, limits)) return;
    static QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("input.zip"));
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(bytes);
    f.close();
    const QString staging = dir.filePath(QStringLiteral("stage"));
    if (ExtractZipToFolder(archive, staging, error, limits)) {
        const QString root = QFileInfo(staging).canonicalFilePath() + u'/';
        QDirIterator it(staging, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.isSymLink() || !info.canonicalFilePath().startsWith(root)) std::abort();
        }
    } else if (QFileInfo::exists(staging)) {
        std::abort();  // a failed extraction leaves nothing behind
    }
    QDir(staging).removeRecursively();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckName(bytes, false);
    CheckName(bytes, true);
    CheckArchive(bytes);
    return 0;
}
