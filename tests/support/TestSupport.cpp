#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace testsupport {

TempProgramFolder::TempProgramFolder() : dir_(std::make_unique<QTemporaryDir>())
{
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

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString UserConfigFolder() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

}  // namespace testsupport
