// The signed manifest of a downloaded package (its ".sig" file) over
// arbitrary bytes, checked with a key pair made at start-up against a small
// package file. The first byte picks how the rest is used:
//   even: the rest is the ".sig" text as downloaded; almost every input stops
//         at the signature, the format checks before it are reached;
//   odd:  the rest is the manifest without its signature line; the target
//         signs it with the start-up key, so the check of the package file
//         against the manifest is reached as well.
// Whatever the input, a manifest is accepted only for the package it names
// (its size and SHA-512), with a plain kind, and the public key text decodes
// to 32 bytes or not at all.
// Seeds: manifests of the package (its text is kPackage below) in the form
// the signing tool writes, with and without their signature line.

#include "platform/Signature.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr char kPackage[] = "TolvexViewer fuzz package\n";

struct TFuzzKeys {
    QByteArray PublicKey, SecretKey;
    QString PackagePath;
    QByteArray PackageSha512;
};

const TFuzzKeys& Keys()
{
    static const TFuzzKeys keys = [] {
        TFuzzKeys k;
        static QTemporaryDir dir;
        k.PackagePath = dir.path() + QStringLiteral("/package.zip");
        QFile f(k.PackagePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(kPackage, qint64(sizeof kPackage - 1)) != qint64(sizeof kPackage - 1))
            std::abort();
        f.close();
        if (!MakeSigningKeyPair(k.PublicKey, k.SecretKey)) std::abort();
        k.PackageSha512 = QCryptographicHash::hash(QByteArray(kPackage), QCryptographicHash::Sha512);
        return k;
    }();
    return keys;
}

QByteArray Signed(const QByteArray& body, const QByteArray& secretKey)
{
    QByteArray signature(kSignatureBytes, '\0');
    if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(body.constData()),
                             static_cast<unsigned long long>(body.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0)
        std::abort();
    return body + "signature=" + signature.toBase64() + '\n';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)Keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const TFuzzKeys& keys = Keys();
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray signedManifest = (data[0] & 1) ? Signed(rest, keys.SecretKey) : rest;

    TPackageManifest manifest;
    const TSignatureCheck check =
        VerifyPackageManifest(keys.PackagePath, signedManifest, EncodeSigningPublicKey(keys.PublicKey), manifest);
    if (check == TSignatureCheck::Valid) {
        if (manifest.Size != qint64(sizeof kPackage - 1) || manifest.Sha512 != keys.PackageSha512) std::abort();
        if (manifest.Kind.isEmpty() || manifest.Version < 0) std::abort();
        for (const QChar c : manifest.Kind)
            if (c < u'a' || c > u'z') std::abort();
        // Only a body signed here can pass: the raw text carries no signature
        // of the start-up key.
        if (!(data[0] & 1)) std::abort();
    } else if (manifest.Size != 0 || !manifest.Kind.isEmpty() || !manifest.Sha512.isEmpty()) {
        std::abort();
    }

    // The same bytes as the configured public key text.
    QByteArray key;
    if (DecodeSigningPublicKey(QString::fromUtf8(rest), key) && key.size() != kSigningPublicKeyBytes) std::abort();
    TPackageManifest other;
    const TSignatureCheck withKey = VerifyPackageManifest(keys.PackagePath, signedManifest, QString::fromUtf8(rest), other);
    if (withKey == TSignatureCheck::Valid && key != keys.PublicKey) std::abort();
    return 0;
}
