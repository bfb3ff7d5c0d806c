/*
 * Checks the rules of the colour and texture strip as plain functions of numbers and small
 * records, with no form involved. One set corrects a requested mode to what the part type offers
 * and sets the mode buttons to match. Another takes sizes from MakeStripGeometry, which must be
 * built first, and turns them into strip widths and mouse hits. The rest decide which entry is
 * marked as in use and keep scroll positions inside the list.
 */
#include "catalogue/StripLogic.h"

#include <gtest/gtest.h>

namespace {

TEST(StripModes, ModeFollowsWhatThePartTypeOffers)
{
    // matSelect 1 leaves only colour, 2 only texture, and 0 both; groundSelect 1 adds the ground
    // button. Mode 3 without a ground texture drops to 2 if ground is offered, otherwise to 0,
    // while mode 2 without the offer drops to 1.
    struct Case {
        int mode;
        int matSelect;
        int groundSelect;
        bool groundSet;
        int want;
        bool color, texture, ground, glazing;
    } cases[] = {
        {1, 1, 0, false, 0, true, false, false, false},  // colour only
        {0, 2, 0, false, 1, false, true, false, false},  // texture only
        {2, 0, 0, false, 1, true, true, false, false},   // no ground-panel offer
        {3, 0, 0, false, 0, true, true, false, false},
        {3, 0, 1, false, 2, true, true, true, false},    // glazing needs a ground texture
        {3, 0, 1, true, 3, true, true, true, true},
        {1, 0, 0, false, 1, true, true, false, false},
        {3, 1, 0, false, 0, true, false, false, false},  // 3 becomes 0 before the colour-only rule
    };
    for (const Case& c : cases) {
        ModeButtonStates b;
        const int got = CorrectColTexMode(c.mode, {c.matSelect, c.groundSelect, c.groundSet}, b);
        EXPECT_EQ(got, c.want) << c.mode << " " << c.matSelect << " " << c.groundSelect;
        EXPECT_EQ(b.color, c.color);
        EXPECT_EQ(b.texture, c.texture);
        EXPECT_EQ(b.ground, c.ground);
        EXPECT_EQ(b.glazing, c.glazing);
        // The panel button has no column of its own because it follows glazing in every case.
        EXPECT_EQ(b.panel, c.glazing);
    }
}

TEST(StripModes, UnknownSelectionLeavesButtonsAndModeAlone)
{
    // The buttons start in unequal states so that a write to either would show. Selection 7 is
    // none of the known values, and mode 1 comes back even though its texture button is off.
    ModeButtonStates b;
    b.color = true;
    b.texture = false;
    EXPECT_EQ(CorrectColTexMode(1, {7, 0, false}, b), 1);
    EXPECT_TRUE(b.color);
    EXPECT_FALSE(b.texture);
    EXPECT_TRUE(IsTextureLikeMode(4));
    EXPECT_FALSE(IsTextureLikeMode(3));
    EXPECT_TRUE(IsColorLikeMode(3));
    EXPECT_FALSE(IsColorLikeMode(5));
    EXPECT_FALSE(IsTextureLikeMode(5));
}

TEST(StripGeometryTest, WidthsAtDesignSizeAndScaled)
{
    const StripGeometry g = MakeStripGeometry(1.0);
    // Ten slots of 152 plus the closing line. A colour column is 9 * 26 + 70 = 304 wide, and five
    // of them plus one give the same 1521.
    EXPECT_EQ(TextureStripWidth(g, 10), 1521);
    EXPECT_EQ(ColorStripWidth(g), (9 * 26 + 70) * 5 + 1);
    // Each size is scaled and truncated by itself: 26 * 0.75 = 19.5 becomes 19. Scaled widths must
    // therefore be built from the scaled parts, not from the scaled total.
    const StripGeometry h = MakeStripGeometry(0.75);
    EXPECT_EQ(h.slot, 114);
    EXPECT_EQ(h.cell, 19);
    EXPECT_EQ(h.caption, 52);  // 52.5 truncated
    EXPECT_EQ(h.imageHeight, 68);
}

TEST(StripGeometryTest, ColourCellHitsExcludeGridLinesAndCaptions)
{
    // Cell c of the first column covers x from 71 + 26c to 95 + 26c, and each row has 29 pixels
    // and a line. Positions run down three rows before the next column, so column 1, row 2 is 1 *
    // 3 + 2 = 5.
    const StripGeometry g = MakeStripGeometry(1.0);
    struct Case {
        int x, y;
        bool hit;
        int position, cell;
    } cases[] = {
        {71, 1, true, 0, 0},
        {71 + 24, 29, true, 0, 0},   // last pixel inside the first cell
        {71 + 25, 10, false, 0, 0},  // the line between cells
        {71 + 26, 10, true, 0, 1},
        {30, 10, false, 0, 0},       // caption column
        {71, 31, true, 1, 0},
        {71, 30, false, 0, 0},       // row line
        {304 + 71 + 8 * 26, 61, true, 5, 8},
        {1520, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        int position = -1;
        int cell = -1;
        EXPECT_EQ(ColorCellAt(g, c.x, c.y, position, cell), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(position, c.position) << c.x << "," << c.y;
            EXPECT_EQ(cell, c.cell) << c.x << "," << c.y;
        }
    }
}

TEST(StripGeometryTest, TextureSlotHitsOnlyShownSlots)
{
    // Slot i covers x from 152i + 1 to 152i + 142 and y from 1 to 89. A hit also needs a listed
    // texture in that slot.
    const StripGeometry g = MakeStripGeometry(1.0);
    EXPECT_EQ(TextureSlotAt(g, 1, 1, 10), 0);
    EXPECT_EQ(TextureSlotAt(g, 142, 89, 10), 0);
    EXPECT_EQ(TextureSlotAt(g, 143, 40, 10), -1);  // gap between slots
    EXPECT_EQ(TextureSlotAt(g, 153, 40, 10), 1);
    EXPECT_EQ(TextureSlotAt(g, 153, 90, 10), -1);
    EXPECT_EQ(TextureSlotAt(g, 153, 0, 10), -1);
    EXPECT_EQ(TextureSlotAt(g, 153, 40, 1), -1);    // only one texture listed
}

TEST(StripInUse, EachModeTestsItsOwnRecordField)
{
    // Modes 1 and 2 compare the same textureName, each under its own flag. Mode 4 has its own
    // name, which may be a full path with either kind of slash, and only its last part is
    // compared.
    WornMaterial w;
    w.textureSet = true;
    w.textureName = QStringLiteral("Brick.bmp");
    EXPECT_TRUE(TextureInUse(1, w, QStringLiteral("Brick.bmp")));
    EXPECT_FALSE(TextureInUse(1, w, QStringLiteral("brick.bmp")));  // exact, case counts
    EXPECT_FALSE(TextureInUse(2, w, QStringLiteral("Brick.bmp")));
    w.groundTextureSet = true;
    EXPECT_TRUE(TextureInUse(2, w, QStringLiteral("Brick.bmp")));
    w.panelTextureSet = true;
    w.panelTextureName = QStringLiteral("/p/tex/Panel.jpg");
    EXPECT_TRUE(TextureInUse(4, w, QStringLiteral("Panel.jpg")));
    w.panelTextureName = QStringLiteral("C:\\tex\\Panel.jpg");
    EXPECT_TRUE(TextureInUse(4, w, QStringLiteral("Panel.jpg")));
    // The window page of a house scene marks its window colour instead.
    w.houseWindowPage = true;
    w.houseWindowName = QStringLiteral("Blue.bmp");
    EXPECT_TRUE(TextureInUse(1, w, QStringLiteral("Blue.bmp")));
    EXPECT_FALSE(TextureInUse(1, w, QStringLiteral("Brick.bmp")));
    EXPECT_EQ(WornTextureName(1, w), QStringLiteral("Blue.bmp"));
    EXPECT_EQ(WornTextureName(2, w), QStringLiteral("Brick.bmp"));
    // No name comes back for mode 4 although the panel fields are set; only TextureInUse answers
    // for that mode.
    EXPECT_EQ(WornTextureName(4, w), QString());

    WornMaterial c;
    c.colorSet = true;
    c.colorPage = 4;
    c.colorCell = 7;
    EXPECT_TRUE(ColorCellInUse(c, 4, 7));
    EXPECT_FALSE(ColorCellInUse(c, 4, 6));
    c.colorSet = false;
    EXPECT_FALSE(ColorCellInUse(c, 4, 7));
}

TEST(StripPaging, ScrollBarsAndTargets)
{
    // The colour bar moves by columns of three pages, five columns being shown. Page 40 lies in
    // column 40 / 3 = 13; with 60 pages, or 20 columns, the bar ends at 15.
    EXPECT_LE(ColorScrollMax(15), 0);
    EXPECT_EQ(ColorScrollMax(16), 1);
    EXPECT_EQ(ColorScrollTarget(40, 60), 13);
    EXPECT_EQ(ColorScrollTarget(200, 60), 15);  // held at the bar's end
    EXPECT_EQ(ColorScrollTarget(40, 10), 0);    // all pages fit
    // The texture bar moves by single entries, so with 40 entries and 10 shown the last start is
    // 30.
    EXPECT_EQ(TextureScrollTarget(35, 40, 10), 30);
    EXPECT_EQ(TextureScrollTarget(3, 40, 10), 3);
    EXPECT_EQ(TextureScrollTarget(-1, 40, 10), 0);
    EXPECT_EQ(TextureScrollTarget(5, 6, 10), 0);
}

TEST(StripPaging, FirstShownTextureStaysInsideAShorterList)
{
    struct Case {
        int top, count, want;
    } cases[] = {{15, 8, 0}, {20, 25, 15}, {3, 40, 3}, {30, 40, 30}, {31, 40, 30}, {-4, 40, 0}, {5, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(ClampTexturePageTop(c.top, c.count, 10), c.want) << c.top << " " << c.count;
    // The entry is the first shown index plus the slot: 30 + 9 = 39 is the last of 40, while 31 +
    // 9 = 40 is past the end and gives -1.
    EXPECT_EQ(TextureSlotEntry(30, 9, 40, 10), 39);
    EXPECT_EQ(TextureSlotEntry(31, 9, 40, 10), -1);
    EXPECT_EQ(TextureSlotEntry(0, 5, 5, 10), -1);
    EXPECT_EQ(TextureSlotEntry(0, 4, 5, 10), 4);
}

TEST(StripCaption, PageNumberInThreePlaces)
{
    // The page index counts from 0; the caption adds one and pads with blanks to three places.
    EXPECT_EQ(ColorPageCaption(0), QStringLiteral("Page   1"));
    EXPECT_EQ(ColorPageCaption(209), QStringLiteral("Page 210"));
}

}  // namespace
