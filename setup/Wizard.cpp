/*
 * Runs the installer's wizard: welcome, choice of folder, confirmation and copy, and finish.
 * PageNo says which of the overlapping page panels is up, and the Next and Back handlers change it
 * together with the caption, panels and buttons. The install folder itself lives in MainForm, so
 * the labels here are copies that are refreshed when a page needs them. Leaving the confirmation
 * page runs the installation in InstForm, and every way out of the wizard ends in TerminateSetup.
 */
#include "setup/Wizard.h"

#include "setup/InstForm.h"
#include "setup/MainForm.h"
#include "setup/RefForm.h"
#include "setup/SetupForms.h"

#include <QCloseEvent>
#include <QImage>

#include <algorithm>

namespace {

// One line of page text: y is the label's top inside the page panel, and text is UTF-8, which
// AddLines decodes.
struct PageLine {
    int y;
    const char* text;
};

// The welcome page is ours; the other texts are the installer's own, blanks
// and broken words kept.
constexpr PageLine kPage0[] = {
    {8, "TolvexViewer のセットアップを開始します。"},
    {32, "セットアップを続行するには[次へ]をクリック。"},
    {56, "TolvexViewer をインストールしない場合はキャンセル "},
    {72, "をクリックし終了。"},
};
constexpr PageLine kPage1[] = {
    {8, "セットアップは次のディレクトリに TolvexViewer をイン"},
    {24, "ストールします。"},
    {48, "このディレクトリへのインストールは[次へ]をクリック。"},
    {72, "他のディレクトリへのインストールは[参照]をクリック"},
    {88, "しディレクトリ選択。"},
    {112, "TolvexViewer をインストールしない場合はキャンセル "},
    {128, "をクリックし終了。"},
};
constexpr PageLine kPage2[] = {
    {8, "プログラム ファイルのコピーを開始するための情報は次"},
    {24, "の通りです。設定を確認し、変更が必要な場合は[戻る]"},
    {40, "をクリックします。現在の設定のままで良い場合は、[次"},
    {56, "へ]をクリックするとファイルのコピーを開始します。"},
    {88, "現在の設定："},
};
constexpr PageLine kPage3[] = {
    {216, "[終了]をクリックすると、セットアップを終了します。"},
};

TFont PageFont()
{
    TFont f;
    f.Height = -13;
    return f;
}

// N is deduced from the table, so a line can be added to a page without keeping a count. The
// labels are children of the page and show or hide with it.
template <std::size_t N>
void AddLines(TPanel* page, const PageLine (&lines)[N])
{
    for (const PageLine& l : lines) {
        auto* label = new TLabel(page, QString::fromUtf8(l.text));
        label->SetFont(PageFont());
        label->adjustSize();
        label->move(8, l.y);
    }
}

}  // namespace

QString WizardPageCaption(int page)
{
    switch (page) {
    case 0: return QStringLiteral("ようこそ");
    case 1: return QStringLiteral("インストール先の選択");
    case 2: return QStringLiteral("ファイル コピーの開始");
    default: return QStringLiteral("セットアップの完了");
    }
}

TForm1::TForm1(QWidget* owner) : TForm(owner)
{
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetFont(TFont{});
    SetCaption(WizardPageCaption(0));
    // The fixed size matches the absolute positions below, which do not adapt to a resized window.
    setFixedSize(471, 304);

    Panel1 = new TPanel(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->SetBounds(16, 16, 121, 241);
    Image1 = new TImage(Panel1);
    Image1->SetBounds(1, 1, 118, 238);
    Image2 = new TImage(this);
    Image2->SetBounds(16, 266, 443, 2);

    BackBtn = new TButton(this, QStringLiteral("<  戻る(&B)"));
    BackBtn->SetBounds(216, 278, 73, 22);
    BackBtn->SetEnabled(false);
    BackBtn->OnClick = std::bind_front(&TForm1::BackBtnClick, this);
    NextBtn = new TButton(this, QStringLiteral("次へ(&N)  >"));
    NextBtn->SetBounds(288, 278, 73, 22);
    NextBtn->OnClick = std::bind_front(&TForm1::NextBtnClick, this);
    CancelBtn = new TButton(this, QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(376, 278, 73, 22);
    CancelBtn->OnClick = std::bind_front(&TForm1::CancelBtnClick, this);

    PanelPage0 = MakePage(0);
    PanelPage1 = MakePage(1);
    PanelPage2 = MakePage(2);
    PanelPage3 = MakePage(3);
    AddLines(PanelPage0, kPage0);
    AddLines(PanelPage1, kPage1);
    AddLines(PanelPage2, kPage2);
    AddLines(PanelPage3, kPage3);

    GroupBox1 = new TGroupBox(PanelPage1, QStringLiteral("インストール先ディレクトリ"));
    GroupBox1->SetBounds(8, 200, 305, 49);
    DirectoryLabel = new TLabel(GroupBox1);
    // The button's left edge ends the label; a longer path shows in the tip.
    DirectoryLabel->SetBounds(16, 22, 204, 16);
    Button1 = new TButton(GroupBox1, QStringLiteral("参照(&R) . . ."));
    Button1->SetBounds(224, 16, 73, 22);
    Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);

    ScrollBox1 = new TScrollBox(PanelPage2);
    ScrollBox1->SetBounds(8, 112, 305, 121);
    CompleteLabel = new TLabel(ScrollBox1->Content(), QStringLiteral("Complete"));
    CompleteLabel->move(8, 16);
    CompleteLabel->adjustSize();
    DirLabel = new TLabel(ScrollBox1->Content());
    DirLabel->move(8, 48);

    // All pages have the same bounds, so just one may be visible; the welcome page stays up,
    // matching the caption set above.
    PanelPage1->Hide();
    PanelPage2->Hide();
    PanelPage3->Hide();
}

TPanel* TForm1::MakePage(int index)
{
    auto* page = new TPanel(this);
    page->SetBounds(142, 8, 321, 249);
    page->setObjectName(QStringLiteral("PanelPage%1").arg(index));
    return page;
}

// A picture file that is missing or cannot be decoded gives a null QImage, and the image control
// then keeps what it had.
void TForm1::LoadPictures()
{
    if (!MainForm) return;
    const QImage art(SetupAssetPath(MainForm->SetupDir, QStringLiteral("SetupArtwork")));
    if (!art.isNull()) Image1->Picture()->Bitmap()->SetImage(art);
    const QImage line(SetupAssetPath(MainForm->SetupDir, QStringLiteral("SetupSeparator")));
    if (!line.isNull()) Image2->Picture()->Bitmap()->SetImage(line);
}

// MainForm must not be null here; both callers test it first.
void TForm1::ShowInstallDir()
{
    DirectoryLabel->SetCaption(MainForm->InstallDir);
    DirectoryLabel->setToolTip(MainForm->InstallDir);
}

// Runs at each showing, also when the wizard comes back after an installation. The test on Image1
// stands for both pictures, so they are loaded again only while the artwork is still empty.
void TForm1::FormShow()
{
    if (MainForm) ShowInstallDir();
    if (Image1->Picture()->Bitmap()->Empty()) LoadPictures();
}

void TForm1::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    FormShow();
}

// The work that belongs to leaving a page comes first and may return early; PageNo moves on only
// after it, so a failed step leaves the page, caption and buttons unchanged.
void TForm1::NextBtnClick(TObject*)
{
    if (PageNo >= 3) {
        TerminateSetup();
        return;
    }
    if (PageNo == 2) {
        // Without its list the installer has nothing to install: the message
        // stands over the wizard, which then ends the run as it says.
        if (InstForm && !InstForm->CheckSetupList(this)) {
            TerminateSetup();
            return;
        }
        Hide();
        // Lets the pending hide take effect before the copying starts.
        ProcessMessages();
        const bool installed = InstForm && InstForm->InstallFiles();
        // Shown again before the result is looked at, so the wizard returns after a failure too.
        Show();
        // What failed has been listed: the copy page stays, so that the user
        // can go back, try again or cancel; the finish page would say it worked.
        if (!installed) return;
    }
    ++PageNo;
    SetCaption(WizardPageCaption(PageNo));
    switch (PageNo) {
    case 1:
        PanelPage0->Hide();
        PanelPage1->Show();
        BackBtn->SetEnabled(true);
        break;
    case 2:
        PanelPage1->Hide();
        PanelPage2->Show();
        // Filled on entry to the page, because the folder may have changed on the page before.
        if (MainForm) DirLabel->SetCaption(MainForm->InstallDir);
        DirLabel->adjustSize();
        // The content is at least 289 wide and grows with a long path: a label 400 wide gives 8 +
        // 400 + 8 = 416, while one 200 wide gives 216 and stays at 289.
        ScrollBox1->Content()->resize(std::max(289, DirLabel->x() + DirLabel->width() + 8), 100);
        break;
    case 3:
        PanelPage2->Hide();
        PanelPage3->Show();
        // From here the button ends the run through the PageNo >= 3 branch; Back and Cancel go
        // away because the files are already installed.
        NextBtn->SetCaption(QStringLiteral("終了"));
        BackBtn->SetEnabled(false);
        CancelBtn->Hide();
        break;
    default: break;
    }
}

// The finish page cannot be left backwards, so the captions and buttons changed there need no
// restoring here.
void TForm1::BackBtnClick(TObject*)
{
    // Back exists on pages 1 and 2 only.
    if (PageNo < 1 || PageNo > 2) return;
    --PageNo;
    switch (PageNo) {
    case 0:
        SetCaption(WizardPageCaption(0));
        PanelPage0->Show();
        PanelPage1->Hide();
        BackBtn->SetEnabled(false);
        break;
    case 1:
        SetCaption(WizardPageCaption(1));
        PanelPage1->Show();
        PanelPage2->Hide();
        break;
    default: break;
    }
}

void TForm1::Button1Click(TObject*)
{
    if (!RefForm || !MainForm) return;
    CenterOverWindow(RefForm, this);
    // Cancelling the chooser leaves both the install folder and its label as they were.
    if (RefForm->ShowModal() == mrCancel) return;
    // The edit's text is taken, not the list's folder, and replaces what OkBtnClick stored;
    // MakeDirectory has already made it absolute.
    MainForm->InstallDir = RefForm->DirEdit->Text();
    ShowInstallDir();
}

// With any answer but mrCancel the wizard stays on its page.
void TForm1::CancelBtnClick(TObject*)
{
    if (AskCancel(this) == mrCancel) TerminateSetup();
}

// The answer never lets the window close by itself: a confirmed cancel ends the whole run through
// TerminateSetup instead.
void TForm1::FormCloseQuery(bool& canClose)
{
    canClose = false;
    if (AskCancel(this) == mrCancel) TerminateSetup();
}

// Before the end of the run each close request is ignored, even after a confirmed cancel; the
// close that comes with the ending run then passes through the first branch.
void TForm1::closeEvent(QCloseEvent* event)
{
    // The run is ending (finished, or cancelled once): nothing more to ask.
    if (SetupEnding()) {
        TForm::closeEvent(event);
        return;
    }
    bool canClose = false;
    FormCloseQuery(canClose);
    event->ignore();
}
