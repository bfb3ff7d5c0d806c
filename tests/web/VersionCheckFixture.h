#pragma once
// A program folder with a user code, old textures, the loopback product
// server named in the settings and a package key pair, for the tests of the
// version check and the data update; and a driver that answers the update
// notices when they run modally.

#include "mainwindow/Main.h"
#include "platform/Net.h"
#include "tests/support/LoopbackServers.h"
#include "tests/support/MainFormScope.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class TForm;

namespace webtest {

inline const QString kUserCode = QStringLiteral("abcd1234");

// The text of a version file with one datastructure line.
QByteArray VersionText(int version);

// Runs action on the next form that runs modally, once it is up.
void OnNextModalForm(std::function<void(TForm*)> action);
// Answers the next update notice: "update now" or "not now", then OK. The
// kind of notice seen ("system", "data", or another form's caption) is
// appended to seen.
void AnswerNextNotice(bool updateNow, QStringList* seen);

class VersionCheckTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path on the server of a file in the user's folder.
    static QString UserPath(const QString& name) { return QStringLiteral("/tolvexj-win/tolvexviewer/") + kUserCode + u'/' + name; }
    void Serve(const QString& name, const QByteArray& bytes);
    // The package as data.zip with its manifest signed by secretKey (none
    // when empty), naming kind and version.
    void ServePackage(const QByteArray& zip, const QByteArray& secretKey, const QString& kind = QStringLiteral("data"),
                      int version = 12);
    void ServePackage(const QByteArray& zip) { ServePackage(zip, secretKey_); }
    void WritePackageKey(const QString& publicKeyText);
    // A data package: textures below "テクスチャ/" (names in code page 932) and one file beside.
    static QByteArray GoodPackage();
    static QByteArray PackageOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries, bool stored = false);
    QStringList Requests(const QString& method = QString()) const { return server_.Paths(method); }

    testsupport::TempProgramFolder folder_;
    testsupport::MainFormScope scope_;
    testsupport::HttpTestServer server_;
    QByteArray publicKey_;
    QByteArray secretKey_;

private:
    net::NetTimeouts saved_;
};

}  // namespace webtest
