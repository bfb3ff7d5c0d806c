// The received-image login panel (operation code and CD volume) and the
// delete button of the saved-image albums. Both belong to album modes the
// selection screen never selects itself; they work when shown.

#include "web/ReceivedList.h"
#include "mainwindow/Main.h"

#include "common/FileCom.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QDir>
#include <QStorageInfo>

namespace {

// A login error: a topmost error box captioned DialogName; languages other
// than 0, 1 and 2 show nothing.
void ShowLoginError(TMf& mf, const QString& japanese, const QString& chinese)
{
    const QString text = mf.WindowsLanguage == 2 ? chinese : (mf.WindowsLanguage <= 1 ? japanese : QString());
    if (mf.WindowsLanguage < 0 || text.isEmpty()) return;
    MessageBox(&mf, text, mf.DialogName, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void ShowCodeError(TMf& mf)
{
    ShowLoginError(mf, QStringLiteral("オペレーションコードを正しく入力してください。"),
                   QStringLiteral("请正确输入 操作代码"));
}

// The mounted volumes that stand for CD drives: read-only or optical file
// systems and what is mounted below the usual places of removable media.
QStringList RemovableVolumeRoots()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        const QByteArray type = volume.fileSystemType();
        const bool media = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
                           root.startsWith(QLatin1String("/mnt/"));
        if (media || type == "iso9660" || type == "udf") roots << (root.endsWith(u'/') ? root : root + u'/');
    }
    return roots;
}

}  // namespace

void TMf::AttachWebLoginEvents()
{
    OpeCodeEdit->OnKeyPress = std::bind_front(&TMf::OpeCodeEditKeyPress, this);
    OpeLoginImage->OnMouseDown = std::bind_front(&TMf::OpeLoginImageMouseDown, this);
    OpeLoginImage->OnMouseUp = std::bind_front(&TMf::OpeLoginImageMouseUp, this);
    CdDriveComboBox->OnClick = std::bind_front(&TMf::CdDriveComboBoxClick, this);
    CdDisplayImage->OnMouseDown = std::bind_front(&TMf::CdDisplayImageMouseDown, this);
    CdDisplayImage->OnMouseUp = std::bind_front(&TMf::CdDisplayImageMouseUp, this);
    FileDeleteBtn->OnMouseDown = std::bind_front(&TMf::FileDeleteBtnMouseDown, this);
    FileDeleteBtn->OnMouseUp = std::bind_front(&TMf::FileDeleteBtnMouseUp, this);
    // The panel's design: 200 x 177, the code field and its login button
    // above, the drive chooser and its button below.
    SelectWebPanel->SetColor(0x685019);
    SelectWebPanel->SetBounds(0, 0, 200, 177);
    OpeCodeLabel->SetCaption(QStringLiteral("オペレーションコード："));
    OpeCodeLabel->SetBounds(8, 8, 184, 16);
    OpeCodeEdit->SetBounds(8, 28, 184, 22);
    OpeCodeEdit->SetMaxLength(8);
    OpeLoginImage->SetLeft(104);
    OpeLoginImage->SetTop(56);
    CdLabel->SetCaption(QStringLiteral("ＣＤ－ＲＯＭ受け取り："));
    CdLabel->SetBounds(8, 88, 184, 16);
    CdDriveComboBox->SetBounds(8, 106, 184, 36);
    CdDisplayImage->SetLeft(104);
    CdDisplayImage->SetTop(146);
    // The progress panel of the transfers, shown on a slot while it runs.
    FtpBarPanel->SetColor(0x636363);
    FtpBarPanel->SetBounds(FtpBarPanel->Left(), FtpBarPanel->Top(), 257, 57);
    FtpProgressBar->SetBounds(8, 16, 241, 25);
    TFont white;
    white.Color = clWhite;
    OpeCodeLabel->SetFont(white);
    CdLabel->SetFont(white);
}

void TMf::ShowWebLoginPanel()
{
    ListCdDrives();
    SelectWebPanel->SetLeft(0);
    SelectWebPanel->SetTop(0);
    SelectWebPanel->Show();
    SelectWebPanel->raise();
    OpeCodeEdit->SetFocus();
}

void TMf::ListCdDrives()
{
    CdDriveComboBox->Clear();
    for (const QString& root : RemovableVolumeRoots()) CdDriveComboBox->Add(root);
    if (CdDriveComboBox->Count() > 0) {
        CdDriveComboBox->SetItemIndex(0);
        CdDriveRoot = CdDriveComboBox->Strings(0);
    }
}

void TMf::OpeCodeEditKeyPress(TObject*, QChar& Key)
{
    const char16_t k = Key.unicode();
    const bool passes = (k >= u'0' && k <= u'9') || k == u'\b' || k == 3 || k == 22 || k == 24;
    if (!passes) Key = QChar();
}

void TMf::OpeLoginImageMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    ListOpeCodeFlag = false;
    if (Button != mbLeft) return;
    const QString code = OpeCodeEdit->Text();
    // A pasted code passes the field's filter: only 8 letters or digits may
    // become part of the server's paths.
    if (OperationCodeUsable(code)) {
        StrToFixed(WebUserID, code);
        WebUserFolder = code;
        ListOpeCodeFlag = true;
    }
    TimerFlag = false;
}

void TMf::OpeLoginImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ListOpeCodeFlag) {
        ShowCodeError(*this);
        TimerFlag = true;
        return;
    }
    if (!FtpConnect()) {
        ShowLoginError(*this, QStringLiteral("サーバーに接続できませんでした。"), QStringLiteral("无法连接服务器"));
        TimerFlag = true;
        return;
    }
    ListDisplayAlbumMode = true;
    WebReceiveGetFlag = false;
    WebReceiveSelectTop = 0;
    DisplayAlbumWebFtp();
    SetSelectBackNextImage();
    if (!WebReceiveGetFlag)
        ShowLoginError(*this, QStringLiteral("不正なオペレーションコードのためログインできません。"),
                       QStringLiteral("因不正当代 码无法登入"));
    TimerFlag = true;
}

void TMf::CdDriveComboBoxClick(TObject*)
{
    const QString remembered = CdDriveRoot;
    const int i = CdDriveComboBox->ItemIndex();
    const QString chosen = i >= 0 && i < CdDriveComboBox->Count() ? CdDriveComboBox->Strings(i) : QString();
    // A volume that is no longer there keeps the one chosen before.
    if (!chosen.isEmpty() && QDir(chosen).exists())
        CdDriveRoot = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    else
        CdDriveRoot = remembered;
}

void TMf::CdDisplayImageMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) TimerFlag = false;
}

void TMf::CdDisplayImageMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ListDisplayAlbumMode = false;
    WebReceiveGetFlag = false;
    WebReceiveSelectTop = 0;
    DisplayAlbumWebFtp();
    SetSelectBackNextImage();
    TimerFlag = true;
}

void TMf::FileDeleteBtnMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int)
{
    PictureButtonDown(FileDeleteBtn, FileDeleteDownBtn, Shift);
}

void TMf::FileDeleteBtnMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    PictureButtonUp(FileDeleteBtn, FileDeleteUpBtn, [this] {
        if (SelectImageNumber < 0 || SelectImageNumber >= ListBox->Count()) return;
        const QString folder = CheckSimImageFolder(NowMode - 100);
        const QString name = ListBox->Strings(SelectImageNumber);
        const QString question = QStringLiteral("%1 を削除しますか？").arg(name);
        if (MessageBox(this, question, QStringLiteral("一覧画像削除"), MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
            return;
        const QString path = folder + name;
        if (!FileExists(path)) return;
        PFileCom->FileDelete(nullptr, path);
        const QString companion = ChangeFileExt(path, QStringLiteral(".PLL"));
        if (FileExists(companion)) PFileCom->FileDelete(nullptr, companion);
        SetSelectThumbnailClear();
    });
}
