// The group-name dialog and the palette editor's rename and exchange.

#include "catalogue/ColGroupName.h"

#include "catalogue/ColSet.h"
#include "platform/AnsiCodec.h"
#include "platform/Dialogs.h"

#include <QShowEvent>

#include <algorithm>
#include <utility>

// Lets the user rename the open palette group and, if wished, exchange it with one of the other
// two. GroupNameBtnClick lends the dialog a local string and captions its two radio buttons with
// the other groups' names. The dialog writes the string back on OK and keeps the chosen button's
// Tag in ChangeGroup. ApplyGroupRename then shortens the name to fit, stores it and, when asked,
// swaps names and colour pages with the group that GroupSwapTarget works out.
TColGroupNameForm* ColGroupNameForm = nullptr;

// Cuts from the end until the name meets both limits, first UTF-16 units, then bytes in the ANSI
// code page. Whenever a cut splits a surrogate pair, the high half left behind is dropped too, so
// no broken character is stored.
QString FitGroupName(const QString& name)
{
    QString fitted = name.left(kGroupNameMaxUnits);
    if (fitted.size() == kGroupNameMaxUnits && fitted.back().isHighSurrogate()) fitted.chop(1);
    while (!fitted.isEmpty() && AnsiByteLength(fitted) > kGroupNameMaxBytes) {
        fitted.chop(1);
        if (!fitted.isEmpty() && fitted.back().isHighSurrogate()) fitted.chop(1);
    }
    return fitted;
}

// Turns a radio button's Tag, a position among the two groups that aren't open, into a group
// index. With group 1 open, Tag 0 gives group 0 and Tag 1 gives group 2; with group 0 open they
// give 1 and 2.
int GroupSwapTarget(int active, int changeGroup)
{
    if (active == 0) return changeGroup + 1;
    if (active == 1) return changeGroup == 1 ? 2 : 0;
    return changeGroup;
}

TColGroupNameForm::TColGroupNameForm(UnicodeString* usGroupName, QWidget* Owner)
    : TForm(Owner), GroupName(usGroupName)
{
    setObjectName(QStringLiteral("ColGroupNameForm"));
    SetCaption(QStringLiteral("グループ名称変更"));
    SetClientWidth(171);
    SetClientHeight(233);
    SetColor(clBtnFace);
    SetFont(TFont());

    OKBtn = new TButton(this, QStringLiteral("OK"));
    OKBtn->SetBounds(4, 198, 77, 27);
    OKBtn->SetDefault(true);
    OKBtn->SetModalResult(mrOk);
    OKBtn->OnClick = std::bind_front(&TColGroupNameForm::OKBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("ｷｬﾝｾﾙ"));
    CancelBtn->SetBounds(88, 198, 77, 27);
    CancelBtn->SetCancel(true);
    CancelBtn->SetModalResult(mrCancel);
    GroupBox = new TGroupBox(this, QStringLiteral("現在のグループ名"));
    GroupBox->SetBounds(8, 16, 153, 57);
    EditName = new TEdit(GroupBox);
    EditName->SetBounds(16, 21, 121, 20);
    // This limits UTF-16 units only; the byte limit is applied later by FitGroupName.
    EditName->SetMaxLength(kGroupNameMaxUnits);
    if (GroupName) EditName->SetText(*GroupName);
    ChangeCheckBox = new TCheckBox(this, QStringLiteral("グループタブを入れ替える"));
    ChangeCheckBox->SetBounds(8, 80, 153, 17);
    ChangeCheckBox->OnClick = std::bind_front(&TColGroupNameForm::ChangeCheckBoxClick, this);
    GroupBox1 = new TGroupBox(this, QStringLiteral("入れ替え先のグループ名"));
    GroupBox1->SetBounds(8, 104, 153, 81);
    GroupBox1->Hide();
    ChangeRadioBtn1 = new TRadioButton(GroupBox1);
    ChangeRadioBtn1->SetBounds(16, 24, 113, 17);
    ChangeRadioBtn1->Tag = 0;
    ChangeRadioBtn2 = new TRadioButton(GroupBox1);
    ChangeRadioBtn2->SetBounds(16, 48, 113, 17);
    ChangeRadioBtn2->Tag = 1;
    ChangeRadioBtn1->SetChecked(true);
    ChangeRadioBtn1->OnClick = std::bind_front(&TColGroupNameForm::ChangeRadioBtnClick, this);
    ChangeRadioBtn2->OnClick = std::bind_front(&TColGroupNameForm::ChangeRadioBtnClick, this);
}

void TColGroupNameForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not reset the user's choice.
    if (!event->spontaneous()) FormShow(this);
}

void TColGroupNameForm::FormShow(TObject*)
{
    ChangeGroup = 0;
    ChangeRadioBtn1->SetChecked(true);
    EditName->SetFocus();
}

void TColGroupNameForm::OKBtnClick(TObject*)
{
    // The string belongs to the caller and must outlive the dialog; it is written only here, so
    // Cancel leaves it as it was.
    if (GroupName) *GroupName = EditName->Text();
}

void TColGroupNameForm::ChangeCheckBoxClick(TObject*)
{
    GroupBox1->SetVisible(ChangeCheckBox->Checked());
    EditName->SetFocus();
}

void TColGroupNameForm::ChangeRadioBtnClick(TObject* Sender)
{
    if (auto* b = dynamic_cast<TRadioButton*>(Sender)) ChangeGroup = b->Tag;
    EditName->SetFocus();
}

void TColSetForm::ApplyGroupRename(const QString& usName, bool bSwap, int iChangeGroup)
{
    const QString name = FitGroupName(usName);
    if (name != usName)
        MessageBox(this,
                   QStringLiteral("グループ名が長すぎるため、「%1」に切り詰めました。").arg(name),
                   QStringLiteral("グループ名称変更"), MB_OK | MB_ICONWARNING | MB_TOPMOST);
    const int active = OperGroup;
    auto setName = [this](int g, const QString& text) {
        // Clearing first keeps the tail of a longer old name from showing after a shorter one.
        std::fill(std::begin(GroupName[g]), std::end(GroupName[g]), u'\0');
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), std::min<qsizetype>(text.size(), 29),
                    GroupName[g]);
    };
    setName(active, name);
    if (TTabSheet* sheet = PageControl->ActivePage()) sheet->SetCaption(name);
    if (!bSwap) return;
    const int t = GroupSwapTarget(active, iChangeGroup);
    if (t < 0 || t >= kPaletteGroups || t == active) return;
    // The new name is already stored, so it moves with its colours: renaming group 0 with Tag 1
    // puts both in group 2.
    std::swap(GroupName[active], GroupName[t]);
    for (int p = 0; p < kPalettePages; ++p) std::swap(SelCol[active][p], SelCol[t][p]);
    TabSheet1->SetCaption(QString::fromUtf16(GroupName[0]));
    TabSheet2->SetCaption(QString::fromUtf16(GroupName[1]));
    TabSheet3->SetCaption(QString::fromUtf16(GroupName[2]));
    // The open tab stays the same but its group now holds the other colours, so the tab change
    // handler is run again.
    PageControlChange(this);
}

void TColSetForm::GroupNameBtnClick(TObject*)
{
    UnicodeString name = QString::fromUtf16(GroupName[OperGroup]);
    TColGroupNameForm dialog(&name, this);
    dialog.move(x() + width() / 2 - dialog.width() / 2, y() + height() / 2 - dialog.height() / 2);
    // Row is the open group, column the button's Tag; this must agree with GroupSwapTarget, or the
    // swap would hit a group other than the one captioned.
    const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    dialog.ChangeRadioBtn1->SetCaption(QString::fromUtf16(GroupName[others[OperGroup][0]]));
    dialog.ChangeRadioBtn2->SetCaption(QString::fromUtf16(GroupName[others[OperGroup][1]]));
    if (dialog.ShowModal() != mrCancel) ApplyGroupRename(name, dialog.ChangeCheckBox->Checked(), dialog.ChangeGroup);
    DummyEdit->SetFocus();
}
