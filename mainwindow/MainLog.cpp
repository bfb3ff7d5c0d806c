// The log "TolvexView.log", the memory line, starting another program and
// the shut-down of the main form.

#include "mainwindow/Main.h"

#include "mainwindow/SimScreen.h"

#include "common/ImageGeometry.h"
#include "model/Layer.h"
#include "platform/Dialogs.h"
#include "platform/Memory.h"
#include "platform/TextFile.h"
#include "files/FileAc.h"

#include <QFile>
#include <QProcess>

#include <cstdint>

namespace {

// What the paging file still offers, read from /proc/meminfo: the commit
// limit less what is committed (the closest Linux counterpart), 0 when the
// file cannot be read.
std::uint64_t FreeCommitBytes()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    long long limit = -1;
    long long committed = -1;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 2) continue;
        if (f[0] == "CommitLimit:") limit = f[1].toLongLong();
        if (f[0] == "Committed_AS:") committed = f[1].toLongLong();
    }
    if (limit < 0 || committed < 0 || committed >= limit) return 0;
    return std::uint64_t(limit - committed) * 1024u;
}

}  // namespace

void TMf::DebugStart()
{
    delete fpLogFile;
    fpLogFile = new TextFile;
    LogOpenFlag = fpLogFile->OpenLog(FixedToStr(TolvexJExePath) + QStringLiteral("TolvexView.log"));
    if (!LogOpenFlag) {
        delete fpLogFile;
        fpLogFile = nullptr;
    }
}

void TMf::DebugString(const char16_t* text)
{
    if (!text) return;
    DebugString(QString::fromUtf16(text));
}

void TMf::DebugString(const UnicodeString& text)
{
    if (!LogOpenFlag || !fpLogFile) return;
    // One line per entry, in the code page; flushed so that the log tells
    // what happened even when the program does not end normally.
    fpLogFile->WriteLine(text);
    fpLogFile->Flush();
}

void TMf::DebugStop()
{
    if (!LogOpenFlag) return;
    if (fpLogFile) fpLogFile->Close();
    delete fpLogFile;
    fpLogFile = nullptr;
    LogOpenFlag = false;
}

bool TMf::QueryMemoryImage(UnicodeString usLabel)
{
    DebugString(QStringLiteral("%1 Free bytes of paging file=%2").arg(usLabel).arg(FreeCommitBytes()));
    return true;
}

void TMf::ExecuteTask(UnicodeString usPath)
{
    // No shell: the path is the program, with no arguments.
    QProcess::startDetached(usPath, QStringList());
}

void TMf::FormClose(TObject*, int&) {}

void TMf::FormCloseQuery(TObject*, bool& CanClose)
{
    // Unregistered pattern changes would be lost: offer to register them,
    // and let Cancel keep the program open.
    CanClose = RegisterPatternsBeforeLeaving(*this);
}

void TMf::FormKeyDown(TObject*, WORD&, TShiftState) {}

void TMf::FormDestroy(TObject*)
{
    if (destroyed_) return;
    destroyed_ = true;
    if (Timer) Timer->SetEnabled(false);
    // The scene FTP connection.
    FtpDisconnect();
    // Image blocks, with the mask table and the multi-image blocks and
    // whatever else the image model holds (work copies, tables).
    FreeImageBuffers();
    // Scene store.
    if (LayerForm) {
        if (Mesh[0]) {
            LayerForm->InitLayer();
            LayerForm->InitMesh();
            LayerForm->InitMeshX();
        }
        LayerForm->InitMask();
    }
    // The house area, and the outline list that the first right-button
    // press on the picture made.
    MemRelease(HouseArea);
    MemRelease(DLinePt);
    DLineCnt = 0;
    SignalFlag = false;
    // Controls made in code.
    FreeSimScreenControls();
    for (TImage*& b : SelectBtn) {
        delete b;
        b = nullptr;
    }
    for (auto& row : PrintLayoutSelectBtn)
        for (TImage*& b : row) {
            delete b;
            b = nullptr;
        }
    for (TPanel*& p : PrintLayoutSelectPanel) {
        delete p;
        p = nullptr;
    }
    for (int i = 0; i < ListPrintBitmapCnt && i < 6; ++i) {
        delete ListPrintBitmap[i];
        ListPrintBitmap[i] = nullptr;
    }
    ListPrintBitmapCnt = 0;
    for (TImage*& label : ColTexLabelImage) {
        delete label;
        label = nullptr;
    }
    // Closing lines of the log.
    DebugString(QStringLiteral("Goodbye %1").arg(DialogName));
    DebugString(QString(68, u'-'));
    DebugStop();
}
