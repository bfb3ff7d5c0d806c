#pragma once
// The estimate on a scene value, without the window: a scene of n part
// types in a temporary folder, textures with material records of chosen
// unit-price texts, and the estimate forms.

#include "estimate/EstimateForms.h"
#include "estimate/EstimateScene.h"
#include "estimate/EstimateViewer.h"
#include "estimate/TolvexEstimate.h"
#include "estimate/TolvexEstimateView.h"
#include "files/FileAc.h"
#include "platform/BinaryFile.h"
#include "platform/Strings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

class EstimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        scene_.scenePath = folder_.File(QStringLiteral("家12.QVA"));
        scene_.programFolder = folder_.Path();
        scene_.dialogName = QStringLiteral("TolvexViewer");
        CreateEstimateForms(nullptr);
    }
    void TearDown() override
    {
        FreeEstimateForms();
        // The tests that follow in the same program find the readers as they were.
        PFileAc = previousFileAc_;
    }
    TFileAc* previousFileAc_ = nullptr;

    // n part types "部位0" ... with one mesh page each, all in one texture folder.
    void MakeScene(int n)
    {
        scene_.parts.resize(std::size_t(n));
        for (int a = 0; a < n; ++a) {
            TScenePart& part = scene_.parts[std::size_t(a)];
            part.name = QStringLiteral("部位%1").arg(a);
            part.hasPage = true;
            part.pageDirectory = folder_.Path();
        }
    }
    TScenePart& Part(int a) { return scene_.parts[std::size_t(a)]; }
    // Part type a wears a texture whose record has the unit-price text.
    void Wear(int a, const QString& priceText, const QString& name = QStringLiteral("素材"))
    {
        const QString file = QStringLiteral("tex%1.jpg").arg(a);
        ASSERT_TRUE(folder_.WriteFile(file, QByteArray("x")));
        ASSERT_TRUE(PFileAc->SaveMatSize(nullptr, folder_.File(file), false, 1000, 0, u"", StrToU16(name).c_str(),
                                         u"", StrToU16(priceText).c_str(), u""));
        Part(a).texture = true;
        Part(a).materialName = file;
    }
    static std::u16string StrToU16(const QString& s) { return s.toStdU16String(); }
    const TEstimateScene& Scene() const { return scene_; }
    void SetArea(int a, const char* text) { std::strncpy(TolvexEstimateForm->AreaPrice[a], text, 20); }
    void IncludeAll()
    {
        for (bool& f : TolvexEstimateForm->SimTypeFlag) f = true;
        TolvexEstimateForm->InfoPriceFlag = TolvexEstimateForm->InfoGroundworkFlag = true;
    }
    // Keeps a fixture as a seed of the estimate fuzz target (reader 0 area,
    // 1 items, 2 CSV) when TOLVEX_FUZZ_SEED_DIR names a folder.
    static void SaveSeed(const char* name, char reader, const QByteArray& bytes)
    {
        const QString dir = qEnvironmentVariable("TOLVEX_FUZZ_SEED_DIR");
        if (!dir.isEmpty()) WriteFileAtomic(dir + u'/' + QString::fromLatin1(name), QByteArray(1, reader) + bytes);
    }
    QByteArray Read(const QString& path)
    {
        QByteArray b;
        ReadWholeFile(path, b);
        return b;
    }

    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TEstimateScene scene_;
};
