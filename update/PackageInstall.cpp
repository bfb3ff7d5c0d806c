#include "update/PackageInstall.h"

#include "platform/Files.h"
#include "platform/ProgramInfo.h"
#include "platform/Zip.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <zip.h>

namespace {

QStringList ProgramFileNames()
{
    return {MainProgramFileName(), UpdateProgramFileName(), QStringLiteral("Setup") + ProgramSuffix};
}

// The execute bits each entry's Unix mode carries, by its relative name in
// either decoding (the extraction has already settled which one holds).
QHash<QString, unsigned> EntryExecuteBits(const QString& packagePath)
{
    QHash<QString, unsigned> bits;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &code);
    if (!za) return bits;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw || zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) != 0) continue;
        if (opsys != ZIP_OPSYS_UNIX) continue;
        const unsigned execute = (attributes >> 16) & 0111;
        if (!execute) continue;
        for (const bool utf8 : {false, true}) {
            QString relative, reason;
            bool folder = false;
            if (ZipEntryRelativePath(QByteArray(raw), utf8, relative, folder, reason) && !folder)
                bits.insert(relative, execute);
        }
    }
    zip_close(za);
    return bits;
}

bool SetMode(const QString& path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

TInstallResult InstallPackage(const QString& programFolder, const QString& packagePath, TPackageKind kind,
                              const std::function<TStagedMoveHook(int)>& moveHook)
{
    TStagedInstall install(programFolder, kUpdateInstallTag);
    if (!install.Begin()) return TInstallResult::MoveFailed;
    QString staging = install.StagingFolder();
    staging.chop(1);
    ZipError error;
    if (!ExtractZipToFolder(packagePath, staging, error)) return TInstallResult::BadArchive;

    const QStringList programs = ProgramFileNames();
    const QString root = install.StagingFolder();
    const bool hasTextures = FileGetAttr(root + kTextureFolderName) >= 0;
    if (kind == TPackageKind::Data) {
        // A data package must not replace a program, whatever the case.
        for (const FileEntry& entry : ListFolder(root))
            for (const QString& program : programs)
                if (entry.name.compare(program, Qt::CaseInsensitive) == 0) return TInstallResult::Refused;
        if (hasTextures) install.AddFolder(kTextureFolderName);
    } else {
        const QHash<QString, unsigned> execute = EntryExecuteBits(packagePath);
        bool modesSet = true;
        WalkFolder(root, [&](const FileEntry& entry, int) {
            if (entry.isDirectory) return WalkStep::Continue;
            const QString relative = entry.path.mid(root.size());
            const unsigned mode = programs.contains(relative) ? 0755u : 0644u | execute.value(relative, 0);
            if (!SetMode(entry.path, mode)) modesSet = false;
            return WalkStep::Continue;
        });
        if (!modesSet) return TInstallResult::MoveFailed;
    }
    install.AddStagedFiles();
    install.MoveHook = moveHook;
    return install.Commit() ? TInstallResult::Installed : TInstallResult::MoveFailed;
}
