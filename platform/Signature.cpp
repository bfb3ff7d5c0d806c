#include "platform/Signature.h"

#include <QFile>

#include <sodium.h>

namespace {

constexpr qint64 kBlock = 64 * 1024;

bool Ready() { return sodium_init() >= 0; }

// Feeds the whole file to the multi-part state, one block at a time.
bool HashFile(const QString& path, crypto_sign_state& state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray block(kBlock, Qt::Uninitialized);
    while (true) {
        const qint64 n = file.read(block.data(), kBlock);
        if (n < 0) return false;
        if (n == 0) return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.constData()),
                           static_cast<unsigned long long>(n));
    }
}

}  // namespace

bool DecodeSigningPublicKey(const QString& text, QByteArray& key)
{
    const QByteArray trimmed = text.trimmed().toLatin1();
    if (trimmed.isEmpty()) return false;
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSigningPublicKeyBytes) return false;
    key = decoded.decoded;
    return true;
}

QString EncodeSigningPublicKey(const QByteArray& key) { return QString::fromLatin1(key.toBase64()); }

TSignatureCheck VerifyFileSignature(const QString& path, const QByteArray& signature,
                                    const QString& publicKeyText)
{
    if (publicKeyText.trimmed().isEmpty()) return TSignatureCheck::NoKey;
    QByteArray key;
    if (!DecodeSigningPublicKey(publicKeyText, key)) return TSignatureCheck::BadKey;
    if (signature.size() != kSignatureBytes) return TSignatureCheck::BadSignature;
    if (!Ready()) return TSignatureCheck::Unreadable;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!HashFile(path, state)) return TSignatureCheck::Unreadable;
    QByteArray sig = signature;  // final_verify takes a non-const pointer
    const int result = crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(sig.data()),
                                                reinterpret_cast<const unsigned char*>(key.constData()));
    return result == 0 ? TSignatureCheck::Valid : TSignatureCheck::Mismatch;
}

bool MakeSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey)
{
    if (!Ready()) return false;
    publicKey.resize(kSigningPublicKeyBytes);
    secretKey.resize(kSigningSecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                               reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

bool SignFile(const QString& path, const QByteArray& secretKey, QByteArray& signature)
{
    if (secretKey.size() != kSigningSecretKeyBytes || !Ready()) return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!HashFile(path, state)) return false;
    signature.resize(kSignatureBytes);
    return crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                                    reinterpret_cast<const unsigned char*>(secretKey.constData())) == 0;
}

bool SigningPublicKeyOf(const QByteArray& secretKey, QByteArray& publicKey)
{
    if (secretKey.size() != kSigningSecretKeyBytes || !Ready()) return false;
    publicKey.resize(kSigningPublicKeyBytes);
    return crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                        reinterpret_cast<const unsigned char*>(secretKey.constData())) == 0;
}
