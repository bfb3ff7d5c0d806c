#pragma once
// A main form started on a temporary program folder and configuration, with
// the module forms start-up relies on, shut down afterwards.

#include "estimate/EstimateForms.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/StartupArgs.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "model/ModuleForms.h"
#include "platform/AnsiCodec.h"
#include "platform/Memory.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"
#include "tools/DemoFolder.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(RegistryFilePath());
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
    }
    void TearDown() override
    {
        MemFailNthAllocation(0);
        Stop();
        LayerForm = nullptr;
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
        SetAnsiLanguage(0);
    }

    void Start(const QStringList& arguments = {})
    {
        TStartupArgs args;
        args.ExecutablePath = folder_.File(QStringLiteral("TolvexViewer"));
        args.Arguments = arguments;
        args.AssetFolder = QStringLiteral(TOLVEX_ASSET_BUILT_DIR "/");
        SetStartupArgs(args);
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        Mf->FormCreate(Mf);
        CreateEstimateForms(Mf);
        // Start-up starts the timer as its very last step; tests see that it
        // ran to the end, then drive the timer themselves.
        timerStarted_ = Mf->Timer->Enabled();
        startPicture_ = Mf->MainImage->Picture()->Bitmap()->Image();
        Mf->Timer->SetEnabled(false);
    }
    void Stop()
    {
        if (!mf_) return;
        FreeEstimateForms();
        Mf->FormDestroy(Mf);
        Mf = nullptr;
        mf_.reset();
    }
    // The log's lines, decoded from the code page.
    QStringList LogLines() const
    {
        QFile file(folder_.File(QStringLiteral("TolvexView.log")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        QString text = AnsiDecode(file.readAll(), CodePage::CP932);
        if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    static void WriteSettings(const QList<std::pair<QString, QVariant>>& values)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation"), true));
        for (const auto& [name, value] : values) {
            if (value.typeId() == QMetaType::Int)
                ASSERT_TRUE(reg.WriteInteger(name, value.toInt()));
            else
                ASSERT_TRUE(reg.WriteString(name, value.toString()));
        }
    }

    // The main window's picture as start-up left it, with the start picture.
    bool StartPictureStays() const { return Mf->MainImage->Picture()->Bitmap()->Image() == startPicture_; }

    testsupport::TempProgramFolder folder_;
    std::unique_ptr<TMf> mf_;
    bool timerStarted_ = false;
    QImage startPicture_;
    // The module forms and the render state, installed while the fixture lives.
    TModuleForms forms_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
};

// The main form on the demo program folder, with the mesh and mask forms and
// the Japanese locale the demo catalogue's texture root needs.
class DemoSceneTest : public MainFormTest {
protected:
    void SetUp() override
    {
        savedLocale_ = qgetenv("LC_ALL");
        qputenv("LC_ALL", "ja_JP.UTF-8");
        MainFormTest::SetUp();
        MeshForm = &meshForm_;
        MaskForm = &maskForm_;
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        MeshForm = nullptr;
        MaskForm = nullptr;
        if (savedLocale_.isEmpty())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", savedLocale_);
    }
    // The part type whose button carries the caption, or -1.
    int TypeOf(const QString& caption) const
    {
        for (int t = 0; t < Mf->SimPageCnt; ++t)
            if (FixedToStr(Mf->SimTypeBtnName[t]) == caption) return t;
        return -1;
    }
    void PressPattern(int i) { QTest::mousePress(Mf->SimPtnBtn[i], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }
    // Writes the demo folder (small, so the sanitised build stays quick).
    void WriteDemo()
    {
        Start();
        DemoFolderOptions options;
        options.photoWidth = 480;
        options.photoHeight = 320;
        options.textureSide = 64;
        scene_ = MakeDemoFolder(folder_.Path(), options);
        ASSERT_FALSE(scene_.isEmpty());
        Stop();
    }
    // Starts the program with the scene on its command line and lets the
    // first tick open it.
    void OpenScene()
    {
        Start({scene_});
        Mf->show();
        Mf->TimerTimer(Mf);
        ASSERT_TRUE(Mf->SimPanel->Visible());
    }

    TMeshForm meshForm_;
    TMaskForm maskForm_;
    QString scene_;
    QByteArray savedLocale_;
};
