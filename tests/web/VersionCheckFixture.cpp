/*
 * Builds the surroundings in which the version check runs, and the packages and answers its tests
 * need. Package bytes come from PackageOf, go through ServePackage into the server's folder and
 * are signed there from the written file. Mf, the registry file, the network timeouts and the
 * dialog responder are shared with the code under test, so SetUp puts the first three into a known
 * state for each test. An answer to a notice has to be registered before the call that opens the
 * form, since that call blocks until the form is closed.
 */
#include "tests/web/VersionCheckFixture.h"

#include "tests/support/DialogResponder.h"
#include "tests/support/TestSupport.h"

#include "platform/ProgramInfo.h"
#include "platform/Registry.h"
#include "platform/ServiceSettings.h"
#include "platform/Signature.h"
#include "tests/support/ZipFixture.h"
#include "update/UpdateSettings.h"
#include "web/UpdateData.h"
#include "web/UpdateSystem.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace webtest {

// lastversion is one less than version and the date is fixed, so VersionText(12) gives 12 and 11,
// and equal numbers give equal bytes that tests can compare.
QByteArray VersionText(int version)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datastructure version=\"%1\" "
                          "lastversion=\"%2\" update=\"20240401\"/>\n")
        .arg(version)
        .arg(version - 1)
        .toUtf8();
}

void OnNextModalForm(std::function<void(TForm*)> action)
{
    testsupport::Dialogs().OnModalForm([action](TForm* form) {
        testsupport::Dialogs().OnModalForm({});
        action(form);
    });
}

void AnswerNextNotice(bool updateNow, QStringList* seen)
{
    OnNextModalForm([updateNow, seen](TForm* form) {
        auto* notice = dynamic_cast<TUpdateNoticeForm*>(form);
        // The kind is noted before the type is checked, so an unexpected form still leaves its
        // caption in seen; it is then cancelled instead of blocking the test.
        if (seen)
            *seen << (dynamic_cast<TUpdateDataForm*>(form)     ? QStringLiteral("data")
                      : dynamic_cast<TUpdateSystemForm*>(form) ? QStringLiteral("system")
                                                               : form->Caption());
        if (!notice) {
            form->SetModalResult(mrCancel);
            return;
        }
        QTest::mouseClick(updateNow ? notice->RadioButton1 : notice->RadioButton2, Qt::LeftButton);
        QTest::mouseClick(notice->OkBtn, Qt::LeftButton);
    });
}

void VersionCheckTest::SetUp()
{
    // Has to come before the settings and the key are written, so that values of an earlier test
    // are gone and the new ones stay.
    QFile::remove(RegistryFilePath());
    saved_ = net::DefaultTimeouts();
    net::SetDefaultTimeouts({testsupport::kNetConnectTimeoutMs, testsupport::kNetIdleTimeoutMs});
    StrToFixed(Mf->TolvexJExePath, folder_.Path());
    Mf->ExecuteName = QStringLiteral("TolvexViewer");
    StrToFixed(Mf->WebUserID, kUserCode);
    ASSERT_TRUE(server_.Start());
    TServiceSettings settings;
    settings.ProductServer = server_.BaseUrl();
    ASSERT_TRUE(WriteServiceSettings(settings));
    ASSERT_TRUE(MakeSigningKeyPair(publicKey_, secretKey_));
    WritePackageKey(EncodeSigningPublicKey(publicKey_));
    // The file ends its line with CR LF, yet the hand-over is expected to carry the bare code.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("UserAuther.ini"), kUserCode.toLatin1() + "\r\n"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/外壁/old.jpg"), "old texture"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("テクスチャ/keep.bmp"), "another old texture"));
}

void VersionCheckTest::TearDown() { net::SetDefaultTimeouts(saved_); }

void VersionCheckTest::Serve(const QString& name, const QByteArray& bytes)
{
    // UserPath starts with a slash, which mid(1) takes off to get a path relative to the server's
    // root.
    ASSERT_TRUE(server_.WriteFile(UserPath(name).mid(1), bytes));
}

void VersionCheckTest::ServePackage(const QByteArray& zip, const QByteArray& secretKey, const QString& kind,
                                    int version)
{
    Serve(QStringLiteral("data.zip"), zip);
    // Removes the signature of an earlier call, so that an empty secretKey really serves an
    // unsigned package.
    QFile::remove(server_.Root() + UserPath(QStringLiteral("data.zip.sig")));
    if (secretKey.isEmpty()) return;
    QByteArray signature;
    // Signs the file in the server's folder, so data.zip has to be served first.
    ASSERT_TRUE(SignPackageManifest(server_.Root() + UserPath(QStringLiteral("data.zip")), kind, version, secretKey,
                                    signature));
    Serve(QStringLiteral("data.zip.sig"), signature);
}

void VersionCheckTest::WritePackageKey(const QString& publicKeyText)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kProgramSettingsKey, true));
    ASSERT_TRUE(reg.WriteString(kPackagePublicKeyValue, publicKeyText));
}

QByteArray VersionCheckTest::PackageOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries, bool stored)
{
    std::vector<testsupport::ZipFixtureEntry> list;
    for (const auto& [name, data] : entries) list.push_back({name, data});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    if (!testsupport::MakeZipArchive(path, list, stored)) return {};
    // The bytes are read before dir goes out of scope and deletes the archive.
    return testsupport::ReadFileBytes(path);
}

QByteArray VersionCheckTest::GoodPackage()
{
    using testsupport::Cp932;
    return PackageOf({{Cp932(QStringLiteral("テクスチャ/外壁/新しい壁.jpg")), "new wall"},
                      {Cp932(QStringLiteral("テクスチャ/屋根/瓦.jpg")), QByteArray(200000, 'r')},
                      {Cp932(QStringLiteral("説明.txt")), "beside the textures"}});
}

}  // namespace webtest
