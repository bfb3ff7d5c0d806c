// The committed pictures of the main window against their generator and
// against the names the main window asks for.

#include "tools/AssetPainter.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Both folders are fixed by the build through macros, so the tests don't depend on the directory
// they are started from.
const QString kSourceFolder = QStringLiteral(TOLVEX_ASSET_SOURCE_DIR);
const QString kBuiltFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR);

// A file that can't be opened gives an empty text. The file is read without text mode, so line
// ends aren't translated and a difference in them counts as a difference.
QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// One picture of the manifest. A hotSpot of "-" marks a picture that isn't a cursor.
struct Entry {
    QString name, file;
    int width = 0, height = 0;
    QString hotSpot;
};

// Blank lines and lines starting with # are skipped; the others need exactly six fields separated
// by tabs, of which the first five are kept. A size that isn't a number becomes 0, which no loaded
// picture can match.
std::vector<Entry> ReadManifest(const QString& folder)
{
    std::vector<Entry> entries;
    for (const QString& line : ReadText(folder + QStringLiteral("/manifest.txt")).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList f = line.split(u'\t');
        if (f.size() != 6) {
            // Fails the running test but reads on, so one bad line doesn't hide the entries after
            // it.
            ADD_FAILURE() << "malformed manifest line: " << line.toStdString();
            continue;
        }
        entries.push_back({f[0], f[1], f[2].toInt(), f[3].toInt(), f[4]});
    }
    return entries;
}

// The point must lie inside the picture. The alpha byte is masked off so that results compare with
// plain RRGGBB values. A picture that doesn't load gives 0, the same as black, so an expected
// colour should not be black.
QRgb Pixel(const QString& name, int x, int y)
{
    const QImage image(kSourceFolder + u'/' + name + QStringLiteral(".png"));
    return image.isNull() ? 0 : image.pixel(x, y) & 0xFFFFFF;
}

TEST(Assets, CommittedManifestIsTheGeneratorsManifest)
{
    // A painter change without a fresh run of MakeAssets shows up here.
    EXPECT_EQ(ReadText(kSourceFolder + QStringLiteral("/manifest.txt")), assets::ManifestText());
}

TEST(Assets, EveryManifestEntryIsAPictureOfItsSize)
{
    const std::vector<Entry> entries = ReadManifest(kSourceFolder);
    // Without a lower bound an empty manifest would pass, since the loop below would have nothing
    // to check.
    ASSERT_GT(entries.size(), 150u);
    QSet<QString> names;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name.toStdString());
        // Names are the keys pictures are looked up by, so a second entry of the same name would
        // be ambiguous.
        EXPECT_FALSE(names.contains(e.name));
        names.insert(e.name);
        const QImage image(kSourceFolder + u'/' + e.file);
        // Fatal, so the first picture that doesn't load ends the test and later entries stay
        // unchecked.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), e.width);
        EXPECT_EQ(image.height(), e.height);
        // Cursors need their transparent surround; everything else is 24-bit like a
        // picture the program draws onto.
        EXPECT_EQ(image.hasAlphaChannel(), e.hotSpot != QStringLiteral("-"));
    }
}

TEST(Assets, BuiltProgramFolderHasTheSameManifest)
{
    EXPECT_EQ(ReadText(kBuiltFolder + QStringLiteral("/manifest.txt")),
              ReadText(kSourceFolder + QStringLiteral("/manifest.txt")));
}

// The check goes one way: every wanted name must be listed, but the manifest may list more. Names
// are built from a base and a state suffix, so a new button needs only its base here. The lists
// come to 18 single names, 54 for the buttons, 35 for the patterns and 39 for printing, 146 in
// all.
TEST(Assets, CoversThePicturesTheMainWindowAsksFor)
{
    QStringList wanted{QStringLiteral("InitImage"), QStringLiteral("SelectInitImage"), QStringLiteral("SimInitImage"),
                       QStringLiteral("PrintInitImage"), QStringLiteral("ARROWNORMAL"), QStringLiteral("ARROWMOVE"),
                       QStringLiteral("MESHVERTEX"), QStringLiteral("MESHLINE"), QStringLiteral("SettingBtn"),
                       QStringLiteral("StockroomBtn"), QStringLiteral("TolvexViewerSettingUpBtn"),
                       QStringLiteral("TolvexViewerSettingDownBtn"), QStringLiteral("ScrollTopImage"),
                       QStringLiteral("ScrollBottomImage"), QStringLiteral("TextureTreeScrollTopImage"),
                       QStringLiteral("TextureTreeScrollBottomImage"), QStringLiteral("ColorClickImage"),
                       QStringLiteral("ColSearchNoneImage")};
    for (const char* button : {"SelectBack", "SelectNext", "SelectReturn", "FileDelete", "Color", "Texture",
                               "IvraGround", "IvraGlazing", "Edit", "TextureWeb", "SimImageCopy", "SimImageClear",
                               "PatternRegist", "EstimateView", "FullScreen", "SimSave", "SimImagePrint", "SimReturn"}) {
        const QString base = QString::fromLatin1(button);
        for (const char* holder : {"UpBtn", "ActBtn", "DownBtn"}) wanted << base + QLatin1String(holder);
    }
    for (int n = 1; n <= 9; ++n) {
        for (const char* holder : {"UpBtn", "ActBtn", "DownBtn", "YelBtn"}) {
            // Pattern 9 has no YelBtn picture, so the nine patterns give 9 * 4 - 1 = 35 names.
            if (n == 9 && QLatin1String(holder) == QLatin1String("YelBtn")) continue;
            // For n = 3 and "UpBtn" this gives SimPtn3UpBtn.
            wanted << QStringLiteral("SimPtn%1%2").arg(n).arg(QLatin1String(holder));
        }
    }
    QStringList printButtons{QStringLiteral("PrintLayoutForm"), QStringLiteral("PrintReturn"), QStringLiteral("PrintOut")};
    for (int k = 1; k <= 10; ++k) printButtons << QStringLiteral("PrintLayout%1").arg(k);
    for (const QString& base : printButtons)
        for (const char* holder : {"UpImage", "ActImage", "DownImage"}) wanted << base + QLatin1String(holder);

    QSet<QString> listed;
    for (const Entry& e : ReadManifest(kSourceFolder)) listed.insert(e.name);
    // Not fatal, so a single run reports all the missing names.
    for (const QString& name : wanted) EXPECT_TRUE(listed.contains(name)) << name.toStdString();
}

TEST(Assets, CommittedPicturesWithoutTextMatchThePainter)
{
    // Text depends on the installed font; these carry icons only.
    for (const char* name : {"SettingBtn", "SimImageCopyDownBtn", "PrintLayout5ActImage", "ScrollTopImage",
                             "SimSearchStopImage", "ColorClickImage", "ARROWNORMAL", "MESHLINE", "SimPtn9UpBtn"}) {
        SCOPED_TRACE(name);
        const assets::AssetPicture* picture = assets::FindAsset(QString::fromLatin1(name));
        // Fatal, because the picture is dereferenced just below.
        ASSERT_NE(picture, nullptr);
        const QImage committed = QImage(kSourceFolder + u'/' + assets::AssetFileName(*picture));
        const QImage painted = assets::PaintAsset(*picture);
        ASSERT_FALSE(committed.isNull());
        // Images of different pixel formats don't compare equal even when they look the same, and
        // a loaded PNG needn't have the painter's format. Both are brought to one format first, so
        // only colour and alpha decide.
        EXPECT_EQ(committed.convertToFormat(QImage::Format_ARGB32), painted.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(Assets, ButtonFacesUseThePaintedButtonColours)
{
    // Frame 0x868686 (accent blue on hover), face 0x505050, chosen face 0x341F00
    // as TColor, i.e. RGB 00 1F 34; the corner of the face is clear of the icon.
    EXPECT_EQ(Pixel(QStringLiteral("SimImageCopyUpBtn"), 0, 0), 0x868686u);
    EXPECT_EQ(Pixel(QStringLiteral("SimImageCopyUpBtn"), 2, 1), 0x505050u);
    // The frame is stepped at the corner: (1, 1) still has its colour while (2, 1) is already
    // face. That is why the face is sampled at (2, 1) throughout.
    EXPECT_EQ(Pixel(QStringLiteral("SimImageCopyUpBtn"), 1, 1), 0x868686u);
    EXPECT_EQ(Pixel(QStringLiteral("SimImageCopyDownBtn"), 2, 1), 0x001F34u);
    EXPECT_EQ(Pixel(QStringLiteral("SimImageCopyActBtn"), 0, 0), 0x0068ACu);
    // The Yel state keeps the ordinary face at this point, so it can't be told from the Up state
    // here.
    EXPECT_EQ(Pixel(QStringLiteral("SimPtn3YelBtn"), 2, 1), 0x505050u);
    // The in-use mark's surround is pure red, which the strip leaves out.
    EXPECT_EQ(Pixel(QStringLiteral("ColorClickImage"), 0, 0), 0xFF0000u);
    // Scene-folder manager: light face inactive, dark face active.
    EXPECT_EQ(Pixel(QStringLiteral("RenameUpBtn"), 2, 1), 0xC8C8C8u);
    EXPECT_EQ(Pixel(QStringLiteral("RenameDownBtn"), 2, 1), 0x001F34u);
}

}  // namespace
