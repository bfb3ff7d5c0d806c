#pragma once
// Signature: detached Ed25519 signatures of downloaded packages.
//
// Our own (nothing of the original system): a package is accepted only with
// a signature made by the maintainer's secret key and checked against the
// public key of the installation's settings. The file is read as a stream
// (libsodium's multi-part crypto_sign_init/_update/_final_verify, which signs
// the file's SHA-512), so no package is held in memory whatever its size.
// A signature file (".sig") holds exactly the 64 signature bytes; the public
// key is written as base64 of its 32 bytes, the secret key file holds
// libsodium's 64 bytes.

#include <QByteArray>
#include <QString>

inline constexpr int kSignatureBytes = 64;
inline constexpr int kSigningPublicKeyBytes = 32;
inline constexpr int kSigningSecretKeyBytes = 64;

enum class TSignatureCheck {
    Valid,
    NoKey,            // no public key configured
    BadKey,           // the configured key is not base64 of 32 bytes
    BadSignature,     // the signature is not 64 bytes
    Unreadable,       // the file cannot be read
    Mismatch,         // the signature does not belong to this file and key
};

// The 32 key bytes of base64 text (blanks around it ignored); false otherwise.
bool DecodeSigningPublicKey(const QString& text, QByteArray& key);
QString EncodeSigningPublicKey(const QByteArray& key);

TSignatureCheck VerifyFileSignature(const QString& path, const QByteArray& signature,
                                    const QString& publicKeyText);

// For the maintainer's tool and the tests.
bool MakeSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey);
bool SignFile(const QString& path, const QByteArray& secretKey, QByteArray& signature);
// The public half of a secret key; false when secretKey is not 64 bytes.
bool SigningPublicKeyOf(const QByteArray& secretKey, QByteArray& publicKey);
