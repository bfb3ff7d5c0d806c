#pragma once
// A fresh model host in a temporary program folder, for the data-file tests.

#include "files/FileAc.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Memory.h"
#include "platform/Strings.h"
#include "tests/support/ModelHostScope.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>


template <class Scope>
class FilesTestOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = std::make_unique<Scope>();
        previousFileAc_ = PFileAc;
        PFileAc = &fileAc_;
        SetAnsiLanguage(0);
        SetProgramFolder(H(), folder_.Path());
    }
    void TearDown() override
    {
        // The tests after this one in the program find the file access as it was.
        PFileAc = previousFileAc_;
        MemFailNthAllocation(0);
        for (int i = 0; i < kMaxMeshPages; ++i) H().DeleteMeshTable(i);
        host_.reset();
    }
    auto& H() const { return host_->Host(); }

    QByteArray ReadAll(const QString& path)
    {
        QByteArray b;
        ReadWholeFile(path, b);
        return b;
    }

    testsupport::TempProgramFolder folder_;
    std::unique_ptr<Scope> host_;
    TFileAc fileAc_;
    TFileAc* previousFileAc_ = nullptr;
};

using FilesTest = FilesTestOn<testsupport::ModelHostScope>;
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
