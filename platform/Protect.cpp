#include "platform/Protect.h"

#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory however the function leaves.
struct KeyGuard {
    Key key{};
    ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool ReadAll(int fd, unsigned char* dst, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, dst + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    // The file must hold the key and nothing more.
    unsigned char extra;
    ssize_t n;
    do n = ::read(fd, &extra, 1); while (n < 0 && errno == EINTR);
    return n == 0;
}

bool WriteAll(int fd, const unsigned char* src, std::size_t size)
{
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::write(fd, src + put, size - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += std::size_t(n);
    }
    return true;
}

bool LoadKey(Key& key)
{
    const QByteArray path = QFile::encodeName(ProtectKeyFilePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A key that others could read protects nothing; tighten it, as it is ours.
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0600) == 0;
    ok = ok && ReadAll(fd, key.data(), key.size());
    ::close(fd);
    return ok;
}

// For file systems without hard links: create the key file in place, never
// replacing one that exists.
bool CreateKeyExclusive(const QByteArray& target, const Key& key)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST;
    bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) ::unlink(target.constData());
    return ok;
}

// Writes a fresh key to a private temporary file and links it into place, so
// that a reader never sees half a key and two programs creating it at once
// end up sharing the first one.
bool CreateKey()
{
    const QString folder = ProgramConfigFolder();
    if (!MakeProgramConfigFolder()) return false;
    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("/.TolvexJ.key.XXXXXX"));
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    KeyGuard fresh;
    randombytes_buf(fresh.key.data(), fresh.key.size());
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.key.data(), fresh.key.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    const QByteArray target = QFile::encodeName(ProtectKeyFilePath());
    // link() refuses to replace an existing key: a key made elsewhere in the
    // meantime wins and is used below.
    if (ok && ::link(tmpl.constData(), target.constData()) != 0) {
        const int err = errno;
        if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS) ok = CreateKeyExclusive(target, fresh.key);
        else if (err != EEXIST) ok = false;
    }
    ::unlink(tmpl.constData());
    return ok;
}

bool LoadOrCreateKey(Key& key)
{
    if (LoadKey(key)) return true;
    if (QFile::exists(ProtectKeyFilePath())) return false;  // damaged: never overwrite a key
    return CreateKey() && LoadKey(key);
}

}  // namespace

QString ProtectKeyFilePath() { return ProgramConfigFolder() + QStringLiteral("/TolvexJ.key"); }

bool IsProtectedString(const QString& stored) { return stored.startsWith(QLatin1String(kProtectPrefix)); }

bool ProtectString(const QString& plain, QString& out)
{
    if (!SodiumReady()) return false;
    KeyGuard k;
    if (!LoadOrCreateKey(k.key)) return false;

    QByteArray message = plain.toUtf8();
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    const int rc = crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                                         reinterpret_cast<const unsigned char*>(message.constData()),
                                         std::size_t(message.size()), nonce, k.key.data());
    sodium_memzero(message.data(), std::size_t(message.size()));
    if (rc != 0) return false;
    out = QLatin1String(kProtectPrefix) + QString::fromLatin1(box.toBase64());
    return true;
}

bool UnprotectString(const QString& stored, QString& out)
{
    if (!IsProtectedString(stored)) {
        out = stored;
        return true;
    }
    const QByteArray encoded = stored.mid(int(sizeof(kProtectPrefix) - 1)).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return false;
    const QByteArray& box = *decoded;
    constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (std::size_t(box.size()) < overhead) return false;
    if (!SodiumReady()) return false;
    KeyGuard k;
    if (!LoadKey(k.key)) return false;

    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const std::size_t cipherSize = std::size_t(box.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray plain(int(cipherSize - crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   cipherSize, nonce, k.key.data()) != 0)
        return false;
    out = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), std::size_t(plain.size()));
    return true;
}
