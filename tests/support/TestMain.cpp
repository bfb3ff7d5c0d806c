// Shared main of every test program: an offscreen QApplication, a private
// home and configuration folder, and the dialog responder.

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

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
    setenv("HOME", homePath.constData(), 1);
    // Every per-user folder lies in the private home, whatever the caller's
    // environment names: no test reads or fills the real configuration,
    // trash or cache, and programs run side by side share none of them.
    for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "/.config"}, std::pair{"XDG_DATA_HOME", "/.local/share"},
                                    std::pair{"XDG_CACHE_HOME", "/.cache"}, std::pair{"XDG_STATE_HOME", "/.local/state"}}) {
        const QByteArray path = homePath + sub;
        QDir().mkpath(QString::fromUtf8(path));
        setenv(name, path.constData(), 1);
    }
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
