// Registering the patterns of the open scene and saving the simulated
// picture.

#include "mainwindow/Main.h"

#include "common/WaitCursor.h"
#include "files/FileAc.h"
#include "platform/Dialogs.h"

bool TMf::SaveSimPattern(void*)
{
    if (!ImageModified) return true;
    if (MessageBox(this, QStringLiteral("シミュレーションパターンを登録しますか？"), QStringLiteral("パターン登録"),
                   MB_YESNO | MB_TOPMOST) != IDYES)
        return true;
    const QString name = ChangeFileExt(NowQvaFullPathName, QStringLiteral(".ptl"));
    if (PFileAc->SavePtlFromFile(name))
        ImageModified = false;
    else
        MessageBox(this, QStringLiteral("正常に保存できませんでした。"), DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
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
    QString file;
    if (!ExecuteFileDialog(request, file)) return true;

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
        ScaledQvaFileExecute();
        saved = ext == QStringLiteral(".BMP") ? PFileAc->BMPSaveToFile(file) : PFileAc->JPGSaveToFile(file);
        ScaledQvaFilePutback(ScaledQvaFileFlag);
    }
    if (!saved)
        MessageBox(this, QStringLiteral("正常に保存できませんでした。"), DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
    return true;
}
