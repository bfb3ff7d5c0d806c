/*
 * Checks that passwords go through ProtectString and UnprotectString unchanged, and that damaged
 * values or keys are refused. Both functions depend on a key file in the program's configuration
 * folder, which the first ProtectString creates. That folder follows XDG_CONFIG_HOME, so a test
 * can play another user by changing the variable.
 */
#include "platform/Protect.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// The folder is removed on both sides of a test, so each one starts without a key file and leaves
// none to later tests.
class Protect : public ::testing::Test {
protected:
    void SetUp() override { QDir(ProgramConfigFolder()).removeRecursively(); }
    void TearDown() override { QDir(ProgramConfigFolder()).removeRecursively(); }
};

TEST_F(Protect, RoundTripsPasswords)
{
    // The last case starts like a protected value but must be wrapped like any other text, not
    // taken as already protected.
    const QString cases[] = {QString(), QStringLiteral("p@ss w0rd"), QStringLiteral("パスワード①"),
                             QString(1000, QLatin1Char('x')), QStringLiteral("sbx1:looks-protected")};
    for (const QString& plain : cases) {
        QString stored;
        ASSERT_TRUE(ProtectString(plain, stored)) << plain.toStdString();
        EXPECT_TRUE(stored.startsWith(QLatin1String(kProtectPrefix)));
        EXPECT_TRUE(IsProtectedString(stored));
        // Any string contains the empty one, so the check would fail for the empty password.
        if (!plain.isEmpty()) {
            EXPECT_FALSE(stored.contains(plain));
        }
        // Filled beforehand, so that an empty password has to be written and not just left alone.
        QString back = QStringLiteral("junk");
        ASSERT_TRUE(UnprotectString(stored, back));
        EXPECT_EQ(back, plain);
    }
    // A fresh nonce every time: equal passwords do not give equal stored text.
    QString a, b;
    ASSERT_TRUE(ProtectString(QStringLiteral("same"), a));
    ASSERT_TRUE(ProtectString(QStringLiteral("same"), b));
    EXPECT_NE(a, b);
}

TEST_F(Protect, PlainValueReadsAsItself)
{
    // "sbx" is shorter than the full prefix and therefore still plain text.
    for (const QString& plain : {QStringLiteral("hunter2"), QString(), QStringLiteral("sbx"), QStringLiteral("パス")}) {
        QString out = QStringLiteral("junk");
        EXPECT_TRUE(UnprotectString(plain, out));
        EXPECT_EQ(out, plain);
    }
    // Reading a plain value needs no key and makes none.
    EXPECT_FALSE(QFile::exists(ProtectKeyFilePath()));
}

TEST_F(Protect, KeyFileIsCreatedPrivateOnFirstProtect)
{
    EXPECT_FALSE(QFile::exists(ProtectKeyFilePath()));
    QString stored;
    ASSERT_TRUE(ProtectString(QStringLiteral("secret"), stored));
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(ProtectKeyFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // No temporary file is left beside the key.
    EXPECT_EQ(QDir(ProgramConfigFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(Protect, DamagedOrForeignValuesDoNotDecrypt)
{
    QString stored;
    ASSERT_TRUE(ProtectString(QStringLiteral("secret"), stored));

    QString tampered = stored;
    // Six from the end lies before the last base64 group, where padding or unused bits could hide
    // the change.
    const int mid = tampered.size() - 6;
    tampered[mid] = tampered[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Cutting four characters removes one whole base64 group: the text still decodes, and the loss
    // must show in the data.
    const QString bad[] = {tampered, QStringLiteral("sbx1:"), QStringLiteral("sbx1:AAAA"),
                           QStringLiteral("sbx1:not base64!"), stored.left(stored.size() - 4)};
    for (const QString& s : bad) {
        QString out = QStringLiteral("kept");
        EXPECT_FALSE(UnprotectString(s, out)) << s.toStdString();
        EXPECT_EQ(out, QStringLiteral("kept"));
    }

    // Another user (another configuration folder, another key).
    const QByteArray mine = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    setenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()).constData(), 1);
    QString theirs;
    const bool made = ProtectString(QStringLiteral("theirs"), theirs);
    QString out = QStringLiteral("kept");
    const bool opened = UnprotectString(stored, out);
    // Restored before the first ASSERT, which would return and leave later tests in the other
    // folder.
    setenv("XDG_CONFIG_HOME", mine.constData(), 1);
    ASSERT_TRUE(made);
    EXPECT_FALSE(opened);
    EXPECT_EQ(out, QStringLiteral("kept"));
    EXPECT_FALSE(UnprotectString(theirs, out));

    // Back under our own key, our value still opens.
    ASSERT_TRUE(UnprotectString(stored, out));
    EXPECT_EQ(out, QStringLiteral("secret"));
}

TEST_F(Protect, DamagedKeyFileIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(ProgramConfigFolder()));
    {
        // The block closes the file, so the bytes are on disk before ProtectString looks for its
        // key.
        QFile key(ProtectKeyFilePath());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("short");
    }
    QString stored;
    // A five-byte key is an error, not a missing key: writing a new one over it would end the hope
    // of opening values stored under the old one.
    EXPECT_FALSE(ProtectString(QStringLiteral("secret"), stored));
    QFile key(ProtectKeyFilePath());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), QByteArray("short"));
}

}  // namespace
