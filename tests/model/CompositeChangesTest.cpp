// The layer composite rebuilt only where the pages changed, and the copies
// kept of it (pattern pictures), against the whole composite.

#include "tests/model/EngineFixture.h"

#include <random>
#include <vector>

namespace {

class CompositeChanges : public EngineTest {
protected:
    std::vector<BYTE> Composite() const
    {
        return std::vector<BYTE>(ModelHost->BImageL, ModelHost->BImageL + ModelHost->BInfo->biSizeImage);
    }
};

// Random edits of a scene of four pages, each followed by the composite of
// what changed (and now and then a pattern picture stored from it); every
// few edits the result must be the whole composite's, byte for byte.
TEST_F(CompositeChanges, ChangedAreasGiveTheWholeCompositeOverRandomEdits)
{
    const int w = 48, h = 40;
    for (const bool bme : {false, true}) {
        SCOPED_TRACE(bme ? "with a BME picture" : "without");
        std::mt19937 rng(bme ? 99 : 31);
        auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        MakePhoto(w, h, 0, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ModelHost->BImageColorSet(x, y, rnd(0, 255), rnd(0, 255), rnd(0, 255));
        if (ModelHost->MeshPageCnt == 0) MakePages(4);
        ModelHost->BmeFileExistence = bme;
        if (bme) {
            ASSERT_TRUE(ModelHost->MakeBInfoM(w, h));
            for (DWORD k = 0; k < ModelHost->BInfo->biSizeImage; ++k) ModelHost->BImageM[k] = BYTE(rnd(0, 255));
        }
        const std::size_t bytes = ModelHost->BInfo->biSizeImage;
        std::vector<BYTE> patterns[2] = {std::vector<BYTE>(bytes), std::vector<BYTE>(bytes)};
        ForgetPatternPictures();
        LayerForm->DisplayImage();

        int partial = 0;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const int p = rnd(0, 3);
            const int action = rnd(0, 9);
            if (action <= 4) {
                // A part painted again, somewhere else, in a colour or a texture.
                if (rnd(0, 3) == 0) LayerForm->LayerMemoryFree(p);
                const int x0 = rnd(-10, w), y0 = rnd(-10, h);
                SetRect(p, x0, y0, x0 + rnd(1, 30), y0 + rnd(1, 25));
                if (rnd(0, 1))
                    SetColour(p, rnd(0, 255), rnd(0, 255), rnd(0, 255));
                else
                    SetTexture(p, rnd(1, 5), rnd(1, 5), [&](int, int, int& r, int& g, int& b) {
                        r = rnd(0, 255), g = rnd(0, 255), b = rnd(0, 255);
                    });
                Page(p).ExecuteClar = rnd(0, 2) ? 256 : rnd(1, 255);
                Render(p);
            } else if (action == 5) {
                // A part without material: its page is emptied.
                Page(p).MaterialReadFlag[0] = false;
                Page(p).MaterialColorFlag[0] = false;
                Render(p);
            } else if (action == 6) {
                // The pages' order, visibility or opacity.
                TMfSceneState::LAYER& layer = ModelHost->Layer[p];
                const int what = rnd(0, 2);
                if (what == 0) std::swap(layer.PageFront, ModelHost->Layer[rnd(0, 3)].PageFront);
                if (what == 1) layer.PageShow = !layer.PageShow;
                if (what == 2) layer.PageClar = rnd(0, 256);
            } else if (action == 7) {
                // A part highlighted straight into the composite.
                std::vector<BYTE> table(std::size_t(w) * h, 0);
                MeshForm->FlushMeNormMeshExecute(p, table.data());
            } else if (action == 8) {
                ModelHost->BImageLColorSet(rnd(0, w - 1), rnd(0, h - 1), rnd(0, 255), rnd(0, 255), rnd(0, 255));
            } else {
                ModelHost->BImageColorSet(rnd(0, w - 1), rnd(0, h - 1), rnd(0, 255), rnd(0, 255), rnd(0, 255));
            }

            const std::uint64_t before = CompositeSerial();
            LayerForm->DisplayChangedImage();
            PictureArea area;
            if (CompositeChangedSince(before, area) && area.x1 - area.x0 + 1 < w && area.y1 - area.y0 + 1 < h) ++partial;
            if (rnd(0, 2) == 0) {
                const int slot = rnd(0, 1);
                StorePatternPicture(slot, patterns[slot].data(), ModelHost->BImageL, bytes);
                ASSERT_TRUE(patterns[slot] == Composite()) << "pattern picture " << slot;
            }
            if (rnd(0, 3) == 0) {
                const std::vector<BYTE> changed = Composite();
                LayerForm->DisplayImage();
                ASSERT_TRUE(changed == Composite());
            }
        }
        // Most composites covered only a part of the picture.
        EXPECT_GT(partial, 150);
    }
}

// A copy made another way than from the composite's changes is stored whole
// the next time.
TEST_F(CompositeChanges, PatternPictureWrittenElsewhereIsStoredWhole)
{
    MakePhoto(20, 10, 10, 20, 30);
    MakePages(1);
    LayerForm->DisplayImage();
    const std::size_t bytes = ModelHost->BInfo->biSizeImage;
    std::vector<BYTE> block(bytes, 0);
    StorePatternPicture(0, block.data(), ModelHost->BImageL, bytes);
    ASSERT_TRUE(std::equal(block.begin(), block.end(), ModelHost->BImageL));
    block.assign(bytes, 7);
    ForgetPatternPictures();
    StorePatternPicture(0, block.data(), ModelHost->BImageL, bytes);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), ModelHost->BImageL));
    // The working image when the scene has no layers: always whole.
    std::vector<BYTE> plain(bytes, 0);
    StorePatternPicture(1, plain.data(), ModelHost->BImage, bytes);
    ModelHost->BImage[5] = 99;
    StorePatternPicture(1, plain.data(), ModelHost->BImage, bytes);
    EXPECT_EQ(plain[5], 99);
}

}  // namespace
