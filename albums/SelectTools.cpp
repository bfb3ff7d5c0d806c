// The selection screen's tool buttons: return (ends the program), the web
// user code, the settings dialog and the scene-folder manager.

#include "mainwindow/Main.h"

#include "albums/Stockroom.h"
#include "files/FileAc.h"
#include "mainwindow/Setting.h"
#include "platform/Dialogs.h"
#include "web/UserAutherntication.h"
#include "webupload/WebUploadCommon.h"

#include <algorithm>

namespace {
constexpr int kWebUserCodeLength = 8;
}  // namespace

void TMf::SelectReturnBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    PictureButtonDown(SelectReturnBtn, SelectReturnDownBtn, Shift);
}

void TMf::SelectReturnBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (PictureButtonUp(SelectReturnBtn, SelectReturnUpBtn, {})) close();
}

void TMf::WebUploadBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    PictureButtonDown(WebUploadBtn, TolvexViewerSettingDownBtn, Shift);
}

void TMf::WebUploadBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PictureButtonUp(WebUploadBtn, TolvexViewerSettingUpBtn, [this] {
        QString code = FixedToStr(WebUserID);
        if (RunUserAuthernticationForm(this, DialogName, code) == mrCancel) return;
        StoreWebUserCode(code);
        TellWhenNoUploadServer(this, DialogName);
    });
}

void TMf::StoreWebUserCode(const QString& code)
{
    std::fill(std::begin(WebUserID), std::end(WebUserID), u'\0');
    const int length = std::min<int>(int(code.size()), kWebUserCodeLength);
    std::copy_n(code.utf16(), length, WebUserID);
    if (PFileAc && PFileAc->UserAuthernticationFileWrite(WebUserID)) return;
    // The code stays in use for this run; the user learns it is not kept.
    MessageBox(this, QStringLiteral("ユーザーコードを UserAuther.ini に保存できませんでした。"), DialogName,
               MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void TMf::SettingBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    if (Shift.Contains(ssLeft)) TimerFlag = false;
}

void TMf::SettingBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (TimerFlag) return;
    TimerFlag = true;
    TSettingForm form(this);
    form.CenterOver(this);
    if (form.ShowModal() == mrCancel) return;
    WebUploadAutoMode = CheckWebUploadAutoMode();
    WebUploadSortMode = CheckWebUploadSortMode();
    DebugString(QStringLiteral("アップロード物件一覧表示：%1")
                    .arg(WebUploadSortMode ? QStringLiteral("名前順") : QStringLiteral("更新日時順")));
}

void TMf::StockroomBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    if (Shift.Contains(ssLeft)) TimerFlag = false;
}

void TMf::StockroomBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (TimerFlag) return;
    TimerFlag = true;
    // Closed with its window's close box, the manager leaves the column as
    // it was shown, even when it moved folders; the next rescan shows them.
    if (RunStockroomForm(this) == mrCancel) return;
    const int chosen = SelectMode[0];
    const bool listed = chosen >= 0 && chosen < std::min(TopItemsCnt[0], kTopFolderEntries);
    const QString caption = listed ? TopItemsName[0][chosen] : QString();
    SetTopFolder();
    for (int i = 0; listed && i < std::min(TopItemsCnt[0], kTopFolderEntries); ++i)
        if (TopItemsName[0][i] == caption) {
            SelectMode[0] = i;
            break;
        }
    DisplaySelectImage();
}
