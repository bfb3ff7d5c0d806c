#pragma once
// The message of a web feature whose server the settings do not name: what
// is missing and which values of the settings file to write.

#include <QString>
#include <QStringList>

// "<feature>のサーバーが設定されていません。" followed by the settings file
// (platform/Registry), the section and one line per value to write, each
// "Brevant\TolvexJ\Infomation\<value>" as the file holds it.
QString ServerNotSetText(const QString& feature, const QStringList& values);
