/*
 * Builds the message for a missing server setting: the fixed text with feature and settings file
 * filled in, then one line for each value.
 */
#include "web/ServerNotSet.h"

#include "platform/Registry.h"

QString ServerNotSetText(const QString& feature, const QStringList& values)
{
    QString text = QStringLiteral("%1のサーバーが設定されていません。\n"
                                  "設定ファイル %2 の [Software] に次の値を書き加えてから、\n"
                                  "プログラムを起動し直してください。")
                       .arg(feature, RegistryFilePath());
    for (const QString& value : values) text += QStringLiteral("\n　Brevant\\TolvexJ\\Infomation\\") + value;
    return text;
}
