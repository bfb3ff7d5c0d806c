#pragma once
// Installing a downloaded, verified update package into the program folder.
//
// The package is extracted into a staging folder inside the program folder
// (platform Zip: names in code page 932 unless flagged UTF-8, every entry's
// checksum verified, entries confined to the folder, counts and sizes
// bounded) and only then moved into place by the staged install of the
// platform, which puts everything back when any move fails:
// - the program package: every file replaces its old copy; the three
//   programs ("TolvexViewer", "update", "Setup" with ProgramSuffix) are made
//   executable, every other file keeps only the execute bits its Unix mode in
//   the archive carries (mode 0644 otherwise);
// - the data package: may not name the programs' files at any depth
//   (compared without regard to case) and writes nothing executable; it
//   carries its textures in "テクスチャ" whatever the language, and they go
//   to the running language's catalogue folder (platform/Language.h:
//   "テクスチャ", "texture" or "原材"), except its ground panels ("下地材")
//   and window colours ("窓カラー"), which stay below "テクスチャ" as the
//   program reads them there in every language. Each of those folders that
//   the package fills replaces the old one as a whole, the old one staying
//   until the new one is in place; nothing else of the program folder's
//   texture folders is touched. A data package without "テクスチャ" leaves the
//   textures as they are; one that also names the language's own folder (in
//   a language other than 0) is refused.
// - a data package imported into the texture folder instead (the local
//   package "update.zip"): its files, placed the same way, join or replace
//   the textures one by one and no texture folder is replaced as a whole.
// A data package never writes a program or a shared library ("*.so",
// "*.so.*"), whatever the case and folder. No package may carry a name the
// staged install keeps for itself (a part beginning with ".update-", such as
// ".update-backup/journal"), at any depth: it is refused before any move.
// Staging and backup folders never remain; one install at a time holds the
// program folder (Busy when another does beyond the short wait).

#include "platform/Language.h"
#include "platform/StagedInstall.h"
#include "update/PackageUrl.h"

namespace net {
class HttpClient;
}

#include <QString>

#include <functional>

// Tag of the staging and backup folders inside the program folder.
inline const QString kUpdateInstallTag = QStringLiteral("update");

// The folder a data package carries its textures in, in every language.
inline const QString kTextureFolderName = kJapaneseTextureFolderName;

// Busy: another install holds the program folder (see TStagedInstall).
// Declined: the caller's check of what would be replaced said no.
enum class TInstallResult { Installed, BadArchive, Refused, MoveFailed, Busy, Declined };

// What the user is told when another install holds the program folder.
inline const QString kInstallBusyText =
    QStringLiteral("別のアップデートが実行中のため、更新できませんでした。しばらくしてからもう一度お試しください。");

// How a data package treats the texture folder it carries.
enum class TTextureFolder { Replace, Merge };

// programFolder with a trailing "/"; windowsLanguage (platform/Language.h)
// places a data package's textures. moveHook, for tests, is handed to the
// staged install.
TInstallResult InstallPackage(const QString& programFolder, const QString& packagePath, TPackageKind kind,
                              int windowsLanguage, const std::function<TStagedMoveHook(int)>& moveHook = {});

// What a caller asks of a data package beyond the rules above.
struct TDataPackageChecks {
    // Names the package may not write (relative with "/", compared without
    // regard to case): Refused.
    QStringList RefusedNames;
    // Called, when set, with the program folder's existing files (relative)
    // that the package would replace, before anything is moved; false:
    // nothing is installed (Declined).
    std::function<bool(const QStringList& replaced)> ApproveReplaced;
};

// The data package with the texture folder replaced or merged.
TInstallResult InstallDataPackage(const QString& programFolder, const QString& packagePath, TTextureFolder textures,
                                  int windowsLanguage, const std::function<TStagedMoveHook(int)>& moveHook = {},
                                  const TDataPackageChecks& checks = {});

// The same with install, a staged install of programFolder with
// kUpdateInstallTag that may hold the lock already (TStagedInstall::Hold):
// a package fetched into the program folder is fetched, checked and
// installed under one lock, so no other install (or run of either program)
// writes, replaces or removes it in between.
TInstallResult InstallPackage(TStagedInstall& install, const QString& programFolder, const QString& packagePath,
                              TPackageKind kind, int windowsLanguage,
                              const std::function<TStagedMoveHook(int)>& moveHook = {});
TInstallResult InstallDataPackage(TStagedInstall& install, const QString& programFolder, const QString& packagePath,
                                  TTextureFolder textures, int windowsLanguage,
                                  const std::function<TStagedMoveHook(int)>& moveHook = {},
                                  const TDataPackageChecks& checks = {});

enum class TPackageSignature { Valid, NoKey, Missing, Invalid, WrongKind, Older, Unreadable, NotOffered };

// The manifest's word for each kind: "program", "data".
QString PackageKindName(TPackageKind kind);

// Fetches the signed manifest url + ".sig" with http (at most a few
// kilobytes), checks it against publicKey and the downloaded packagePath
// against it (size and SHA-512, read as a stream), before anything is
// extracted, and binds it to the version texts of its kind in programFolder
// (update/VersionFiles.h). NoKey: no usable public key is configured
// (nothing is fetched); Missing: no manifest could be fetched; Invalid: it
// does not verify or the package is not the one signed; WrongKind: it was
// signed as the other kind of package; Unreadable: the installed version
// file exists but cannot be read as a version text; Older: its version is
// below the installed one (a missing version file allows any); NotOffered:
// the pending offered text is missing, unreadable or names another version
// than the manifest, so installing would record a version nobody signed.
TPackageSignature CheckPackageSignature(net::HttpClient& http, const QString& url, const QString& packagePath,
                                        const QString& publicKey, TPackageKind kind, const QString& programFolder);

// Which program recovers: the update program still needs the offered
// version texts the main program left for it.
enum class TRecoveryCaller { MainProgram, UpdateProgram };
// Done: nothing was left or everything left was put back and removed;
// Busy: another process is installing into the folder now (it holds the
// install lock); Failed: what was left could not be put back or removed.
enum class TRecoveryResult { Done, Busy, Failed };

// At the start of either program, before anything reads the program folder:
// an install that was stopped half-way (its journal left behind) is put
// back, and what an interrupted update leaves is removed: the staging
// folder and the folders its extraction was writing, the temporary files of
// a package download ("system.zip.XXXXXX", "data.zip.XXXXXX") and, for the
// main program, the offered version texts no update is waiting to apply.
// waitMs: how long to wait for a running install (-1: the staged install's
// LockWaitMs).
TRecoveryResult RecoverInterruptedInstall(const QString& programFolder,
                                          TRecoveryCaller caller = TRecoveryCaller::UpdateProgram, int waitMs = -1);
