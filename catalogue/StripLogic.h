#pragma once
// Pure rules of the colour and texture strip: material modes, what the mode
// buttons allow, the strip's geometry at the layout ratio, the in-use tests
// and the paging of the colour and texture strips. The drawing and the
// handlers (catalogue/ColorTextureStrip.cpp) only connect these to controls.

#include <QString>
#include <QStringList>

// Material modes of TMf::NowColTexMode.
enum : int {
    kModeColor = 0,        // colour palette
    kModeTexture = 1,      // textures of the current folder
    kModeGroundPanel = 2,  // ground-panel textures
    kModeGlazing = 3,      // colour palette, glazing colour
    kModePanelTexture = 4  // panel textures
};

// Modes 1, 2 and 4 show textures, modes 0 and 3 colour pages; any other
// value shows neither.
bool IsTextureLikeMode(int mode);
bool IsColorLikeMode(int mode);

// Enabled states of the five mode buttons.
struct ModeButtonStates {
    bool color = false;
    bool texture = false;
    bool ground = false;
    bool glazing = false;
    bool panel = false;
};

// What the first mesh page of a part type offers (TolvexJMatSelect,
// TolvexJIvraMatGroundSelect) and whether the current pattern's record holds
// a ground-panel texture.
struct ModeOffer {
    int matSelect = 0;    // 0 colour and texture, 1 colour only, 2 texture only
    int groundSelect = 0; // non-zero: ground panel, glazing and panel offered
    bool groundTextureSet = false;
};

// Brings mode to one the part type allows and gives the buttons' states.
// Buttons whose state the rules leave alone keep the value passed in.
int CorrectColTexMode(int mode, const ModeOffer& offer, ModeButtonStates& buttons);

// Lengths of the strip at the layout ratio; r(n) is the design length n
// scaled and truncated, as TMf::GetPositionDisplayRatio makes it.
struct StripGeometry {
    int slot = 0;        // r(152): texture slot width
    int cell = 0;        // r(26): colour cell width
    int caption = 0;     // r(70): page caption column
    int row1 = 0;        // r(30): lower edge of the first colour row
    int row2 = 0;        // r(60): lower edge of the second colour row
    int thumbWidth = 0;  // r(142)
    int thumbHeight = 0; // r(90)
    int labelHeight = 0; // r(14)
    int labelTop = 0;    // r(4)
    int panelHeight = 0; // r(132)
    int imageHeight = 0; // r(91): the strip bitmap's height
    int fontHeight = 0;  // r(12)
    int labelFont = 0;   // r(10)
    int previewSize = 0; // r(42): a part type's material picture
};
StripGeometry MakeStripGeometry(double displayRatio);

// Width of the texture strip and of the colour strip (five page columns).
int TextureStripWidth(const StripGeometry& g, int texDispMax);
int ColorColumnWidth(const StripGeometry& g);
int ColorStripWidth(const StripGeometry& g);

// The colour cell under (x, y): strip position 0..14 and cell 0..8. False
// on grid lines, captions and outside the strip.
bool ColorCellAt(const StripGeometry& g, int x, int y, int& position, int& cell);
// The texture slot under (x, y) among the first slotCount slots, or -1.
int TextureSlotAt(const StripGeometry& g, int x, int y, int slotCount);

// What the current pattern's record says a part type wears, as far as the
// strip's in-use marks need it.
struct WornMaterial {
    bool textureSet = false;       // MaterialReadFlag
    QString textureName;           // MaterialName
    bool groundTextureSet = false; // IvraGroundTexFlag
    bool panelTextureSet = false;  // VuxtPanelTextureFlag
    QString panelTextureName;      // VuxtPanelTextureName (a path)
    bool houseWindowPage = false;  // the window page of a house-mode scene
    QString houseWindowName;       // HouseWindowColorName
    bool colorSet = false;         // MaterialColorFlag
    bool glazingColorSet = false;  // IvraGlazingColFlag
    int colorPage = 0;             // SelColPage
    int colorCell = 0;             // SelColNumber
};

// The texture file fileName (without folder) is worn in mode; names compare
// exactly, letter case included.
bool TextureInUse(int mode, const WornMaterial& worn, const QString& fileName);
// Cell of palette page is worn (the palette group is not compared).
bool ColorCellInUse(const WornMaterial& worn, int page, int cell);
// The name the texture strip scrolls to in mode 1 or 2; empty when none.
QString WornTextureName(int mode, const WornMaterial& worn);

// Scroll-bar maximum of the colour strip for count page slots; not positive
// when all fit into five columns.
int ColorScrollMax(int pageCount);
// Column the colour strip scrolls to for a worn page, kept within the bar.
int ColorScrollTarget(int selColPage, int dispColorPageMax);
// First list position of the texture strip that shows entry index, kept
// within the list; 0 when index is negative (no such entry).
int TextureScrollTarget(int index, int count, int texDispMax);
// Keeps the first shown texture inside a list of count entries, so the
// strip never reads past the end after the folder became shorter.
int ClampTexturePageTop(int pageTop, int count, int texDispMax);
// The list position shown in slot, or -1 when the slot is empty.
int TextureSlotEntry(int pageTop, int slot, int count, int texDispMax);

// "Page %3d" caption of palette page index page.
QString ColorPageCaption(int page);
