/*
 * Builds the settings dialog and moves its values between the controls and the current user's
 * registry key kSettingsKey. The constructor lays out the controls and wires their handlers. Each
 * non-spontaneous show runs FormShow, which reloads the controls from the registry, so edits that
 * were never saved are dropped. OK runs WriteSettings, which stores the controls under the same
 * value names, and the dialog stays open when that reports a failure. Both directions share one
 * coding, a small integer per radio row, so a change to one must be made in the other.
 */
#include "mainwindow/Setting.h"

#include "mainwindow/Main.h"
#include "mainwindow/MainRegistry.h"

#include "platform/ProgramInfo.h"
#include "platform/Dialogs.h"
#include "platform/Protect.h"
#include "platform/RadioRow.h"
#include "platform/Registry.h"

#include <QShowEvent>

// Null until RunProgram makes the start-up instance, and null again once FreeStartupForms has
// deleted it.
TSettingForm* SettingForm = nullptr;

namespace {

// Puts the caption directly on parent but returns a frameless panel 200 to its right, which
// becomes the parent of the row's radio buttons.
TPanel* Row(QWidget* parent, const QString& caption, int top)
{
    auto* label = new TLabel(parent, caption);
    label->SetBounds(12, top + 4, 200, 16);
    auto* row = new TPanel(parent);
    row->setFrameShape(QFrame::NoFrame);
    row->SetBounds(200, top, 220, 24);
    return row;
}

// The left position counts from the row panel, not from the tab sheet.
TRadioButton* Choice(TPanel* row, const QString& caption, int left, int width)
{
    auto* button = new TRadioButton(row, caption);
    button->SetBounds(left, 2, width, 20);
    return button;
}

// The width applies to the edit only: the label is always 90 wide and the edit starts 92 right of
// left, so left 8 puts the edit at 100. The label goes back through the reference so that the
// caller can resize or disable it.
TEdit* LabelledEdit(QWidget* parent, TLabel*& label, const QString& caption, int left, int top, int width)
{
    label = new TLabel(parent, caption);
    label->SetBounds(left, top + 3, 90, 16);
    auto* edit = new TEdit(parent);
    edit->SetBounds(left + 92, top, width, 21);
    return edit;
}

}  // namespace

TSettingForm::TSettingForm(QWidget* Owner) : TForm(Owner)
{
    setObjectName(QStringLiteral("SettingForm"));
    SetClientWidth(452);
    SetClientHeight(417);
    SetColor(clBtnFace);

    PageControl1 = new TPageControl(this);
    PageControl1->SetBounds(10, 10, 433, 356);
    TabSheet1 = new TTabSheet(PageControl1, QStringLiteral("ｼﾐｭﾚｰｼｮﾝ画面"));
    TabSheet2 = new TTabSheet(PageControl1, QStringLiteral("ｲﾝﾀｰﾈｯﾄ接続"));

    // One panel per row, so each row's choices exclude only each other.
    TPanel* row = Row(TabSheet1, QStringLiteral("ﾃｸｽﾁｬﾏｯﾋﾟﾝｸﾞ時の画像補間："), 16);
    MeshApproOnBtn = Choice(row, QStringLiteral("補間する"), 0, 100);
    MeshApproOffBtn = Choice(row, QStringLiteral("補間しない"), 104, 110);
    row = Row(TabSheet1, QStringLiteral("初期ｻﾑﾈｲﾙ："), 64);
    SamRadioTextureBtn = Choice(row, QStringLiteral("テクスチャ"), 0, 100);
    SamRadioColorBtn = Choice(row, QStringLiteral("カラー"), 104, 110);
    row = Row(TabSheet1, QStringLiteral("ﾃｸｽﾁｬｰﾂﾘｰ文字サイズ："), 112);
    TextureTreeCharMode1RadioBtn = Choice(row, QStringLiteral("小"), 0, 60);
    TextureTreeCharMode2RadioBtn = Choice(row, QStringLiteral("中"), 70, 60);
    TextureTreeCharMode3RadioBtn = Choice(row, QStringLiteral("大"), 140, 60);
    row = Row(TabSheet1, QStringLiteral("テクスチャ表示順番："), 160);
    TexSortNameBtn = Choice(row, QStringLiteral("名前順"), 0, 100);
    TexSortDateBtn = Choice(row, QStringLiteral("更新日時順"), 104, 110);
    row = Row(TabSheet1, QStringLiteral("アップロード時の画像サイズ："), 208);
    WebUploadAutoOnBtn = Choice(row, QStringLiteral("自動調整する"), 0, 100);
    WebUploadAutoOffBtn = Choice(row, QStringLiteral("自動調整しない"), 104, 116);
    row = Row(TabSheet1, QStringLiteral("アップロード物件一覧表示："), 256);
    WebUploadSortNameBtn = Choice(row, QStringLiteral("名前順"), 0, 100);
    WebUploadSortDateBtn = Choice(row, QStringLiteral("更新日時順"), 104, 110);
    // The defaults are checked before any OnClick is attached, because RadioBtnClick uses
    // DummyEdit, which is made only near the end of the constructor.
    for (TRadioButton* b : {MeshApproOnBtn, SamRadioTextureBtn, TextureTreeCharMode1RadioBtn, TexSortNameBtn,
                            WebUploadAutoOnBtn, WebUploadSortNameBtn})
        b->SetChecked(true);
    for (TRadioButton* b : {MeshApproOnBtn, MeshApproOffBtn, SamRadioTextureBtn, SamRadioColorBtn,
                            TextureTreeCharMode1RadioBtn, TextureTreeCharMode2RadioBtn, TextureTreeCharMode3RadioBtn,
                            TexSortNameBtn, TexSortDateBtn, WebUploadAutoOnBtn, WebUploadAutoOffBtn,
                            WebUploadSortNameBtn, WebUploadSortDateBtn})
        b->OnClick = std::bind_front(&TSettingForm::RadioBtnClick, this);

    InternetGroupBox = new TPanel(TabSheet2);
    InternetGroupBox->SetBounds(8, 8, 410, 190);
    (new TLabel(InternetGroupBox, QStringLiteral("インターネットに接続するプロキシの設定")))->SetBounds(4, 2, 400, 16);
    // The two connection choices get a panel of their own, apart from the proxy fields they
    // switch.
    auto* connect = new TPanel(InternetGroupBox);
    connect->setFrameShape(QFrame::NoFrame);
    connect->SetBounds(8, 20, 390, 48);
    MakeRadioRow(connect,
                 {{ConectRadioBtn0, QStringLiteral("インターネットに直接接続する"), 0, 2, 380, 20},
                  {ConectRadioBtn1, QStringLiteral("手動でプロキシを設定する"), 0, 24, 380, 20}},
                 std::bind_front(&TSettingForm::ConectRadioBtnClick, this));
    ProxyHttpEdit = LabelledEdit(InternetGroupBox, ProxyHttpLabel, QStringLiteral("HTTP プロキシ："), 8, 74, 170);
    ProxyHttpPortEdit =
        LabelledEdit(InternetGroupBox, ProxyHttpPortLabel, QStringLiteral("ポート："), 272, 74, 40);
    // The standard label of LabelledEdit is too wide for a port: from 272 it would reach 362. Cut
    // to 44 it ends at 316, which lets the edit move in from 364 to 320.
    ProxyHttpPortLabel->SetWidth(44);
    ProxyHttpPortEdit->SetLeft(320);
    ProxyFtpEdit = LabelledEdit(InternetGroupBox, ProxyFtpLabel, QStringLiteral("FTP   プロキシ："), 8, 100, 170);
    ProxyFtpPortEdit = LabelledEdit(InternetGroupBox, ProxyFtpPortLabel, QStringLiteral("ポート："), 272, 100, 40);
    ProxyFtpPortLabel->SetWidth(44);
    ProxyFtpPortEdit->SetLeft(320);
    ProxyUserEdit = LabelledEdit(InternetGroupBox, ProxyUserLabel, QStringLiteral("ユーザ名："), 8, 126, 170);
    ProxyPassEdit = LabelledEdit(InternetGroupBox, ProxyPassLabel, QStringLiteral("パスワード名："), 8, 152, 170);
    ProxyPassEdit->SetPasswordChar(u'*');
    // Starts in the state of a direct connection; FormShow sets it again from the stored choice.
    for (TControl* c : std::initializer_list<TControl*>{ProxyHttpLabel, ProxyHttpEdit, ProxyHttpPortLabel,
                                                          ProxyHttpPortEdit, ProxyFtpLabel, ProxyFtpEdit,
                                                          ProxyFtpPortLabel, ProxyFtpPortEdit, ProxyUserLabel,
                                                          ProxyUserEdit, ProxyPassLabel, ProxyPassEdit})
        c->SetEnabled(false);

    MailMessageGroupBox = new TPanel(TabSheet2);
    MailMessageGroupBox->SetBounds(8, 204, 410, 120);
    (new TLabel(MailMessageGroupBox, QStringLiteral("メールを送信するサーバの設定")))->SetBounds(4, 2, 400, 16);
    // The mail labels are never switched on or off, so their pointers are not kept; each call
    // overwrites this one while the label stays on its parent.
    TLabel* unused = nullptr;
    SmtpHostEdit = LabelledEdit(MailMessageGroupBox, unused, QStringLiteral("サーバ名："), 8, 20, 250);
    SmtpUserEdit = LabelledEdit(MailMessageGroupBox, unused, QStringLiteral("ユーザ名："), 8, 44, 250);
    SmtpAdressEdit = LabelledEdit(MailMessageGroupBox, unused, QStringLiteral("メールアドレス："), 8, 68, 250);
    SmtpPassEdit = LabelledEdit(MailMessageGroupBox, unused, QStringLiteral("パスワード："), 8, 92, 250);
    SmtpPassEdit->SetPasswordChar(u'*');

    // Holds the keyboard focus so that no visible field or button shows it. It covers 280 to 350
    // by 380 to 401, within the OK button's 280 to 355 by 378 to 403, and is made first so that
    // the button lies over it.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(280, 380, 70, 21);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(280, 378, 75, 25);
    OKBtn->SetDefault(true);
    // Closes the dialog as accepted, unless OKBtnClick takes the result back after a failed save.
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TSettingForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(365, 378, 75, 25);
    CancelBtn->SetCancel(true);
    // Needs no handler: nothing has been written yet, and the next show reads the stored values
    // again.
    CancelBtn->SetModalResult(mrCancel);
}

TSettingForm::~TSettingForm() = default;

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. Loading on those would overwrite what the user is typing.
void TSettingForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// Fills every control from the registry, so it can run any number of times on the same instance.
// Values that cannot be read fall back to 0 or empty text, which selects the first choice of each
// row.
void TSettingForm::FormShow(TObject*)
{
    const QString dialogName = Mf ? Mf->DialogName : QStringLiteral("TolvexViewer");
    SetCaption(QStringLiteral(" %1  %2 %3")
                   .arg(dialogName, QString::fromLatin1(kProgramVersionText), QString::fromLatin1(kProgramLevelText)));
    // Each value on its own: a missing or unreadable one keeps its default.
    int values[7] = {};
    QString texts[10];
    // The position here is the index into values used below, and the spelling must match
    // WriteSettings exactly; a name changed on one side only would read back as its default.
    const char* intNames[7] = {"MeshApproMode",     "SimDefaultThumbnail", "TextureTreeCharMode", "TexSortMode",
                               "WebUploadAutoMode", "WebUploadSortMode",   "IntenetConectMode"};
    // Same order as edits below, with the two passwords at 5 and 9. The mail address comes before
    // the mail user here, unlike in WriteSettings, which pairs names with edits directly.
    const char* textNames[10] = {"IntenetProxyHttpAdr", "IntenetProxyHttpPort", "IntenetProxyFtpAdr",
                                 "IntenetProxyFtpPort", "IntenetProxyUser",     "IntenetProxyPass",
                                 "IntenetSmtpHost",     "IntenetSmtpAdress",    "IntenetSmtpUser",
                                 "IntenetSmtpPass"};
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (reg.OpenKeyReadOnly(kSettingsKey)) {
        for (int i = 0; i < 7; ++i) reg.TryReadInteger(QString::fromLatin1(intNames[i]), values[i]);
        for (int i = 0; i < 10; ++i) {
            QString stored;
            if (!reg.TryReadString(QString::fromLatin1(textNames[i]), stored)) continue;
            if (i == 5 || i == 9) {
                // A password that cannot be recovered shows empty.
                QString plain;
                // The text is taken over only on success, so whatever a failed call leaves in
                // plain never reaches the field.
                if (UnprotectString(stored, plain)) texts[i] = plain;
            } else {
                texts[i] = stored;
            }
        }
        reg.CloseKey();
    }
    (values[0] ? MeshApproOffBtn : MeshApproOnBtn)->SetChecked(true);
    (values[1] ? SamRadioColorBtn : SamRadioTextureBtn)->SetChecked(true);
    (values[2] == 1   ? TextureTreeCharMode2RadioBtn
     : values[2] == 2 ? TextureTreeCharMode3RadioBtn
                      : TextureTreeCharMode1RadioBtn)
        ->SetChecked(true);
    (values[3] ? TexSortDateBtn : TexSortNameBtn)->SetChecked(true);
    (values[4] ? WebUploadAutoOffBtn : WebUploadAutoOnBtn)->SetChecked(true);
    (values[5] ? WebUploadSortDateBtn : WebUploadSortNameBtn)->SetChecked(true);
    // Any value other than 0 counts as the manual proxy.
    TRadioButton* connect = values[6] ? ConectRadioBtn1 : ConectRadioBtn0;
    // The proxy fields follow the choice also when it was already checked.
    if (connect->Checked())
        ConectRadioBtnClick(connect);
    else
        connect->SetChecked(true);
    // Must stay in step with textNames: texts[7] is the mail address and texts[8] the mail user.
    TEdit* edits[10] = {ProxyHttpEdit, ProxyHttpPortEdit, ProxyFtpEdit,   ProxyFtpPortEdit, ProxyUserEdit,
                        ProxyPassEdit, SmtpHostEdit,      SmtpAdressEdit, SmtpUserEdit,     SmtpPassEdit};
    for (int i = 0; i < 10; ++i) edits[i]->SetText(texts[i]);
    DummyEdit->SetFocus();
}

// Enables the proxy fields for a button whose Tag is not 0, and disables them for Tag 0 or a
// sender that is no radio button. Disabled fields keep their text and WriteSettings still stores
// it, so a proxy survives a change to direct connection and back.
void TSettingForm::ConectRadioBtnClick(TObject* Sender)
{
    const auto* button = dynamic_cast<TRadioButton*>(Sender);
    const bool enable = button && button->Tag != 0;
    for (TControl* c : std::initializer_list<TControl*>{ProxyHttpLabel, ProxyHttpEdit, ProxyHttpPortLabel,
                                                          ProxyHttpPortEdit, ProxyFtpLabel, ProxyFtpEdit,
                                                          ProxyFtpPortLabel, ProxyFtpPortEdit, ProxyUserLabel,
                                                          ProxyUserEdit, ProxyPassLabel, ProxyPassEdit})
        c->SetEnabled(enable);
    DummyEdit->SetFocus();
}

// Only moves the focus off the clicked button; the choice itself is read from the buttons when
// saving.
void TSettingForm::RadioBtnClick(TObject*)
{
    DummyEdit->SetFocus();
}

// Returns true only if the key opened and every value was written. A failure does not stop the
// remaining writes or undo earlier ones, so after false the registry may hold some new values
// beside old ones.
bool TSettingForm::WriteSettings()
{
    TRegistry reg;
    reg.RootKey = HKEY_CURRENT_USER;
    if (!reg.OpenKey(kSettingsKey, true)) return false;
    // Small, medium and large are stored as 0, 1 and 2, as FormShow reads them; with no button
    // checked the result is 0.
    const int tree = TextureTreeCharMode2RadioBtn->Checked() ? 1 : TextureTreeCharMode3RadioBtn->Checked() ? 2 : 0;
    const std::pair<const char*, int> integers[] = {
        {"MeshApproMode", MeshApproOffBtn->Checked() ? 1 : 0},
        {"SimDefaultThumbnail", SamRadioColorBtn->Checked() ? 1 : 0},
        {"TextureTreeCharMode", tree},
        {"TexSortMode", TexSortDateBtn->Checked() ? 1 : 0},
        {"WebUploadAutoMode", WebUploadAutoOffBtn->Checked() ? 1 : 0},
        {"WebUploadSortMode", WebUploadSortDateBtn->Checked() ? 1 : 0},
        {"IntenetConectMode", ConectRadioBtn1->Checked() ? 1 : 0}};
    bool ok = true;
    // The write stands left of && so that it runs even when ok is already false; the other way
    // round, the first failure would skip all later values.
    for (const auto& [name, value] : integers) ok = reg.WriteInteger(QString::fromLatin1(name), value) && ok;
    // Passwords only in their protected form: when protecting fails, the
    // plain text is not stored in its place.
    const auto password = [&](const char* name, const TEdit* edit) {
        QString stored;
        // When protecting fails the write is skipped, the value stored before stays, and the false
        // makes the whole save count as failed.
        return ProtectString(edit->Text(), stored) && reg.WriteString(QString::fromLatin1(name), stored);
    };
    const std::pair<const char*, TEdit*> texts[] = {
        {"IntenetProxyHttpAdr", ProxyHttpEdit}, {"IntenetProxyHttpPort", ProxyHttpPortEdit},
        {"IntenetProxyFtpAdr", ProxyFtpEdit},   {"IntenetProxyFtpPort", ProxyFtpPortEdit},
        {"IntenetProxyUser", ProxyUserEdit},    {"IntenetProxyPass", ProxyPassEdit},
        {"IntenetSmtpHost", SmtpHostEdit},      {"IntenetSmtpAdress", SmtpAdressEdit},
        {"IntenetSmtpUser", SmtpUserEdit},      {"IntenetSmtpPass", SmtpPassEdit}};
    for (const auto& [name, edit] : texts) {
        // Passwords are recognised by their edit, so the order of this table is free.
        const bool isPassword = edit == ProxyPassEdit || edit == SmtpPassEdit;
        ok = (isPassword ? password(name, edit) : reg.WriteString(QString::fromLatin1(name), edit->Text())) && ok;
    }
    reg.CloseKey();
    return ok;
}

// After a successful save the button's mrOk stands and the dialog closes.
void TSettingForm::OKBtnClick(TObject*)
{
    if (WriteSettings()) return;
    MessageBox(this, QStringLiteral("設定を保存できませんでした。"), Mf ? Mf->DialogName : Caption(),
               MB_OK | MB_ICONERROR | MB_TOPMOST);
    // Stays open with what the user typed.
    SetModalResult(mrNone);
    DummyEdit->SetFocus();
}
