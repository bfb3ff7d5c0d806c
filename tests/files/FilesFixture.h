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

#include <csignal>

#include <sys/resource.h>

template <class Scope>
class FilesTestOn : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = std::make_unique<Scope>();
        PFileAc = &fileAc_;
        SetAnsiLanguage(0);
        SetProgramFolder(H(), folder_.Path());
    }
    void TearDown() override
    {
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
};

using FilesTest = FilesTestOn<testsupport::ModelHostScope>;

// While it lives, every write past `bytes` into any file fails (for root as
// well), as on a full disk; the limit before it comes back afterwards.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (!set_) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool IsSet() const { return set_; }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
    bool set_ = false;
};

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
