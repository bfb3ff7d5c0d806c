/*
 * Shows a scrolling list with one name and one check box per legend line of the main form Mf. The
 * constructor makes only the frame; the rows follow in FormShow, when the number of lines is
 * known. Ticks live in the check boxes until OkBtnClick copies them to Mf, with the row index
 * linking box, name and legend line throughout.
 */
#include "printsheets/ComentItemEdit.h"

#include "mainwindow/Main.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"

#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>

TComentItemEditForm* ComentItemEditForm = nullptr;

TComentItemEditForm::TComentItemEditForm(QWidget* owner) : TForm(owner)
{
    setWindowFlag(Qt::Tool);
    TFont font;
    font.Name = QStringLiteral("Tahoma");
    font.Height = -11;
    SetFont(font);
    SetCaption(QStringLiteral("項目編集"));
    SetClientWidth(391);
    SetClientHeight(350);
    SetColor(15790320);
    Panel1 = new TPanel(this);
    Panel1->SetBounds(4, 8, 380, 33);
    // Red 0, green 30, blue 52: a dark ground for the white title.
    Panel1->SetColor(3415552);
    auto* title = new TLabel(Panel1, QStringLiteral("項\u3000目"));
    title->SetBounds(0, 0, 380, 33);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 16px;"));
    SelectTypeScrollBox = new TScrollBox(this);
    SelectTypeScrollBox->SetBounds(5, 40, 380, 257);
    SelectTypeScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SelectTypeScrollBox->verticalScrollBar()->setTracking(true);
    OkBtn = new TButton(this, QStringLiteral("ＯＫ"));
    OkBtn->SetBounds(106, 315, 75, 27);
    OkBtn->SetDefault(true);
    OkBtn->SetModalResult(mrOk);
    OkBtn->OnClick = std::bind_front(&TComentItemEditForm::OkBtnClick, this);
    // Closes as OK does but stores nothing.
    CancelBtn = new TButton(this, QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(196, 315, 77, 27);
    CancelBtn->SetModalResult(mrOk);
    DummyEdit = new TEdit(this);
    DummyEdit->SetBounds(112, 320, 49, 21);
    // Created after OkBtn, so it has to be lowered to disappear behind that button, whose area
    // encloses it.
    DummyEdit->lower();
}

void TComentItemEditForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

void TComentItemEditForm::FormShow(TObject*)
{
    QWidget* content = SelectTypeScrollBox->Content();
    // Zero lines without a main form, which is why the loop can use Mf unchecked. The clamp also
    // keeps a negative or oversized count from indexing outside the tables.
    const int lines = Mf ? std::clamp(Mf->ListPrintCnt, 0, kListPrintLines) : 0;
    // For a scroll box 380 wide the name gets 309 pixels. With the 50 for the check box a row
    // takes 359, leaving 21 for the vertical scroll bar.
    const int nameWidth = SelectTypeScrollBox->Width() - 71;
    for (int i = 0; i < lines; ++i) {
        // A row that exists is kept; building it again would cover it and lose its pointers.
        if (SelectBtn[i]) continue;
        SelectBtn[i] = new TImage(content);
        SelectBtn[i]->SetBounds(0, i * 32, nameWidth, 32);
        SelectBtn[i]->Tag = i;
        Mf->SetBtnColor(SelectBtn[i], BTN_UP);
        Mf->SetSelectBtnName(SelectBtn[i], TPoint{nameWidth, 32}, FixedToStr(Mf->ListPrint[i].PageName), clWhite,
                             false);
        SelectBtn[i]->Show();
        SelectUpload[i] = new TPanel(content);
        SelectUpload[i]->SetBounds(nameWidth, i * 32, 50, 32);
        SelectUpload[i]->Tag = i;
        SelectUpload[i]->SetColor(clWhite);
        SelectUpload[i]->setFrameStyle(QFrame::Panel | QFrame::Raised);
        SelectUpload[i]->Show();
        SelectUploadCheckBox[i] = new TCheckBox(SelectUpload[i]);
        SelectUploadCheckBox[i]->SetBounds((50 - 12) / 2, 8, 16, 16);
        SelectUploadCheckBox[i]->Tag = i;
        SelectUploadCheckBox[i]->SetChecked(Mf->ListPrintPageCheck[i]);
        SelectUploadCheckBox[i]->Show();
    }
    // Sets the scroll range: 19 lines make 608 pixels, more than the 257 of the box.
    content->resize(nameWidth + 50, lines * 32);
    DummyEdit->SetFocus();
}

void TComentItemEditForm::OkBtnClick(TObject*)
{
    if (!Mf) return;
    const int lines = std::clamp(Mf->ListPrintCnt, 0, kListPrintLines);
    // Uses the same limit as FormShow. A line without a check box keeps its stored flag.
    for (int i = 0; i < lines; ++i)
        if (SelectUploadCheckBox[i]) Mf->ListPrintPageCheck[i] = SelectUploadCheckBox[i]->Checked();
}
