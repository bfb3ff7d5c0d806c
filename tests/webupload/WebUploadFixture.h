/*
 * Gives each upload test its own starting state and puts the shared state back afterwards. SetUp
 * clears the stored settings, shortens the network timeouts, opens the log and installs a scripted
 * dialog responder; TearDown closes the log and restores the responder and timeouts. In between, a
 * test calls StartServer or UseServer to store settings, runs its form, and reads the log, the
 * messages or the server's files.
 */
#pragma once
// A main form with its log open in a fresh program folder, the upload
// settings aimed at a loopback web FTP server, and helpers to read the
// program's log and the server's tree.

#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/Net.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "platform/Strings.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class WebUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings stored by an earlier test would otherwise leak in; without them no upload
        // server is set until UseServer runs.
        QFile::remove(RegistryFilePath());
        // Saved before the override, because the default timeouts are shared by the whole process.
        saved_ = net::DefaultTimeouts();
        net::SetDefaultTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
        // Set before DebugStart, so that the log lands in the temporary folder where LogBytes
        // reads it.
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DialogName = QStringLiteral("TolvexViewer");
        Mf->DebugStart();
        responder_ = std::make_shared<testsupport::ScriptedDialogResponder>();
        SetDialogResponder(responder_);
    }
    void TearDown() override
    {
        Mf->DebugStop();
        testsupport::InstallDefaultDialogResponder();
        net::SetDefaultTimeouts(saved_);
    }
    // The address and login are read only after the server has started. On false the settings stay
    // unwritten.
    bool StartServer()
    {
        if (!server_.Start()) return false;
        UseServer(server_.BaseUrl(), server_.User(), server_.Password());
        return true;
    }
    // A failed ASSERT returns from this helper only, not from the test that called it.
    static void UseServer(const QString& url, const QString& user, const QString& password)
    {
        TWebUploadSettings s{url, user, password, QStringLiteral("https://www.example.org")};
        ASSERT_TRUE(WriteWebUploadSettings(s));
    }
    static void WriteProxy(bool mode, const QString& ftpHost, const QString& ftpPort, const QString& user,
                           const QString& password)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), true));
        ASSERT_TRUE(reg.WriteInteger(QStringLiteral("IntenetConectMode"), mode ? 1 : 0));
        // The HTTP proxy fields are stored empty, so only the FTP proxy is configured.
        reg.WriteString(QStringLiteral("IntenetProxyHttpAdr"), QString());
        reg.WriteString(QStringLiteral("IntenetProxyHttpPort"), QString());
        reg.WriteString(QStringLiteral("IntenetProxyFtpAdr"), ftpHost);
        reg.WriteString(QStringLiteral("IntenetProxyFtpPort"), ftpPort);
        reg.WriteString(QStringLiteral("IntenetProxyUser"), user);
        reg.WriteString(QStringLiteral("IntenetProxyPass"), password);
    }
    QByteArray LogBytes() const { return testsupport::ReadFileBytes(folder_.File(QStringLiteral("TolvexView.log"))); }
    // The log is CP932 text with CRLF line ends. Empty lines are dropped, so indexes into the list
    // are not line positions in the file.
    QStringList LogLines() const
    {
        return AnsiDecode(LogBytes(), CodePage::CP932).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Every file and folder below the server's root, "a/", "a/b.txt", sorted.
    QStringList ServerTree() const
    {
        QStringList tree;
        const QDir root(server_.Root());
        QDirIterator it(server_.Root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            tree << root.relativeFilePath(info.filePath()) + (info.isDir() ? QStringLiteral("/") : QString());
        }
        // QDirIterator promises no order, so sorting makes the list comparable.
        tree.sort();
        return tree;
    }
    // Holds the texts of all messages since SetUp, oldest first.
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const auto& m : responder_->Messages()) texts << m.Text;
        return texts;
    }

    // Members are destroyed in reverse order, so the server and the folder go before the main
    // form's scope.
    testsupport::MainFormScope scope_;
    testsupport::TempProgramFolder folder_;
    testsupport::WebFtpTestServer server_;
    std::shared_ptr<testsupport::ScriptedDialogResponder> responder_;

private:
    net::NetTimeouts saved_;
};
