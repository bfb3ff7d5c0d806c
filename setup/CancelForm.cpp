/*
 * Builds a fixed-size window that stays on top and asks whether to stop the installation, with one
 * label for each line of text. The two buttons carry mrRetry and mrCancel, and each showing makes
 * Retry the focused default again.
 */
#include "setup/CancelForm.h"

namespace {

// One printed line: y is the label's top in pixels, text is UTF-8.
struct Line {
    int y;
    const char* text;
};

// The sentences are broken by hand, even inside words, to fit the width. Lines of one paragraph
// are 14 pixels apart, paragraphs 18 or 26.
constexpr Line kLines[] = {
    {2, "セットアップは完了していません。セットアップ プログ"},
    {16, "ラムを今中止すると、プログラムのインストールはされま"},
    {30, "せん。"},
    {48, "後でセットアップ プログラムを実行してインストール"},
    {62, "を完了させることができます。"},
    {88, "プログラムのインストールを続行するには[再試行]をク"},
    {102, "リックして下さい。セットアップ プログラムを中止する"},
    {116, "には、[中止]をクリックします。"},
};

}  // namespace

TCancelForm::TCancelForm(QWidget* owner) : TForm(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetCaption(QStringLiteral("セットアップの中止"));
    SetFont(TFont{});
    setFixedSize(343, 169);
    TFont lineFont;
    // A negative height gives the size of the characters, not of the line.
    lineFont.Height = -13;
    for (const Line& l : kLines) {
        auto* label = new TLabel(this, QString::fromUtf8(l.text));
        label->SetFont(lineFont);
        label->adjustSize();
        label->move(24, l.y);
    }
    RetryBtn = new TButton(this, QStringLiteral("再試行(&R)"));
    RetryBtn->SetBounds(120, 136, 97, 20);
    RetryBtn->SetModalResult(mrRetry);
    CancelBtn = new TButton(this, QStringLiteral("中止(&X)"));
    CancelBtn->SetBounds(224, 136, 97, 20);
    CancelBtn->SetModalResult(mrCancel);
}

void TCancelForm::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Retry is the default each time, whatever was pressed the time before.
    CancelBtn->SetDefault(false);
    RetryBtn->SetDefault(true);
    RetryBtn->SetFocus();
}
