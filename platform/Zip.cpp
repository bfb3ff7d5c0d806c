/*
 * Checks, unpacks and writes zip archives through libzip. Reading goes through one listing step
 * that judges each entry's name, type and declared size before a single byte is unpacked;
 * extraction then writes each file into a private folder and renames it into a newly made target
 * folder, removing both folders on failure. Writing collects local files as callback sources,
 * which libzip reads only when the archive is committed. A state object shared by these sources
 * gathers progress and the first failure, so that the commit can name the entry at fault.
 */
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringDecoder>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Discarding frees the archive without writing, which suits archives opened for reading and also
// drops a writer's uncommitted entries. Commit has to release the handle first, because a
// successful zip_close frees the archive itself.
struct ZipCloser {
    void operator()(zip_t* za) const
    {
        if (za) zip_discard(za);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

QString LibzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The string belongs to the error object, so it is copied before zip_error_fini.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipHandle OpenFile(const QString& path, ZipError& error)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse one that
    // contradicts itself.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) error = {QString(), QStringLiteral("cannot open the archive: ") + LibzipError(code)};
    return ZipHandle(za);
}

ZipHandle OpenData(const QByteArray& data, ZipError& error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It is not copied either, so data must outlive the
    // returned handle.
    zip_source_t* src = zip_source_buffer_create(data.constData(), static_cast<zip_uint64_t>(data.size()), 0, &zerr);
    if (!src) {
        error = {QString(), QStringLiteral("cannot read the archive")};
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        error = {QString(), QStringLiteral("cannot open the archive: ") + QString::fromUtf8(zip_error_strerror(&zerr))};
        // An opened archive owns its source; after a failed open it still belongs to this
        // function.
        zip_source_free(src);
    }
    zip_error_fini(&zerr);
    return ZipHandle(za);
}

// Returns false without touching text when Qt has no such decoder. After a decoding error text
// still holds what could be read, which ListEntries uses for its message.
bool Decode(const QByteArray& raw, bool utf8, QString& text)
{
    QStringDecoder decoder(utf8 ? "UTF-8" : "windows-31j");
    if (!decoder.isValid()) return false;
    text = decoder.decode(raw);
    return !decoder.hasError();
}

// One entry that passed the checks: its place in the archive, its cleaned path and its declared
// unpacked size, 0 for a folder.
struct Entry {
    zip_uint64_t index = 0;
    QString relative;
    bool folder = false;
    zip_uint64_t size = 0;
};

// Raw name and its UTF-8 flag. libzip converts a name without the flag from
// code page 437 when asked for the strict form, so the two forms differ
// exactly when the flag is clear and the name is not plain ASCII.
bool EntryName(zip_t* za, zip_uint64_t i, QByteArray& raw, bool& utf8)
{
    const char* rawName = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (!rawName) return false;
    raw = QByteArray(rawName);
    const char* strict = zip_get_name(za, i, ZIP_FL_ENC_STRICT);
    // A plain ASCII name counts as UTF-8 even with the flag clear, which changes nothing as its
    // bytes decode alike. A missing strict form counts as not UTF-8.
    utf8 = strict && raw == QByteArray(strict);
    return true;
}

// Goes through the whole directory and stops at the first entry it refuses, with the reason in
// error. Only on true are entries and total complete; both the checks and the extraction build on
// this.
bool ListEntries(zip_t* za, const ZipLimits& limits, std::vector<Entry>& entries, zip_uint64_t& total,
                 ZipError& error)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) {
        error = {QString(), QStringLiteral("cannot read the archive's directory")};
        return false;
    }
    // Comes before reserve, so that a huge count cannot claim memory.
    if (count > limits.maxEntries) {
        error = {QString(), QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(limits.maxEntries)};
        return false;
    }
    total = 0;
    entries.clear();
    entries.reserve(static_cast<size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        QByteArray raw;
        bool utf8 = false;
        if (!EntryName(za, i, raw, utf8)) {
            error = {QStringLiteral("#%1").arg(i), QStringLiteral("unreadable name")};
            return false;
        }
        Entry e;
        e.index = i;
        QString reason;
        if (!ZipEntryRelativePath(raw, utf8, e.relative, e.folder, reason)) {
            QString shown;
            Decode(raw, utf8, shown);
            // When nothing decodes, the raw bytes are shown percent-encoded, with both kinds of
            // slash left readable.
            error = {shown.isEmpty() ? QString::fromLatin1(raw.toPercentEncoding("/\\")) : shown, reason};
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size has to be marked valid, since the limit below and WriteEntry both rely on it.
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = {e.relative, QStringLiteral("unreadable entry")};
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            error = {e.relative, QStringLiteral("encrypted entries are not supported")};
            return false;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            // For Unix entries the upper 16 bits hold the file mode. With attributes 0xA1FF0000
            // the shift gives 0xA1FF and the mask 0xA000, a symbolic link.
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                error = {e.relative, QStringLiteral("symbolic links are refused")};
                return false;
            }
            // Type 0 means that the archive recorded no file type; such an entry is treated as
            // ordinary.
            if (type != 0 && type != S_IFREG && type != S_IFDIR) {
                error = {e.relative, QStringLiteral("special entries are refused")};
                return false;
            }
            // The mode can mark a folder whose name lacks the closing slash.
            if (type == S_IFDIR) e.folder = true;
        }
        e.size = e.folder ? 0 : st.size;
        // Written as a subtraction so that the sum cannot overflow, and the first test keeps the
        // subtraction from wrapping. With a limit of 100 and a total of 70, a size of 30 passes
        // (70 is not above 70) and 40 is refused (70 is above 60).
        if (e.size > static_cast<zip_uint64_t>(limits.maxTotalBytes) ||
            total > static_cast<zip_uint64_t>(limits.maxTotalBytes) - e.size) {
            error = {QString(), QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits.maxTotalBytes)};
            return false;
        }
        total += e.size;
        entries.push_back(e);
    }
    return true;
}

// A new folder named prefix + six random characters, mode 0700; false when
// none can be made.
bool MakePrivateFolder(const QString& prefix, QString& folder)
{
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and the final name is
    // read back from it.
    QByteArray name = QFile::encodeName(prefix) + "XXXXXX";
    if (!::mkdtemp(name.data())) return false;
    folder = QFile::decodeName(name);
    return true;
}

// Writes entry e below root through a file of the private folder parts
// (named by serial), which no entry can name, and renames it into place.
bool WriteEntry(zip_t* za, const Entry& e, const QString& root, const QString& parts, int serial, ZipError& error)
{
    // relative has passed ZipEntryRelativePath, so it holds no ".." and no leading slash and stays
    // below root.
    const QString target = root + u'/' + e.relative;
    if (e.folder) {
        if (!QDir().mkpath(target)) {
            error = {e.relative, QStringLiteral("cannot create the folder")};
            return false;
        }
        return true;
    }
    const QFileInfo info(target);
    // An archive may list a file before its folder or leave the folder out, so parents are made
    // here; mkpath also succeeds when they exist.
    if (!QDir().mkpath(info.absolutePath())) {
        error = {e.relative, QStringLiteral("cannot create its folder")};
        return false;
    }
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) {
        error = {e.relative, QStringLiteral("cannot read: ") + QString::fromUtf8(zip_strerror(za))};
        return false;
    }
    const QString temp = parts + QStringLiteral("/%1").arg(serial);
    QFile out(temp);
    // NewOnly refuses to open a file that is already there.
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!ok) error = {e.relative, QStringLiteral("cannot write: ") + out.errorString()};
    std::vector<char> block(1 << 16);
    zip_uint64_t written = 0;
    while (ok) {
        const zip_int64_t n = zip_fread(zf, block.data(), block.size());
        if (n < 0) {
            // A CRC mismatch is reported here, at the end of the entry's data.
            error = {e.relative, QString::fromUtf8(zip_file_strerror(zf))};
            ok = false;
            break;
        }
        if (n == 0) break;
        written += static_cast<zip_uint64_t>(n);
        // The limits and the free space were judged by declared sizes, so an entry that unpacks to
        // more must stop here, before the surplus block is written.
        if (written > e.size) {
            error = {e.relative, QStringLiteral("more data than the directory declares")};
            ok = false;
            break;
        }
        if (out.write(block.data(), n) != n) {
            error = {e.relative, QStringLiteral("cannot write: ") + out.errorString()};
            ok = false;
        }
    }
    zip_fclose(zf);
    if (ok && written != e.size) {
        error = {e.relative, QStringLiteral("entry is shorter than the directory declares")};
        ok = false;
    }
    // Flushed explicitly so that a full disk shows up now and not after the rename.
    if (ok && !out.flush()) {
        error = {e.relative, QStringLiteral("cannot write: ") + out.errorString()};
        ok = false;
    }
    out.close();
    if (ok) {
        // Each file gets mode 0644, whatever the archive recorded, so execute bits are not carried
        // over.
        QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
        // On one file system the rename is a single step, so a file under its final name is
        // complete. If two entries share a path, the later file replaces the earlier one.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            error = {e.relative, QStringLiteral("cannot rename into place")};
            ok = false;
        }
    }
    if (!ok) QFile::remove(temp);
    return ok;
}

// Looks at the directory only. Entry data is not unpacked, so a wrong checksum comes to light
// during extraction and not here.
bool Check(zip_t* za, ZipError& error, const ZipLimits& limits)
{
    std::vector<Entry> entries;
    zip_uint64_t total = 0;
    return ListEntries(za, limits, entries, total, error);
}

}  // namespace

QString ZipError::Text() const { return entry.isEmpty() ? reason : entry + QStringLiteral(": ") + reason; }

// Turns a raw entry name into a clean path with forward slashes, or refuses it with a reason. The
// outputs are reset first; relative is filled only on success.
bool ZipEntryRelativePath(const QByteArray& rawName, bool utf8, QString& relative, bool& isFolder, QString& reason)
{
    relative.clear();
    isFolder = false;
    QString name;
    if (rawName.isEmpty()) {
        reason = QStringLiteral("empty name");
        return false;
    }
    if (!Decode(rawName, utf8, name)) {
        reason = QStringLiteral("name does not decode");
        return false;
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            reason = QStringLiteral("control character in name");
            return false;
        }
    }
    // Must follow the decoding: in windows-31j the second byte of a character can be 0x5C, the
    // backslash, as in 0x83 0x5C, and replacing it in the raw bytes would break the character.
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/')) {
        reason = QStringLiteral("absolute name");
        return false;
    }
    // Tested before the general colon check so that "C:\a.txt" gets the more telling reason.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter()) {
        reason = QStringLiteral("drive letter in name");
        return false;
    }
    // No name made on the archives' home system has a colon (drives, streams).
    if (name.contains(u':')) {
        reason = QStringLiteral("colon in name");
        return false;
    }
    // Read before the split, which drops the closing slash.
    isFolder = name.endsWith(u'/');
    QStringList parts;
    // "a//b/./c" becomes "a/b/c". A ".." is refused and not resolved, and a name such as "./"
    // leaves no parts and fails below.
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            reason = QStringLiteral("\"..\" in name");
            return false;
        }
        parts << part;
    }
    if (parts.isEmpty()) {
        reason = QStringLiteral("empty name");
        return false;
    }
    relative = parts.join(u'/');
    return true;
}

// error is written only on failure; after true it still holds what the caller passed in.
bool CheckZipArchive(const QString& archivePath, ZipError& error, const ZipLimits& limits)
{
    ZipHandle za = OpenFile(archivePath, error);
    return za && Check(za.get(), error, limits);
}

bool CheckZipArchiveData(const QByteArray& archive, ZipError& error, const ZipLimits& limits)
{
    ZipHandle za = OpenData(archive, error);
    return za && Check(za.get(), error, limits);
}

// Returns true only with every entry in place. All entries are judged before the disk is touched,
// and after a failure the folder made here is removed again.
bool ExtractZipToFolder(const QString& archivePath, const QString& stagingFolder, ZipError& error,
                        const ZipLimits& limits)
{
    error = ZipError();
    ZipHandle za = OpenFile(archivePath, error);
    if (!za) return false;
    std::vector<Entry> entries;
    zip_uint64_t total = 0;
    if (!ListEntries(za.get(), limits, entries, total, error)) return false;

    const QFileInfo staging(stagingFolder);
    const QString root = staging.absoluteFilePath();
    // exists() follows links, so a link to nowhere would look free; isSymLink catches it.
    // Insisting on a new folder also means that the clean-up below deletes only what this call
    // created.
    if (staging.exists() || QFileInfo(root).isSymLink()) {
        error = {QString(), QStringLiteral("the staging folder exists already: ") + root};
        return false;
    }
    // Asks about the parent, because the staging folder does not exist yet. When the free space is
    // unknown the check is skipped.
    const QStorageInfo storage(staging.absolutePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        total > static_cast<zip_uint64_t>(storage.bytesAvailable())) {
        error = {QString(), QStringLiteral("not enough free space: %1 bytes needed").arg(total)};
        return false;
    }
    // mkdir, unlike mkpath, fails if the folder has appeared in the meantime, and it needs an
    // existing parent.
    if (!QDir().mkdir(root)) {
        error = {QString(), QStringLiteral("cannot create the staging folder: ") + root};
        return false;
    }
    // Files are written beside the staging folder, on its file system, in a
    // folder of their own, and renamed into the staging folder when complete.
    QString parts;
    // A root of /x/stage gives a name like /x/stage.part-Ab12Cd.
    if (!MakePrivateFolder(root + QStringLiteral(".part-"), parts)) {
        QDir(root).removeRecursively();
        error = {QString(), QStringLiteral("cannot create a folder beside the staging folder: ") + root};
        return false;
    }
    int serial = 0;
    bool ok = true;
    for (const Entry& e : entries) {
        if (!WriteEntry(za.get(), e, root, parts, ++serial, error)) {
            ok = false;
            break;
        }
    }
    // Removed in either case; after success the files have all been renamed out of it.
    QDir(parts).removeRecursively();
    if (!ok) QDir(root).removeRecursively();
    return ok;
}

namespace {

// What the writer's file sources report to while Commit runs.
struct WriteState {
    // Points at the caller's callback and is set only while Commit runs; Report stays silent when
    // it is null.
    const ZipWriter::Progress* progress = nullptr;
    int entriesDone = 0;
    std::int64_t bytesRead = 0;
    std::int64_t reported = 0;
    ZipError failure;

    void Report(bool entryDone)
    {
        if (entryDone) ++entriesDone;
        if (!progress || !*progress) return;
        // Reads are reported in steps of at least 64 KiB (64 << 10 is 65536 bytes), while the end
        // of an entry is reported at once.
        if (!entryDone && bytesRead - reported < (64 << 10)) return;
        reported = bytesRead;
        (*progress)(entriesDone, bytesRead);
    }
};

}  // namespace

// Inherits the shared state so that each source can point back at it. The handle is a member of
// the derived part and is destroyed first, so the sources are freed while that state still exists.
struct ZipWriter::Impl : WriteState {
    ZipHandle za;
    QString path;
    int count = 0;
};

namespace {

// A libzip source reading one local file, so that the writer sees every
// read (progress) and every failure (its entry and the system's reason).
struct FileSource {
    WriteState* owner = nullptr;
    QByteArray path;
    QString shown;
    int fd = -1;
    // Bytes read since the last open, kept so that a repeated read can be taken back from the
    // total.
    std::int64_t read = 0;
    zip_error_t error;
};

// libzip calls this for each step of reading one file. A failure returns -1 and leaves its code in
// the source's error, which libzip fetches with ZIP_SOURCE_ERROR.
zip_int64_t FileSourceCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd)
{
    auto* src = static_cast<FileSource*>(state);
    auto fail = [src](int code, int sysError) -> zip_int64_t {
        zip_error_set(&src->error, code, sysError);
        // Only the first failure is kept, as later ones may merely follow from it.
        if (src->owner->failure.reason.isEmpty())
            src->owner->failure = {src->shown, QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(sysError))};
        return -1;
    };
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // libzip may open a source more than once. If 1000 bytes were read before, they are
        // subtracted here, so the total does not count them twice.
        src->owner->bytesRead -= src->read;
        src->read = 0;
        src->fd = ::open(src->path.constData(), O_RDONLY | O_CLOEXEC);
        if (src->fd < 0) return fail(ZIP_ER_OPEN, errno);
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t n;
        do {
            // A read interrupted by a signal is simply repeated.
            n = ::read(src->fd, data, length);
        } while (n < 0 && errno == EINTR);
        if (n < 0) return fail(ZIP_ER_READ, errno);
        src->read += n;
        src->owner->bytesRead += n;
        if (n > 0) src->owner->Report(false);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (src->fd >= 0) ::close(src->fd);
        src->fd = -1;
        src->owner->Report(true);
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        struct stat info;
        // Uses the path and not fd, because libzip may ask for size and time while the file is
        // closed.
        if (::stat(src->path.constData(), &info) != 0) return fail(ZIP_ER_READ, errno);
        st->size = static_cast<zip_uint64_t>(info.st_size);
        st->mtime = info.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, length);
    case ZIP_SOURCE_FREE:
        if (src->fd >= 0) ::close(src->fd);
        zip_error_fini(&src->error);
        // Once libzip has taken the source, this is where its state is deleted; nothing may use
        // src afterwards.
        delete src;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Tells libzip which commands work; -1 ends the list. Seeking is not among them, so files
        // are read from front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

ZipWriter::ZipWriter() : d_(std::make_unique<Impl>()) {}
ZipWriter::~ZipWriter() = default;

bool ZipWriter::Open(const QString& path, ZipError& error)
{
    // Entries added to an archive that was not committed are dropped here.
    Discard();
    // libzip writes to a temporary file beside path and renames it on close;
    // the truncation takes effect only then.
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        error = {QString(), QStringLiteral("cannot create the archive: ") + LibzipError(code)};
        return false;
    }
    d_->za.reset(za);
    d_->path = path;
    d_->count = 0;
    return true;
}

bool ZipWriter::AddFile(const QByteArray& rawName, const QString& localFile, ZipError& error)
{
    // The encoding of the raw bytes is not known here, so messages show them percent-encoded, with
    // slashes kept.
    const QString shown = QString::fromLatin1(rawName.toPercentEncoding("/"));
    if (!d_->za) {
        error = {shown, QStringLiteral("no archive is open")};
        return false;
    }
    // libzip takes the name as a C string, which a zero byte would cut short.
    if (rawName.isEmpty() || rawName.contains('\0')) {
        error = {shown, QStringLiteral("invalid entry name")};
        return false;
    }
    // Tries the file now, so that an unreadable one is reported at once. Its contents are read
    // during Commit, so it must still be there then.
    QFile probe(localFile);
    if (!probe.open(QIODevice::ReadOnly)) {
        error = {shown, QStringLiteral("cannot read ") + localFile + QStringLiteral(": ") + probe.errorString()};
        return false;
    }
    probe.close();
    auto* state = new FileSource;
    state->owner = d_.get();
    state->path = QFile::encodeName(localFile);
    state->shown = shown;
    zip_error_init(&state->error);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_function_create(&FileSourceCallback, state, &zerr);
    if (!src) {
        error = {shown, QString::fromUtf8(zip_error_strerror(&zerr))};
        zip_error_fini(&zerr);
        zip_error_fini(&state->error);
        // No source exists yet, so the state is still owned here. Further down, zip_source_free
        // deletes it through the callback.
        delete state;
        return false;
    }
    zip_error_fini(&zerr);
    // Stores the name without the UTF-8 flag; ListEntries would read a non-ASCII one back as
    // windows-31j. Without an overwrite flag, libzip refuses a name that is already in the
    // archive.
    const zip_int64_t index = zip_file_add(d_->za.get(), rawName.constData(), src, ZIP_FL_ENC_CP437);
    if (index < 0) {
        error = {shown, QString::fromUtf8(zip_strerror(d_->za.get()))};
        zip_source_free(src);
        return false;
    }
    zip_set_file_compression(d_->za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    ++d_->count;
    return true;
}

int ZipWriter::Count() const { return d_->count; }

// Does the actual reading, compressing and writing. Whatever the result, no archive is open
// afterwards, so adding more needs a new Open.
bool ZipWriter::Commit(ZipError& error, const Progress& progress)
{
    if (!d_->za) {
        error = {QString(), QStringLiteral("no archive is open")};
        return false;
    }
    if (d_->count == 0) {
        // libzip writes no file for an archive without entries: the end record alone.
        Discard();
        QSaveFile file(d_->path);
        // The record has 22 bytes: the four of the signature, then 18 zero bytes for counts,
        // sizes, offset and comment length.
        QByteArray end(22, '\0');
        end[0] = 'P';
        end[1] = 'K';
        end[2] = 5;
        end[3] = 6;
        if (!file.open(QIODevice::WriteOnly) || file.write(end) != end.size() || !file.commit()) {
            error = {QString(), QStringLiteral("cannot write ") + d_->path + QStringLiteral(": ") + file.errorString()};
            return false;
        }
        if (progress) progress(0, 0);
        return true;
    }
    // The sources reach the callback through this pointer to a parameter, so it is cleared again
    // before returning. The counters restart because an earlier Commit may have left its values.
    d_->progress = &progress;
    d_->entriesDone = 0;
    d_->bytesRead = 0;
    d_->reported = 0;
    d_->failure = ZipError();
    // Released because a successful zip_close frees the archive. After a failure it is still
    // alive, and its message is read before zip_discard frees it.
    zip_t* za = d_->za.release();
    const bool ok = zip_close(za) == 0;
    d_->progress = nullptr;
    if (!ok) {
        // libzip has removed its temporary file; the sources' reasons name the entry.
        error = d_->failure.reason.isEmpty()
                    ? ZipError{QString(), QStringLiteral("cannot write the archive: ") + QString::fromUtf8(zip_strerror(za))}
                    : d_->failure;
        zip_discard(za);
        d_->count = 0;
        return false;
    }
    d_->count = 0;
    return true;
}

void ZipWriter::Discard()
{
    // The path is kept; Commit still needs it after calling this for an archive without entries.
    d_->za.reset();
}
