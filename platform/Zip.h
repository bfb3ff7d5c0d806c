#pragma once
// Zip: extraction of a whole ZIP archive into a folder, over libzip.
//
// Stands in for: the class library's ZIP archive unit (TZipFileEx) as the
// program uses it to unpack a data or program package: open an archive with
// entry names in code page 932 and extract every entry into a folder.
//
// What it does:
// - Entry names are decoded from code page 932 unless the entry's UTF-8 flag
//   is set; "\" is read as a separator like "/".
// - Every entry is confined to the folder it is extracted into: absolute
//   names, drive letters, ".." components, symbolic links and other special
//   entries (devices, pipes) refuse the whole archive. So does an archive of
//   more than ZipLimits::maxEntries entries, or of more uncompressed bytes
//   than ZipLimits::maxTotalBytes or the free space of the target's file
//   system. All of this is checked before anything is written.
// - Every entry's CRC-32 is verified. Each file is written in a private
//   folder beside the staging folder (so no entry can name the partial file)
//   and renamed into place, with mode 0644 whatever the archive says;
//   folders get mode 0755.
// - ExtractZipToFolder writes into a staging folder that the caller names
//   and that must not exist yet (place it beside the final data, on the same
//   file system). On any failure the staging folder is removed with
//   everything in it, and the error names the entry and the reason. A caller
//   then replaces its data from a complete, verified extraction only, with
//   the staged install (platform/StagedInstall.h), whose journal survives
//   a process killed half-way.
//
// - ZipWriter builds a new archive: files added under raw entry names (the
//   bytes as given, the UTF-8 flag clear), compressed with Deflate. Nothing
//   reaches the target until Commit writes the whole archive to a temporary
//   file beside it and renames it into place; a failure or Discard leaves
//   a previous file of that name as it was. An archive without entries is
//   written too (the 22-byte end record alone).
//
// Does not emulate: encrypted entries (refused), multi-volume archives, and the entries'
// stored times and attributes (files get the time of extraction).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

struct ZipError {
    QString entry;   // the entry's decoded name, or empty for the archive as a whole
    QString reason;  // why, in English
    // "entry: reason", or the reason alone.
    QString Text() const;
};

struct ZipLimits {
    std::int64_t maxEntries = 100000;
    std::int64_t maxTotalBytes = std::int64_t(4) << 30;  // 4 GiB uncompressed
};

// Turns a raw entry name into a relative path with "/" separators. utf8 is
// the entry's UTF-8 flag; otherwise the bytes are code page 932. A name
// ending in a separator is a folder (isFolder). False, with reason, when the
// name is empty, absolute, has a drive letter or any other colon, a ".."
// component, a NUL or control character, or does not decode.
bool ZipEntryRelativePath(const QByteArray& rawName, bool utf8, QString& relative, bool& isFolder, QString& reason);

// Checks an archive without writing: every name, kind, the count and the
// total size. Used by the extraction first; also for an archive in memory.
bool CheckZipArchive(const QString& archivePath, ZipError& error, const ZipLimits& limits = {});
bool CheckZipArchiveData(const QByteArray& archive, ZipError& error, const ZipLimits& limits = {});

// Extracts every entry of archivePath into stagingFolder, which this creates
// (its parent must exist; the folder itself must not). On failure nothing is
// left of stagingFolder and error says which entry failed and why.
bool ExtractZipToFolder(const QString& archivePath, const QString& stagingFolder, ZipError& error,
                        const ZipLimits& limits = {});

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();  // discards what was not committed
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive that Commit writes to path.
    bool Open(const QString& path, ZipError& error);
    // Adds localFile under rawName (Deflate). The file must be readable now;
    // its bytes are read by Commit. False for a name that is empty or holds
    // a NUL.
    bool AddFile(const QByteArray& rawName, const QString& localFile, ZipError& error);
    int Count() const;
    // Called while Commit compresses: how many entries are complete and how
    // many bytes of the added files have been read, each time an entry is
    // complete and in between every 64 KiB.
    using Progress = std::function<void(int entriesDone, std::int64_t bytesRead)>;
    // Writes the archive under a temporary name beside path and renames it
    // into place when complete. On failure (a file that cannot be read any
    // more, a write error) nothing is left of the new archive, an earlier
    // file at path stays as it was, and error names the entry that failed.
    bool Commit(ZipError& error, const Progress& progress = {});
    void Discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
