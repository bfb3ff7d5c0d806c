/*
 * Exercises the layer and mask pages of the shared scene: sizing their blocks to a changed area,
 * compositing them over the photograph, copying between a page and the full-size working buffers,
 * naming them and limiting their number. A typical test creates an image and a page, writes an
 * area into the scene, allocates the page for it, fills its blocks by hand and then checks what
 * the form methods leave in the scene. The area lives in the scene and is not passed as an
 * argument, so it has to be set before the allocation that reads it.
 */
#include "tests/model/ModelFixture.h"

#include "common/ImageGeometry.h"

#include <cstring>
#include <random>

namespace {
using LayerStore = ModelTest;

// Fills an area in the order left, top, right, bottom. Both ends are inclusive: 4, 2, 9, 5 spans 9
// - 4 + 1 = 6 columns and 5 - 2 + 1 = 4 rows. A left edge greater than the right one means an
// empty area.
void SetArea(int* area, int l, int t, int r, int b)
{
    area[0] = l;
    area[1] = t;
    area[2] = r;
    area[3] = b;
}

// The steps depend on each other, because an allocated page is joined with the new area. The page
// at (4, 2)-(9, 5) joined with (2, 3)-(9, 7) gives (2, 2)-(9, 7), so 8 x 6. Adding (15, 0)-(25, 3)
// gives (2, 0)-(25, 7), and clipping the right edge to column 19 leaves 18 x 8. Reordering the
// steps changes the expected sizes.
TEST_F(LayerStore, LayerMemoryAllocFitsThePageToTheChangedArea)
{
    struct Step {
        const char* what;
        int l, t, r, b;
        bool panelDown;
        TPoint pos;
        int width, height;  // 0 when the page holds no blocks
        bool sameBlocks;     // blocks of the step before are kept
    };
    // One page walked through the cases in turn, on a 20 x 10 image.
    const Step steps[] = {
        {"empty area on an unallocated page", 100000, 100000, -100000, -100000, false, {100000, 100000}, 0, 0, false},
        {"first area", 4, 2, 9, 5, false, {4, 2}, 6, 4, false},
        {"contained area keeps its blocks", 5, 3, 8, 4, false, {4, 2}, 6, 4, true},
        {"empty area keeps the page", 100000, 100000, -100000, -100000, false, {4, 2}, 6, 4, true},
        {"union grows the page", 2, 3, 9, 7, false, {2, 2}, 8, 6, false},
        {"overreach is clipped to the image", 15, 0, 25, 3, false, {2, 0}, 18, 8, false},
        {"panel down takes the area alone, unclipped", 1, 1, 3, 2, true, {1, 1}, 3, 2, false},
    };
    MakeImage(20, 10);
    ASSERT_TRUE(LayerForm->MakeLayer());
    // A reference to the array element stays valid through the reallocations; only the blocks it
    // points to are replaced.
    TMfSceneState::LAYER& page = ModelHost->Layer[0];
    BYTE* lastBlock = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SetArea(ModelHost->LayerImageArea, s.l, s.t, s.r, s.b);
        if (page.PageMake) page.Table[0] = 77;  // content that must survive a kept block
        // An empty area counts as success too, even when it leaves the page without blocks.
        EXPECT_TRUE(LayerForm->LayerMemoryAlloc(0, s.panelDown));
        EXPECT_EQ(page.Pos, s.pos);
        if (s.width == 0) {
            EXPECT_FALSE(page.PageMake);
            continue;
        }
        ASSERT_TRUE(page.PageMake);
        EXPECT_EQ(page.BInfo->biWidth, s.width);
        EXPECT_EQ(page.BInfo->biHeight, s.height);
        if (s.sameBlocks) {
            EXPECT_EQ(page.BImage, lastBlock);
            // The address alone does not prove that the block was kept, since an allocator may
            // hand out a freed address again. A new table starts at zero, so the 77 settles it.
            EXPECT_EQ(page.Table[0], 77);
        } else {
            EXPECT_EQ(page.Table[0], 0);
        }
        // Both blocks are as large as the header says (ASan checks the last bytes).
        page.Table[s.width * s.height - 1] = 1;
        page.BImage[page.BInfo->biSizeImage - 1] = 1;
        lastBlock = page.BImage;
    }
}

TEST_F(LayerStore, FailedLayerAllocationLeavesThePageUnallocated)
{
    MakeImage(8, 8);
    ASSERT_TRUE(LayerForm->MakeLayer());
    SetArea(ModelHost->LayerImageArea, 0, 0, 3, 3);
    // The count is set after the image and the page exist, so that it covers only the allocations
    // made for the page's blocks.
    MemFailNthAllocation(2);  // the coverage table
    EXPECT_FALSE(LayerForm->LayerMemoryAlloc(0, false));
    EXPECT_FALSE(ModelHost->Layer[0].PageMake);
    EXPECT_EQ(ModelHost->Layer[0].BImage, nullptr);
    LayerForm->DisplayImage();  // skipped by the composition
    EXPECT_EQ(std::memcmp(ModelHost->BImageL, ModelHost->BImage, ModelHost->BInfo->biSizeImage), 0);
}

// The composite of one pixel as the layer formula states it.
BYTE Blend(BYTE old, BYTE layer, unsigned clar, unsigned t)
{
    // The weights 257 - a and a add up to 257, not 256. With opacity 256 and coverage 255, a is
    // 256 and (old + 256 * layer) >> 8 is exactly the layer value, as old is below 256. With a =
    // 0, 257 * old >> 8 gives old back. In between, opacity 128 and coverage 127 give a = 64, so
    // old 100 and layer 200 become 32100 >> 8 = 125.
    if (t == 0) return old;
    const unsigned a = (clar * (t + 1)) >> 8;
    return BYTE((old * (257 - a) + a * layer) >> 8);
}

TEST_F(LayerStore, CompositeFollowsTheBlendFormulaOverOpacitiesAndCoverages)
{
    const unsigned opacities[] = {0, 1, 64, 128, 200, 255, 256};
    const int W = 16, H = 16;  // every coverage 0..255 once, one per pixel
    MakeImage(W, H);
    ASSERT_TRUE(LayerForm->MakeLayer());
    ModelHost->LayerActivePage = 0;
    SetArea(ModelHost->LayerImageArea, 0, 0, W - 1, H - 1);
    ASSERT_TRUE(LayerForm->LayerMemoryAlloc(0, false));
    TMfSceneState::LAYER& page = ModelHost->Layer[0];
    // The fixed seed makes the same pixels on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < W * H; ++i) page.Table[i] = BYTE(i);
    for (DWORD i = 0; i < page.BInfo->biSizeImage; ++i) page.BImage[i] = BYTE(rng());
    for (DWORD i = 0; i < ModelHost->BInfo->biSizeImage; ++i) ModelHost->BImage[i] = BYTE(rng());

    for (unsigned clar : opacities) {
        page.PageClar = int(clar);
        // The expected values start from the photograph for each opacity, so the composite must be
        // rebuilt from it and not blended onto the previous result.
        LayerForm->DisplayImage();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The coverage table is indexed from the top row with one byte per pixel, while
                // colours need the bitmap's own offset, which accounts for row order and padding.
                const std::size_t pos = BitmapPixelOffset(W, H, x, y);
                const unsigned t = page.Table[y * W + x];
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(ModelHost->BImageL[pos + c], Blend(ModelHost->BImage[pos + c], page.BImage[pos + c], clar, t))
                        << "clar " << clar << " t " << t << " channel " << c;
            }
    }
    // Opacity 256 with coverage 255 replaces the pixel exactly.
    page.PageClar = 256;
    LayerForm->DisplayImage();
    const std::size_t pos = BitmapPixelOffset(W, H, 15, 15);  // coverage 255
    for (int c = 0; c < 3; ++c) EXPECT_EQ(ModelHost->BImageL[pos + c], page.BImage[pos + c]);
}

TEST_F(LayerStore, CompositeDrawsPagesInFrontOrderAndSkipsHiddenOnes)
{
    MakeImage(4, 1);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(LayerForm->MakeLayer());
        SetArea(ModelHost->LayerImageArea, 0, 0, 3, 0);
        ASSERT_TRUE(LayerForm->LayerMemoryAlloc(k, false));
        // Full coverage at full opacity replaces what lies beneath, so one byte of the composite
        // tells which page was drawn last.
        std::memset(ModelHost->Layer[k].Table, 255, 4);
        std::memset(ModelHost->Layer[k].BImage, k == 0 ? 10 : 200, 12);
    }
    LayerForm->DisplayImage();  // page 1 drawn last
    EXPECT_EQ(ModelHost->BImageL[0], 200);
    // Swapping the front values makes page 0 the last one drawn, though the array order is
    // unchanged.
    ModelHost->Layer[0].PageFront = 1;
    ModelHost->Layer[1].PageFront = 0;
    LayerForm->DisplayImage();
    EXPECT_EQ(ModelHost->BImageL[0], 10);
    ModelHost->Layer[0].PageShow = false;
    LayerForm->DisplayImage();
    EXPECT_EQ(ModelHost->BImageL[0], 200);
}

TEST_F(LayerStore, UncoveredPixelsShowTheKeptPhotographWithACompanionImage)
{
    MakeImage(6, 2);
    ASSERT_TRUE(ModelHost->MakeBInfoM(6, 2));
    std::memset(ModelHost->BImageM, 123, ModelHost->BInfo->biSizeImage);
    // With this flag set, pixels that no layer marks are expected from the companion image, filled
    // with 123, and not from the photograph.
    ModelHost->BmeFileExistence = true;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(LayerForm->MakeLayer());
        SetArea(ModelHost->LayerImageArea, 0, 0, 5, 1);
        ASSERT_TRUE(LayerForm->LayerMemoryAlloc(k, false));
        std::memset(ModelHost->Layer[k].BImage, 40, ModelHost->Layer[k].BInfo->biSizeImage);
    }
    // Page 0: pixel 0 fully covered, pixel 1 coverage 0, pixel 2 coverage 1
    // (v = 2 * 256 >> 8 = 2 > 1: marked), pixel 3 coverage 0 (v = 1).
    BYTE* t0 = ModelHost->Layer[0].Table;
    t0[0] = 255;
    t0[2] = 1;
    // Page 1 covers pixel 4 but is transparent (PageClar 0).
    ModelHost->Layer[1].PageClar = 0;
    ModelHost->Layer[1].Table[4] = 255;
    LayerForm->DisplayImage();
    int r, g, b;
    auto red = [&](int x, int y) {
        ModelHost->BImageLColorGet(x, y, r, g, b);
        return r;
    };
    EXPECT_EQ(red(0, 0), 40);
    EXPECT_EQ(red(1, 0), 123);
    EXPECT_NE(red(2, 0), 123);
    EXPECT_EQ(red(3, 0), 123);
    EXPECT_EQ(red(4, 0), 123);
    EXPECT_EQ(red(5, 1), 123);
}

TEST_F(LayerStore, ActiveLayerCopiesIntoThePageInsideTheImage)
{
    MakeImage(6, 4);
    ASSERT_TRUE(LayerForm->MakeLayer());
    ModelHost->LayerActivePage = 0;
    // An area reaching past the left and bottom edges, taken unclipped.
    SetArea(ModelHost->LayerImageArea, -2, 2, 1, 5);
    ASSERT_TRUE(LayerForm->LayerMemoryAlloc(0, false));
    TMfSceneState::LAYER& page = ModelHost->Layer[0];
    ASSERT_EQ(page.BInfo->biWidth, 4);
    // The values 1 to 24 are all different and cannot equal the 0xEE put into the page below, so
    // each entry shows whether it was copied and from where.
    for (int i = 0; i < 24; ++i) ModelHost->LayerActiveTable[i] = BYTE(i + 1);
    ModelHost->BLayerActiveColorSet(1, 3, 9, 8, 7);
    std::memset(page.Table, 0xEE, 16);
    LayerForm->ActiveToImage();
    // The page starts at (-2, 2), so its row 0, column 2 is image pixel (0, 2), source index 12
    // with the value 13. Row 1, column 3 is image pixel (1, 3), index 19 with the value 20.
    EXPECT_EQ(page.Table[0 * 4 + 2], ModelHost->LayerActiveTable[2 * 6 + 0]);  // (j 2, i 0) is image (0, 2)
    EXPECT_EQ(page.Table[1 * 4 + 3], ModelHost->LayerActiveTable[3 * 6 + 1]);
    EXPECT_EQ(page.Table[0], 0xEE);           // outside the image: left as it was
    EXPECT_EQ(page.Table[2 * 4 + 2], 0xEE);   // below the image
    int r, g, b;
    // Page coordinates (3, 1) are the image pixel (1, 3) coloured above.
    ModelHost->BLayerImageColorGet(0, 3, 1, r, g, b);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(b, 7);
}

TEST_F(LayerStore, PageNamesFollowTheLanguage)
{
    struct Case {
        int language, page;
        const char16_t* layer;
        const char16_t* mask;
    };
    // Layer names have a space before a one-digit number and none from 10 on; mask names have no
    // space in either case.
    const Case cases[] = {
        {0, 1, u"レイヤー 1", u"マスク1"}, {1, 10, u"Layer10", u"Mask10"}, {2, 100, u"层100", u"罩100"},
        {1, 7, u"Layer 7", u"Mask7"},      {0, 100, u"レイヤー100", u"マスク100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayerPageName(c.language, c.page), QString::fromUtf16(c.layer));
        EXPECT_EQ(MaskPageName(c.language, c.page), QString::fromUtf16(c.mask));
    }
    Host().language = 1;
    // The language is set first because the names are made during this call. Index 9 carries the
    // number 10.
    LayerForm->InitTable(0);
    EXPECT_EQ(FixedToStr(ModelHost->Layer[9].PageName), QStringLiteral("Layer10"));
    EXPECT_EQ(ModelHost->Layer[9].PageClar, 256);
    EXPECT_TRUE(ModelHost->Layer[9].PageShow);
}

TEST_F(LayerStore, HundredPagesAreTheLimit)
{
    MakeImage(4, 4);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(LayerForm->MakeLayer());
        ASSERT_TRUE(LayerForm->MakeMask());
    }
    // A request beyond the limit still returns true, so callers cannot tell from the result that
    // no page was added; only the unchanged counts show it.
    EXPECT_TRUE(LayerForm->MakeLayer());
    EXPECT_TRUE(LayerForm->MakeMask());
    EXPECT_EQ(ModelHost->LayerPageCnt, 100);
    EXPECT_EQ(ModelHost->MaskPageCnt, 100);
    EXPECT_EQ(ModelHost->Layer[99].PageFront, 99);
    EXPECT_EQ(FixedToStr(ModelHost->Mask[99].PageName), QStringLiteral("マスク100"));
    LayerForm->InitLayer();
    EXPECT_EQ(ModelHost->LayerPageCnt, 0);
    EXPECT_EQ(ModelHost->LayerActivePage, -1);
    EXPECT_EQ(ModelHost->BImageL, nullptr);
}

TEST_F(LayerStore, MasksFitTheirAreaAndCopyIntoTheFullMask)
{
    MakeImage(10, 6);
    ASSERT_TRUE(LayerForm->MakeMask());
    ASSERT_TRUE(LayerForm->MakeMask());
    // Making a second mask does not move the active page, which is why the test selects page 1
    // itself before copying.
    EXPECT_EQ(ModelHost->MaskActivePage, 0);
    SetArea(ModelHost->MaskImageArea, 8, 4, 11, 7);  // unallocated: taken unclipped
    ASSERT_TRUE(LayerForm->MaskMemoryAlloc(1));
    TMfSceneState::MASK& mask = ModelHost->Mask[1];
    EXPECT_EQ(mask.Pos, (TPoint{8, 4}));
    EXPECT_EQ(mask.Width, 4);
    EXPECT_EQ(mask.Height, 4);
    std::memset(mask.Table, 255, 16);
    ModelHost->MaskActivePage = 1;
    LayerForm->MaskImageToActive();
    EXPECT_EQ(ModelHost->MaskTable[4 * 10 + 8], 255);
    // Image pixel (9, 5) is the last one inside the image. The page also spans columns 10 and 11
    // and rows 6 and 7, which have no place in the full mask.
    EXPECT_EQ(ModelHost->MaskTable[5 * 10 + 9], 255);
    EXPECT_EQ(ModelHost->MaskTable[3 * 10 + 8], 0);  // outside the rectangle: not protected

    // Growing an allocated page clips to the image and starts from zero.
    SetArea(ModelHost->MaskImageArea, 0, 0, 2, 2);
    // The old rectangle (8, 4)-(11, 7) joined with (0, 0)-(2, 2) spans (0, 0)-(11, 7), cut to 10 x
    // 6.
    ASSERT_TRUE(LayerForm->MaskMemoryAlloc(1));
    EXPECT_EQ(mask.Pos, (TPoint{0, 0}));
    EXPECT_EQ(mask.Width, 10);
    EXPECT_EQ(mask.Height, 6);
    // Entry 59 is pixel (9, 5), which was 255 in the old block, so a zero here shows that the
    // former content is not carried over.
    EXPECT_EQ(mask.Table[59], 0);

    ASSERT_TRUE(LayerForm->MakeMesh());
    // The mesh refers to its mask by index, so clearing the masks has to reset that index to -1 or
    // it would name a page that is gone.
    ModelHost->Mesh[0]->MaskDefinePage = 1;
    LayerForm->InitMask();
    EXPECT_EQ(ModelHost->Mesh[0]->MaskDefinePage, -1);
    EXPECT_EQ(ModelHost->MaskPageCnt, 0);
    EXPECT_EQ(mask.Width, 0);
    EXPECT_EQ(mask.Table, nullptr);
}

}  // namespace
