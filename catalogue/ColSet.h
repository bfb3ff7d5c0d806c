#pragma once
// The colour palette editor (TColSetForm, "カラー編集"): the three groups of
// the palette as three tabs over one grid of 210 pages of nine cells, a
// colour-mixing area (RGB, YMC, HSV sliders), group renaming and the export
// of the palette as textures.
//
// The editor works on a copy of the main form's palette, group names and
// current group taken at every show; only OK copies it back. The export
// writes from the copy without ending the dialog. The caller writes the
// palette file after an OK.

#include "catalogue/PaletteState.h"
#include "platform/Ui.h"

class QWidget;
class QShowEvent;
class QHideEvent;

class TColSetForm : public TForm {
public:
    // The editor's record of one page, laid out as the main form's.
    using SELCOL = TMfPaletteState::SELCOL;

    explicit TColSetForm(QWidget* Owner = nullptr);
    ~TColSetForm() override;

    // --- the dialog, the grid and the cells (catalogue/ColSet.cpp) ---
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender);
    void PageControlChange(TObject* Sender);
    void ColorImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ColorSetBtnClick(TObject* Sender);
    void BlankBtnClick(TObject* Sender);
    void NameEditChange(TObject* Sender);
    void NameEditKeyPress(TObject* Sender, QChar& Key);
    void OKBtnClick(TObject* Sender);
    void DisplayColorBtn(int iX, int iY, TColor tColor);
    void DisplaySelectBtn(int iX, int iY, TColor tColor);

    // --- colour models and sliders (catalogue/ColSetSliders.cpp) ---
    void RgbToYmc(int iR, int iG, int iB, int& iY, int& iM, int& iC);
    void YmcToRgb(int iY, int iM, int iC, int& iR, int& iG, int& iB);
    void RgbToHsv(int iR, int iG, int iB, int& iH, int& iS, int& iV);
    void HsvToRgb(int iH, int iS, int iV, int& iR, int& iG, int& iB);
    void ColorSliderDisplay();
    void ColorSliderPosition(bool bEditFlag);
    void ColorSliderR(int X);
    void ColorSliderG(int X);
    void ColorSliderB(int X);
    void ColorChangeImageShow();
    void ColorModeBtnClick(TObject* Sender);
    void ColorChangeImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void PenOparateImageMouseDown(int row, int X);
    void PenOparateImageMouseMove(int row, int X);
    void PenOparateImageMouseUp(int row);
    void EditColChange(TObject* Sender);
    void EditColKeyPress(TObject* Sender, QChar& Key);

    // --- group names (catalogue/ColGroupName.cpp) and export (catalogue/PaletteExport.cpp) ---
    void GroupNameBtnClick(TObject* Sender);
    // Renames the active group and, with bSwap, exchanges it (name and
    // pages) with the group the dialog's choice iChangeGroup names.
    void ApplyGroupRename(const QString& usName, bool bSwap, int iChangeGroup);
    void DataOutputBtnClick(TObject* Sender);

    // Geometry of the cell grid.
    static constexpr int kGridWidth = 466;
    static constexpr int kGridHeight = 4624;
    static constexpr TColor kGridBackground = 0x800080;
    static constexpr TColor kEmptyCell = 0x808080;
    static int CellLeft(int cell) { return 64 + 44 * cell; }
    static int RowTop(int row) { return 4 + 22 * row; }
    // The cell under a point of the grid; false between cells and on labels.
    static bool HitCell(int X, int Y, int& row, int& cell);

    TPageControl* PageControl = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TScrollBox* ScrollBox = nullptr;
    TButton* DataOutputBtn = nullptr;
    TButton* GroupNameBtn = nullptr;
    TLabel* NameLabel = nullptr;
    TLabel* MarkLabel = nullptr;
    TLabel* InfoLabel = nullptr;
    TEdit* NameEdit = nullptr;
    TEdit* MarkEdit = nullptr;
    TEdit* InfoEdit = nullptr;
    TButton* ColorSetBtn = nullptr;
    TButton* BlankBtn = nullptr;
    TEdit* DummyEdit = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;

    TImage* PenColorShape = nullptr;
    TImage* BackColorShape = nullptr;
    TImage* ColorChangeImage = nullptr;
    TPanel* ColorSliderPanel = nullptr;
    TLabel* PenLabel[3] = {};
    TImage* PenShape[3] = {};
    TImage* PenImage[3] = {};
    TImage* PenBar[3] = {};
    TImage* PenOparateImage[3] = {};
    TEdit* EditCol[3] = {};
    TPanel* Panel1 = nullptr;
    TRadioButton* ColorMode0Btn = nullptr;
    TRadioButton* ColorMode1Btn = nullptr;
    TRadioButton* ColorMode2Btn = nullptr;

    bool PosR = false, PosG = false, PosB = false;
    int ColorSliderMode = 0;
    UnicodeString TextColor;
    int ColorR = 0, ColorG = 0, ColorB = 0;
    int ColorY = 0, ColorM = 0, ColorC = 0, ColorH = 0, ColorS = 0, ColorV = 0;
    int ColorBackR = 0, ColorBackG = 0, ColorBackB = 0;
    UnicodeString ColorSetName, ColorSetMark, ColorSetInfo;
    bool ColorInputFlag = false;
    int OperGroup = 0;
    int OperPage[kPaletteGroups] = {};
    int OperNumber[kPaletteGroups] = {-1, -1, -1};
    char16_t GroupName[kPaletteGroups][30] = {};
    SELCOL SelCol[kPaletteGroups][kPalettePages];
    TImage* ColorImage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TTabSheet* Sheet(int group) const;
    void LoadCell(int group);
    void SetCellControlsShown(bool shown);
    void DrawRow(int row);
    void PaintShape(TImage* shape, TColor color);
    void SetSliderRow(int row, int v);
    bool* DragFlag(int row);
    void PreferRegister(bool registerIsDefault);
};

extern TColSetForm* ColSetForm;

// Shows the palette editor modally over owner and returns its modal result;
// mrCancel leaves the palette as it was.
int RunColSetForm(QWidget* owner);
