#pragma once
// The main form started on a generated program folder, for the selection
// screen's tests: tiny scenes written by the program's scene writer, the
// module forms the simulation screen needs, and helpers that press the
// screen's controls as the user does.

#include "tests/mainwindow/MainFixture.h"

#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QTest>

class SelectScreenFixture : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        MeshForm = &meshForm_;
        MaskForm = &maskForm_;
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        MeshForm = nullptr;
        MaskForm = nullptr;
    }

    // A scene of w x h pixels without parts at the relative path, written
    // by the scene writer (needs a started form).
    void WriteScene(const QString& relative, int w = 40, int h = 30, int seed = 0)
    {
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Mf->BImageColorSet(x, y, (x * 5 + seed) & 255, (y * 7) & 255, seed & 255);
        const QString path = folder_.File(relative);
        ASSERT_TRUE(ForceDirectories(ExtractFilePath(path)));
        ASSERT_TRUE(PFileAc->QVASaveToFile(path)) << relative.toStdString();
    }
    // Scenes named <prefix>00.qva ... in the working folder's sub-folder.
    void WriteScenes(const QString& folder, int count)
    {
        for (int i = 0; i < count; ++i)
            WriteScene(QStringLiteral("ワーキング/%1/s%2.qva").arg(folder).arg(i, 2, 10, QLatin1Char('0')), 40, 30, i);
    }
    // Starts the program on the folder as it now is and shows the screen
    // (what the first tick does, without its wait).
    void Restart()
    {
        Stop();
        Start();
        Mf->show();
        Mf->DisplaySelectImage();
    }

    static void Press(TImage* image, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(2, 2))
    {
        QTest::mousePress(image, button, Qt::NoModifier, at);
    }
    static void Release(TImage* image, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(2, 2))
    {
        QTest::mouseRelease(image, button, Qt::NoModifier, at);
    }
    static void Click(TImage* image, Qt::MouseButton button = Qt::LeftButton)
    {
        Press(image, button);
        Release(image, button);
    }
    static bool ShowsPicture(TImage* image) { return !image->Picture()->Bitmap()->Empty(); }
    TImage* SlotImage(int s) const
    {
        TImage* images[] = {Mf->SelectImage0, Mf->SelectImage1, Mf->SelectImage2,
                            Mf->SelectImage3, Mf->SelectImage4, Mf->SelectImage5};
        return images[s];
    }
    TLabel* SlotLabel(int s) const
    {
        TLabel* labels[] = {Mf->SelectLabel0, Mf->SelectLabel1, Mf->SelectLabel2,
                            Mf->SelectLabel3, Mf->SelectLabel4, Mf->SelectLabel5};
        return labels[s];
    }
    QStringList ListNames() const
    {
        QStringList names;
        for (int i = 0; i < Mf->ListBox->Count(); ++i) names << Mf->ListBox->Strings(i);
        return names;
    }
    QStringList ButtonCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < Mf->TopItemsCnt[0]; ++i) captions << Mf->TopItemsName[0][i];
        return captions;
    }

    TMeshForm meshForm_;
    TMaskForm maskForm_;
};
