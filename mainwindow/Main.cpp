/*
 * Builds the main form's fixed controls and handles its closing. The constructor creates the
 * panels from the outside in, storing each in its member before a child uses it as parent, then
 * has MakePictureControls put the picture controls on those panels. Each picture control made here
 * goes through MakeImage, which also enters it by name in PictureControls, so the member names and
 * the strings have to stay in step. The screens start hidden behind MainPanel and the timer starts
 * disabled, because the start-up values come later from FormCreate. Title-bar close and Escape
 * both end in closeEvent, which asks FormCloseQuery before it runs FormClose.
 */
#include "mainwindow/Main.h"

#include "common/ZenHan.h"
#include "platform/TextFile.h"

#include <QCloseEvent>

// Null until the creator of the form assigns it. The constructor does not set it, so code that
// runs during construction has to use this rather than Mf.
TMf* Mf = nullptr;

// Returns a frameless panel whose lifetime belongs to parent, so callers keep the pointer but do
// not delete it. The new panel is not hidden here; the constructor hides the ones that must start
// out of sight.
TPanel* TMf::MakePanel(QWidget* parent)
{
    auto* panel = new TPanel(parent);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// Makes one picture control and registers it under its object name. The name must be Latin-1 and
// unique: a second insert with the same key replaces the first entry in the hash, and the earlier
// control could then no longer be found by name.
TImage* TMf::MakeImage(const char* name, QWidget* parent, bool shown)
{
    auto* image = new TImage(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->SetVisible(shown);
    PictureControls.insert(image->objectName(), image);
    return image;
}

// The four pointers are references to the form's members, so one call fills a whole button family.
// With name "PrintOut" and kind "Image" it makes PrintOutImage, shown, and then PrintOutUpImage,
// PrintOutActImage and PrintOutDownImage, hidden. The state word goes between name and kind, which
// is why the two are passed separately.
void TMf::MakeButtonFamily(const char* name, const char* kind, QWidget* parent, TImage*& button, TImage*& up, TImage*& act, TImage*& down)
{
    const QByteArray base(name);
    const QByteArray suffix(kind);
    // The joined QByteArray is a temporary that lives until the end of the statement. That is long
    // enough, since MakeImage turns the characters into a QString of its own before it returns.
    button = MakeImage((base + suffix).constData(), parent, true);
    up = MakeImage((base + "Up" + suffix).constData(), parent, false);
    act = MakeImage((base + "Act" + suffix).constData(), parent, false);
    down = MakeImage((base + "Down" + suffix).constData(), parent, false);
}

// Every picture control of the window, by its name, on its panel: single
// pictures, picture buttons with their holders, and the pattern holders.
void TMf::MakePictureControls()
{
    // These first seven are hidden children of the form itself, not of a panel, so showing or
    // hiding a screen does not affect them.
    InitImage = MakeImage("InitImage", this, false);
    SelectInitImage = MakeImage("SelectInitImage", this, false);
    SimInitImage = MakeImage("SimInitImage", this, false);
    PrintInitImage = MakeImage("PrintInitImage", this, false);
    ShipJImage1 = MakeImage("ShipJImage1", this, false);
    ShipJImage2 = MakeImage("ShipJImage2", this, false);
    ColSearchNoneImage = MakeImage("ColSearchNoneImage", this, false);
    // From here on the parent is a panel, so a picture made as shown appears only while its panel
    // is visible too. The panel members must already be set, as their pointers are read at the
    // time of the call.
    MainImage = MakeImage("MainImage", MainPanel, true);
    SelectBackImage = MakeImage("SelectBackImage", SelectPanel, true);
    SelectTypeScrollImage = MakeImage("SelectTypeScrollImage", SelectTypePanel, true);
    ScrollTopImage = MakeImage("ScrollTopImage", SelectPanel, true);
    ScrollBottomImage = MakeImage("ScrollBottomImage", SelectPanel, true);
    SettingBtn = MakeImage("SettingBtn", SelectPanel, true);
    StockroomBtn = MakeImage("StockroomBtn", SelectPanel, true);
    WebUploadBtn = MakeImage("WebUploadBtn", SelectPanel, true);
    TolvexViewerSettingUpBtn = MakeImage("TolvexViewerSettingUpBtn", SelectPanel, false);
    TolvexViewerSettingDownBtn = MakeImage("TolvexViewerSettingDownBtn", SelectPanel, false);
    SelectSelActBtn = MakeImage("SelectSelActBtn", SelectPanel, false);
    SelectSelUpBtn = MakeImage("SelectSelUpBtn", SelectPanel, false);
    SelectSelUpJBtn = MakeImage("SelectSelUpJBtn", SelectPanel, false);
    // The J keeps these two keys apart from ListPrintActBtn and ListPrintDownBtn, which the
    // ListPrint family registers further down.
    ListPrintActJBtn = MakeImage("ListPrintActJBtn", SelectPanel, false);
    ListPrintDownJBtn = MakeImage("ListPrintDownJBtn", SelectPanel, false);
    OpeLoginImage = MakeImage("OpeLoginImage", SelectWebPanel, true);
    CdDisplayImage = MakeImage("CdDisplayImage", SelectWebPanel, true);
    SelectNewImage = MakeImage("SelectNewImage", SelectNewPanel, true);
    SimBackImage = MakeImage("SimBackImage", SimPanel, true);
    SimImage = MakeImage("SimImage", SimImagePanel, true);
    SimTypeScrollImage = MakeImage("SimTypeScrollImage", SimPanel, true);
    ColTexImage = MakeImage("ColTexImage", ColTexPanel, true);
    FolderImage = MakeImage("FolderImage", TreePanel, true);
    FolderTransparentImage = MakeImage("FolderTransparentImage", TreePanel, false);
    TreeScrollImage = MakeImage("TreeScrollImage", SimTextureTreePanel, true);
    SimTextureQorvBtn = MakeImage("SimTextureQorvBtn", SimTextureTreePanel, false);
    TextureTreeScrollTopImage = MakeImage("TextureTreeScrollTopImage", SimTextureTreePanel, true);
    TextureTreeScrollBottomImage = MakeImage("TextureTreeScrollBottomImage", SimTextureTreePanel, true);
    SimSearchImage = MakeImage("SimSearchImage", SimSearchPanel, true);
    SimSearchColorImage = MakeImage("SimSearchColorImage", SimSearchPanel, true);
    SimSearchTextureImage = MakeImage("SimSearchTextureImage", SimSearchPanel, false);
    SimSearchGoImage = MakeImage("SimSearchGoImage", SimSearchPanel, true);
    SimSearchStopImage = MakeImage("SimSearchStopImage", SimSearchPanel, true);
    FrmImage = MakeImage("FrmImage", FrmPanel, true);
    EstimateViewerBtn = MakeImage("EstimateViewerBtn", SimPanel, true);
    SimBlank2Btn = MakeImage("SimBlank2Btn", SimPanel, false);
    ColorClickImage = MakeImage("ColorClickImage", SimPanel, false);
    TextureNewImage = MakeImage("TextureNewImage", SimPanel, false);
    PrintBackImage = MakeImage("PrintBackImage", PrintPanel, true);
    PrintImage = MakeImage("PrintImage", PrintPanel, true);
    PrintViewShape = MakeImage("PrintViewShape", PrintPanel, true);
    FullScreenImage = MakeImage("FullScreenImage", FullScreenPanel, true);
    // A picture button shows its face; its holders stay hidden.
    MakeButtonFamily("SelectBack", "Btn", SelectPanel,
                     SelectBackBtn, SelectBackUpBtn, SelectBackActBtn, SelectBackDownBtn);
    MakeButtonFamily("SelectNext", "Btn", SelectPanel,
                     SelectNextBtn, SelectNextUpBtn, SelectNextActBtn, SelectNextDownBtn);
    MakeButtonFamily("SelectReturn", "Btn", SelectPanel,
                     SelectReturnBtn, SelectReturnUpBtn, SelectReturnActBtn, SelectReturnDownBtn);
    MakeButtonFamily("FileDelete", "Btn", SelectPanel,
                     FileDeleteBtn, FileDeleteUpBtn, FileDeleteActBtn, FileDeleteDownBtn);
    MakeButtonFamily("ListPrint", "Btn", SelectPanel, ListPrintBtn, ListPrintUpBtn, ListPrintActBtn, ListPrintDownBtn);
    MakeButtonFamily("SelectReceive", "Btn", SelectPanel,
                     SelectReceiveBtn, SelectReceiveUpBtn, SelectReceiveActBtn, SelectReceiveDownBtn);
    MakeButtonFamily("Color", "Btn", SimPanel, ColorBtn, ColorUpBtn, ColorActBtn, ColorDownBtn);
    MakeButtonFamily("Texture", "Btn", SimPanel, TextureBtn, TextureUpBtn, TextureActBtn, TextureDownBtn);
    MakeButtonFamily("IvraGround", "Btn", SimPanel,
                     IvraGroundBtn, IvraGroundUpBtn, IvraGroundActBtn, IvraGroundDownBtn);
    MakeButtonFamily("IvraGlazing", "Btn", SimPanel,
                     IvraGlazingBtn, IvraGlazingUpBtn, IvraGlazingActBtn, IvraGlazingDownBtn);
    MakeButtonFamily("VuxtPanelTexture", "Btn", SimPanel,
                     VuxtPanelTextureBtn, VuxtPanelTextureUpBtn, VuxtPanelTextureActBtn, VuxtPanelTextureDownBtn);
    MakeButtonFamily("Edit", "Btn", SimPanel, EditBtn, EditUpBtn, EditActBtn, EditDownBtn);
    MakeButtonFamily("TextureWeb", "Btn", SimPanel,
                     TextureWebBtn, TextureWebUpBtn, TextureWebActBtn, TextureWebDownBtn);
    MakeButtonFamily("SimImageCopy", "Btn", SimPanel,
                     SimImageCopyBtn, SimImageCopyUpBtn, SimImageCopyActBtn, SimImageCopyDownBtn);
    MakeButtonFamily("SimImageClear", "Btn", SimPanel,
                     SimImageClearBtn, SimImageClearUpBtn, SimImageClearActBtn, SimImageClearDownBtn);
    MakeButtonFamily("PatternRegist", "Btn", SimPanel,
                     PatternRegistBtn, PatternRegistUpBtn, PatternRegistActBtn, PatternRegistDownBtn);
    MakeButtonFamily("EstimateView", "Btn", SimPanel,
                     EstimateViewBtn, EstimateViewUpBtn, EstimateViewActBtn, EstimateViewDownBtn);
    MakeButtonFamily("FullScreen", "Btn", SimPanel,
                     FullScreenBtn, FullScreenUpBtn, FullScreenActBtn, FullScreenDownBtn);
    MakeButtonFamily("SimSave", "Btn", SimPanel, SimSaveBtn, SimSaveUpBtn, SimSaveActBtn, SimSaveDownBtn);
    MakeButtonFamily("SimImagePrint", "Btn", SimPanel,
                     SimImagePrintBtn, SimImagePrintUpBtn, SimImagePrintActBtn, SimImagePrintDownBtn);
    MakeButtonFamily("SimReturn", "Btn", SimPanel, SimReturnBtn, SimReturnUpBtn, SimReturnActBtn, SimReturnDownBtn);
    // Print screen families use "Image" as their kind, because their members end in Image instead
    // of Btn.
    MakeButtonFamily("PrintReturn", "Image", PrintPanel,
                     PrintReturnImage, PrintReturnUpImage, PrintReturnActImage, PrintReturnDownImage);
    MakeButtonFamily("PrintOut", "Image", PrintPanel,
                     PrintOutImage, PrintOutUpImage, PrintOutActImage, PrintOutDownImage);
    MakeButtonFamily("PrintLayoutForm", "Image", PrintPanel,
                     PrintLayoutFormImage, PrintLayoutFormUpImage, PrintLayoutFormActImage, PrintLayoutFormDownImage);
    MakeButtonFamily("PrintLayout1", "Image", PrintPanel,
                     PrintLayout1Image, PrintLayout1UpImage, PrintLayout1ActImage, PrintLayout1DownImage);
    MakeButtonFamily("PrintLayout2", "Image", PrintPanel,
                     PrintLayout2Image, PrintLayout2UpImage, PrintLayout2ActImage, PrintLayout2DownImage);
    MakeButtonFamily("PrintLayout3", "Image", PrintPanel,
                     PrintLayout3Image, PrintLayout3UpImage, PrintLayout3ActImage, PrintLayout3DownImage);
    MakeButtonFamily("PrintLayout4", "Image", PrintPanel,
                     PrintLayout4Image, PrintLayout4UpImage, PrintLayout4ActImage, PrintLayout4DownImage);
    MakeButtonFamily("PrintLayout5", "Image", PrintPanel,
                     PrintLayout5Image, PrintLayout5UpImage, PrintLayout5ActImage, PrintLayout5DownImage);
    MakeButtonFamily("PrintLayout6", "Image", PrintPanel,
                     PrintLayout6Image, PrintLayout6UpImage, PrintLayout6ActImage, PrintLayout6DownImage);
    MakeButtonFamily("PrintLayout7", "Image", PrintPanel,
                     PrintLayout7Image, PrintLayout7UpImage, PrintLayout7ActImage, PrintLayout7DownImage);
    MakeButtonFamily("PrintLayout8", "Image", PrintPanel,
                     PrintLayout8Image, PrintLayout8UpImage, PrintLayout8ActImage, PrintLayout8DownImage);
    MakeButtonFamily("PrintLayout9", "Image", PrintPanel,
                     PrintLayout9Image, PrintLayout9UpImage, PrintLayout9ActImage, PrintLayout9DownImage);
    MakeButtonFamily("PrintLayout10", "Image", PrintPanel,
                     PrintLayout10Image, PrintLayout10UpImage, PrintLayout10ActImage, PrintLayout10DownImage);
    // Names count from 1 while the arrays count from 0: i = 0 makes SimPtn1UpBtn and i = 8 makes
    // SimPtn9UpBtn. Only the state pictures are made here; the SimPtnBtn members stay null during
    // construction.
    for (int i = 0; i < 9; ++i) {
        const QByteArray base = "SimPtn" + QByteArray::number(i + 1);
        SimPtnUpBtn[i] = MakeImage((base + "UpBtn").constData(), SimPanel, false);
        SimPtnActBtn[i] = MakeImage((base + "ActBtn").constData(), SimPanel, false);
        SimPtnDownBtn[i] = MakeImage((base + "DownBtn").constData(), SimPanel, false);
        // SimPtnYelBtn has eight entries, one fewer than the other arrays, so the ninth pattern
        // gets none. Without the test, i = 8 would write past its end.
        if (i < 8) SimPtnYelBtn[i] = MakeImage((base + "YelBtn").constData(), SimPanel, false);
    }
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

    // Parents come before children throughout. MakePanel receives the pointer's current value, so
    // a panel created ahead of its parent would be given null and not be placed inside it.
    MainPanel = MakePanel(this);
    SelectPanel = MakePanel(this);
    SelectTypePanel = MakePanel(SelectPanel);
    SelectTypeScrollBar = new TScrollBar(SelectPanel, sbVertical);
    SelectBasePanel = MakePanel(SelectPanel);
    // The six cells are separate members, not arrays. These tables of member addresses let one
    // loop assign them, and entry i of each table must belong to the same cell.
    TPanel** outs[] = {&SelectPanelOut0, &SelectPanelOut1, &SelectPanelOut2,
                       &SelectPanelOut3, &SelectPanelOut4, &SelectPanelOut5};
    TPanel** cells[] = {&SelectPanel0, &SelectPanel1, &SelectPanel2, &SelectPanel3, &SelectPanel4, &SelectPanel5};
    TImage** cellImages[] = {&SelectImage0, &SelectImage1, &SelectImage2,
                             &SelectImage3, &SelectImage4, &SelectImage5};
    TLabel** cellLabels[] = {&SelectLabel0, &SelectLabel1, &SelectLabel2,
                             &SelectLabel3, &SelectLabel4, &SelectLabel5};
    // For i = 2 this puts SelectPanelOut2 on SelectBasePanel, SelectPanel2 inside that, and
    // SelectImage2 and SelectLabel2 inside SelectPanel2. Each step uses the pointer stored by the
    // one before, so the order cannot change.
    for (int i = 0; i < 6; ++i) {
        *outs[i] = MakePanel(SelectBasePanel);
        *cells[i] = MakePanel(*outs[i]);
        // Cell names count from 0, matching the members, unlike the pattern names that start at 1.
        const QByteArray name = "SelectImage" + QByteArray::number(i);
        *cellImages[i] = MakeImage(name.constData(), *cells[i], true);
        *cellLabels[i] = new TLabel(*cells[i]);
    }
    SelectWebPanel = MakePanel(SelectPanel);
    // Hiding the panel is enough to keep the controls created on it below out of sight until it is
    // shown.
    SelectWebPanel->Hide();
    OpeCodeLabel = new TLabel(SelectWebPanel);
    OpeCodeEdit = new TEdit(SelectWebPanel);
    CdLabel = new TLabel(SelectWebPanel);
    // A list box in spite of its name, so code using it must work with the TListBox interface.
    CdDriveComboBox = new TListBox(SelectWebPanel);
    DirectoryListBox = new TListBox(SelectWebPanel);
    // Hidden on its own account, so that showing SelectWebPanel does not bring it up as well.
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
    // Also covers ImagePanel, Bevel and FrmPanel, which are its children, and FrmImage, which is
    // later made as shown on FrmPanel.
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

    // Has to come after the last panel, since it uses them as parents, and before the Hide calls
    // below, since the button pointers are null until it has run.
    MakePictureControls();
    // Modes 2 to 4 have no visible button in this program.
    IvraGroundBtn->Hide();
    IvraGlazingBtn->Hide();
    VuxtPanelTextureBtn->Hide();
    // MakeButtonFamily shows the face of every family, so buttons that must start out of sight are
    // hidden again afterwards.
    ListPrintBtn->Hide();
    SelectReceiveBtn->Hide();

    // The three screens start hidden under the start picture.
    SelectPanel->Hide();
    SimPanel->Hide();
    PrintPanel->Hide();
    // MainPanel was the first child created, and Qt stacks later siblings above earlier ones.
    // Raising it brings it to the front of everything made so far.
    MainPanel->raise();

    OpenPtlDialog = new TOpenDialog(this);
    SavePtlDialog = new TSaveDialog(this);

    Timer = new TTimer(this);
    Timer->SetInterval(50);
    // Runs from the end of the start-up on (FormCreate enables it).
    Timer->SetEnabled(false);
    // The callback holds a plain pointer to this form, so it must not fire once the form is being
    // destroyed; the destructor disables the timer first for that reason.
    Timer->OnTimer = std::bind_front(&TMf::TimerTimer, this);

    // Unlike the start-up values left to FormCreate, these two texts are set here. Both end in a
    // slash.
    WebSimReceptPath = QStringLiteral("/tolvexj/userid/");
    WebTexturePath = QStringLiteral("/tolvexj/texture/");
}

// Frees no memory blocks: the shut-down has released them before. The
// controls go with the form, as Qt children.
TMf::~TMf()
{
    // Done before anything is deleted, so that no tick runs TimerTimer on a form that is partly
    // torn down.
    if (Timer) Timer->SetEnabled(false);
    delete OpenPtlDialog;
    delete SavePtlDialog;
    // Deleting a null pointer does nothing, so no test is needed when there is no log file object.
    delete fpLogFile;
}

// Runs the close in two stages: FormCloseQuery may refuse it, and FormClose runs only after
// consent. The base class handler is not called; QDialog's own would call reject(), which in this
// class calls close() again.
void TMf::closeEvent(QCloseEvent* event)
{
    // Passed by reference. It starts as true, so the window closes unless FormCloseQuery sets it
    // to false.
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        // Ignoring the event keeps the window open, and the return skips FormClose, so a refused
        // close has none of its effects.
        event->ignore();
        return;
    }
    // Only there to satisfy FormClose's reference parameter. Its value is not read afterwards, so
    // FormClose cannot call off the close through it.
    int action = 0;
    FormClose(this, action);
    event->accept();
}

// Escape on the main window goes through the close question like the title
// bar's close, instead of silently hiding the window.
void TMf::reject()
{
    // Qt's close() delivers a close event to closeEvent, so if FormCloseQuery refuses, the window
    // stays as it was.
    close();
}

// Passes the text on to the shared converter and returns the result. The parameter is taken by
// value, so the caller's string is not changed.
UnicodeString TMf::ZenToHan(UnicodeString usText)
{
    return ZenToHanText(usText);
}
