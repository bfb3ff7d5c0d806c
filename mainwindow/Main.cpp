#include "mainwindow/Main.h"

#include "mainwindow/ZenHan.h"
#include "platform/TextFile.h"

#include <QCloseEvent>

TMf* Mf = nullptr;

TPanel* TMf::MakePanel(QWidget* parent)
{
    auto* panel = new TPanel(parent);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

TImage* TMf::MakeImage(const char* name, QWidget* parent, bool shown)
{
    auto* image = new TImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->SetVisible(shown);
    PictureControls.insert(image->objectName(), image);
    return image;
}

// Builds the controls the form's design declares. Every data member starts
// zero, false, null or empty through its initialiser; the start-up values
// are set by FormCreate, not here.
TMf::TMf(QWidget* owner) : TForm(owner)
{
    // The main window is an ordinary top-level window with the task-bar
    // entry, not a dialog over another window.
    setWindowFlags(Qt::Window);
    setObjectName(QStringLiteral("Mf"));
    SetColor(clWhite);
    setMinimumSize(1024, 743);

    MainPanel = MakePanel(this);
    SelectPanel = MakePanel(this);
    SelectTypePanel = MakePanel(SelectPanel);
    SelectTypeScrollBar = new TScrollBar(SelectPanel, sbVertical);
    SelectBasePanel = MakePanel(SelectPanel);
    TPanel** outs[] = {&SelectPanelOut0, &SelectPanelOut1, &SelectPanelOut2,
                       &SelectPanelOut3, &SelectPanelOut4, &SelectPanelOut5};
    TPanel** cells[] = {&SelectPanel0, &SelectPanel1, &SelectPanel2, &SelectPanel3, &SelectPanel4, &SelectPanel5};
    TImage** cellImages[] = {&SelectImage0, &SelectImage1, &SelectImage2,
                             &SelectImage3, &SelectImage4, &SelectImage5};
    TLabel** cellLabels[] = {&SelectLabel0, &SelectLabel1, &SelectLabel2,
                             &SelectLabel3, &SelectLabel4, &SelectLabel5};
    for (int i = 0; i < 6; ++i) {
        *outs[i] = MakePanel(SelectBasePanel);
        *cells[i] = MakePanel(*outs[i]);
        const QByteArray name = "SelectImage" + QByteArray::number(i);
        *cellImages[i] = MakeImage(name.constData(), *cells[i], true);
        *cellLabels[i] = new TLabel(*cells[i]);
    }
    SelectWebPanel = MakePanel(SelectPanel);
    SelectWebPanel->Hide();
    OpeCodeLabel = new TLabel(SelectWebPanel);
    OpeCodeEdit = new TEdit(SelectWebPanel);
    CdLabel = new TLabel(SelectWebPanel);
    CdDriveComboBox = new TListBox(SelectWebPanel);
    DirectoryListBox = new TListBox(SelectWebPanel);
    DirectoryListBox->Hide();
    FtpBarPanel = MakePanel(SelectPanel);
    FtpBarPanel->Hide();
    FtpProgressBar = new TProgressBar(FtpBarPanel);
    SelectNewPanel = MakePanel(this);
    SelectNewPanel->Hide();

    SimPanel = MakePanel(this);
    SimImagePanel = MakePanel(SimPanel);
    ScrollHorz = new TScrollBar(SimImagePanel, sbHorizontal);
    ScrollVert = new TScrollBar(SimImagePanel, sbVertical);
    SimTypePanel = MakePanel(SimPanel);
    SimTypeScrollBar = new TScrollBar(SimPanel, sbVertical);
    ColTexPanel = MakePanel(SimPanel);
    ColScrollBar = new TScrollBar(ColTexPanel, sbHorizontal);
    TexScrollBar = new TScrollBar(ColTexPanel, sbHorizontal);
    SimTextureTreePanel = MakePanel(SimPanel);
    TreePanel = MakePanel(SimTextureTreePanel);
    SimSearchPanel = MakePanel(SimPanel);
    SimSearchEdit = new TEdit(SimSearchPanel);
    TextureAttrPanel = MakePanel(SimPanel);
    TextureAttrPanel->Hide();
    ImagePanel = MakePanel(TextureAttrPanel);
    Bevel = MakePanel(TextureAttrPanel);
    FrmPanel = MakePanel(TextureAttrPanel);
    PrintPanel = MakePanel(this);
    FullScreenPanel = MakePanel(this);
    // The full-screen view covers the whole form: an opaque black ground
    // around the enlarged picture, so no control of the screen below shows.
    FullScreenPanel->SetColor(clBlack);
    FullScreenPanel->Hide();

    // Lists the start-up moves out of sight.
    ListBox = new TListBox(this);
    ListBox2 = new TListBox(this);
    ListBoxMat = new TListBox(SimPanel);
    ListBoxMat->Hide();

#define TOLVEX_MAKE_IMAGE(name, parent, shown) name = MakeImage(#name, parent, shown);
    TOLVEX_SINGLE_IMAGES(TOLVEX_MAKE_IMAGE)
#undef TOLVEX_MAKE_IMAGE
#define TOLVEX_MAKE_PICTURE_BUTTON(name, parent)           \
    name##Btn = MakeImage(#name "Btn", parent, true);      \
    name##UpBtn = MakeImage(#name "UpBtn", parent, false); \
    name##ActBtn = MakeImage(#name "ActBtn", parent, false); \
    name##DownBtn = MakeImage(#name "DownBtn", parent, false);
    TOLVEX_PICTURE_BUTTONS(TOLVEX_MAKE_PICTURE_BUTTON)
#undef TOLVEX_MAKE_PICTURE_BUTTON
#define TOLVEX_MAKE_PRINT_BUTTON(name)                             \
    name##Image = MakeImage(#name "Image", PrintPanel, true);      \
    name##UpImage = MakeImage(#name "UpImage", PrintPanel, false); \
    name##ActImage = MakeImage(#name "ActImage", PrintPanel, false); \
    name##DownImage = MakeImage(#name "DownImage", PrintPanel, false);
    TOLVEX_PRINT_BUTTONS(TOLVEX_MAKE_PRINT_BUTTON)
#undef TOLVEX_MAKE_PRINT_BUTTON
    for (int i = 0; i < 9; ++i) {
        const QByteArray base = "SimPtn" + QByteArray::number(i + 1);
        SimPtnUpBtn[i] = MakeImage((base + "UpBtn").constData(), SimPanel, false);
        SimPtnActBtn[i] = MakeImage((base + "ActBtn").constData(), SimPanel, false);
        SimPtnDownBtn[i] = MakeImage((base + "DownBtn").constData(), SimPanel, false);
        if (i < 8) SimPtnYelBtn[i] = MakeImage((base + "YelBtn").constData(), SimPanel, false);
    }
    // Modes 2 to 4 have no visible button in this program.
    IvraGroundBtn->Hide();
    IvraGlazingBtn->Hide();
    VuxtPanelTextureBtn->Hide();
    ListPrintBtn->Hide();
    SelectReceiveBtn->Hide();

    // The three screens start hidden under the start picture.
    SelectPanel->Hide();
    SimPanel->Hide();
    PrintPanel->Hide();
    MainPanel->raise();

    OpenPtlDialog = new TOpenDialog(this);
    SavePtlDialog = new TSaveDialog(this);

    Timer = new TTimer(this);
    Timer->SetInterval(50);
    // Runs from the end of the start-up on (FormCreate enables it).
    Timer->SetEnabled(false);
    Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };

    WebSimReceptPath = QStringLiteral("/tolvexj/userid/");
    WebTexturePath = QStringLiteral("/tolvexj/texture/");
}

// Frees no memory blocks: the shut-down has released them before. The
// controls go with the form, as Qt children.
TMf::~TMf()
{
    if (Timer) Timer->SetEnabled(false);
    delete OpenPtlDialog;
    delete SavePtlDialog;
    delete fpLogFile;
}

void TMf::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    int action = 0;
    FormClose(this, action);
    event->accept();
}

// Escape on the main window goes through the close question like the title
// bar's close, instead of silently hiding the window.
void TMf::reject()
{
    close();
}

UnicodeString TMf::ZenToHan(UnicodeString usText)
{
    return ZenToHanText(usText);
}
