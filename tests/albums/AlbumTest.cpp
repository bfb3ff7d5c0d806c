// The album: which files it lists and in what order, and how a picture is
// fitted into a slot.

#include "tests/albums/SelectFixture.h"

#include "albums/AlbumOrder.h"
#include "platform/Jpeg.h"
#include "platform/Memory.h"

#include <QImage>

#include <vector>

namespace {

class AlbumTest : public SelectScreenFixture {
protected:
    void SetUp() override
    {
        SelectScreenFixture::SetUp();
        Start();
        Mf->show();
    }
    // A JPEG of one colour in the program folder.
    QString WriteJpeg(const QString& relative, int w, int h, int seed = 0)
    {
        const int stride = BgrRowStride(w);
        std::vector<std::uint8_t> bits(std::size_t(stride) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = bits.data() + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
                p[0] = std::uint8_t(seed);
                p[1] = std::uint8_t(x * 255 / std::max(1, w - 1));
                p[2] = std::uint8_t(y * 255 / std::max(1, h - 1));
            }
        const QString path = folder_.File(relative);
        EXPECT_TRUE(JpegSaveFile(path, bits.data(), w, h, stride));
        return path;
    }
    QString WriteBmp(const QString& relative, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(qRgb(20, 200, 90));
        const QString path = folder_.File(relative);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // The list the album must show, made the plain way: every scene file
    // checked now, in name order, then ordered by the at rule.
    QStringList PlainSceneList(const QString& folder)
    {
        QStringList names;
        for (const FileEntry& e : ListFolder(folder, QStringLiteral("*.qva"), EntryKind::Files))
            if (Mf->CheckAlbumImage(e.path)) names << e.name;
        QStringList ordered;
        for (const AtNameEntry& e : OrderAtNames(names, AtNameKind::File)) ordered << e.name;
        return ordered;
    }
};

TEST_F(AlbumTest, PictureIsFittedCentredAndKeptWhenAlreadyOfTheFittedSize)
{
    Mf->DisplayRatio = 1.0;
    TImage* slot = Mf->SelectImage0;
    ASSERT_TRUE(Mf->SetAlbumImage(WriteJpeg(QStringLiteral("wide.jpg"), 1000, 500), slot, 330, 248));
    EXPECT_EQ(slot->Width(), 330);
    EXPECT_EQ(slot->Height(), 165);
    EXPECT_EQ(slot->Left(), 30);
    EXPECT_EQ(slot->Top(), 71);
    EXPECT_EQ(slot->Picture()->Width(), 330);
    EXPECT_EQ(slot->Picture()->Height(), 165);

    // Already 330 wide and within 248: the loaded pixels themselves.
    const QString exact = WriteJpeg(QStringLiteral("exact.jpg"), 330, 200, 77);
    TBitmap loaded;
    ASSERT_TRUE(PFileAc->ViewJPGLoadFromFile(exact, &loaded));
    ASSERT_TRUE(Mf->SetAlbumImage(exact, slot, 330, 248));
    EXPECT_EQ(slot->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_RGB888),
              loaded.Image().convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(slot->Top(), 24 + 30);

    // A side that rounds to nothing keeps one pixel.
    ASSERT_TRUE(Mf->SetAlbumImage(WriteJpeg(QStringLiteral("thin.jpg"), 2000, 2), slot, 330, 248));
    EXPECT_EQ(slot->Width(), 330);
    EXPECT_EQ(slot->Height(), 1);
    EXPECT_FALSE(slot->Picture()->Bitmap()->Empty());

    // Unknown extension or unreadable file: false, the slot untouched.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("broken.jpg"), "not a picture"));
    EXPECT_FALSE(Mf->SetAlbumImage(folder_.File(QStringLiteral("broken.jpg")), slot, 330, 248));
    EXPECT_FALSE(Mf->SetAlbumImage(folder_.File(QStringLiteral("wide.png")), slot, 330, 248));
    EXPECT_EQ(slot->Height(), 1);
}

TEST_F(AlbumTest, WithoutMemoryForTheFittedPictureTheSlotShowsNone)
{
    Mf->DisplayRatio = 1.0;
    TImage* slot = Mf->SelectImage1;
    const QString first = WriteJpeg(QStringLiteral("first.jpg"), 1000, 500);
    const QString second = WriteJpeg(QStringLiteral("second.jpg"), 500, 1000);
    // The first block is the copy of the loaded picture, the second the fitted one.
    for (int failing : {1, 2}) {
        ASSERT_TRUE(Mf->SetAlbumImage(first, slot, 330, 248));
        ASSERT_FALSE(slot->Picture()->Bitmap()->Empty());
        MemFailNthAllocation(failing);
        EXPECT_TRUE(Mf->SetAlbumImage(second, slot, 330, 248)) << failing;
        MemFailNthAllocation(0);
        EXPECT_TRUE(slot->Picture()->Bitmap()->Empty()) << failing;
    }
    ASSERT_TRUE(Mf->SetAlbumImage(second, slot, 330, 248));
    EXPECT_EQ(slot->Width(), 124);
    EXPECT_EQ(slot->Height(), 248);
}

TEST_F(AlbumTest, SlotWithoutMemoryKeepsItsCaptionAndTheOthersTheirPictures)
{
    WriteScenes(QStringLiteral("m"), 3);
    Restart();
    ASSERT_TRUE(ShowsPicture(SlotImage(0)));
    // The scenes are known readable now; the next draw allocates only for
    // the slots, and the first slot's first block fails.
    MemFailNthAllocation(1);
    Mf->DisplayAlbum();
    MemFailNthAllocation(0);
    EXPECT_FALSE(ShowsPicture(SlotImage(0)));
    EXPECT_EQ(SlotLabel(0)->Caption(), QStringLiteral("s00"));
    EXPECT_TRUE(SlotImage(0)->Enabled());
    EXPECT_TRUE(ShowsPicture(SlotImage(1)));
    EXPECT_TRUE(ShowsPicture(SlotImage(2)));
}

TEST_F(AlbumTest, SavedImagesMixJpegAndBmpAndKeepADamagedOneMarked)
{
    WriteBmp(QStringLiteral("b.bmp"), 64, 32);
    WriteJpeg(QStringLiteral("IMG.JPG"), 40, 30);
    WriteJpeg(QStringLiteral("pic.jpg"), 30, 40);  // the extension in either case
    WriteBmp(QStringLiteral("a.bmp"), 32, 64);
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("c.jpg"), QByteArray("\xFF\xD8 cut short", 12)));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("d.txt"), "x"));
    Mf->DisplaySelectImage();
    for (int language : {0, 2}) {
        Mf->WindowsLanguage = language;
        Mf->NowMode = 100;  // the interior images: the program folder when no folder is set
        Mf->DisplayAlbum();
        EXPECT_EQ(ListNames(), QStringList({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.jpg"),
                                            QStringLiteral("IMG.JPG"), QStringLiteral("pic.jpg")}));
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(ShowsPicture(SlotImage(s)), s != 2) << s;
            EXPECT_EQ(SlotImage(s)->Enabled(), s != 2) << s;
        }
        EXPECT_EQ(SlotLabel(2)->Caption(),
                  language == 2 ? QStringLiteral("c  (破损文件)") : QStringLiteral("c　(破損ファイル)"));
        EXPECT_EQ(SlotLabel(3)->Caption(), QStringLiteral("IMG"));
        EXPECT_TRUE(SlotLabel(5)->Caption().isEmpty());
    }
}

TEST_F(AlbumTest, SceneAlbumLeavesOutUnreadableScenesAndAgreesWithThePlainListWhilePaging)
{
    const QString folder = folder_.File(QStringLiteral("ワーキング/s/"));
    WriteScenes(QStringLiteral("s"), 9);
    WriteScene(QStringLiteral("ワーキング/s/Roof@1.qva"));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/s/bad.qva"), QByteArray(300, 'x')));
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/s/short.qva"), QByteArray(10, 'x')));
    Restart();
    ASSERT_EQ(Mf->TopItemsCnt[0], 1);
    EXPECT_EQ(ListNames(), PlainSceneList(folder));
    EXPECT_EQ(Mf->ListBox->Count(), 10);
    EXPECT_EQ(Mf->ListBox->Strings(0), QStringLiteral("Roof@1.qva"));
    EXPECT_EQ(Mf->ListBox2->Strings(0), QStringLiteral("Roof"));

    // The folder changes between pages: one scene is damaged, the bad one
    // becomes a scene, a new one appears. The next page lists what the
    // disk holds now.
    ASSERT_TRUE(folder_.WriteFile(QStringLiteral("ワーキング/s/s03.qva"), QByteArray(400, 'y')));
    QFile::remove(folder + QStringLiteral("bad.qva"));
    QFile::copy(folder + QStringLiteral("s00.qva"), folder + QStringLiteral("bad.qva"));
    WriteScene(QStringLiteral("ワーキング/s/new@0.qva"));
    Click(Mf->SelectNextBtn);
    EXPECT_EQ(ListNames(), PlainSceneList(folder));
    EXPECT_FALSE(ListNames().contains(QStringLiteral("s03.qva")));
    EXPECT_TRUE(ListNames().contains(QStringLiteral("bad.qva")));
    EXPECT_EQ(Mf->ListBox->Strings(0), QStringLiteral("new@0.qva"));
    Click(Mf->SelectBackBtn);
    EXPECT_EQ(ListNames(), PlainSceneList(folder));
}

}  // namespace
