#pragma once
// TMf: the main form, hub of the program's state.
//
// Each subsystem declares the members it owns in a plain struct in its own
// folder; TMf composes them, so code keeps writing Mf->BImage and a reader
// finds the owner of BImage in model/ImageState.h. The TMf methods of a
// subsystem are defined in that subsystem's folder (named beside each group
// below). There is one TMf per run, created on the heap and reached through Mf.
//
// The constructor builds the window's controls (the form's design); the
// start-up sequence FormCreate (mainwindow/MainStartup.cpp) runs right after
// it, once Mf points at the new form, and FormDestroy (mainwindow/MainLog.cpp)
// runs the shut-down before the form is deleted.

#include "albums/AlbumState.h"
#include "catalogue/FolderTreeState.h"
#include "catalogue/PaletteState.h"
#include "catalogue/SearchState.h"
#include "catalogue/StripState.h"
#include "estimate/ButtonFaces.h"
#include "printsheets/PrintState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/SettingsState.h"
#include "mainwindow/SimScreenState.h"
#include "mainwindow/SimulationState.h"
#include "model/ModelHost.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"
#include "platform/Strings.h"
#include "platform/Ui.h"
#include "platform/WinTypes.h"
#include "printsheets/PrintSheetState.h"
#include "web/WebState.h"

#include <QHash>

#include <functional>
#include <vector>

class QCloseEvent;
struct StripGeometry;
struct TStartupArgs;
struct WornMaterial;

class TMf : public TForm,
            public TMfMainState,
            public TMfSettingsState,
            public TModelHost,
            public TMfSimulationState,
            public TMfPaletteState,
            public TMfStripState,
            public TMfSimScreenState,
            public TMfFolderTreeState,
            public TMfSearchState,
            public TMfAlbumState,
            public TMfPrintState,
            public TMfPrintSheetState,
            public TMfWebState {
public:
    // Builds the controls of the main window; the start-up values are set by
    // FormCreate, not here.
    explicit TMf(QWidget* owner = nullptr);
    ~TMf() override;
    TMf(const TMf&) = delete;
    TMf& operator=(const TMf&) = delete;

    // --- the image model (model/ModelHost.h): its state and operations are
    // inherited; these answer what it asks of the main window
    // (mainwindow/ModelHostLink.cpp) ---
    int Language() const override;
    bool AreaMeanMode() const override;
    UnicodeString ScenePath() const override;
    int PartTypePageCount(int iType) const override;
    int PartTypePage(int iType, int c) const override;
    TModelOutline Outline() override;
    TImage* ViewImage() const override;
    double DesignRatio() const override;
    bool SmoothDisplay() const override;
    void SetViewOrigin(int iLeft, int iTop) override;
    TMaterialHint MaterialHint() const override;
    UnicodeString GroundPanelFolder() const override;
    void RedrawPattern() override;
    UnicodeString ProgramFolder() const override;
    UnicodeString TextureFolder(const UnicodeString& folderPart) const override;
    void ShowModelError(const UnicodeString& text) override;
    void ModelLog(const UnicodeString& text) override;
    UnicodeString DialogCaption() const override;
    TForm* DialogOwner() override;
    bool ReadVariantCompanion(const char16_t* textureName) override;
    void RestoreSceneCompanion(bool variantRead) override;
    // Fits the 1920 x 1017 design picture into a control of width x height
    // (DisplayRatio, DisplayLeft, DisplayTop).
    void SetDesignLayout(int iControlWidth, int iControlHeight);

    // ===== colour and texture strip, texture lists (catalogue/) =====
    // --- strip (catalogue/ColorTextureStrip.cpp) ---
    void DisplayColTexImage(bool bPageSetFlag);
    void SetNowColTexMode();
    void DisplayColorPage(int iPosition, int iPage, TBitmap* Bitmap);
    bool DisplayTexturePage(UnicodeString usFileName, int iWidth, int iHeight, TBitmap* Bitmap, bool bViewWrite);
    void ColScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void TexScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // The texture list entry that strip slot iSlot shows (a file name in
    // TextureFullPath, a full path in search mode); false for an empty slot.
    bool GetStripTextureEntry(int iSlot, UnicodeString& usEntry) const;
    // --- texture lists and folders (catalogue/TextureLists.cpp) ---
    void GetTextureFile(UnicodeString usTexturePath);
    void DisplayTextureTree();
    // --- texture folder tree (catalogue/FolderTree.cpp) ---
    void DisplayTreeFolder(int iSelect);
    void GetFolderName(int iMode, UnicodeString& usFolder, int iGeneration);
    void GetSubFolderName(UnicodeString& usFolder, int iParent);
    UnicodeString GetFolderWidth(UnicodeString usFolder, int& iWidth);
    void FolderImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TreeScrollImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TreeScrollImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TreeScrollImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ChangeTreeScroll(int Y);
    // --- colour and texture search (catalogue/TextureSearch.cpp) ---
    void SimSearchColorImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimSearchTextureImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimSearchGoImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GetTexureFolderName(UnicodeString usFolder);
    void SearchColExpress(UnicodeString name, UnicodeString mark, UnicodeString info);
    void SearchTexExpress(UnicodeString maker, UnicodeString name, UnicodeString mark, UnicodeString info);
    // Binds the tree, its scroll bar and the search bar to their handlers.
    void AttachTreeAndSearchEvents();

    // ===== main window (mainwindow/) =====
    // --- start-up (mainwindow/MainStartup.cpp) ---
    void FormCreate(TObject* Sender);
    // Loads the pictures of <program folder>/assets/ into the picture
    // holders and sizes every picture control to its design size.
    void LoadMainPictures();
    // One picture of the assets folder by its manifest name (null when it
    // is missing), for the dialogs that hold pictures of their own.
    QImage AssetPicture(const QString& name);
    // False, after telling the user, when the house renderer's work area
    // could not be made at start-up; a house-mode scene is then not opened.
    bool CheckHouseAreaReady();

    // --- layout (mainwindow/MainLayout.cpp) ---
    // Places and sizes every control of the main window from its design
    // coordinates and paints the start picture and the backgrounds.
    void PlaceMainWindowControls();

    // --- log and shut-down (mainwindow/MainLog.cpp) ---
    void DebugStart();
    void DebugString(const char16_t* text);
    void DebugString(const UnicodeString& text);
    void DebugStop();
    bool QueryMemoryImage(UnicodeString usLabel);
    void ExecuteTask(UnicodeString usPath);
    void FormClose(TObject* Sender, int& Action);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormDestroy(TObject* Sender);

    // --- painted image buttons (mainwindow/ImageButtons.cpp) ---
    void SetBtnColor(TImage* Image, int iBtn);
    void SetSelectBtnName(TImage* Image, TPoint ptSize, UnicodeString usName, TColor tColor, bool bAutoSize);
    void SetSimExtBtn(TImage* Image, UnicodeString usName, bool bDownFlag, bool bEnabled);
    void TImageStretchCopy(TImage* imDes, TImage* imSrc);
    void TImageResize(TImage* imDes, int iWidth, int iHeight);
    void ShadowTextOut(TImage* Image, int X, int Y, int iFontSize, UnicodeString usFirstName);
    // The press and release of a picture button: a left press clears
    // TimerFlag and shows the held-down picture; the release runs the
    // command only while the flag is clear, then shows the normal picture
    // and sets the flag again. True when the command ran.
    void PictureButtonDown(TImage* button, TImage* downHolder, TShiftState Shift);
    bool PictureButtonUp(TImage* button, TImage* upHolder, const std::function<void()>& command);

    // --- timer and marked-part outline (mainwindow/MainTimer.cpp) ---
    void TimerTimer(TObject* Sender);
    // Drops the command line's scene that could not be opened and shows the
    // selection screen instead.
    void LeaveDirectScene();
    void SignalDisplay();
    void SignalRestore();

    // --- registry settings (mainwindow/MainRegistry.cpp) ---
    void SetRegistryTolvexJExePath();
    UnicodeString CheckSimImageFolder(int iKind);
    bool CheckMeshApproMode();
    bool CheckSimDefaultThumbnail();
    bool CheckTexSortMode();
    bool CheckWebUploadAutoMode();
    bool CheckWebUploadSortMode();
    int CheckTextureTreeCharMode();
    bool CheckInternetProxy(bool& bMode, UnicodeString& usHttpAdr, UnicodeString& usHttpPort, UnicodeString& usFtpAdr,
                            UnicodeString& usFtpPort, UnicodeString& usUser, UnicodeString& usPass);
    bool CheckSmtpMessage(UnicodeString& usHost, UnicodeString& usAddress, UnicodeString& usUser,
                          UnicodeString& usPass);
    bool CheckEstimateViewerMode();

    // --- full-width and half-width text (mainwindow/Main.cpp, over common/ZenHan.h) ---
    UnicodeString ZenToHan(UnicodeString usText);

    // --- services of screens built with their own subsystems, each defined in
    // its owner's folder: selection screen (albums/), data-version check
    // (web/), print screen (estimate/), folder tree rows (catalogue/) ---
    void DisplaySelectImage();
    void DisplayMainImage();
    void ShowFontImage(int iRow, int iFolder, int iMode);
    void SelectBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // ===== selection screen and album (albums/) =====
    // --- screen, slots and paging (albums/SelectScreen.cpp) ---
    // Binds the selection screen's controls to their handlers (start-up).
    void AttachSelectScreenEvents();
    void SetSelectThumbnailClear();
    void SetSelectBackNextImage();
    // The page top of the album mode shown (null when the mode has none)
    // and its page size (6, or 4 for the received-image album).
    int* AlbumPageTop();
    int AlbumPageSize() const;
    void SelectImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectImageDblClick(TObject* Sender);
    void SelectBackBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectBackBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectNextBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectNextBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // --- folder column (albums/SelectColumn.cpp) ---
    void SetTopFolder();
    void DisplaySelectTypePanel();
    void ChangeSelectTypeScroll(int Y);
    // Paints folder button i in a SetBtnColor state with its caption (the
    // chosen colour in state BTN_DOWN, white otherwise).
    void PaintSelectBtn(int i, int iBtn);
    void SelectTypeScrollImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectTypeScrollImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SelectTypeScrollImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectTypeScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // --- album (albums/Album.cpp) ---
    void DisplayAlbum();
    bool SetAlbumImage(UnicodeString usFileName, TImage* Image, int iWidth, int iHeight);
    bool CheckAlbumImage(UnicodeString usFileName);
    // --- tool buttons (albums/SelectTools.cpp) ---
    void SelectReturnBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectReturnBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void WebUploadBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void WebUploadBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SettingBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SettingBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void StockroomBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void StockroomBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Keeps at most the first 8 characters of code in WebUserID (all 11
    // cleared first) and writes it to "UserAuther.ini"; a failed write is
    // told to the user.
    void StoreWebUserCode(const QString& code);
    // --- received-image album (albums/ReceivedAlbum.cpp) ---
    void DisplayAlbumWebFtp();
    void DisplayAlbumWebHttp();
    bool QueryOperationWebFtp(const char16_t* wcWebUserID);
    // --- received-image login panel and saved-image deletion (albums/WebLogin.cpp) ---
    // Binds the login panel's and the delete button's handlers (start-up).
    void AttachWebLoginEvents();
    // Shows the login panel at the selection screen's top left corner with
    // the focus in the code field, and lists the drives.
    void ShowWebLoginPanel();
    // Lists the mounted removable volumes in the drive chooser.
    void ListCdDrives();
    void OpeCodeEditKeyPress(TObject* Sender, QChar& Key);
    void OpeLoginImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OpeLoginImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CdDriveComboBoxClick(TObject* Sender);
    void CdDisplayImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CdDisplayImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FileDeleteBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FileDeleteBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // --- a received scene fetched into a scene folder (albums/ReceivedScene.cpp) ---
    void ReceiveWebScene();

    // ===== online services (web/) =====
    // --- Internet transfers (web/Transfers.cpp) ---
    // Local paths of downloads lie below the program folder; addresses come
    // from the service settings (platform/ServiceSettings.h).
    bool HttpRequestFile(const UnicodeString& usUrl, const UnicodeString& usPath);
    bool HttpRequestData(const UnicodeString& usUrl, char16_t* wBuffer, unsigned long ulCapacity);
    bool FtpConnect();
    void FtpDisconnect();
    bool myFtpGetFile(const UnicodeString& usRemote, const UnicodeString& usLocal);
    void InternetTimeOut(net::NetHandle& hHandle, unsigned long ulMilliseconds);
    // --- version check, update hand-over, local package (web/VersionCheck.cpp) ---
    // DisplayMainImage (above) is the check. The value buffers hold 10 units.
    bool HttpDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate);
    bool HddDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate);
    bool ConvertDataStructureXml(const char16_t* wcBuffer, char16_t* cVersion, char16_t* cLastVersion,
                                 char16_t* cUpdate);
    bool QueryUnzip32();
    bool ExecuteUnzip32();
    // Press handler of MainImage, SimBackImage and SelectBackImage.
    void MainImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void AttachBackgroundPress();
    // Starts the program folder's update program with the hand-over
    // arguments; false, after telling the user when it exists but would not
    // start, when it was not started.
    bool StartUpdateProgram(bool bNewerData);

    // ===== simulation screen (mainwindow/Sim*.cpp) =====
    // --- opening a scene (mainwindow/SimOpen.cpp) ---
    void DisplaySimImage();
    // Says once which textures the open scene's patterns name and do not find.
    void ReportMissingPatternTextures();
    void DisplaySimImagePanel();
    // Deletes the part-type and pattern buttons made for the open scene.
    void FreeSimScreenControls();
    // --- part-type column and pattern bar (mainwindow/SimPartTypes.cpp) ---
    void DisplaySimTypePanel();
    void ChangeSimTypeScroll(int Y);
    void SimTypeBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimTypeBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimTypeTexImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimPtnBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimPtnBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GetColorPageMax();
    void SetComandBtn();
    // --- patterns and their rendering (mainwindow/SimPatterns.cpp) ---
    void DisplayColorPattern(int iSim, bool bMode);
    bool LoadSimPattern();
    void SetColorPattern();
    // Copies the working picture into the stored picture of the current
    // pattern (patterns 0 to 7 only).
    void StoreCurrentPatternImage();
    // --- clearing and alternate meshes (mainwindow/SimMeshSwap.cpp) ---
    void SwapMeshToMeshX(int iPage, int iPageX);
    void SetSimMatClear(int iTag);
    // --- registering patterns and saving images (mainwindow/SimSave.cpp) ---
    bool SaveSimPattern(void* hHandle);  // the handle is not used
    bool SaveSimImage();
    // --- applying a colour or texture (mainwindow/SimApply.cpp) ---
    void ColTexImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ColTexImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // --- commands (mainwindow/SimCommands.cpp) ---
    // Binds the simulation screen's controls to their handlers (once).
    void AttachSimScreenEvents();
    void SimReturnBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimReturnBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FullScreenBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FullScreenBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FullScreenPanelClick(TObject* Sender);
    void PatternRegistBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EstimateViewBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimImageCopyBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimImageClearBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimSaveBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimImagePrintBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ModeBtnMouseUp(int iMode);
    void TextureWebBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EditBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimTextureQorvBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void EstimateViewerBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The price-window button's caption: OFF while the window is shown, ON otherwise.
    void SetEstimateViewerCaption(bool viewerShown);
    // --- image view mouse and scrolling (mainwindow/SimMouse.cpp) ---
    void SimImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SimTypeScrollImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimTypeScrollImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SimTypeScrollImageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ScrollHorzScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void ScrollVertScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    void SimTypeScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // --- folder tree and search (catalogue/), print layout choice (estimate/) ---
    void SetMeshChildName(UnicodeString usFolder);
    void DisplayTreeFolderFirst(UnicodeString usFolder);
    void SimSearchStop();
    void SimSearchStopImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    bool SimScreenEventsAttached = false;

    // ===== print screen (estimate/Print*.cpp) =====
    // --- preview frame, selection rows and buttons (printsheets/PrintScreen.cpp) ---
    void ResetPrintViewShape(int iType);
    void DisplayPrintLayoutSelect();
    // Paints cell iCell of selection row iRow from the pattern bar's normal
    // or chosen picture of that pattern.
    void PaintPrintSelectCell(int iRow, int iCell, bool bChosen);
    // Binds the print screen's controls to their handlers (once).
    void AttachPrintScreenEvents();
    void PrintLayoutSelectBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintLayoutSelectBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintLayoutPaperImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintLayoutPaperImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // The layout-comment button: the text dialog of the current kind
    // (printsheets/PrintTexts.cpp).
    void PrintLayoutFormImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintLayoutFormImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintReturnImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PrintImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // --- legend table (printsheets/PrintLegend.cpp) ---
    void SetPrintInformation(int iPtn);
    // --- the page and the printer (printsheets/PrintPage.cpp) ---
    void DisplayPrintImage(int iPrintType);
    void DisplayPrintTolvexViewer(int iPrintType, TBitmap* Bitmap);
    void PrintOutTolvexViewer(int PrintWidth, int PrintHeight);
    void PrintOutImageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // ===== the sheets (sheets/), gathered and called in printsheets/SheetsPrint.cpp =====
    // --- estimate sheets of layouts 6, 7 and 8 ---
    void DisplayPrintEstimate(int iPrintType, TBitmap* Bitmap);
    void PrintOutEstimate(int PrintWidth, int PrintHeight);
    // Renders image slot k's pattern when its picture is not up to date and
    // refills the print legend for it; nothing for the scene without a pattern.
    void PrepareEstimateSlot(int k);
    // --- the customer firm's exterior plan, preview only; keeps the legend rows ---
    void DisplayPrintDunmorBuild(TBitmap* Bitmap);
    // --- the texture arrangement sheet ---
    void DisplayPrintArrange(TBitmap* Bitmap);
    void PrintOutArrange(int iPrintWidth, int iPrintHeight);
    // --- picture files on the printer canvas (sheets/PrintFiles.h) ---
    // Mode 0: the natural size into iWidth x iHeight; other modes: the
    // picture stretched to (iLeft, iTop, iWidth, iHeight) on the open print
    // job's page. False only for a missing file. PrintOutFilesR takes a name
    // in the program folder and draws the picture turned a quarter turn
    // anticlockwise (mode 0 still gives the upright size).
    bool PrintOutFiles(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight);
    bool PrintOutFilesR(int iMode, const char16_t* wcFileName, int iLeft, int iTop, int& iWidth, int& iHeight);
    // ===== the second customer firm's layout (printsheets/PrintZenoraSel.cpp):
    // its pages draw nothing =====
    void DisplayPrintZenora(int iPrintType, TBitmap* Bitmap);
    void PrintOutZenora(int PrintWidth, int PrintHeight);

    // ===== controls of the main window =====
    // Screens and their panels.
    TPanel* MainPanel = nullptr;
    TPanel* SelectPanel = nullptr;
    TPanel* SelectTypePanel = nullptr;
    TScrollBar* SelectTypeScrollBar = nullptr;
    TPanel* SelectBasePanel = nullptr;
    TPanel* SelectPanelOut0 = nullptr;
    TPanel* SelectPanelOut1 = nullptr;
    TPanel* SelectPanelOut2 = nullptr;
    TPanel* SelectPanelOut3 = nullptr;
    TPanel* SelectPanelOut4 = nullptr;
    TPanel* SelectPanelOut5 = nullptr;
    TPanel* SelectPanel0 = nullptr;
    TPanel* SelectPanel1 = nullptr;
    TPanel* SelectPanel2 = nullptr;
    TPanel* SelectPanel3 = nullptr;
    TPanel* SelectPanel4 = nullptr;
    TPanel* SelectPanel5 = nullptr;
    TImage* SelectImage0 = nullptr;
    TImage* SelectImage1 = nullptr;
    TImage* SelectImage2 = nullptr;
    TImage* SelectImage3 = nullptr;
    TImage* SelectImage4 = nullptr;
    TImage* SelectImage5 = nullptr;
    TLabel* SelectLabel0 = nullptr;
    TLabel* SelectLabel1 = nullptr;
    TLabel* SelectLabel2 = nullptr;
    TLabel* SelectLabel3 = nullptr;
    TLabel* SelectLabel4 = nullptr;
    TLabel* SelectLabel5 = nullptr;
    TPanel* SelectWebPanel = nullptr;
    TLabel* OpeCodeLabel = nullptr;
    TEdit* OpeCodeEdit = nullptr;
    TLabel* CdLabel = nullptr;
    TListBox* CdDriveComboBox = nullptr;
    TListBox* DirectoryListBox = nullptr;
    TPanel* FtpBarPanel = nullptr;
    TProgressBar* FtpProgressBar = nullptr;
    TPanel* SelectNewPanel = nullptr;
    TPanel* SimPanel = nullptr;
    TPanel* SimImagePanel = nullptr;
    TScrollBar* ScrollHorz = nullptr;
    TScrollBar* ScrollVert = nullptr;
    TPanel* SimTypePanel = nullptr;
    TScrollBar* SimTypeScrollBar = nullptr;
    TPanel* ColTexPanel = nullptr;
    TScrollBar* ColScrollBar = nullptr;
    TScrollBar* TexScrollBar = nullptr;
    TPanel* SimTextureTreePanel = nullptr;
    TPanel* TreePanel = nullptr;
    TPanel* SimSearchPanel = nullptr;
    TEdit* SimSearchEdit = nullptr;
    TPanel* TextureAttrPanel = nullptr;
    TPanel* ImagePanel = nullptr;
    TPanel* Bevel = nullptr;
    TPanel* FrmPanel = nullptr;
    TPanel* PrintPanel = nullptr;
    TPanel* FullScreenPanel = nullptr;
    TListBox* ListBox = nullptr;
    TListBox* ListBox2 = nullptr;
    TListBox* ListBoxMat = nullptr;
    TTimer* Timer = nullptr;
    // The shared open and save dialogs of the main form.
    TOpenDialog* OpenPtlDialog = nullptr;
    TSaveDialog* SavePtlDialog = nullptr;

    // Picture buttons of the main window: the button <name>Btn and its
    // three holders <name>UpBtn (normal), <name>ActBtn (pointer over it) and
    // <name>DownBtn (held down).
    TImage* SelectBackBtn = nullptr;
    TImage* SelectBackUpBtn = nullptr;
    TImage* SelectBackActBtn = nullptr;
    TImage* SelectBackDownBtn = nullptr;
    TImage* SelectNextBtn = nullptr;
    TImage* SelectNextUpBtn = nullptr;
    TImage* SelectNextActBtn = nullptr;
    TImage* SelectNextDownBtn = nullptr;
    TImage* SelectReturnBtn = nullptr;
    TImage* SelectReturnUpBtn = nullptr;
    TImage* SelectReturnActBtn = nullptr;
    TImage* SelectReturnDownBtn = nullptr;
    TImage* FileDeleteBtn = nullptr;
    TImage* FileDeleteUpBtn = nullptr;
    TImage* FileDeleteActBtn = nullptr;
    TImage* FileDeleteDownBtn = nullptr;
    TImage* ListPrintBtn = nullptr;
    TImage* ListPrintUpBtn = nullptr;
    TImage* ListPrintActBtn = nullptr;
    TImage* ListPrintDownBtn = nullptr;
    TImage* SelectReceiveBtn = nullptr;
    TImage* SelectReceiveUpBtn = nullptr;
    TImage* SelectReceiveActBtn = nullptr;
    TImage* SelectReceiveDownBtn = nullptr;
    TImage* ColorBtn = nullptr;
    TImage* ColorUpBtn = nullptr;
    TImage* ColorActBtn = nullptr;
    TImage* ColorDownBtn = nullptr;
    TImage* TextureBtn = nullptr;
    TImage* TextureUpBtn = nullptr;
    TImage* TextureActBtn = nullptr;
    TImage* TextureDownBtn = nullptr;
    TImage* IvraGroundBtn = nullptr;
    TImage* IvraGroundUpBtn = nullptr;
    TImage* IvraGroundActBtn = nullptr;
    TImage* IvraGroundDownBtn = nullptr;
    TImage* IvraGlazingBtn = nullptr;
    TImage* IvraGlazingUpBtn = nullptr;
    TImage* IvraGlazingActBtn = nullptr;
    TImage* IvraGlazingDownBtn = nullptr;
    TImage* VuxtPanelTextureBtn = nullptr;
    TImage* VuxtPanelTextureUpBtn = nullptr;
    TImage* VuxtPanelTextureActBtn = nullptr;
    TImage* VuxtPanelTextureDownBtn = nullptr;
    TImage* EditBtn = nullptr;
    TImage* EditUpBtn = nullptr;
    TImage* EditActBtn = nullptr;
    TImage* EditDownBtn = nullptr;
    TImage* TextureWebBtn = nullptr;
    TImage* TextureWebUpBtn = nullptr;
    TImage* TextureWebActBtn = nullptr;
    TImage* TextureWebDownBtn = nullptr;
    TImage* SimImageCopyBtn = nullptr;
    TImage* SimImageCopyUpBtn = nullptr;
    TImage* SimImageCopyActBtn = nullptr;
    TImage* SimImageCopyDownBtn = nullptr;
    TImage* SimImageClearBtn = nullptr;
    TImage* SimImageClearUpBtn = nullptr;
    TImage* SimImageClearActBtn = nullptr;
    TImage* SimImageClearDownBtn = nullptr;
    TImage* PatternRegistBtn = nullptr;
    TImage* PatternRegistUpBtn = nullptr;
    TImage* PatternRegistActBtn = nullptr;
    TImage* PatternRegistDownBtn = nullptr;
    TImage* EstimateViewBtn = nullptr;
    TImage* EstimateViewUpBtn = nullptr;
    TImage* EstimateViewActBtn = nullptr;
    TImage* EstimateViewDownBtn = nullptr;
    TImage* FullScreenBtn = nullptr;
    TImage* FullScreenUpBtn = nullptr;
    TImage* FullScreenActBtn = nullptr;
    TImage* FullScreenDownBtn = nullptr;
    TImage* SimSaveBtn = nullptr;
    TImage* SimSaveUpBtn = nullptr;
    TImage* SimSaveActBtn = nullptr;
    TImage* SimSaveDownBtn = nullptr;
    TImage* SimImagePrintBtn = nullptr;
    TImage* SimImagePrintUpBtn = nullptr;
    TImage* SimImagePrintActBtn = nullptr;
    TImage* SimImagePrintDownBtn = nullptr;
    TImage* SimReturnBtn = nullptr;
    TImage* SimReturnUpBtn = nullptr;
    TImage* SimReturnActBtn = nullptr;
    TImage* SimReturnDownBtn = nullptr;
    // Picture buttons of the print screen: <name>Image with <name>UpImage,
    // <name>ActImage and <name>DownImage.
    TImage* PrintReturnImage = nullptr;
    TImage* PrintReturnUpImage = nullptr;
    TImage* PrintReturnActImage = nullptr;
    TImage* PrintReturnDownImage = nullptr;
    TImage* PrintOutImage = nullptr;
    TImage* PrintOutUpImage = nullptr;
    TImage* PrintOutActImage = nullptr;
    TImage* PrintOutDownImage = nullptr;
    TImage* PrintLayoutFormImage = nullptr;
    TImage* PrintLayoutFormUpImage = nullptr;
    TImage* PrintLayoutFormActImage = nullptr;
    TImage* PrintLayoutFormDownImage = nullptr;
    TImage* PrintLayout1Image = nullptr;
    TImage* PrintLayout1UpImage = nullptr;
    TImage* PrintLayout1ActImage = nullptr;
    TImage* PrintLayout1DownImage = nullptr;
    TImage* PrintLayout2Image = nullptr;
    TImage* PrintLayout2UpImage = nullptr;
    TImage* PrintLayout2ActImage = nullptr;
    TImage* PrintLayout2DownImage = nullptr;
    TImage* PrintLayout3Image = nullptr;
    TImage* PrintLayout3UpImage = nullptr;
    TImage* PrintLayout3ActImage = nullptr;
    TImage* PrintLayout3DownImage = nullptr;
    TImage* PrintLayout4Image = nullptr;
    TImage* PrintLayout4UpImage = nullptr;
    TImage* PrintLayout4ActImage = nullptr;
    TImage* PrintLayout4DownImage = nullptr;
    TImage* PrintLayout5Image = nullptr;
    TImage* PrintLayout5UpImage = nullptr;
    TImage* PrintLayout5ActImage = nullptr;
    TImage* PrintLayout5DownImage = nullptr;
    TImage* PrintLayout6Image = nullptr;
    TImage* PrintLayout6UpImage = nullptr;
    TImage* PrintLayout6ActImage = nullptr;
    TImage* PrintLayout6DownImage = nullptr;
    TImage* PrintLayout7Image = nullptr;
    TImage* PrintLayout7UpImage = nullptr;
    TImage* PrintLayout7ActImage = nullptr;
    TImage* PrintLayout7DownImage = nullptr;
    TImage* PrintLayout8Image = nullptr;
    TImage* PrintLayout8UpImage = nullptr;
    TImage* PrintLayout8ActImage = nullptr;
    TImage* PrintLayout8DownImage = nullptr;
    TImage* PrintLayout9Image = nullptr;
    TImage* PrintLayout9UpImage = nullptr;
    TImage* PrintLayout9ActImage = nullptr;
    TImage* PrintLayout9DownImage = nullptr;
    TImage* PrintLayout10Image = nullptr;
    TImage* PrintLayout10UpImage = nullptr;
    TImage* PrintLayout10ActImage = nullptr;
    TImage* PrintLayout10DownImage = nullptr;
    // Single picture controls.
    TImage* InitImage = nullptr;
    TImage* SelectInitImage = nullptr;
    TImage* SimInitImage = nullptr;
    TImage* PrintInitImage = nullptr;
    TImage* ShipJImage1 = nullptr;
    TImage* ShipJImage2 = nullptr;
    TImage* ColSearchNoneImage = nullptr;
    TImage* MainImage = nullptr;
    TImage* SelectBackImage = nullptr;
    TImage* SelectTypeScrollImage = nullptr;
    TImage* ScrollTopImage = nullptr;
    TImage* ScrollBottomImage = nullptr;
    TImage* SettingBtn = nullptr;
    TImage* StockroomBtn = nullptr;
    TImage* WebUploadBtn = nullptr;
    TImage* TolvexViewerSettingUpBtn = nullptr;
    TImage* TolvexViewerSettingDownBtn = nullptr;
    TImage* SelectSelActBtn = nullptr;
    TImage* SelectSelUpBtn = nullptr;
    TImage* SelectSelUpJBtn = nullptr;
    TImage* ListPrintActJBtn = nullptr;
    TImage* ListPrintDownJBtn = nullptr;
    TImage* OpeLoginImage = nullptr;
    TImage* CdDisplayImage = nullptr;
    TImage* SelectNewImage = nullptr;
    TImage* SimBackImage = nullptr;
    TImage* SimImage = nullptr;
    TImage* SimTypeScrollImage = nullptr;
    TImage* ColTexImage = nullptr;
    TImage* FolderImage = nullptr;
    TImage* FolderTransparentImage = nullptr;
    TImage* TreeScrollImage = nullptr;
    TImage* SimTextureQorvBtn = nullptr;
    TImage* TextureTreeScrollTopImage = nullptr;
    TImage* TextureTreeScrollBottomImage = nullptr;
    TImage* SimSearchImage = nullptr;
    TImage* SimSearchColorImage = nullptr;
    TImage* SimSearchTextureImage = nullptr;
    TImage* SimSearchGoImage = nullptr;
    TImage* SimSearchStopImage = nullptr;
    TImage* FrmImage = nullptr;
    TImage* EstimateViewerBtn = nullptr;
    TImage* SimBlank2Btn = nullptr;
    TImage* ColorClickImage = nullptr;
    TImage* TextureNewImage = nullptr;
    TImage* PrintBackImage = nullptr;
    TImage* PrintImage = nullptr;
    TImage* PrintViewShape = nullptr;
    TImage* FullScreenImage = nullptr;

    // Holders of the pattern buttons: SimPtn<n>UpBtn, ActBtn, DownBtn, and
    // YelBtn for patterns 1 to 8 (index n - 1).
    TImage* SimPtnUpBtn[9] = {};
    TImage* SimPtnActBtn[9] = {};
    TImage* SimPtnDownBtn[9] = {};
    TImage* SimPtnYelBtn[8] = {};

    // Controls made in code.
    TImage* ColTexLabelImage[26] = {};
    TImage* SimTypeBtn[kMaxPartTypes] = {};
    TPanel* SimTypeTexPanel[kMaxPartTypes] = {};
    TImage* SimTypeTexImage[kMaxPartTypes] = {};
    TImage* SimPtnBtn[9] = {};

    // Every picture control by its name, for the picture loader.
    QHash<QString, TImage*> PictureControls;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    TImage* MakeImage(const char* name, QWidget* parent, bool shown);
    TPanel* MakePanel(QWidget* parent);
    // Step of the constructor: every picture control, named as its member.
    void MakePictureControls();
    // A picture button <name><kind> on parent with its hidden holders
    // <name>Up<kind>, <name>Act<kind> and <name>Down<kind>.
    void MakeButtonFamily(const char* name, const char* kind, QWidget* parent, TImage*& button, TImage*& up,
                          TImage*& act, TImage*& down);

    // Steps of FormCreate (mainwindow/MainStartup.cpp).
    void SetStartupDefaults();
    void MakeStartupControls();
    void TakeCommandLineScene(const TStartupArgs& args);
    // Steps of PlaceMainWindowControls (mainwindow/MainLayout.cpp).
    struct DesignPlacement;
    void PlaceStartPicture(const DesignPlacement& d);
    void PlaceSelectScreen(const DesignPlacement& d);
    void PlaceSimScreen(const DesignPlacement& d);
    void PlacePrintScreen(const DesignPlacement& d);
    void PaintButtonFaces(const DesignPlacement& d);
    // Steps of DisplayColTexImage (catalogue/ColorTextureStrip.cpp): the
    // texture slots or the palette pages drawn into strip, and the strip
    // scrolled to what record says the part type wears.
    void DrawTextureStrip(TBitmap& strip, const StripGeometry& g, const WornMaterial& worn, bool windowPage);
    void DrawColourStrip(TBitmap& strip, const StripGeometry& g);
    // Steps of the folder tree (catalogue/FolderTree.cpp): rows listed below
    // a row, a row's left edge and title pitch, the painted scroll bar.
    void InsertFolderRows(UnicodeString& usFolder, int iParent, bool bMarkOpen);
    int TreeRowLeft(int iRow);
    int TreeRowPitch(int iRow);
    void DrawTreeScrollBar(const std::vector<int>& shown, int iRowHeight, int iImageHeight);
    // The texture walk of a search, off the window's thread.
    void RunTextureSearchWalk(const QString& usFolder);
    void ScrollToWornMaterial(const SETDATA& record, const WornMaterial& worn);
    // Steps of DisplaySimImage (mainwindow/SimOpen.cpp). OpenSimScene is
    // false when no scene was opened.
    bool OpenSimScene();
    void MakeSimTypeButtons();
    void MakeSimPatternButtons();
    void ResetSimEstimateTexts();
    void ResetSimPrintTexts();
    bool destroyed_ = false;
};

extern TMf* Mf;
