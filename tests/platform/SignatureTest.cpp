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
    QByteArray publicKey, secretKey, signature;
    QString keyText;
};

void MakeSigned(Signed& s, const QByteArray& content)
{
    ASSERT_TRUE(s.folder.WriteFile(QStringLiteral("package.zip"), content));
    s.path = s.folder.File(QStringLiteral("package.zip"));
    ASSERT_TRUE(MakeSigningKeyPair(s.publicKey, s.secretKey));
    ASSERT_TRUE(SignFile(s.path, s.secretKey, s.signature));
    s.keyText = EncodeSigningPublicKey(s.publicKey);
}

TEST(SignatureTest, AStreamedSignatureVerifiesAndIsTheMultiPartForm)
{
    // Larger than one read block, so the stream really has several parts.
    QByteArray content(200 * 1024 + 7, '\0');
    for (int i = 0; i < content.size(); ++i) content[i] = char(i * 31 + (i >> 9));
    Signed s;
    MakeSigned(s, content);
    EXPECT_EQ(VerifyFileSignature(s.path, s.signature, s.keyText), TSignatureCheck::Valid);
    EXPECT_EQ(VerifyFileSignature(s.path, s.signature, QStringLiteral("  ") + s.keyText + QStringLiteral("\n")),
              TSignatureCheck::Valid);

    // The same bytes signed in one piece with the multi-part state.
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(content.constData()), content.size());
    QByteArray whole(64, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(whole.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(s.secretKey.constData()));
    EXPECT_EQ(whole, s.signature);
}

TEST(SignatureTest, RefusesEverythingElse)
{
    Signed s;
    MakeSigned(s, QByteArray(5000, 'p'));
    QByteArray otherPublic, otherSecret;
    ASSERT_TRUE(MakeSigningKeyPair(otherPublic, otherSecret));
    QByteArray flippedSig = s.signature;
    flippedSig[10] = char(flippedSig[10] ^ 1);

    Signed flipped;
    MakeSigned(flipped, QByteArray(5000, 'p'));
    QByteArray bytes(5000, 'p');
    bytes[4000] = 'q';
    ASSERT_TRUE(flipped.folder.WriteFile(QStringLiteral("package.zip"), bytes));

    struct Case {
        const char* name;
        QString path;
        QByteArray signature;
        QString key;
        TSignatureCheck expected;
    } cases[] = {
        {"no key", s.path, s.signature, QString(), TSignatureCheck::NoKey},
        {"blank key", s.path, s.signature, QStringLiteral("   "), TSignatureCheck::NoKey},
        {"key not base64", s.path, s.signature, QStringLiteral("not*base64!"), TSignatureCheck::BadKey},
        {"key of 31 bytes", s.path, s.signature, QString::fromLatin1(QByteArray(31, 'k').toBase64()),
         TSignatureCheck::BadKey},
        {"empty signature", s.path, QByteArray(), s.keyText, TSignatureCheck::BadSignature},
        {"short signature", s.path, s.signature.left(63), s.keyText, TSignatureCheck::BadSignature},
        {"long signature", s.path, s.signature + 'x', s.keyText, TSignatureCheck::BadSignature},
        {"missing file", s.folder.File(QStringLiteral("none.zip")), s.signature, s.keyText,
         TSignatureCheck::Unreadable},
        {"other key", s.path, s.signature, EncodeSigningPublicKey(otherPublic), TSignatureCheck::Mismatch},
        {"flipped signature bit", s.path, flippedSig, s.keyText, TSignatureCheck::Mismatch},
        {"flipped package byte", flipped.path, flipped.signature, flipped.keyText, TSignatureCheck::Mismatch},
    };
    for (const Case& c : cases) EXPECT_EQ(VerifyFileSignature(c.path, c.signature, c.key), c.expected) << c.name;
}

}  // namespace
