/*
 * Sets up the fixed-size notice window and fits 64-bit byte counts to an int progress bar; Begin
 * must come before Work, because it sets the shift that Work applies.
 */
#include "update/UpdateNotice.h"

#include <climits>

void ApplyUpdateNoticeFrame(TForm& form)
{
    form.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form.SetCaption(kUpdateNoticeCaption);
    TFont font;
    font.Name = QStringLiteral("Tahoma");
    font.Height = -11;
    form.SetFont(font);
    form.setFixedSize(304, 202);
}

void TDownloadProgress::Begin(TProgressBar* bar, std::int64_t expected)
{
    expected_ = expected;
    shift_ = 0;
    // 5,000,000,000 bytes are halved twice to 1,250,000,000, so shift_ becomes 2.
    while (expected > INT_MAX) {
        expected >>= 1;
        ++shift_;
    }
    bar->SetMin(0);
    bar->SetMax(expected > 0 ? int(expected) : 1);
    bar->SetPosition(0);
}

void TDownloadProgress::Work(TProgressBar* bar, std::int64_t count)
{
    if (expected_ <= 0) return;
    bar->SetPosition(int(count >> shift_));
    if (count > reached_) reached_ = count;
}
