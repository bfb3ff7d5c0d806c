#pragma once
// A main form started on a temporary program folder and configuration, with
// the module forms start-up relies on, shut down afterwards.

#include "estimate/EstimateForms.h"
#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "mainwindow/StartupArgs.h"
#include "model/Layer.h"
#include "platform/AnsiCodec.h"
#include "platform/Memory.h"
#include "platform/Registry.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(RegistryFilePath());
        LayerForm = &layerForm_;
        PFileAc = &fileAc_;
    }
    void TearDown() override
    {
        MemFailNthAllocation(0);
        Stop();
        LayerForm = nullptr;
        PFileAc = nullptr;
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
    TLayerForm layerForm_;
    TFileAc fileAc_;
};
