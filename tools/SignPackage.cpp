// The maintainer's signing tool for update packages (built, not installed).
//
//   SignPackage keygen <secret-key-file>    makes a key pair: the secret key
//                                           file (mode 0600, never replaced)
//                                           and the public key printed
//   SignPackage sign <secret-key-file> program|data <version> <package>...
//                                           writes <package>.sig beside each:
//                                           the signed manifest naming the
//                                           kind, the version (the "version"
//                                           of the version file published
//                                           with it) and the archive's hash
//   SignPackage pubkey <secret-key-file>    prints the public key again
//
// The public key is printed as the setting "UpdatePackagePublicKey" takes it
// (base64 of its 32 bytes).

#include "platform/Signature.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: SignPackage keygen <secret-key-file>\n"
                 "       SignPackage sign <secret-key-file> program|data <version> <package>...\n"
                 "       SignPackage pubkey <secret-key-file>\n");
    return 2;
}

bool ReadSecretKey(const QString& path, QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    key = file.read(kSigningSecretKeyBytes + 1);
    if (key.size() != kSigningSecretKeyBytes) {
        std::fprintf(stderr, "%s is not a secret key file\n", qPrintable(path));
        return false;
    }
    return true;
}

void PrintPublicKey(const QByteArray& publicKey)
{
    std::printf("UpdatePackagePublicKey=%s\n", qPrintable(EncodeSigningPublicKey(publicKey)));
}

int KeyGen(const QString& path)
{
    QByteArray publicKey, secretKey;
    if (!MakeSigningKeyPair(publicKey, secretKey)) return 1;
    // Created new with owner-only access, never over an existing key.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "cannot create %s (it must not exist yet)\n", qPrintable(path));
        return 1;
    }
    const bool written = ::write(fd, secretKey.constData(), secretKey.size()) == secretKey.size();
    const bool closed = ::close(fd) == 0;
    sodium_memzero(secretKey.data(), secretKey.size());
    if (!written || !closed) {
        ::unlink(QFile::encodeName(path).constData());
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    PrintPublicKey(publicKey);
    return 0;
}

// A version as the version files hold it: 0 to 999999999.
bool ReadVersion(const QString& text, int& version)
{
    if (text.isEmpty() || text.size() > 9) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    version = text.toInt();
    return true;
}

int Sign(const QString& keyPath, const QString& kind, const QString& versionText, const QStringList& packages)
{
    int version = 0;
    if ((kind != QLatin1String("program") && kind != QLatin1String("data")) || !ReadVersion(versionText, version))
        return Usage();
    QByteArray secretKey;
    if (!ReadSecretKey(keyPath, secretKey)) return 1;
    int status = 0;
    for (const QString& package : packages) {
        QByteArray signature;
        QSaveFile sig(package + QStringLiteral(".sig"));
        if (!SignPackageManifest(package, kind, version, secretKey, signature) || !sig.open(QIODevice::WriteOnly) ||
            sig.write(signature) != signature.size() || !sig.commit()) {
            std::fprintf(stderr, "cannot sign %s\n", qPrintable(package));
            status = 1;
            continue;
        }
        std::printf("%s.sig\n", qPrintable(package));
    }
    sodium_memzero(secretKey.data(), secretKey.size());
    return status;
}

int PublicKey(const QString& keyPath)
{
    QByteArray secretKey, publicKey;
    if (!ReadSecretKey(keyPath, secretKey) || !SigningPublicKeyOf(secretKey, publicKey)) return 1;
    sodium_memzero(secretKey.data(), secretKey.size());
    PrintPublicKey(publicKey);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.size() == 2 && args[0] == QLatin1String("keygen")) return KeyGen(args[1]);
    if (args.size() >= 5 && args[0] == QLatin1String("sign")) return Sign(args[1], args[2], args[3], args.mid(4));
    if (args.size() == 2 && args[0] == QLatin1String("pubkey")) return PublicKey(args[1]);
    return Usage();
}
