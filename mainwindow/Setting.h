#pragma once
// TSettingForm: the settings dialog (view options of the simulation screen,
// the Internet connection and the mail values). Loaded from the settings key
// on every show, written back on OK. When the settings cannot be written it
// says so and stays open, so nothing the user typed is silently lost. The
// two passwords are stored only in their protected form.

#include "platform/Ui.h"

class TSettingForm : public TForm {
public:
    explicit TSettingForm(QWidget* Owner = nullptr);
    ~TSettingForm() override;

    void FormShow(TObject* Sender);
    void ConectRadioBtnClick(TObject* Sender);
    void RadioBtnClick(TObject* Sender);
    void OKBtnClick(TObject* Sender);
    // Writes every value; false when the key cannot be created or a value
    // (a password included) cannot be stored.
    bool WriteSettings();

    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;

    TRadioButton* MeshApproOnBtn = nullptr;
    TRadioButton* MeshApproOffBtn = nullptr;
    TRadioButton* SamRadioTextureBtn = nullptr;
    TRadioButton* SamRadioColorBtn = nullptr;
    TRadioButton* TextureTreeCharMode1RadioBtn = nullptr;
    TRadioButton* TextureTreeCharMode2RadioBtn = nullptr;
    TRadioButton* TextureTreeCharMode3RadioBtn = nullptr;
    TRadioButton* TexSortNameBtn = nullptr;
    TRadioButton* TexSortDateBtn = nullptr;
    TRadioButton* WebUploadAutoOnBtn = nullptr;
    TRadioButton* WebUploadAutoOffBtn = nullptr;
    TRadioButton* WebUploadSortNameBtn = nullptr;
    TRadioButton* WebUploadSortDateBtn = nullptr;

    TPanel* InternetGroupBox = nullptr;
    TRadioButton* ConectRadioBtn0 = nullptr;
    TRadioButton* ConectRadioBtn1 = nullptr;
    TLabel* ProxyHttpLabel = nullptr;
    TEdit* ProxyHttpEdit = nullptr;
    TLabel* ProxyHttpPortLabel = nullptr;
    TEdit* ProxyHttpPortEdit = nullptr;
    TLabel* ProxyFtpLabel = nullptr;
    TEdit* ProxyFtpEdit = nullptr;
    TLabel* ProxyFtpPortLabel = nullptr;
    TEdit* ProxyFtpPortEdit = nullptr;
    TLabel* ProxyUserLabel = nullptr;
    TEdit* ProxyUserEdit = nullptr;
    TLabel* ProxyPassLabel = nullptr;
    TEdit* ProxyPassEdit = nullptr;

    TPanel* MailMessageGroupBox = nullptr;
    TEdit* SmtpHostEdit = nullptr;
    TEdit* SmtpUserEdit = nullptr;
    TEdit* SmtpAdressEdit = nullptr;
    TEdit* SmtpPassEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

extern TSettingForm* SettingForm;
