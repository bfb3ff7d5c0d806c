/*
 * Writes the server and account settings, reads them back and looks at what the settings file
 * holds in between. The write functions tidy addresses and protect passwords, and the read
 * functions undo the protection, so the stored text is checked through the raw file or through
 * TRegistry. The tests share one settings file and remove it at the start to begin from unset
 * values.
 */
#include "platform/ServiceSettings.h"

#include "platform/Protect.h"
#include "platform/Registry.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ServiceSettings, EmptyUntilSetAndThePasswordIsStoredProtected)
{
    QFile::remove(RegistryFilePath());
    const TServiceSettings none = ReadServiceSettings();
    EXPECT_TRUE(none.ProductServer.isEmpty());
    EXPECT_TRUE(none.CatalogueServer.isEmpty());
    EXPECT_TRUE(none.SceneFtpServer.isEmpty());
    EXPECT_TRUE(none.SceneFtpUser.isEmpty());
    EXPECT_TRUE(none.SceneFtpPassword.isEmpty());

    TServiceSettings s;
    s.ProductServer = QStringLiteral("https://product.example.org/");
    s.CatalogueServer = QStringLiteral("HTTP://catalogue.example.org:8080");
    s.SceneFtpServer = QStringLiteral("ftps://scenes.example.org");
    s.SceneFtpUser = QStringLiteral("viewer");
    s.SceneFtpPassword = QStringLiteral("p4ss-word");
    ASSERT_TRUE(WriteServiceSettings(s));
    const TServiceSettings back = ReadServiceSettings();
    // The trailing slash is dropped and the scheme put in lower case; the port in the next address
    // stays.
    EXPECT_EQ(back.ProductServer, QStringLiteral("https://product.example.org"));
    EXPECT_EQ(back.CatalogueServer, QStringLiteral("http://catalogue.example.org:8080"));
    EXPECT_EQ(back.SceneFtpServer, QStringLiteral("ftps://scenes.example.org"));
    EXPECT_EQ(back.SceneFtpUser, QStringLiteral("viewer"));
    EXPECT_EQ(back.SceneFtpPassword, QStringLiteral("p4ss-word"));

    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("p4ss-word"));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation")));
    // TRegistry returns the stored text as it is, where ReadServiceSettings would already have
    // opened it.
    EXPECT_TRUE(IsProtectedString(reg.ReadString(QStringLiteral("WebSceneFtpPass"))));

    // An address without an offered scheme reads as not set.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), false));
    // Written straight to the registry, past any tidying in WriteServiceSettings, so the reader
    // itself has to reject the address.
    ASSERT_TRUE(reg.WriteString(QStringLiteral("WebProductServer"), QStringLiteral("product.example.org")));
    EXPECT_TRUE(ReadServiceSettings().ProductServer.isEmpty());
    QFile::remove(RegistryFilePath());
}

TEST(ServiceSettings, UploadAccountIsEmptyUntilSetAndAHandWrittenPasswordGetsProtected)
{
    QFile::remove(RegistryFilePath());
    const TWebUploadSettings none = ReadWebUploadSettings();
    EXPECT_TRUE(none.FtpServer.isEmpty() && none.FtpUser.isEmpty() && none.FtpPassword.isEmpty() &&
                none.SiteAddress.isEmpty());

    // The values follow the order of the fields: server, user, password, site address.
    TWebUploadSettings s{QStringLiteral("ftp://upload.example.org:2121/"), QStringLiteral("shipper"),
                         QStringLiteral("s3cret-upload"), QStringLiteral("https://www.example.org")};
    ASSERT_TRUE(WriteWebUploadSettings(s));
    const TWebUploadSettings back = ReadWebUploadSettings();
    EXPECT_EQ(back.FtpServer, QStringLiteral("ftp://upload.example.org:2121"));
    EXPECT_EQ(back.FtpUser, QStringLiteral("shipper"));
    EXPECT_EQ(back.FtpPassword, QStringLiteral("s3cret-upload"));
    EXPECT_EQ(back.SiteAddress, QStringLiteral("https://www.example.org"));
    // Opens the file anew on each call, so that it shows the present content and not an earlier
    // copy.
    auto fileText = [] {
        QFile file(RegistryFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_FALSE(fileText().contains("s3cret-upload"));

    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), false));
        // Puts a plain password in place of the protected one, as someone editing the file would.
        reg.WriteString(QStringLiteral("WebUploadFtpPass"), QStringLiteral("by-hand-pass"));
        reg.CloseKey();
    }
    // The plain text must be there first, or its absence after the read would prove nothing.
    ASSERT_TRUE(fileText().contains("by-hand-pass"));
    // This read also writes: it returns the plain password and replaces it in the file with the
    // protected form.
    EXPECT_EQ(ReadWebUploadSettings().FtpPassword, QStringLiteral("by-hand-pass"));
    EXPECT_FALSE(fileText().contains("by-hand-pass"));
    // The second read goes through the protected form and must give the same password.
    EXPECT_EQ(ReadWebUploadSettings().FtpPassword, QStringLiteral("by-hand-pass"));
}
