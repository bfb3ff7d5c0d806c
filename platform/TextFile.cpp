/*
 * Reads a whole text into memory and hands it out by line, number or token, or encodes text and
 * writes it through a file descriptor. OpenRead loads the bytes and passes them to OpenBytes; the
 * reading calls then share text_ and pos_, so they can be mixed freely. Written text gathers in
 * pending_, goes out by Flush, and is completed by Close, which renames the temporary file when
 * OpenWrite made one. mode_ decides which calls work, and each open first closes what was open.
 * writeFailed_ keeps a failed write known until the next open for writing.
 */
#include "platform/TextFile.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pending bytes at which Write flushes by itself.
constexpr qsizetype kFlushThreshold = 64 * 1024;

// The white space that fwscanf skips: the C locale's set, and the
// ideographic space, which the original run-time's character types count as
// a space too (it is in every code page the program uses).
bool IsScanSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r') || u == u'\u3000';
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    // write() may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

// The destructor drops the result, so a caller that must know whether the text was saved calls
// Close itself.
TextFile::~TextFile() { Close(); }

bool TextFile::OpenRead(const QString& path, CodePage cp)
{
    Close();
    QString resolved;
    if (!ResolveExisting(path, resolved)) return false;
    const int fd = ::open(QFile::encodeName(resolved).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // fstat asks about the descriptor already open, so the answer holds for the very file that is
    // read, even if its name changes hands meanwhile.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || st.st_size > kTextFileMaxBytes) {
        ::close(fd);
        return false;
    }
    QByteArray bytes;
    char chunk[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        // The limit is checked again while reading, because the file can grow after fstat and some
        // files report no true size.
        if (bytes.size() + n > kTextFileMaxBytes) {
            ok = false;
            break;
        }
        bytes.append(chunk, qsizetype(n));
    }
    ::close(fd);
    if (!ok) return false;
    return OpenBytes(bytes, cp);
}

bool TextFile::OpenBytes(QByteArray bytes, CodePage cp)
{
    Close();
    if (bytes.size() > kTextFileMaxBytes) return false;
    // A line feed is never the second byte of a double-byte character in
    // CP932 or CP936, so the line ends can be found before decoding.
    bytes.replace("\r\n", "\n");
    text_ = AnsiDecode(bytes, cp);
    pos_ = 0;
    cp_ = cp;
    mode_ = Mode::Reading;
    return true;
}

bool TextFile::OpenWrite(const QString& path, FileCreation creation, CodePage cp)
{
    Close();
    QString target = ResolvePath(path);
    // A link is replaced at its target, as a rewrite in place would.
    const QFileInfo info(target);
    // canonicalFilePath is empty for a link that leads nowhere, so exists() is asked as well.
    if (info.isSymLink() && info.exists()) target = info.canonicalFilePath();
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    // The final rename would put a plain file in the place of a device or pipe, so only regular
    // files are accepted.
    if (existed && !S_ISREG(old.st_mode)) return false;
    const mode_t perm = creation == FileCreation::OwnerOnly ? 0600 : 0666;
    int fd = -1;
    QString temporary;
    // O_EXCL refuses a name already taken; only that error is worth another random suffix. The
    // file lies beside the target because rename cannot cross file systems.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16,
                                                       QLatin1Char('0'));
        fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    perm);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The new file takes the old one's mode; a secret's is narrowed before
    // anything is written into it.
    const bool modeSet = creation == FileCreation::OwnerOnly ? ::fchmod(fd, 0600) == 0
                         : existed                           ? ::fchmod(fd, old.st_mode & 07777) == 0
                                                             : true;
    // Close would not remove the temporary file here, since mode_ is not Writing yet.
    if (!modeSet) {
        ::close(fd);
        ::unlink(QFile::encodeName(temporary).constData());
        return false;
    }
    fd_ = fd;
    target_ = target;
    temporary_ = temporary;
    cp_ = cp;
    pending_.clear();
    writeFailed_ = false;
    mode_ = Mode::Writing;
    return true;
}

bool TextFile::OpenLog(const QString& path, CodePage cp)
{
    Close();
    const QString target = ResolvePath(path);
    // temporary_ stays empty, which tells Close that there is nothing to rename.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    fd_ = fd;
    cp_ = cp;
    pending_.clear();
    writeFailed_ = false;
    mode_ = Mode::Writing;
    return true;
}

bool TextFile::Close()
{
    bool ok = true;
    if (mode_ == Mode::Writing) {
        ok = Flush();
        ok = ok && !writeFailed_;
        const bool replacing = !temporary_.isEmpty();
        // The new text is on the disk before its name replaces the old one.
        if (replacing && ok && ::fsync(fd_) != 0) ok = false;
        // Some file systems report a write error only at close, so its result counts before the
        // rename is made.
        if (::close(fd_) != 0) ok = false;
        fd_ = -1;
        if (replacing) {
            const QByteArray temporary = QFile::encodeName(temporary_);
            if (!ok || ::rename(temporary.constData(), QFile::encodeName(target_).constData()) != 0) {
                ::unlink(temporary.constData());
                ok = false;
            }
        }
        target_.clear();
        temporary_.clear();
    }
    text_.clear();
    pos_ = 0;
    pending_.clear();
    mode_ = Mode::Closed;
    return ok;
}

bool TextFile::AtEnd() const { return mode_ != Mode::Reading || pos_ >= text_.size(); }

bool TextFile::ReadLine(QString& line, int bufferSize)
{
    if (mode_ != Mode::Reading || bufferSize < 2 || pos_ >= text_.size()) return false;
    // One unit is left for the terminator: with bufferSize 4, "abcdef" and a line feed come back
    // as "abc", "def" and the line feed alone.
    const qsizetype room = bufferSize - 1;
    qsizetype end = pos_;
    while (end < text_.size() && end - pos_ < room) {
        if (text_.at(end++) == u'\n') break;
    }
    line = text_.mid(pos_, end - pos_);
    pos_ = end;
    return true;
}

void TextFile::SkipWhiteSpace()
{
    while (pos_ < text_.size() && IsScanSpace(text_.at(pos_))) ++pos_;
}

bool TextFile::ReadInt(int& value)
{
    if (mode_ != Mode::Reading) return false;
    SkipWhiteSpace();
    if (pos_ >= text_.size()) return false;
    bool negative = false;
    if (text_.at(pos_) == u'+' || text_.at(pos_) == u'-') {
        negative = text_.at(pos_) == u'-';
        ++pos_;
    }
    const qsizetype digitsStart = pos_;
    long long magnitude = 0;
    while (pos_ < text_.size() && text_.at(pos_) >= u'0' && text_.at(pos_) <= u'9') {
        // Once past INT_MAX the magnitude stops growing, so long long cannot overflow, but the
        // remaining digits are still consumed.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text_.at(pos_).unicode() - u'0');
        ++pos_;
    }
    if (pos_ == digitsStart) return false;
    if (negative)
        value = magnitude > -(long long)INT_MIN ? INT_MIN : int(-magnitude);
    else
        value = magnitude > INT_MAX ? INT_MAX : int(magnitude);
    return true;
}

bool TextFile::ReadToken(QString& token, int width)
{
    if (mode_ != Mode::Reading || width < 0) return false;
    SkipWhiteSpace();
    if (pos_ >= text_.size()) return false;
    // A width of 4 on "abcdef" returns "abcd" and leaves "ef" for the next read.
    const qsizetype start = pos_;
    while (pos_ < text_.size() && !IsScanSpace(text_.at(pos_)) && (width == 0 || pos_ - start < width)) ++pos_;
    token = text_.mid(start, pos_ - start);
    return true;
}

bool TextFile::Write(const QString& text)
{
    if (mode_ != Mode::Writing) return false;
    QByteArray bytes = AnsiEncode(text, cp_);
    // Done on the encoded bytes, which is possible because a line feed byte is never half of a
    // double-byte character.
    bytes.replace("\n", "\r\n");
    pending_.append(bytes);
    // Below the threshold, true means only that the text was buffered; a later Flush or Close
    // tells whether it was written.
    if (pending_.size() >= kFlushThreshold) return Flush();
    return true;
}

bool TextFile::WriteLine(const QString& text) { return Write(text + u'\n'); }

bool TextFile::Flush()
{
    if (mode_ != Mode::Writing) return false;
    if (pending_.isEmpty()) return !writeFailed_;
    if (!WriteAll(fd_, pending_.constData(), pending_.size())) writeFailed_ = true;
    // The buffer is dropped even after a failure: part of it may have been written, and sending it
    // again would repeat that part.
    pending_.clear();
    return !writeFailed_;
}
