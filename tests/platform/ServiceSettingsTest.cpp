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
    EXPECT_TRUE(IsProtectedString(reg.ReadString(QStringLiteral("WebSceneFtpPass"))));

    // An address without an offered scheme reads as not set.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), false));
    ASSERT_TRUE(reg.WriteString(QStringLiteral("WebProductServer"), QStringLiteral("product.example.org")));
    EXPECT_TRUE(ReadServiceSettings().ProductServer.isEmpty());
    QFile::remove(RegistryFilePath());
}
