/*
 * Signs package files and checks them against a short text manifest. Signing hashes the file,
 * writes the fields in a fixed order and appends a signature over those bytes. Verifying cuts the
 * text at the signature line, parses the part before it strictly, checks the signature and then
 * hashes the file again. Both directions share the hashing, the head line and the signature key,
 * while the field names are spelled out on each side and must stay in step.
 */
#include "platform/Signature.h"

#include <QFile>

#include <sodium.h>

namespace {

constexpr qint64 kBlock = 64 * 1024;

// sodium_init gives 0 the first time and 1 when it has already run, so calling this before every
// use is fine; only a negative result is a failure.
bool Ready() { return sodium_init() >= 0; }

const QByteArray kManifestHead = QByteArrayLiteral("TolvexViewer package manifest 1\n");
const QByteArray kSignatureKey = QByteArrayLiteral("signature=");
// The order is that of the lines SignPackageManifest writes, and ParseManifest picks its values by
// these positions.
const QList<QByteArray> kManifestKeys = {"kind", "version", "size", "sha512"};

// With only a to z allowed, a kind can't bring a line end or "=" into the manifest, and its
// Latin-1 form loses nothing.
bool PlainKind(const QString& kind)
{
    if (kind.isEmpty() || kind.size() > 32) return false;
    for (const QChar c : kind)
        if (c < u'a' || c > u'z') return false;
    return true;
}

// A decimal number of at most 18 digits in its one form: no sign, no
// leading zero ("0" alone is zero), so a signed number has one text.
bool ReadCount(const QByteArray& text, qint64& value)
{
    // Eighteen digits stay below the qint64 maximum, so the conversion can't overflow. "0" passes,
    // "007" does not.
    if (text.isEmpty() || text.size() > 18 || (text.size() > 1 && text.at(0) == '0')) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// The signed part's fields in their fixed order; false for anything else.
bool ParseManifest(const QByteArray& body, TPackageManifest& manifest)
{
    if (!body.startsWith(kManifestHead) || !body.endsWith('\n')) return false;
    const QList<QByteArray> lines = body.mid(kManifestHead.size()).chopped(1).split('\n');
    if (lines.size() != kManifestKeys.size()) return false;
    QList<QByteArray> values;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray prefix = kManifestKeys[i] + '=';
        if (!lines[i].startsWith(prefix)) return false;
        values << lines[i].mid(prefix.size());
    }
    manifest.Kind = QString::fromLatin1(values[0]);
    qint64 version = 0;
    // The version cap lies below 2147483647, so the narrowing to int below keeps the value.
    if (!PlainKind(manifest.Kind) || !ReadCount(values[1], version) || version > 999999999 ||
        !ReadCount(values[2], manifest.Size))
        return false;
    manifest.Version = int(version);
    if (values[3].size() != 2 * crypto_hash_sha512_BYTES) return false;
    // fromHex skips characters that aren't hex and takes capitals too, so the digits are checked
    // first to keep one text per digest.
    for (const char c : values[3])
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    manifest.Sha512 = QByteArray::fromHex(values[3]);
    return manifest.Sha512.size() == crypto_hash_sha512_BYTES;
}

}  // namespace

bool HashFileSha512(const QString& path, QByteArray& digest, qint64& size)
{
    if (!Ready()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    QByteArray block(kBlock, Qt::Uninitialized);
    // Counted from the bytes actually hashed, so size and digest describe the same read. An empty
    // file succeeds with size 0; after a read error size may hold a partial count while digest is
    // untouched.
    size = 0;
    while (true) {
        const qint64 n = file.read(block.data(), kBlock);
        if (n < 0) return false;
        if (n == 0) break;
        size += n;
        crypto_hash_sha512_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                                  static_cast<unsigned long long>(n));
    }
    digest.resize(crypto_hash_sha512_BYTES);
    crypto_hash_sha512_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    return true;
}

bool DecodeSigningPublicKey(const QString& text, QByteArray& key)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    if (trimmed.isEmpty()) return false;
    // Without the abort option Qt would skip foreign characters and might still arrive at 32
    // bytes.
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSigningPublicKeyBytes) return false;
    key = decoded.decoded;
    return true;
}

QString EncodeSigningPublicKey(const QByteArray& key) { return QString::fromLatin1(key.toBase64()); }

TSignatureCheck VerifyPackageManifest(const QString& path, const QByteArray& signedManifest,
                                      const QString& publicKeyText, TPackageManifest& manifest)
{
    if (publicKeyText.trimmed().isEmpty()) return TSignatureCheck::NoKey;
    QByteArray key;
    if (!DecodeSigningPublicKey(publicKeyText, key)) return TSignatureCheck::BadKey;
    if (signedManifest.size() > kMaxManifestBytes || !signedManifest.endsWith('\n'))
        return TSignatureCheck::BadSignature;
    // The line end in the search ties the match to the start of a line. With cut at 200, body is
    // the first 201 bytes, its own line end included as it was signed, and the base64 starts at
    // 211.
    const qsizetype cut = signedManifest.lastIndexOf('\n' + kSignatureKey);
    if (cut < 0) return TSignatureCheck::BadSignature;
    const QByteArray body = signedManifest.left(cut + 1);
    const auto signature = QByteArray::fromBase64Encoding(
        signedManifest.mid(cut + 1 + kSignatureKey.size()).chopped(1), QByteArray::AbortOnBase64DecodingErrors);
    // Parsed into a local, so the caller's manifest stays as it was on every failure.
    TPackageManifest read;
    if (!signature || signature.decoded.size() != kSignatureBytes || !ParseManifest(body, read))
        return TSignatureCheck::BadSignature;
    // A libsodium that fails to start is also reported as Unreadable.
    if (!Ready()) return TSignatureCheck::Unreadable;
    // The signature is checked over the bytes as received, not over text rebuilt from the fields.
    // The package is read only after this passes.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.decoded.constData()),
                                    reinterpret_cast<const unsigned char*>(body.constData()),
                                    static_cast<unsigned long long>(body.size()),
                                    reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return TSignatureCheck::Mismatch;
    QByteArray digest;
    qint64 size = 0;
    if (!HashFileSha512(path, digest, size)) return TSignatureCheck::Unreadable;
    // Both digests are 64 bytes here: ParseManifest checked one and HashFileSha512 sized the
    // other.
    if (size != read.Size || sodium_memcmp(digest.constData(), read.Sha512.constData(), digest.size()) != 0)
        return TSignatureCheck::Mismatch;
    manifest = read;
    return TSignatureCheck::Valid;
}

bool MakeSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey)
{
    if (!Ready()) return false;
    // libsodium writes through bare pointers without a length, so both buffers need their full
    // size first.
    publicKey.resize(kSigningPublicKeyBytes);
    secretKey.resize(kSigningSecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                               reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

bool SignPackageManifest(const QString& path, const QString& kind, int version, const QByteArray& secretKey,
                         QByteArray& signedManifest)
{
    if (secretKey.size() != kSigningSecretKeyBytes || !PlainKind(kind) || version < 0 || !Ready()) return false;
    QByteArray digest;
    qint64 size = 0;
    if (!HashFileSha512(path, digest, size)) return false;
    QByteArray body = kManifestHead;
    body += "kind=" + kind.toLatin1() + '\n';
    body += "version=" + QByteArray::number(version) + '\n';
    body += "size=" + QByteArray::number(size) + '\n';
    // toHex writes small letters, the only form ParseManifest takes.
    body += "sha512=" + digest.toHex() + '\n';
    QByteArray signature(kSignatureBytes, '\0');
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(body.constData()),
                             static_cast<unsigned long long>(body.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0)
        return false;
    // Set only once signing has succeeded; the signature's 64 bytes become 88 base64 characters.
    signedManifest = body + kSignatureKey + signature.toBase64() + '\n';
    return true;
}

bool SigningPublicKeyOf(const QByteArray& secretKey, QByteArray& publicKey)
{
    if (secretKey.size() != kSigningSecretKeyBytes || !Ready()) return false;
    publicKey.resize(kSigningPublicKeyBytes);
    // libsodium's secret key carries the public key in its second half, so this only copies it
    // out.
    return crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                        reinterpret_cast<const unsigned char*>(secretKey.constData())) == 0;
}
