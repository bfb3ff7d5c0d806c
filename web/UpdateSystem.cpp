/*
 * Builds the frame shared by the update notices and turns the choice for a program update into a
 * modal result. The base class creates the controls but leaves OkBtn without a handler, so each
 * derived form must connect its own. TUpdateSystemForm only reports the answer;
 * TMf::DisplayMainImage writes the pending version texts and starts the update program.
 */
#include "web/UpdateSystem.h"

#include <QShowEvent>

TUpdateSystemForm* UpdateSystemForm = nullptr;

TUpdateNoticeForm::TUpdateNoticeForm(QWidget* owner, const QString& updateNowCaption, int updateNowWidth)
    : TForm(owner)
{
    ApplyUpdateNoticeFrame(*this);

    Label1 = new TLabel(this);
    Label1->move(24, 16);
    // The focus holder lies under the button.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(110, 162, 73, 21);
    OkBtn = new TButton(this, QStringLiteral("OK"));
    OkBtn->SetBounds(110, 160, 75, 25);
    OkBtn->SetDefault(true);

    Panel1 = new TPanel(this);
    Panel1->SetBounds(24, 48, 257, 97);
    // Lowered outer and raised inner bevel: the etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    RadioButton1 = new TRadioButton(Panel1, updateNowCaption);
    RadioButton1->SetBounds(24, 24, updateNowWidth, 17);
    // Updating now is preselected, and OK is the default button, so pressing Enter straight away
    // accepts the update.
    RadioButton1->SetChecked(true);
    RadioButton2 = new TRadioButton(Panel1, QStringLiteral("今はアップデートしない"));
    RadioButton2->SetBounds(24, 57, 150, 17);
}

void TUpdateNoticeForm::FormShow(TObject*)
{
    Label1->SetCaption(kUpdateNoticeText);
    Label1->adjustSize();
}

void TUpdateNoticeForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not set the text again.
    if (!event->spontaneous()) FormShow(this);
}

TUpdateSystemForm::TUpdateSystemForm(QWidget* owner)
    : TUpdateNoticeForm(owner, QStringLiteral("今すぐアップデート（ソフトが再起動します）"), 217)
{
    OkBtn->OnClick = std::bind_front(&TUpdateSystemForm::OkBtnClick, this);
}

void TUpdateSystemForm::OkBtnClick(TObject*)
{
    if (RadioButton1->Checked())
        SetModalResult(mrOk);
    else if (RadioButton2->Checked())
        SetModalResult(mrCancel);
    DummyEdit->SetFocus();
}
