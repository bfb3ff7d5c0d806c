/*
 * Signs small packages in a temporary folder with freshly made keys, then checks what
 * VerifyPackageManifest answers when the package, the manifest, the signature or the key differs
 * from what was signed. MakeSigned runs first in each test and leaves the path, keys and manifest
 * in a Signed, which the test may then alter. Two tests take manifests from SignPackageManifest;
 * the last one also builds and signs its own text with libsodium, to put number forms under a good
 * signature.
 */
#include "platform/Signature.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

using testsupport::TempProgramFolder;

struct Signed {
    TempProgramFolder folder;
    QString path;
    QByteArray publicKey, secretKey, manifest;
    QString keyText;
};

// Fills an out parameter because gtest's ASSERT macros need a function that returns void. A failed
// ASSERT ends only this helper, not the test that called it. The file must be written before
// signing, since the manifest holds its size and hash.
void MakeSigned(Signed& s, const QByteArray& content, const QString& kind = QStringLiteral("program"),
                int version = 7)
{
    ASSERT_TRUE(s.folder.WriteFile(QStringLiteral("package.zip"), content));
    s.path = s.folder.File(QStringLiteral("package.zip"));
    ASSERT_TRUE(MakeSigningKeyPair(s.publicKey, s.secretKey));
    ASSERT_TRUE(SignPackageManifest(s.path, kind, version, s.secretKey, s.manifest));
    s.keyText = EncodeSigningPublicKey(s.publicKey);
}

TEST(SignatureTest, AManifestNamesKindVersionSizeAndTheStreamedHash)
{
    // Larger than one read block, so the stream really has several parts.
    QByteArray content(200 * 1024 + 7, '\0');
    // i * 31 alone repeats every 256 bytes; the shift adds one more for each 512. Byte 0 is 0, and
    // byte 512 is 15872 + 1, which is 1 as a char, so neighbouring blocks differ and a block lost
    // or read twice shows in the hash.
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 31 + (i >> 9));
    Signed s;
    MakeSigned(s, content, QStringLiteral("data"), 12);
    TPackageManifest manifest;
    EXPECT_EQ(VerifyPackageManifest(s.path, s.manifest, s.keyText, manifest), TSignatureCheck::Valid);
    // Blanks and a line break around the key text must not matter.
    EXPECT_EQ(VerifyPackageManifest(s.path, s.manifest, QStringLiteral("  ") + s.keyText + QStringLiteral("\n"),
                                    manifest),
              TSignatureCheck::Valid);
    EXPECT_EQ(manifest.Kind, QStringLiteral("data"));
    EXPECT_EQ(manifest.Version, 12);
    EXPECT_EQ(manifest.Size, content.size());

    // The hash is the whole file's SHA-512, and the text is what it says.
    QByteArray whole(crypto_hash_sha512_BYTES, '\0');
    // The one-shot hash over the bytes in memory is the reference for the one made from the file.
    crypto_hash_sha512(reinterpret_cast<unsigned char*>(whole.data()),
                       reinterpret_cast<const unsigned char*>(content.constData()), content.size());
    EXPECT_EQ(manifest.Sha512, whole);
    EXPECT_TRUE(s.manifest.startsWith("TolvexViewer package manifest 1\nkind=data\nversion=12\nsize=" +
                                      QByteArray::number(content.size()) + "\nsha512=" + whole.toHex() +
                                      "\nsignature="));
}

TEST(SignatureTest, RefusesEverythingElse)
{
    Signed s;
    MakeSigned(s, QByteArray(5000, 'p'));
    QByteArray otherPublic, otherSecret;
    ASSERT_TRUE(MakeSigningKeyPair(otherPublic, otherSecret));
    // The manifest's text changed under its signature: another kind, another version.
    QByteArray otherKind = s.manifest;
    // The altered text still reads as a manifest, so it is the signature check that has to refuse
    // it: Mismatch, not BadSignature.
    otherKind.replace("kind=program", "kind=data");
    QByteArray otherVersion = s.manifest;
    otherVersion.replace("version=7", "version=8");
    QByteArray flippedSig = s.manifest;
    // "signature=" has 10 characters, so this is the third character of the base64 text. Swapping
    // one base64 letter for another keeps the text decodable and its length right; just the
    // signature's value changes.
    const qsizetype at = flippedSig.indexOf("signature=") + 12;
    flippedSig[at] = flippedSig[at] == 'A' ? 'B' : 'A';
    // The bare 64-byte signature of old: no manifest.
    QByteArray bare(64, '\0');

    Signed changed;
    MakeSigned(changed, QByteArray(5000, 'p'));
    QByteArray bytes(5000, 'p');
    // The size stays 5000, so the size check cannot notice this change and the hash has to.
    bytes[4000] = 'q';
    ASSERT_TRUE(changed.folder.WriteFile(QStringLiteral("package.zip"), bytes));
    Signed longer;
    MakeSigned(longer, QByteArray(5000, 'p'));
    ASSERT_TRUE(longer.folder.WriteFile(QStringLiteral("package.zip"), QByteArray(5001, 'p')));

    // The rows follow what can go wrong: no key text, key text that gives no 32-byte key, text
    // that is no manifest, a package that cannot be read, and last a well-formed manifest that
    // does not fit its key, text or package. Each group has its own answer, so a row also fails
    // when the refusal comes for another reason.
    struct Case {
        const char* name;
        QString path;
        QByteArray manifest;
        QString key;
        TSignatureCheck expected;
    } cases[] = {
        {"no key", s.path, s.manifest, QString(), TSignatureCheck::NoKey},
        {"blank key", s.path, s.manifest, QStringLiteral("   "), TSignatureCheck::NoKey},
        {"key not base64", s.path, s.manifest, QStringLiteral("not*base64!"), TSignatureCheck::BadKey},
        {"key of 31 bytes", s.path, s.manifest, QString::fromLatin1(QByteArray(31, 'k').toBase64()),
         TSignatureCheck::BadKey},
        {"empty manifest", s.path, QByteArray(), s.keyText, TSignatureCheck::BadSignature},
        {"bare signature", s.path, bare, s.keyText, TSignatureCheck::BadSignature},
        {"cut short", s.path, s.manifest.left(s.manifest.size() - 10), s.keyText, TSignatureCheck::BadSignature},
        {"too long", s.path, s.manifest + QByteArray(5000, '\n'), s.keyText, TSignatureCheck::BadSignature},
        {"missing file", s.folder.File(QStringLiteral("none.zip")), s.manifest, s.keyText,
         TSignatureCheck::Unreadable},
        {"other key", s.path, s.manifest, EncodeSigningPublicKey(otherPublic), TSignatureCheck::Mismatch},
        {"kind changed", s.path, otherKind, s.keyText, TSignatureCheck::Mismatch},
        {"version changed", s.path, otherVersion, s.keyText, TSignatureCheck::Mismatch},
        {"flipped signature", s.path, flippedSig, s.keyText, TSignatureCheck::Mismatch},
        {"changed package byte", changed.path, changed.manifest, changed.keyText, TSignatureCheck::Mismatch},
        {"longer package", longer.path, longer.manifest, longer.keyText, TSignatureCheck::Mismatch},
    };
    for (const Case& c : cases) {
        TPackageManifest manifest;
        EXPECT_EQ(VerifyPackageManifest(c.path, c.manifest, c.key, manifest), c.expected) << c.name;
        // A refusal must leave the output unfilled, so that a caller cannot go on with the kind of
        // a refused package.
        if (c.expected != TSignatureCheck::Valid) {
            EXPECT_TRUE(manifest.Kind.isEmpty()) << c.name;
        }
    }
    QByteArray unused;
    // Kinds are case-sensitive: "program" was signed above, "Program" is not. Together with the
    // negative version this shows the signer refusing bad input itself.
    EXPECT_FALSE(SignPackageManifest(s.path, QStringLiteral("Program"), 1, s.secretKey, unused));
    EXPECT_FALSE(SignPackageManifest(s.path, QStringLiteral("data"), -1, s.secretKey, unused));
}

// A number of the manifest has one form: a signed "version=007" or
// "size=05000" is refused as a manifest, not read as 7 or 5000.
TEST(SignatureTest, OnlyCanonicalNumbersAreRead)
{
    Signed s;
    MakeSigned(s, QByteArray(5000, 'p'));
    QByteArray whole(crypto_hash_sha512_BYTES, '\0');
    const QByteArray content(5000, 'p');
    crypto_hash_sha512(reinterpret_cast<unsigned char*>(whole.data()),
                       reinterpret_cast<const unsigned char*>(content.constData()), content.size());
    // Signs with the right key over the body up to and including the line break before
    // "signature=". The hash is that of the real package, so the form of the two numbers is all
    // that can make a row fail.
    const auto signedBody = [&](const QByteArray& version, const QByteArray& size) {
        const QByteArray body = "TolvexViewer package manifest 1\nkind=program\nversion=" + version + "\nsize=" + size +
                                "\nsha512=" + whole.toHex() + '\n';
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(body.constData()), body.size(),
                             reinterpret_cast<const unsigned char*>(s.secretKey.constData()));
        return body + "signature=" + signature.toBase64() + '\n';
    };
    // Nine digits are the most a version may have: 999999999 is read, 1000000000 is refused
    // although it would fit an int. A lone "0" is a number, "00" is not.
    const struct {
        const char* version;
        const char* size;
        int read;  // the version read, -1: refused
    } cases[] = {
        {"7", "5000", 7},     {"0", "5000", 0},          {"999999999", "5000", 999999999},
        {"007", "5000", -1},  {"00", "5000", -1},        {"07", "5000", -1},
        {"7", "05000", -1},   {"+7", "5000", -1},        {"-7", "5000", -1},
        {"", "5000", -1},     {"1000000000", "5000", -1}, {" 7", "5000", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.size);
        TPackageManifest manifest;
        const TSignatureCheck check = VerifyPackageManifest(s.path, signedBody(c.version, c.size), s.keyText, manifest);
        if (c.read < 0) {
            // BadSignature although the signature is right: the text is refused as a manifest,
            // before a Mismatch could be the answer.
            EXPECT_EQ(check, TSignatureCheck::BadSignature);
        } else {
            EXPECT_EQ(check, TSignatureCheck::Valid);
            EXPECT_EQ(manifest.Version, c.read);
        }
    }
}

}  // namespace
