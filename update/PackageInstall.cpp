/*
 * Installs a downloaded update package into the program folder through a staged install, judges a
 * package's signed manifest, and clears what an interrupted run left behind. Either kind of
 * package is first extracted into the staging folder and checked or adjusted there; Commit comes
 * last, once the entries are registered. Installing and recovering share the tag
 * kUpdateInstallTag, so they meet the same lock and leftovers. The install functions do not look
 * at the signature, so CheckPackageSignature is a separate step for the caller.
 */
#include "update/PackageInstall.h"

#include "platform/Files.h"
#include "platform/Language.h"
#include "platform/Net.h"
#include "platform/Paths.h"
#include "platform/ProgramInfo.h"
#include "platform/Signature.h"
#include "platform/Zip.h"
#include "update/VersionFiles.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <zip.h>

namespace {

// Used in two ways: InstallPackage matches a file's exact relative path, so a program gets its
// mode only at the top of the package, while NamesExecutable matches the bare name at any depth
// and in any letter case.
QStringList ProgramFileNames()
{
    return {MainProgramFileName(), UpdateProgramFileName(), QStringLiteral("Setup") + ProgramSuffix};
}

// The execute bits each entry's Unix mode carries, by its relative name in
// either decoding (the extraction has already settled which one holds).
QHash<QString, unsigned> EntryExecuteBits(const QString& packagePath)
{
    // An archive that cannot be opened gives an empty table, and InstallPackage then falls back to
    // 0644 for everything but the programs.
    QHash<QString, unsigned> bits;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY, &code);
    if (!za) return bits;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The undecoded bytes are taken because ZipEntryRelativePath does the decoding below, once
        // for each of the two readings.
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!raw || zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) != 0) continue;
        if (opsys != ZIP_OPSYS_UNIX) continue;
        // The Unix mode lies in the upper 16 bits of the attributes. A mode of 0755 leaves 0111
        // and 0700 leaves 0100; 0644 leaves 0, and the entry stays out of the table.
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

bool IsSharedLibraryName(const QString& name)
{
    // Versioned names count too: "libx.so" and "LIBX.SO.1" match, "x.sofa" does not.
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".so")) || lower.contains(QLatin1String(".so."));
}

// True when anything below root, at any depth, bears a program's name or
// would be a shared library.
bool NamesExecutable(const QString& root, const QStringList& programs)
{
    bool found = false;
    WalkFolder(root, [&](const FileEntry& entry, int) {
        for (const QString& program : programs)
            if (entry.name.compare(program, Qt::CaseInsensitive) == 0) found = true;
        if (!entry.isDirectory && IsSharedLibraryName(entry.name)) found = true;
        return found ? WalkStep::Stop : WalkStep::Continue;
    });
    return found;
}

// True when anything below root bears a name the staged install keeps for
// itself (its staging, backup and journal, its lock).
bool NamesInstallersOwn(const QString& root)
{
    bool found = false;
    WalkFolder(root, [&](const FileEntry& entry, int) {
        // The staging path ends with a separator, so cutting off its length leaves the path as it
        // will be below the program folder, which is the form a reserved name is judged in.
        found = TStagedInstall::IsReservedName(entry.path.mid(root.size()), kUpdateInstallTag);
        return found ? WalkStep::Stop : WalkStep::Continue;
    });
    return found;
}

// Recovers what an earlier run left and extracts the whole package into the
// staging folder; false with the failure in result otherwise.
bool ExtractIntoStaging(TStagedInstall& install, const QString& packagePath, TInstallResult& result)
{
    // Begin has to succeed before the staging folder is used. Busy tells a lock held elsewhere,
    // which the caller can retry, from a real failure.
    if (!install.Begin()) {
        result = install.Busy() ? TInstallResult::Busy : TInstallResult::MoveFailed;
        return false;
    }
    QString staging = install.StagingFolder();
    staging.chop(1);
    ZipError error;
    if (!ExtractZipToFolder(packagePath, staging, error)) {
        result = TInstallResult::BadArchive;
        return false;
    }
    // Tested before anything is registered, since such an entry would land on the install's own
    // working files in the program folder.
    if (NamesInstallersOwn(install.StagingFolder())) {
        install.Discard();
        result = TInstallResult::Refused;
        return false;
    }
    return true;
}

// The package carries its textures in kTextureFolderName; the program reads
// the catalogue from the language's folder and the ground panels and window
// colours from below "テクスチャ" in every language. Moves the staged
// catalogue (everything in the package's texture folder but those two
// folders) into the language's folder, also staged, and lists, relative, the
// staged folders the package's textures now fill (each replaces its old copy
// as a whole under TTextureFolder::Replace). Refused when the package names
// the language's folder itself as well; MoveFailed when a move fails.
bool PlaceStagedTextures(const QString& root, int windowsLanguage, QStringList& folders, TInstallResult& result)
{
    const QString carried = root + kTextureFolderName;
    // A package without textures is no error: the list stays empty and nothing is moved.
    if (FileGetAttr(carried) < 0) return true;
    const QString catalogue = TextureCatalogueFolderName(windowsLanguage);
    // Here the carried folder already bears the right name, so it stays in place and is listed as
    // one whole, ground panels and window colours included.
    if (catalogue == kTextureFolderName) {
        folders << kTextureFolderName;
        return true;
    }
    // Moving the catalogue into a folder the package also fills would mix two sets of files, so
    // this is settled before the first move.
    if (FileGetAttr(root + catalogue) >= 0) {
        result = TInstallResult::Refused;
        return false;
    }
    const QStringList everyLanguage = {kGroundPanelFolderName, kWindowColorFolderName};
    bool moved = CreateDir(root + catalogue);
    folders << catalogue;
    for (const FileEntry& entry : ListFolder(carried)) {
        const QString relative = kTextureFolderName + kPathSeparator + entry.name;
        // The two constants end with a separator, hence the one added for the comparison. A
        // matching folder stays where it is and is listed by itself; anything else moves into the
        // catalogue folder. After a failed move the later ones are skipped.
        if (entry.isDirectory && everyLanguage.contains(relative + kPathSeparator)) folders << relative;
        else if (moved) moved = RenameFile(entry.path, root + catalogue + kPathSeparator + entry.name);
    }
    if (!moved) result = TInstallResult::MoveFailed;
    return moved;
}

bool SetMode(const QString& path, unsigned mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

}  // namespace

TInstallResult InstallPackage(const QString& programFolder, const QString& packagePath, TPackageKind kind,
                              int windowsLanguage, const std::function<TStagedMoveHook(int)>& moveHook)
{
    TStagedInstall install(programFolder, kUpdateInstallTag);
    return InstallPackage(install, programFolder, packagePath, kind, windowsLanguage, moveHook);
}

// Takes an install the caller owns, so that one object can serve both this and the caller's own
// steps. Data packages are passed on with whole texture folders replaced and the default checks.
TInstallResult InstallPackage(TStagedInstall& install, const QString& programFolder, const QString& packagePath,
                              TPackageKind kind, int windowsLanguage,
                              const std::function<TStagedMoveHook(int)>& moveHook)
{
    if (kind == TPackageKind::Data)
        return InstallDataPackage(install, programFolder, packagePath, TTextureFolder::Replace, windowsLanguage,
                                  moveHook);
    TInstallResult staged = TInstallResult::Installed;
    if (!ExtractIntoStaging(install, packagePath, staged)) return staged;

    const QStringList programs = ProgramFileNames();
    const QString root = install.StagingFolder();
    const QHash<QString, unsigned> execute = EntryExecuteBits(packagePath);
    bool modesSet = true;
    WalkFolder(root, [&](const FileEntry& entry, int) {
        if (entry.isDirectory) return WalkStep::Continue;
        const QString relative = entry.path.mid(root.size());
        // The conditional binds last, so a file that is no program gets 0644 plus its own execute
        // bits: 0700 in the archive becomes 0744, 0755 stays 0755. Write bits for others and
        // set-user-ID bits are not carried over.
        const unsigned mode = programs.contains(relative) ? 0755u : 0644u | execute.value(relative, 0);
        if (!SetMode(entry.path, mode)) modesSet = false;
        return WalkStep::Continue;
    });
    if (!modesSet) return TInstallResult::MoveFailed;
    // Registered after the modes are set, so that a file reaches the program folder with its final
    // mode.
    install.AddStagedFiles();
    install.MoveHook = moveHook;
    return install.Commit() ? TInstallResult::Installed : TInstallResult::MoveFailed;
}

TInstallResult InstallDataPackage(const QString& programFolder, const QString& packagePath, TTextureFolder textures,
                                  int windowsLanguage, const std::function<TStagedMoveHook(int)>& moveHook,
                                  const TDataPackageChecks& checks)
{
    TStagedInstall install(programFolder, kUpdateInstallTag);
    return InstallDataPackage(install, programFolder, packagePath, textures, windowsLanguage, moveHook, checks);
}

// The order matters: programs and libraries are looked for in the package as it came, the textures
// are then moved to their final names, and only after that can the walk compare paths with the
// program folder. A refusal or a declined approval discards the staging before returning.
TInstallResult InstallDataPackage(TStagedInstall& install, const QString& programFolder, const QString& packagePath,
                                  TTextureFolder textures, int windowsLanguage,
                                  const std::function<TStagedMoveHook(int)>& moveHook, const TDataPackageChecks& checks)
{
    TInstallResult staged = TInstallResult::Installed;
    if (!ExtractIntoStaging(install, packagePath, staged)) return staged;

    const QString root = install.StagingFolder();
    // Data never becomes code: no program, no library, nothing executable.
    if (NamesExecutable(root, ProgramFileNames())) {
        install.Discard();
        return TInstallResult::Refused;
    }
    QStringList textureFolders;
    TInstallResult placed = TInstallResult::Installed;
    if (!PlaceStagedTextures(root, windowsLanguage, textureFolders, placed)) {
        install.Discard();
        return placed;
    }
    const bool replaceTextures = textures == TTextureFolder::Replace;
    QStringList replaced;
    bool refused = false;
    // Collects the files that would overwrite an existing one, for the approval below. A texture
    // folder replaced as a whole is skipped, so its files are not in that list; when textures are
    // merged they are listed like other files.
    WalkFolder(root, [&](const FileEntry& entry, int) {
        const QString relative = entry.path.mid(root.size());
        for (const QString& name : checks.RefusedNames)
            if (relative.compare(name, Qt::CaseInsensitive) == 0) refused = true;
        if (refused) return WalkStep::Stop;
        if (replaceTextures && textureFolders.contains(relative)) return WalkStep::SkipFolder;
        // The paths are joined directly, so programFolder must end with a separator.
        if (!entry.isDirectory && FileGetAttr(programFolder + relative) >= 0) replaced << relative;
        return WalkStep::Continue;
    });
    if (refused) {
        install.Discard();
        return TInstallResult::Refused;
    }
    // Without a callback the install goes ahead. A callback is asked even when the list is empty.
    if (checks.ApproveReplaced && !checks.ApproveReplaced(replaced)) {
        install.Discard();
        return TInstallResult::Declined;
    }
    if (replaceTextures)
        for (const QString& folder : textureFolders) install.AddFolder(folder);
    install.AddStagedFiles();
    install.MoveHook = moveHook;
    return install.Commit() ? TInstallResult::Installed : TInstallResult::MoveFailed;
}

// These words must stay equal to the kinds tools/SignPackage.cpp accepts and signs;
// CheckPackageSignature compares them as text.
QString PackageKindName(TPackageKind kind)
{
    return kind == TPackageKind::System ? QStringLiteral("program") : QStringLiteral("data");
}

// The tests run from cheap to specific, and the first that fails decides the result. The
// manifest's kind and version are read only after its signature and the archive have been
// verified.
TPackageSignature CheckPackageSignature(net::HttpClient& http, const QString& url, const QString& packagePath,
                                        const QString& publicKey, TPackageKind kind, const QString& programFolder)
{
    QByteArray key;
    // Decoded just to learn whether a usable key is set, before any request is made; the
    // verification takes the text form.
    if (!DecodeSigningPublicKey(publicKey, key)) return TPackageSignature::NoKey;
    QByteArray signedManifest;
    net::NetResult result;
    // Any failed fetch counts as a missing signature, a network error included. The size limit
    // bounds what a server can make us hold.
    if (!http.Get(url + QStringLiteral(".sig"), signedManifest, result, kMaxManifestBytes))
        return TPackageSignature::Missing;
    TPackageManifest manifest;
    if (VerifyPackageManifest(packagePath, signedManifest, publicKey, manifest) != TSignatureCheck::Valid)
        return TPackageSignature::Invalid;
    if (manifest.Kind != PackageKindName(kind)) return TPackageSignature::WrongKind;
    int installed = 0;
    // With version 5 installed, a manifest for 4 is Older, while 5 passes and allows a reinstall.
    // Without a version file there is nothing to compare, but an unreadable one stops the check.
    switch (ReadInstalledVersion(programFolder, kind, installed)) {
    case TVersionFile::Unreadable: return TPackageSignature::Unreadable;
    case TVersionFile::Read:
        if (manifest.Version < installed) return TPackageSignature::Older;
        break;
    case TVersionFile::Missing: break;
    }
    int offered = 0;
    // The signed version must be the one that was offered: a valid package for 6 is turned down
    // when 7 was announced. A pending version that is missing or unreadable gives the same answer.
    if (ReadPendingVersion(programFolder, kind, offered) != TVersionFile::Read || offered != manifest.Version)
        return TPackageSignature::NotOffered;
    return TPackageSignature::Valid;
}

namespace {

// A download's temporary file beside the package: its name, "." and six
// letters or digits.
bool IsDownloadTemporary(const QString& name)
{
    for (const TPackageKind kind : {TPackageKind::System, TPackageKind::Data}) {
        const QString package = PackageFileName(kind) + QLatin1Char('.');
        // For a package named "p.zip", "p.zip.aB3xY9" has the right length and "p.zip.part1" is
        // one character short.
        if (name.size() != package.size() + 6 || !name.startsWith(package)) continue;
        bool ok = true;
        // isLetterOrNumber also accepts letters beyond ASCII, so the code is bounded as well.
        for (qsizetype i = package.size(); i < name.size(); ++i)
            if (!name.at(i).isLetterOrNumber() || name.at(i).unicode() > 0x7f) ok = false;
        if (ok) return true;
    }
    return false;
}

// True means that nothing of ours is left at the path, which includes a file already gone.
bool RemoveLeftFile(const QString& path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat looks at a link itself, so a link to a folder is removed as a link and its target is
    // untouched.
    if (::lstat(native.constData(), &st) != 0) return true;
    // Only files (or links) are ours to remove here; a folder of that name is left alone.
    if (S_ISDIR(st.st_mode)) return true;
    return ::unlink(native.constData()) == 0;
}

}  // namespace

TRecoveryResult RecoverInterruptedInstall(const QString& programFolder, TRecoveryCaller caller, int waitMs)
{
    if (!programFolder.startsWith(QLatin1Char('/'))) return TRecoveryResult::Failed;
    bool busy = false;
    const bool recovered = TStagedInstall::Recover(programFolder, kUpdateInstallTag, &busy, waitMs);
    if (busy) return TRecoveryResult::Busy;
    // Run twice: first without the lock, to see whether there is anything to do, then again under
    // it, because the files may have changed while waiting.
    const auto leftFiles = [&] {
        QStringList paths;
        for (const FileEntry& entry : ListFolder(programFolder, QStringLiteral("*"), EntryKind::Files))
            if (IsDownloadTemporary(entry.name)) paths << entry.path;
        // Other callers leave the pending version files alone; CheckPackageSignature still needs
        // the version they offer.
        if (caller == TRecoveryCaller::MainProgram)
            for (const TPackageKind kind : {TPackageKind::System, TPackageKind::Data}) {
                struct stat st {};
                const QString path = PendingVersionFilePath(programFolder, kind);
                if (::lstat(QFile::encodeName(path).constData(), &st) == 0) paths << path;
            }
        return paths;
    };
    if (leftFiles().isEmpty()) return recovered ? TRecoveryResult::Done : TRecoveryResult::Failed;
    // Removed under the lock: a run that is fetching a package holds it, so
    // its download and its offered text are never taken for leftovers.
    TStagedInstall lock(programFolder, kUpdateInstallTag);
    // The wait applies anew here, so a call can take about twice waitMs.
    if (!lock.Hold(waitMs)) return lock.Busy() ? TRecoveryResult::Busy : TRecoveryResult::Failed;
    // Leftovers are removed even after a failed recovery, but the result still reports that
    // failure. One file that cannot be removed does not stop the rest.
    bool ok = recovered;
    for (const QString& path : leftFiles())
        if (!RemoveLeftFile(path)) ok = false;
    return ok ? TRecoveryResult::Done : TRecoveryResult::Failed;
}
