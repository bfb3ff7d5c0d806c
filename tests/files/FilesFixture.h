#pragma once
// A fresh main form in a temporary program folder, for the data-file tests.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Strings.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>


class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mf_ = std::make_unique<TMf>();
        Mf = mf_.get();
        PFileAc = &fileAc_;
        SetAnsiLanguage(0);
        StrToFixed(Mf->TolvexJExePath, folder_.Path());
    }
    void TearDown() override
    {
        MemFailNthAllocation(0);
        for (int i = 0; i < kMaxMeshPages; ++i) Mf->DeleteMeshTable(i);
        Mf->FreeImageBuffers();
        Mf = nullptr;
        mf_.reset();
    }

    QByteArray ReadAll(const QString& path)
    {
        QByteArray b;
        ReadWholeFile(path, b);
        return b;
    }

    testsupport::TempProgramFolder folder_;
    std::unique_ptr<TMf> mf_;
    TFileAc fileAc_;
};

using testsupport::FileSizeLimit;

// Little-endian field writers for generated fixtures.
inline void Put32(QByteArray& b, std::int32_t v)
{
    b.resize(b.size() + 4);
    StoreLE32(b.data() + b.size() - 4, std::uint32_t(v));
}
inline void Put16(QByteArray& b, int v)
{
    b.resize(b.size() + 2);
    StoreLE16(b.data() + b.size() - 2, std::uint16_t(v));
}
inline void PutField(QByteArray& b, const QByteArray& text, int size)
{
    QByteArray f = text.left(size);
    f.resize(size, '\0');
    b.append(f);
}
