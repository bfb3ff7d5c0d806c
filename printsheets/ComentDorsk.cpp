/*
 * Lays out a fixed form of text fields, radio buttons and three identical group boxes, all in the
 * constructor. No values are read from or written to anything outside the form, and the two
 * buttons carry just a modal result.
 */
#include "printsheets/ComentDorsk.h"

#include "platform/Graphics.h"

TComentDorskForm* ComentDorskForm = nullptr;

namespace {

// Puts a caption 56 pixels wide in front of an edit and returns the edit alone. With left 16 and
// width 220 the edit spans x 72 to 292.
TEdit* Field(QWidget* parent, const QString& caption, int left, int top, int width)
{
    auto* label = new TLabel(parent, caption);
    label->SetBounds(left, top + 4, 56, 12);
    auto* edit = new TEdit(parent);
    edit->SetBounds(left + 56, top, width, 20);
    return edit;
}

}  // namespace

TComentDorskForm::TComentDorskForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    SetFont(TFont{});  // "ＭＳ Ｐゴシック", 12 pixels
    SetCaption(QStringLiteral("レイアウト画面"));
    SetClientWidth(312);
    SetClientHeight(470);
    KindRadioBtn0 = new TRadioButton(this, QStringLiteral("クレマード"));
    KindRadioBtn0->SetBounds(16, 8, 100, 17);
    KindRadioBtn0->SetChecked(true);
    KindRadioBtn1 = new TRadioButton(this, QStringLiteral("ソルヴェイン"));
    KindRadioBtn1->SetBounds(140, 8, 110, 17);
    MatNameLabel = new TLabel(this, QStringLiteral("素材名："));
    MatNameLabel->SetBounds(16, 36, 56, 12);
    MatNameRadioBtn0 = new TRadioButton(this, QStringLiteral("表示する"));
    MatNameRadioBtn0->SetBounds(80, 34, 90, 17);
    MatNameRadioBtn0->SetChecked(true);
    MatNameRadioBtn1 = new TRadioButton(this, QStringLiteral("表示しない"));
    MatNameRadioBtn1->SetBounds(180, 34, 100, 17);
    CompanyEdit = Field(this, QStringLiteral("会社名："), 16, 60, 220);
    SelectBtnPanel = new TPanel(this);
    SelectBtnPanel->SetBounds(16, 88, 39, 39);
    TitleEdit = Field(this, QStringLiteral("件 名："), 16, 136, 220);
    // Field does not hand back its captions, so these two pointers stay null and must not be
    // dereferenced.
    CompanyLabel = nullptr;
    TitleLabel = nullptr;
    for (int k = 0; k < 3; ++k) {
        // Full-width digits have consecutive codes, so k = 2 gives ３. The boxes start at 164, 252
        // and 340, four pixels apart, and the last ends at 424, above the buttons at 432.
        MeshGroupBox[k] = new TGroupBox(this, QStringLiteral("メッシュ部位") + QChar(u'１' + k));
        MeshGroupBox[k]->SetBounds(8, 164 + k * 88, 297, 84);
        PartNameEdit[k] = Field(MeshGroupBox[k], QStringLiteral("部位名："), 8, 16, 200);
        PanelEdit[k] = Field(MeshGroupBox[k], QStringLiteral("パネル："), 8, 38, 200);
        ColorEdit[k] = Field(MeshGroupBox[k], QStringLiteral("カラー："), 8, 60, 200);
    }
    // Lies within the area of OKBtn, which is created later and therefore covers it. It can hold
    // the focus without being seen.
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(72, 434, 65, 20);
    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(72, 432, 75, 25);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(160, 432, 75, 25);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    for (TRadioButton* r : {KindRadioBtn0, KindRadioBtn1, MatNameRadioBtn0, MatNameRadioBtn1})
        r->OnClick = [this](TObject*) { DummyEdit->SetFocus(); };
}
