#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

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

QString UserConfigFolder() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

}  // namespace testsupport
