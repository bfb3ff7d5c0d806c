// The logo selection dialog driven modally: the preselection, presses on the
// thumbnails, OK, Cancel, Escape and Enter, and the thumbnails it shows.

#include "tests/printsheets/SheetFixture.h"

#include "printsheets/PrintZenoraSel.h"
#include "tests/common/FormDriver.h"

#include <QTest>

#include <functional>
#include <vector>

namespace {

using namespace sheettest;

class PrintZenoraSelTest : public SheetTest {
protected:
    // Runs the dialog with preselection source over the variable, while
    // action drives it; the modal result.
    int Run(int source, int* variable, std::function<void(TPrintZenoraSelForm&)> action)
    {
        TPrintZenoraSelForm dialog(source, variable, Mf);
        FormDriver driver([&](TForm* form) {
            auto* d = dynamic_cast<TPrintZenoraSelForm*>(form);
            ASSERT_NE(d, nullptr);
            action(*d);
        });
        return dialog.ShowModal();
    }
    static void Press(TPrintZenoraSelForm& d, int k)
    {
        QTest::mousePress(d.Images()[std::size_t(k)], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(d.Images()[std::size_t(k)], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
};

TEST_F(PrintZenoraSelTest, TheChoiceReachesTheCallerOnlyThroughOk)
{
    struct Case {
        const char* name;
        int source;
        std::vector<int> presses;
        int key;  // 0: click OK; Qt::Key_Escape, Qt::Key_Return; -1: click Cancel
        int result;
        int variable;  // after the dialog; it starts at 99
        int frameX, frameY;
    };
    const Case cases[] = {
        {"OK without a press", 3, {}, 0, mrOk, 3, 468, 12},
        {"3 then 8 and OK", 0, {3, 8}, 0, mrOk, 8, 468, 116},
        {"7 then Cancel", 2, {7}, -1, mrCancel, 99, 316, 116},
        {"7 then Escape", 2, {7}, Qt::Key_Escape, mrCancel, 99, 316, 116},
        {"Enter presses OK", 1, {5}, Qt::Key_Return, mrOk, 5, 12, 116},
        {"a preselection out of range", 12, {}, 0, mrOk, 12, 12, 12},
        {"a negative one after a press", -1, {4}, 0, mrOk, 4, 620, 12},
    };
    for (const Case& c : cases) {
        int variable = 99;
        int frameX = -1, frameY = -1;
        bool focusOnEdit = false;
        const int result = Run(c.source, &variable, [&](TPrintZenoraSelForm& d) {
            focusOnEdit = d.focusWidget() == d.DummyEdit;
            for (int k : c.presses) Press(d, k);
            frameX = d.SelShape->Left();
            frameY = d.SelShape->Top();
            if (c.key == 0)
                QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            else if (c.key < 0)
                QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
            else
                QTest::keyClick(d.DummyEdit, Qt::Key(c.key));
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(variable, c.variable) << c.name;
        EXPECT_EQ(frameX, c.frameX) << c.name;
        EXPECT_EQ(frameY, c.frameY) << c.name;
        EXPECT_TRUE(focusOnEdit) << c.name;
    }
    // The start-up instance has no variable: OK writes nothing anywhere.
    TPrintZenoraSelForm startup(Mf);
    FormDriver driver([](TForm* form) {
        auto* d = dynamic_cast<TPrintZenoraSelForm*>(form);
        Press(*d, 6);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(startup.ShowModal(), mrOk);
    EXPECT_EQ(startup.SetType, 6);
}

TEST_F(PrintZenoraSelTest, TheFrameAndThePanelsStandWhereTheFormPutsThem)
{
    TPrintZenoraSelForm d(0, nullptr, Mf);
    EXPECT_EQ(d.Caption(), QStringLiteral("イラスト選択画面"));
    EXPECT_EQ(d.ClientWidth(), 781);
    EXPECT_EQ(d.ClientHeight(), 273);
    EXPECT_TRUE(d.OKBtn->Default());
    EXPECT_TRUE(d.CancelBtn->Cancel());
    EXPECT_EQ(d.CancelBtn->Caption(), QStringLiteral("ｷｬﾝｾﾙ"));
    for (int k = 0; k < 10; ++k) {
        d.DisplayShape(k);
        EXPECT_EQ(d.SelShape->Left(), 12 + 152 * (k % 5)) << k;
        EXPECT_EQ(d.SelShape->Top(), k < 5 ? 12 : 116) << k;
        // The frame is 4 pixels larger than its panel on every side.
        EXPECT_EQ(d.Panels()[std::size_t(k)]->Left(), d.SelShape->Left() + 4) << k;
        EXPECT_EQ(d.Panels()[std::size_t(k)]->Top(), d.SelShape->Top() + 4) << k;
        EXPECT_EQ(d.Images()[std::size_t(k)]->Tag, k);
    }
    for (int other : {-1, 10, 100}) {
        d.DisplayShape(other);
        EXPECT_EQ(d.SelShape->Left(), 620) << other;
        EXPECT_EQ(d.SelShape->Top(), 116) << other;
    }
    EXPECT_EQ(d.Image1, d.Images()[0]);
    EXPECT_EQ(d.Panel10, d.Panels()[9]);
}

TEST_F(PrintZenoraSelTest, ThumbnailsShowAtTheirOwnSizeAndAMissingOneStaysChoosable)
{
    // The first thumbnail is larger than its place: red where it shows,
    // blue from x 138 on; shown cut, not stretched. The fourth is damaged, the others missing.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoZenora-01s.bmp"),
                                  Bmp(200, 150, [](int x, int) { return x < 138 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); })));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoZenora-10s.bmp"), SolidBmp(20, 10, qRgb(0, 200, 0))));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("PrintLogoZenora-04s.bmp"), QByteArray("BM") + QByteArray(40, '\x03')));
    int variable = 0;
    QImage first, tenth, fourth, panel;
    int size[2] = {};
    Run(0, &variable, [&](TPrintZenoraSelForm& d) {
        first = d.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        tenth = d.Image10->grab().toImage().convertToFormat(QImage::Format_RGB32);
        fourth = d.Image4->grab().toImage().convertToFormat(QImage::Format_RGB32);
        panel = d.Panel3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        size[0] = d.Image1->Picture()->Width();
        size[1] = d.Image1->Picture()->Height();
        Press(d, 2);  // a missing thumbnail
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(size[0], 200);
    EXPECT_EQ(size[1], 150);
    ASSERT_EQ(first.width(), 138);
    EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(first.pixel(137, 89), qRgb(255, 0, 0));  // stretched it would be blue here
    EXPECT_EQ(tenth.pixel(0, 0), qRgb(0, 200, 0));
    EXPECT_EQ(tenth.pixel(19, 9), qRgb(0, 200, 0));
    EXPECT_EQ(tenth.pixel(21, 11), qRgb(0, 0, 0));  // the black panel around it
    EXPECT_EQ(fourth.pixel(60, 40), qRgb(0, 0, 0));
    EXPECT_EQ(panel.pixel(70, 46), qRgb(0, 0, 0));
    EXPECT_EQ(variable, 2);
}

}  // namespace
