// Shared main of every test program: an offscreen QApplication, a private
// home and configuration folder, and the dialog responder.

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
class DialogResponderListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        testsupport::InstallDefaultDialogResponder();
        // Every test starts with no mouse button held, whichever test ran
        // before it in this program (a press without its release stays
        // held in QTest's state and would turn the next test's right-button
        // press into a press of both).
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home;
    if (!home.isValid()) return 2;
    const QByteArray homePath = QDir(home.path()).absolutePath().toUtf8();
    const QByteArray configPath = homePath + "/.config";
    QDir().mkpath(QString::fromUtf8(configPath));
    setenv("HOME", homePath.constData(), 1);
    setenv("XDG_CONFIG_HOME", configPath.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Transfers to the loopback servers go direct unless a test sets a proxy.
    for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy", "HTTPS_PROXY",
                             "FTP_PROXY", "ALL_PROXY", "NO_PROXY"})
        unsetenv(name);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TolvexViewerTests"));

    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogResponderListener);
    return RUN_ALL_TESTS();
}
