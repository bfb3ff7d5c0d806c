/*
 * Builds a live main form over a temporary folder so catalogue tests can work on real files. SetUp
 * points the globals PFileAc and Mf at the fixture's own objects, makes mesh table 0 and sets tex/
 * as its texture root. Tests then add folders, links, textures and size records with the helpers,
 * can move the root with SetRoot, and read the listing back from the form. TearDown releases the
 * form and puts the old file access back.
 */
#pragma once
// A main form with one part type whose texture root is a folder the test
// builds, with the strip and the folder tree laid out at the design ratio.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/Strings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
        Mf->DisplayRatio = 1.0;
        Mf->TexDispMax = 10;
        Mf->TextureTreeCharSize = 9;
        for (int i = 0; i < kPalettePages; ++i) Mf->ColorDispPage[i] = i;
        for (int i = 0; i < Mf->TexDispMax; ++i) {
            // The panel is passed as owner, and the fixture deletes none of these images itself.
            Mf->ColTexLabelImage[i] = new TImage(Mf->ColTexPanel);
            Mf->ColTexLabelImage[i]->Hide();
        }
        ASSERT_TRUE(Mf->MakeMeshTable(0));
        Mf->SimPageCnt = 1;
        Mf->SimTypeGroupCnt[0] = 1;
        Mf->SimTypeReal[0][0] = 0;
        Mf->SimTypeNow = 0;
        Mf->NowColTexMode = 1;
        Mf->TreePanel->SetBounds(0, 0, 314, 274);
        Mf->FolderImage->SetBounds(0, 0, 314, 274);
        Mf->AttachTreeAndSearchEvents();
        QDir().mkpath(folder_.File(QStringLiteral("tex")));
        // Needs the mesh table made above, since SetRoot writes into Mesh[0].
        SetRoot(QStringLiteral("tex/"));
    }
    void TearDown() override
    {
        // The table goes while the form still exists; Mf is then cleared before the form it points
        // to is destroyed.
        Mf->DeleteMeshTable(0);
        Mf = nullptr;
        mf_.reset();
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
    }

    void SetRoot(const QString& relative)
    {
        StrToFixed(Mf->Mesh[0]->PageDirectory, folder_.File(relative));
        Mf->TextureFullPath = folder_.File(relative);
        Mf->SimTypeTreeFirst[0] = false;
    }
    void Dir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(folder_.File(relative))); }
    // A symbolic link standing for a shortcut file.
    void Link(const QString& relative, const QString& target)
    {
        ASSERT_TRUE(QFile::link(target, folder_.File(relative))) << relative.toStdString();
    }
    void WriteTexture(const QString& relative, TColor color = 0x336699, int size = 8)
    {
        QDir().mkpath(QFileInfo(folder_.File(relative)).absolutePath());
        QImage image(size, size, QImage::Format_RGB888);
        // The low byte of a TColor is red, so the default 0x336699 paints red 0x99, green 0x66,
        // blue 0x33.
        image.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
        // The format is named, so the file holds BMP data whatever its extension.
        ASSERT_TRUE(image.save(folder_.File(relative), "BMP"));
    }
    void WriteRecord(const QString& relative, const QString& maker, const QString& name, const QString& mark,
                     const QString& info)
    {
        char16_t corp[101] = {}, nameText[101] = {}, markText[101] = {}, price[101] = u"100", infoText[101] = {};
        StrToFixed(corp, maker);
        StrToFixed(nameText, name);
        StrToFixed(markText, mark);
        StrToFixed(infoText, info);
        ASSERT_TRUE(fileAc_.SaveMatSize(nullptr, folder_.File(relative), false, 1000, 0, corp, nameText, markText,
                                        price, infoText));
    }
    QStringList ListedNames() const
    {
        QStringList out;
        for (int i = 0; i < Mf->ListBoxMat->Count(); ++i) out << Mf->ListBoxMat->Strings(i);
        return out;
    }
    QString Path(const QString& relative) const { return folder_.File(relative); }

    // Declared first and so destroyed last, after the form and the file access.
    testsupport::TempProgramFolder folder_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
    std::unique_ptr<TMf> mf_;
};
