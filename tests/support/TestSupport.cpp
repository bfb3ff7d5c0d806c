/*
 * Provides the groundwork the tests share: temporary program folders, file contents, made-up data,
 * PDF inspection through external tools, and waiting on a condition. Trouble comes back in the
 * return value, as false, "<missing>", a null image or a page count of 0, so the calling test has
 * to check it.
 */
#include "tests/support/TestSupport.h"

#include "platform/BinaryFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QRandomGenerator>

#include <cstdint>
#include <cstring>

namespace testsupport {

TempProgramFolder::TempProgramFolder() : dir_(std::make_unique<QTemporaryDir>())
{
    // File() merely joins path_ and the relative name, so the slash has to be part of path_.
    path_ = dir_->path() + QLatin1Char('/');
}

bool TempProgramFolder::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    const QString p = File(relative);
    QDir().mkpath(p.left(p.lastIndexOf(QLatin1Char('/'))));
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

bool TempProgramFolder::MakeFolder(const QString& relative) const { return QDir().mkpath(File(relative)); }

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QImage RenderPdfPage(const QString& pdf, int dpi, int page)
{
    QTemporaryDir out;
    if (!out.isValid()) return {};
    const QString prefix = out.path() + QStringLiteral("/page");
    QProcess run;
    // With -singlefile pdftoppm adds no page number to the prefix, so the result is exactly
    // "page.png", the name loaded below.
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                           QString::number(page), QStringLiteral("-l"), QString::number(page),
                                           QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    if (!run.waitForFinished(kHangStopMs) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

int PdfPageCount(const QString& pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {pdf});
    if (!run.waitForFinished(kHangStopMs) || run.exitCode() != 0) return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(run.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

bool WaitUntil(const std::function<bool()>& condition, int hangStopMs)
{
    return QTest::qWaitFor(condition, hangStopMs);
}

QString UserConfigFolder() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

QByteArray GreyBitmapFile(unsigned char grey)
{
    // 14 + 40 header bytes and 4 rows of 4 * 3 = 12 bytes make 102. A row of 12 is already a
    // multiple of four, so it needs no padding. Everything is filled with the grey first, then the
    // 54 header bytes are cleared and only the non-zero fields set.
    QByteArray bmp(14 + 40 + 4 * 12, char(grey));
    char* p = bmp.data();
    std::memset(p, 0, 54);
    p[0] = 'B';
    p[1] = 'M';
    StoreLE32(p + 2, std::uint32_t(bmp.size()));
    StoreLE32(p + 10, 54);
    StoreLE32(p + 14, 40);
    StoreLE32(p + 18, 4);
    StoreLE32(p + 22, 4);
    p[26] = 1;
    p[28] = 24;
    return bmp;
}

}  // namespace testsupport
