#pragma once
// The print sheets' tests: a main form with a scene of part types in a
// temporary program folder (tests/printsheets/EstimateFixture.h), and
// generated picture files, textures with material records and pages.

#include "tests/printsheets/EstimateFixture.h"

#include "common/BmpDecode.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

#include <QImage>

#include <functional>

namespace sheettest {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// A 24-bit BMP file of w x h whose pixel (x, y from the top) is colour(x, y).
inline QByteArray Bmp(int w, int h, const std::function<QRgb(int, int)>& colour)
{
    const int stride = (w * 3 + 3) / 4 * 4;
    QByteArray file(54 + stride * h, 0);
    auto* b = reinterpret_cast<std::uint8_t*>(file.data());
    PutBmp24Header(b, w, h, std::uint32_t(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = colour(x, y);
            std::uint8_t* p = b + 54 + std::size_t(h - 1 - y) * stride + std::size_t(x) * 3;
            p[0] = std::uint8_t(qBlue(c));
            p[1] = std::uint8_t(qGreen(c));
            p[2] = std::uint8_t(qRed(c));
        }
    return file;
}
inline QByteArray SolidBmp(int w, int h, QRgb c)
{
    return Bmp(w, h, [c](int, int) { return c; });
}

// A JPEG of one colour (quality 90, so colours come within a few steps).
inline QByteArray SolidJpeg(int w, int h, QRgb c)
{
    const int stride = BgrRowStride(w);
    std::vector<std::uint8_t> bits(std::size_t(stride) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bits.data() + std::size_t(y) * stride + std::size_t(x) * 3;
            p[0] = std::uint8_t(qBlue(c));
            p[1] = std::uint8_t(qGreen(c));
            p[2] = std::uint8_t(qRed(c));
        }
    QByteArray out;
    JpegEncode(bits.data(), w, h, stride, out);
    return out;
}

inline bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline QRgb ToRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A white 24-bit page of w x h.
inline void WhitePage(TBitmap& page, int w, int h)
{
    page.SetPixelFormat(pf24bit);
    page.SetSize(w, h);
    page.Canvas()->Brush.Style = bsSolid;
    page.Canvas()->Brush.Color = clWhite;
    page.Canvas()->FillRect(Rect(0, 0, w, h));
}

inline QImage ImageOf(TBitmap& page) { return page.Image().convertToFormat(QImage::Format_RGB32); }

// Whether a pixel of a rendered page within one rendered pixel of the
// printer place (x, y) passes test; k is rendered pixels per printer pixel.
inline bool NearPixel(const QImage& page, double k, double x, double y, const std::function<bool(QRgb)>& test)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (test(page.pixel(int(x * k) + dx, int(y * k) + dy))) return true;
    return false;
}

}  // namespace sheettest

class SheetTest : public EstimateTest {
protected:
    void SetUp() override
    {
        EstimateTest::SetUp();
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->PrintArrangeMarginLeftPar = Mf->PrintArrangeMarginTopPar = 10;
        Mf->PrintArrangeMarginRightPar = Mf->PrintArrangeMarginBottomPar = 10;
        Mf->PrintArrangeRuledLineHor = 5;
        Mf->PrintArrangeRuledLineVer = 4;
        Mf->PrintArrangeTextureTabColor = RGB(130, 110, 49);
    }
    // Part type a wears the texture file (written when picture is not empty)
    // with a material record of the texts (none when withRecord is false).
    void WearTexture(int a, const QString& file, const QByteArray& picture, const QString& maker,
                     const QString& name, const QString& mark, const QString& info, bool withRecord = true)
    {
        if (!picture.isEmpty()) { ASSERT_TRUE(folder_.WriteFile(file, picture)); }
        if (withRecord) {
            ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, folder_.File(file), false, 1000, 0, U16(maker).c_str(),
                                             U16(name).c_str(), U16(mark).c_str(), u"", U16(info).c_str()));
        }
        TMf::SETDATA& e = Mf->Setdata[0][Mf->ImageSimPtn[0]][a];
        e.MaterialReadFlag = true;
        StrToFixed(e.MaterialName, file);
    }
    static std::u16string U16(const QString& s) { return s.toStdU16String(); }
    // A scene of w x h whose pattern 0 is one colour, rendered.
    void ScenePicture(int w, int h, const std::function<QRgb(int, int)>& colour)
    {
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        ASSERT_TRUE(Mf->MakeBInfoPattern());
        const int stride = (w * 3 + 3) / 4 * 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = colour(x, y);
                BYTE* p = Mf->BImagePattern[0] + std::size_t(h - 1 - y) * stride + std::size_t(x) * 3;
                p[0] = BYTE(qBlue(c));
                p[1] = BYTE(qGreen(c));
                p[2] = BYTE(qRed(c));
            }
        Mf->SimImagePatternSetFlag[0] = true;
        Mf->ImageSimPtn[0] = 0;
    }
    static int TextWidth(const QString& text, int height, unsigned style)
    {
        TBitmap b;
        b.SetSize(10, 10);
        b.Canvas()->Font.Height = height;
        b.Canvas()->Font.Style = style;
        return b.Canvas()->TextWidth(text);
    }
};
