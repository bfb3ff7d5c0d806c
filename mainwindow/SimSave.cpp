// Registering the patterns of the open scene and saving the simulated
// picture.

#include "mainwindow/Main.h"
#include "mainwindow/SimScreen.h"

#include "common/WaitCursor.h"
#include "files/CompanionImage.h"
#include "files/FileAc.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace {
const QString kRegisterQuestion = QStringLiteral("シミュレーションパターンを登録しますか？");
const QString kRegisterCaption = QStringLiteral("パターン登録");

// Writes the patterns beside the scene; a failure is reported.
bool RegisterPatterns(TMf& mf)
{
    const QString name = ChangeFileExt(mf.NowQvaFullPathName, QStringLiteral(".ptl"));
    if (PFileAc->SavePtlFromFile(name, mf.Setdata[std::clamp(mf.SetDataNow, 0, kPatternSets - 1)], mf.SimPageCnt)) {
        mf.ImageModified = false;
        return true;
    }
    MessageBox(&mf, QStringLiteral("正常に保存できませんでした。"), mf.DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
    return false;
}
}  // namespace

bool RegisterPatternsBeforeLeaving(TMf& mf)
{
    if (!mf.ImageModified) return true;
    switch (MessageBox(&mf, kRegisterQuestion, kRegisterCaption, MB_YESNOCANCEL | MB_TOPMOST)) {
    case IDCANCEL: return false;
    case IDYES: return RegisterPatterns(mf);
    default: return true;
    }
}

bool TMf::SaveSimPattern(void*)
{
    if (!ImageModified) return true;
    if (MessageBox(this, kRegisterQuestion, kRegisterCaption, MB_YESNO | MB_TOPMOST) != IDYES) return true;
    RegisterPatterns(*this);
    return true;
}

bool TMf::SaveSimImage()
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Owner = this;
    request.DefaultExt = QStringLiteral("jpg");
    request.FileName = ChangeFileExt(FixedToStr(NowImageFileName), QString());
    request.Filter = QStringLiteral("JPEGﾌｧｲﾙ(*.jpg)|*.jpg|ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)|*.bmp");
    request.Title = QStringLiteral("画像ファイルを保存");
    {
        TWaitCursor wait;
        request.InitialDir = CheckSimImageFolder(NowMode);
        request.OverwritePrompt = true;
    }
    // A name typed without an extension takes the chosen type's.
    TFileDialogChoice choice;
    if (!ExecuteFileDialog(request, choice)) return true;
    const QString file = choice.Path;

    const QString ext = UpperCase(ExtractFileExt(file));
    // Only the two kinds the savers write: any other name is refused before
    // anything is rendered, instead of silently writing nothing.
    if (ext != QStringLiteral(".BMP") && ext != QStringLiteral(".JPG")) {
        MessageBox(this, QStringLiteral("画像は \".jpg\" か \".bmp\" のファイル名で保存してください。"), DialogName,
                   MB_OK | MB_ICONWARNING | MB_TOPMOST);
        return true;
    }
    bool saved = false;
    {
        TWaitCursor wait;
        ScaledQvaFileExecute(*this);
        saved = ext == QStringLiteral(".BMP") ? PFileAc->BMPSaveToFile(file) : PFileAc->JPGSaveToFile(file);
        ScaledQvaFilePutback(*this, ScaledQvaFileFlag);
    }
    if (!saved)
        MessageBox(this, QStringLiteral("正常に保存できませんでした。"), DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
    return true;
}
