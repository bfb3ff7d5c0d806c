#pragma once
// What the update windows of both programs share: the notice's frame (client
// area 304 x 202, tool window, caption "更新通知", Tahoma of height -11) and
// a download's progress on a bar.

#include "platform/Ui.h"

#include <QString>

#include <cstdint>

inline const QString kUpdateNoticeCaption = QStringLiteral("更新通知");

void ApplyUpdateNoticeFrame(TForm& form);

// The bar's range is an int: longer downloads are scaled down by a shift.
// Without an announced length the bar stays empty (a range of 0 would make
// the bar a busy indicator).
class TDownloadProgress {
public:
    void Begin(TProgressBar* bar, std::int64_t expected);
    void Work(TProgressBar* bar, std::int64_t count);
    // The length the download announced (0 or less: none).
    std::int64_t Expected() const { return expected_; }
    // The most bytes the bar has shown.
    std::int64_t Reached() const { return reached_; }

private:
    std::int64_t expected_ = 0;
    int shift_ = 0;
    std::int64_t reached_ = 0;
};
