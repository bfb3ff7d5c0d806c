#pragma once
// Shared helpers of the test programs.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

// How long a test waits for something that must happen before it gives up
// and fails: only a stop for a test that would otherwise hang. Tests wait on
// conditions (WaitUntil, the dialog responder's form handler, a process's
// end); this limit is far beyond what any of them takes on a loaded machine,
// so no passing test depends on it.
inline constexpr int kHangStopMs = 120000;

// The network time-outs of the online tests: a stalled test server is given
// up on well before it would end the stall by itself (60 s), yet a loopback
// server that a loaded machine keeps waiting for seconds is not taken for a
// stalled one.
inline constexpr int kNetConnectTimeoutMs = 15000;
inline constexpr int kNetIdleTimeoutMs = 10000;

// A version text of one datastructure line (its update mark "x"), as the
// update tests store and offer it.
inline QByteArray DataStructureLine(int version, const char* lineEnd = "\r\n")
{
    return QStringLiteral("<datastructure version=\"%1\" lastversion=\"%2\" update=\"x\"/>")
               .arg(version)
               .arg(version - 1)
               .toLatin1() +
           lineEnd;
}

// What the main program stored of an offered text whose 300 empty lines kept
// its datastructure line (version 999) within the 511 characters read: with
// CR LF the stored file is 659 bytes, the line past what is read of it.
inline QByteArray VersionPaddedPastTheReadLimit()
{
    QByteArray padded;
    for (int i = 0; i < 300; ++i) padded += "\r\n";
    return padded + DataStructureLine(999);
}

// Lets events through until condition holds; false (the test should fail)
// only when it still does not after kHangStopMs.
bool WaitUntil(const std::function<bool()>& condition, int hangStopMs = kHangStopMs);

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

// A temporary program folder (kept with a trailing separator, as the program
// keeps its own) that disappears with the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    const QString& Path() const { return path_; }
    // Path of a file or folder inside, made from a relative name with "/".
    QString File(const QString& relative) const { return path_ + relative; }
    bool WriteFile(const QString& relative, const QByteArray& bytes) const;
    bool MakeFolder(const QString& relative) const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
};

// The whole content of a file, or "<missing>" when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
// size bytes of random data (a fresh sequence on every call).
QByteArray RandomBytes(int size);
// A 4 x 4 24-bit bitmap file of one grey, as a companion image file holds it.
QByteArray GreyBitmapFile(unsigned char grey);

// Page page (1-based) of a PDF rendered by pdftoppm at dpi dots per inch;
// a null image when the file cannot be rendered.
QImage RenderPdfPage(const QString& pdf, int dpi, int page = 1);
// The number of pages pdfinfo reports (0 when it cannot read the file).
int PdfPageCount(const QString& pdf);

// The user configuration folder of this test run ($XDG_CONFIG_HOME), made
// fresh by the shared main so that no test touches the real home.
QString UserConfigFolder();

// Installed by the shared main before every test: answers every question with
// its default and records every message, so an unexpected modal window fails
// the test instead of blocking it.
void InstallDefaultDialogResponder();

}  // namespace testsupport
