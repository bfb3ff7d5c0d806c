#pragma once
// Signature: signed manifests of downloaded packages.
//
// Our own (nothing of the original system): a package is accepted only with
// a manifest signed by the maintainer's secret key and checked against the
// public key of the installation's settings. The manifest says what the
// package is, so a signature cannot be moved to another package, kind or
// version: a short text
//
//   TolvexViewer package manifest 1
//   kind=<kind>            ("program" or "data" for the update packages)
//   version=<number>       the version the package brings
//   size=<bytes>           the archive's size
//   sha512=<128 hex>       the archive's SHA-512
//   signature=<base64>     Ed25519 (detached) over all the lines above
//
// with "\n" line ends, kept beside the package as its ".sig" file. Numbers
// are decimal in their one form (no sign, no leading zero), so a manifest
// has one text for what it says. The
// archive is hashed as a stream, so no package is held in memory whatever its
// size. The public key is written as base64 of its 32 bytes, the secret key
// file holds libsodium's 64 bytes.

#include <QByteArray>
#include <QString>

inline constexpr int kSignatureBytes = 64;
inline constexpr int kSigningPublicKeyBytes = 32;
inline constexpr int kSigningSecretKeyBytes = 64;

// A manifest holds at most this many bytes.
inline constexpr int kMaxManifestBytes = 4096;

enum class TSignatureCheck {
    Valid,
    NoKey,            // no public key configured
    BadKey,           // the configured key is not base64 of 32 bytes
    BadSignature,     // the manifest is not one (format, size, signature length)
    Unreadable,       // the file cannot be read
    Mismatch,         // the signature does not verify with this key, or the file is not the one signed
};

struct TPackageManifest {
    QString Kind;
    int Version = 0;
    qint64 Size = 0;
    QByteArray Sha512;  // 64 bytes
};

// The 32 key bytes of base64 text (blanks around it ignored); false otherwise.
bool DecodeSigningPublicKey(const QString& text, QByteArray& key);
QString EncodeSigningPublicKey(const QByteArray& key);

// Checks the signed manifest against the key, then the file at path against
// the manifest (size and SHA-512). manifest is filled only when Valid.
TSignatureCheck VerifyPackageManifest(const QString& path, const QByteArray& signedManifest,
                                      const QString& publicKeyText, TPackageManifest& manifest);

// The SHA-512 and size of a file, read as a stream.
bool HashFileSha512(const QString& path, QByteArray& digest, qint64& size);

// For the maintainer's tool and the tests.
bool MakeSigningKeyPair(QByteArray& publicKey, QByteArray& secretKey);
// The signed manifest of the file at path, of kind (one word of letters) and
// version (0 or more).
bool SignPackageManifest(const QString& path, const QString& kind, int version, const QByteArray& secretKey,
                         QByteArray& signedManifest);
// The public half of a secret key; false when secretKey is not 64 bytes.
bool SigningPublicKeyOf(const QByteArray& secretKey, QByteArray& publicKey);
