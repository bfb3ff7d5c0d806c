/*
 * Drives the settings dialog on top of a running main form and checks what passes between its
 * controls, the stored settings and the main form's own readers. A test shows the dialog through
 * FormShow, which loads the stored values into the controls, changes some of them and clicks OK or
 * Cancel. It then looks at the outcome through TRegistry, the Check functions of Mf, the raw
 * settings file or a second dialog. Values a test wants loaded must be written before FormShow,
 * since the fixture has already built the dialog by then.
 */
#include "mainwindow/Setting.h"
#include "tests/mainwindow/MainFixture.h"

#include "platform/Protect.h"
#include "tests/support/DialogResponder.h"

#include <QDir>
#include <QVariant>

namespace {

// The spelling is part of the key. With one letter changed here, CancelWritesNothing would still
// pass, because it expects the key not to open.
const QString kKey = QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation");

class SettingFormTest : public MainFormTest {
protected:
    void SetUp() override
    {
        // The base set-up and Start come first because the dialog is constructed on Mf.
        MainFormTest::SetUp();
        Start();
        form_ = std::make_unique<TSettingForm>(Mf);
    }
    void TearDown() override
    {
        // The dialog goes before the main form it was built on, the reverse of SetUp.
        form_.reset();
        // rmdir removes only an empty folder, so this clears the one
        // AFailedWriteIsReportedAndTheDialogStays puts in the file's place and leaves an ordinary
        // settings file alone.
        QDir().rmdir(RegistryFilePath());
        MainFormTest::TearDown();
    }
    bool ProxyFieldsEnabled() const
    {
        // One disabled control out of these three is enough for false.
        return form_->ProxyHttpEdit->Enabled() && form_->ProxyPassEdit->Enabled() &&
               form_->ProxyFtpPortLabel->Enabled();
    }
    std::unique_ptr<TSettingForm> form_;
};

TEST_F(SettingFormTest, FirstUseShowsFirstChoicesAndWritesSeventeenValues)
{
    form_->FormShow(form_.get());
    EXPECT_EQ(form_->Caption(), QStringLiteral(" TolvexViewer  Ver.3.51 Lev.01"));
    EXPECT_TRUE(form_->MeshApproOnBtn->Checked());
    EXPECT_TRUE(form_->TextureTreeCharMode1RadioBtn->Checked());
    EXPECT_TRUE(form_->ConectRadioBtn0->Checked());
    EXPECT_FALSE(ProxyFieldsEnabled());
    // The connection choice governs the proxy fields only; mail settings stay editable with a
    // direct connection.
    EXPECT_TRUE(form_->SmtpHostEdit->Enabled());
    form_->OKBtn->Click();
    EXPECT_EQ(form_->ModalResult(), mrOk);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    for (const char* name : {"MeshApproMode", "SimDefaultThumbnail", "TextureTreeCharMode", "TexSortMode",
                             "WebUploadAutoMode", "WebUploadSortMode", "IntenetConectMode"}) {
        // The first choice of a group is stored as 0, and the type check holds it to an integer
        // rather than text.
        EXPECT_EQ(reg.GetDataType(QString::fromLatin1(name)), rdInteger) << name;
        EXPECT_EQ(reg.ReadInteger(QString::fromLatin1(name)), 0) << name;
    }
    for (const char* name : {"IntenetProxyHttpAdr", "IntenetProxyHttpPort", "IntenetProxyFtpAdr",
                             "IntenetProxyFtpPort", "IntenetProxyUser", "IntenetSmtpHost", "IntenetSmtpAdress",
                             "IntenetSmtpUser"})
        EXPECT_TRUE(reg.ValueExists(QString::fromLatin1(name))) << name;
    // The password is stored in protected form even when nobody typed one.
    EXPECT_TRUE(IsProtectedString(reg.ReadString(QStringLiteral("IntenetProxyPass"))));
}

TEST_F(SettingFormTest, EveryValueWrittenAndReadBack)
{
    form_->FormShow(form_.get());
    // Each choice is moved off its first button, so a value that was not stored would come back as
    // the first choice and fail below.
    form_->MeshApproOffBtn->SetChecked(true);
    form_->SamRadioColorBtn->SetChecked(true);
    form_->TextureTreeCharMode3RadioBtn->SetChecked(true);
    form_->TexSortDateBtn->SetChecked(true);
    form_->WebUploadAutoOffBtn->SetChecked(true);
    form_->WebUploadSortDateBtn->SetChecked(true);
    form_->ConectRadioBtn1->SetChecked(true);
    EXPECT_TRUE(ProxyFieldsEnabled());
    form_->ProxyHttpEdit->SetText(QStringLiteral("proxy.local"));
    form_->ProxyHttpPortEdit->SetText(QStringLiteral("eighty"));  // stored as typed
    form_->ProxyFtpEdit->SetText(QStringLiteral("ftp.local"));
    form_->ProxyFtpPortEdit->SetText(QStringLiteral("21"));
    form_->ProxyUserEdit->SetText(QStringLiteral("me"));
    form_->ProxyPassEdit->SetText(QStringLiteral("pr0xy"));
    form_->SmtpHostEdit->SetText(QStringLiteral("smtp.local"));
    form_->SmtpAdressEdit->SetText(QStringLiteral("me@local"));
    form_->SmtpUserEdit->SetText(QStringLiteral("mailer"));
    form_->SmtpPassEdit->SetText(QStringLiteral("ma1l"));
    form_->OKBtn->Click();
    EXPECT_EQ(form_->ModalResult(), mrOk);

    EXPECT_FALSE(Mf->CheckMeshApproMode());
    EXPECT_FALSE(Mf->CheckSimDefaultThumbnail());
    // Choices count from zero, so the third button reads back as 2.
    EXPECT_EQ(Mf->CheckTextureTreeCharMode(), 2);
    EXPECT_FALSE(Mf->CheckTexSortMode());
    EXPECT_FALSE(Mf->CheckWebUploadAutoMode());
    EXPECT_FALSE(Mf->CheckWebUploadSortMode());
    // Starts as false so that the true expected below can only come from the call.
    bool mode = false;
    QString http, port, ftp, ftpPort, user, pass;
    Mf->CheckInternetProxy(mode, http, port, ftp, ftpPort, user, pass);
    EXPECT_TRUE(mode);
    EXPECT_EQ(http, QStringLiteral("proxy.local"));
    EXPECT_EQ(port, QStringLiteral("eighty"));
    EXPECT_EQ(ftp, QStringLiteral("ftp.local"));
    EXPECT_EQ(ftpPort, QStringLiteral("21"));
    EXPECT_EQ(user, QStringLiteral("me"));
    EXPECT_EQ(pass, QStringLiteral("pr0xy"));
    QString host, address, mailUser, mailPass;
    Mf->CheckSmtpMessage(host, address, mailUser, mailPass);
    EXPECT_EQ(host, QStringLiteral("smtp.local"));
    EXPECT_EQ(address, QStringLiteral("me@local"));
    EXPECT_EQ(mailUser, QStringLiteral("mailer"));
    EXPECT_EQ(mailPass, QStringLiteral("ma1l"));
    // Never in clear in the settings file.
    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    // The passwords are spelled with digits so that the search cannot hit other stored text:
    // "pr0xy" is not in "proxy.local", nor "ma1l" in "mailer".
    EXPECT_FALSE(ini.contains("pr0xy"));
    EXPECT_FALSE(ini.contains("ma1l"));

    // A new dialog shows what was stored, proxy fields enabled.
    TSettingForm again(Mf);
    again.FormShow(&again);
    EXPECT_TRUE(again.MeshApproOffBtn->Checked());
    EXPECT_TRUE(again.TextureTreeCharMode3RadioBtn->Checked());
    EXPECT_TRUE(again.ConectRadioBtn1->Checked());
    // Nobody touched the radio buttons of this dialog, so FormShow itself must enable the fields
    // from the loaded mode.
    EXPECT_TRUE(again.ProxyHttpEdit->Enabled());
    EXPECT_EQ(again.ProxyPassEdit->Text(), QStringLiteral("pr0xy"));
    EXPECT_EQ(again.SmtpPassEdit->Text(), QStringLiteral("ma1l"));
}

TEST_F(SettingFormTest, DirectConnectionKeepsTheProxyTextsDisabled)
{
    // The mode 5 matches no button: the dialog falls back to the first one, and OK then replaces
    // the stored 5 with 0.
    WriteSettings({{QStringLiteral("IntenetConectMode"), 0},
                   {QStringLiteral("TextureTreeCharMode"), 5},
                   {QStringLiteral("IntenetProxyHttpAdr"), QStringLiteral("proxy.local")}});
    form_->FormShow(form_.get());
    EXPECT_TRUE(form_->TextureTreeCharMode1RadioBtn->Checked());
    EXPECT_EQ(form_->ProxyHttpEdit->Text(), QStringLiteral("proxy.local"));
    EXPECT_FALSE(ProxyFieldsEnabled());
    // Setting the button from code is enough to switch the fields; no click is needed.
    form_->ConectRadioBtn1->SetChecked(true);
    EXPECT_TRUE(ProxyFieldsEnabled());
    form_->ConectRadioBtn0->SetChecked(true);
    EXPECT_FALSE(ProxyFieldsEnabled());
    form_->OKBtn->Click();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    // A disabled field is still written, so the proxy address survives a spell of direct
    // connection.
    EXPECT_EQ(reg.ReadString(QStringLiteral("IntenetProxyHttpAdr")), QStringLiteral("proxy.local"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TextureTreeCharMode")), 0);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("IntenetConectMode")), 0);
}

TEST_F(SettingFormTest, PlainPasswordIsStoredProtectedOnTheNextWrite)
{
    WriteSettings({{QStringLiteral("IntenetConectMode"), 1},
                   {QStringLiteral("IntenetProxyPass"), QStringLiteral("old-plain")}});
    // A stored password that is not in protected form is shown as it stands, and OK without any
    // edit rewrites it protected.
    form_->FormShow(form_.get());
    EXPECT_EQ(form_->ProxyPassEdit->Text(), QStringLiteral("old-plain"));
    form_->OKBtn->Click();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    const QString stored = reg.ReadString(QStringLiteral("IntenetProxyPass"));
    EXPECT_TRUE(IsProtectedString(stored));
    QString plain;
    // The stored text is compared only after unprotecting it.
    ASSERT_TRUE(UnprotectString(stored, plain));
    EXPECT_EQ(plain, QStringLiteral("old-plain"));
}

TEST_F(SettingFormTest, CancelWritesNothing)
{
    form_->FormShow(form_.get());
    form_->MeshApproOffBtn->SetChecked(true);
    form_->CancelBtn->Click();
    EXPECT_EQ(form_->ModalResult(), mrCancel);
    TRegistry reg;
    // The key itself must be absent, so not even the unchanged choices were written.
    EXPECT_FALSE(reg.OpenKeyReadOnly(kKey));
}

TEST_F(SettingFormTest, AFailedWriteIsReportedAndTheDialogStays)
{
    // The settings file cannot be written where a folder stands in its place.
    QFile::remove(RegistryFilePath());
    // The file is removed first because mkpath cannot make a folder where a file stands.
    ASSERT_TRUE(QDir().mkpath(RegistryFilePath()));
    form_->FormShow(form_.get());
    form_->OKBtn->Click();
    // A modal dialog closes once its result is something other than mrNone, so this value keeps it
    // open for another try.
    EXPECT_EQ(form_->ModalResult(), mrNone);
    const auto& messages = testsupport::Dialogs().Messages();
    // Stops the test here if no message came, before messages[0] is read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, QStringLiteral("設定を保存できませんでした。"));
    EXPECT_EQ(messages[0].Icon, TMsgIcon::Error);
}

}  // namespace
