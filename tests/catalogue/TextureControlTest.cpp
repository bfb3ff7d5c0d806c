// The tone-correction dialog: slider arithmetic, the correction of a pixel,
// the pictures without and with correction, and the three results through
// the real form.

#include "catalogue/TextureControl.h"
#include "catalogue/TextureControlForm.h"
#include "common/ImageGeometry.h"
#include "platform/Memory.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/common/FormDriver.h"

#include <QTest>

namespace {

// The value is x - 112, clamped to -100..100, and the thumb stands at value + 117. So 82 gives -30
// and thumb 87, while 250 gives 138, clamped to 100, and thumb 217.
TEST(ToneRules, SliderPositionsValuesAndThumbs)
{
    struct Case {
        int x, value, thumb;
    } cases[] = {{12, -100, 17}, {112, 0, 117}, {250, 100, 217}, {0, -100, 17}, {82, -30, 87}, {157, 45, 162}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToneSliderValue(c.x), c.value) << c.x;
        EXPECT_EQ(ToneSliderThumbLeft(ToneSliderValue(c.x)), c.thumb) << c.x;
    }
    EXPECT_EQ(ToneGradientLevel(25), 31);
    EXPECT_EQ(ToneGradientLevel(199), 254);
}

// The colour's own correction is added and clamped to 0..255 before the brightness is added and
// clamped. In the first case red is 200 + 100 = 300, held at 255, then 255 - 100 = 155; with a
// single clamp at the end it would be 200.
TEST(ToneRules, EachCorrectionStepIsClampedOnItsOwn)
{
    struct Case {
        int in[3], nums[4], out[3];
    } cases[] = {
        {{200, 100, 50}, {100, 0, 0, -100}, {155, 0, 0}},
        {{60, 10, 10}, {-100, 0, 0, 50}, {50, 60, 60}},
        {{10, 20, 30}, {0, 0, 0, 0}, {10, 20, 30}},
        {{250, 250, 250}, {0, 0, 100, -10}, {240, 240, 245}},
    };
    for (const Case& c : cases) {
        int r = c.in[0], g = c.in[1], b = c.in[2];
        CorrectTonePixel(r, g, b, c.nums[0], c.nums[1], c.nums[2], c.nums[3]);
        EXPECT_EQ(r, c.out[0]);
        EXPECT_EQ(g, c.out[1]);
        EXPECT_EQ(b, c.out[2]);
    }
}

// Gives mesh 0 a small material built in memory. Each test fills the header and pixel buffer of
// slot 0, and TearDown releases them.
class ToneDialogTest : public CatalogueTest {
protected:
    // A 2 x 1 material: left (200, 100, 50), right (10, 20, 30).
    void WearTexture()
    {
        TMf::MESH& m = *Mf->Mesh[0];
        m.BInfMat[0] = NewBitmapInfo(2, 1);
        m.BImgMat[0] = static_cast<BYTE*>(MemAlloc(8));
        // Pixels are stored blue, green, red, and each row is padded to a multiple of four bytes:
        // 2 * 3 = 6 becomes 8.
        const BYTE px[8] = {50, 100, 200, 30, 20, 10, 0, 0};
        std::memcpy(m.BImgMat[0], px, 8);
        m.MaterialReadFlag[0] = true;
    }
    // Runs after the test's form is gone, so nothing still draws from the buffer. The base class
    // comes last because the mesh is reached through Mf.
    void TearDown() override
    {
        TMf::MESH& m = *Mf->Mesh[0];
        MemRelease(m.BImgMat[0]);
        FreeBitmapInfo(m.BInfMat[0]);
        CatalogueTest::TearDown();
    }
    static TColor At(TImage* image, int x, int y) { return image->Picture()->Bitmap()->Canvas()->Pixels(x, y); }
};

TEST_F(ToneDialogTest, PicturesShowTheMaterialWithoutAndWithCorrection)
{
    WearTexture();
    TTextureControlForm form(0, Mf);
    // The corrections are set before FormShow, which draws the corrected picture and places the
    // thumbs from them.
    form.RedNum = 100;
    form.BrightNum = -100;
    form.FormShow(&form);
    EXPECT_EQ(At(form.Image, 10, 10), RGB(200, 100, 50));
    EXPECT_EQ(At(form.Image, 170, 170), RGB(10, 20, 30));
    // Left pixel: red 200 + 100 is held at 255, then loses 100; green and blue end at 0. Right
    // pixel: red 10 + 100 - 100 = 10, the others fall to 0.
    EXPECT_EQ(At(form.PreviewImage, 10, 10), RGB(155, 0, 0));
    EXPECT_EQ(At(form.PreviewImage, 140, 10), RGB(10, 0, 0));
    // The gradient bars: cyan to red, and the three bands of the brightness.
    EXPECT_EQ(At(form.PenImageR, 25, 0), RGB(31, 224, 224));
    EXPECT_EQ(At(form.PenImageBright, 199, 9), RGB(0, 0, 254));
}

TEST_F(ToneDialogTest, ShowingPlacesThumbsAndLeftPressesDrag)
{
    WearTexture();
    TTextureControlForm form(0, Mf);
    form.RedNum = -30;
    form.GreenNum = 0;
    form.BlueNum = 45;
    form.BrightNum = 10;
    form.FormShow(&form);
    EXPECT_EQ(form.PenBarR->Left(), 87);
    EXPECT_EQ(form.PenBarG->Left(), 117);
    EXPECT_EQ(form.PenBarB->Left(), 162);
    EXPECT_EQ(form.PenBarBright->Left(), 127);
    EXPECT_EQ(form.LabelR->Caption(), QStringLiteral("-30"));
    EXPECT_EQ(form.BrightLabel->Caption(), QStringLiteral("10"));

    // Only the left button may move a slider; position 200 would otherwise have given 88.
    QTest::mousePress(form.PenOparateImageG, Qt::RightButton, Qt::NoModifier, QPoint(200, 5));
    EXPECT_EQ(form.GreenNum, 0);
    QTest::mousePress(form.PenOparateImageG, Qt::LeftButton, Qt::NoModifier, QPoint(212, 5));
    EXPECT_EQ(form.GreenNum, 100);
    EXPECT_TRUE(form.ColBPosG);
    // The drag continues from the press, and 62 - 112 gives -50. The preview checked next is red
    // 200 - 30 + 10 = 180, green 100 - 50 + 10 = 60, blue 50 + 45 + 10 = 105.
    QTest::mouseMove(form.PenOparateImageG, QPoint(62, 5));
    EXPECT_EQ(form.GreenNum, -50);
    // The stored red, blue and brightness still apply.
    EXPECT_EQ(At(form.PreviewImage, 10, 10), RGB(180, 60, 105));
    QTest::mouseRelease(form.PenOparateImageG, Qt::LeftButton, Qt::NoModifier, QPoint(62, 5));
    EXPECT_FALSE(form.ColBPosG);
}

TEST_F(ToneDialogTest, PlainColourPartShowsItsColourInBothPictures)
{
    TMf::MESH& m = *Mf->Mesh[0];
    m.BInfMat[0] = NewBitmapInfo(1, 1);
    m.BImgMat[0] = static_cast<BYTE*>(MemAlloc(4));
    // Blue, green, red order here but red, green, blue in MaterialColorRGB below; both describe
    // the colour (120, 80, 40). The fourth byte only pads the row.
    m.BImgMat[0][0] = 40, m.BImgMat[0][1] = 80, m.BImgMat[0][2] = 120;
    m.MaterialColorFlag[0] = true;
    m.MaterialColorRGB[0][0] = 120, m.MaterialColorRGB[0][1] = 80, m.MaterialColorRGB[0][2] = 40;
    Mf->MeshActivePage = 0;
    TTextureControlForm form(0, Mf);
    form.BlueNum = 20;
    form.FormShow(&form);
    EXPECT_EQ(At(form.Image, 90, 90), RGB(120, 80, 40));
    EXPECT_EQ(At(form.PreviewImage, 70, 70), RGB(120, 80, 60));
}

TEST_F(ToneDialogTest, ResultsOfTheThreeButtons)
{
    WearTexture();
    // OK hands the new value back to the caller. Clear answers 3 and Cancel mrCancel, and both
    // leave the caller's 5 alone although the slider was moved.
    struct Case {
        const char* button;
        int result;
        int red;  // what the caller holds afterwards
    } cases[] = {{"OKBtn", mrOk, 100}, {"ClearBtn", 3, 5}, {"CancelBtn", mrCancel, 5}};
    for (const Case& c : cases) {
        // Installed before RunTextureControlForm, which returns only once a button has closed the
        // form. The press at 220 gives 108, clamped to 100.
        FormDriver driver([&](TForm* f) {
            auto* form = dynamic_cast<TTextureControlForm*>(f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Caption(), QString::fromUtf16(u"色調補正"));
            QTest::mousePress(form->PenOparateImageR, Qt::LeftButton, Qt::NoModifier, QPoint(220, 5));
            QTest::mouseRelease(form->PenOparateImageR, Qt::LeftButton, Qt::NoModifier, QPoint(220, 5));
            TButton* target = std::string(c.button) == "OKBtn"      ? form->OKBtn
                              : std::string(c.button) == "ClearBtn" ? form->ClearBtn
                                                                    : form->CancelBtn;
            QTest::mouseClick(target, Qt::LeftButton);
        });
        // Four different starting values, so a result written to the wrong argument would show.
        int red = 5, green = 6, blue = 7, bright = 8;
        EXPECT_EQ(RunTextureControlForm(Mf, 0, red, green, blue, bright), c.result) << c.button;
        EXPECT_EQ(red, c.red) << c.button;
        EXPECT_EQ(green, 6);
    }
}

}  // namespace
